// Variant validation, clearing, copying and comparison.
#include "foundation/VariantFunctions.h"

#include "foundation/Check.h"
#include "foundation/ResultCodes.h"
#include "foundation/WinTextConversion.h"

#include <cmath>
#include <cstring>

// VariantCopyInd uses this to know how many bytes to copy from a by-reference value; unlisted
// types such as VT_EMPTY, VT_VARIANT or VT_RECORD give 0.
size_t VARIANT_DataSize(VARTYPE type)
{
    switch (type) {
    case VT_I1:
    case VT_UI1:
        return 1;
    case VT_I2:
    case VT_BOOL:
    case VT_UI2:
        return 2;
    case VT_I4:
    case VT_R4:
    case VT_ERROR:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
        return 4;
    case VT_R8:
    case VT_DATE:
    case VT_I8:
    case VT_UI8:
        return 8;
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_UNKNOWN:
        return sizeof(void*);
    default:
        return 0;
    }
}

// Flag bits are checked before the base type. VT_VECTOR or VT_RESERVED always fail. Bases from 24
// upward fail unless they are VT_RECORD or VT_CLSID. VT_EMPTY and VT_NULL may not carry VT_ARRAY
// or VT_BYREF, and base 15 is refused. E.g. VT_BYREF|VT_I4 (0x4003) passes and VT_BYREF|VT_NULL
// (0x4001) fails.
HRESULT VARIANT_ValidateType(VARTYPE type)
{
    const VARTYPE base = type & VT_TYPEMASK;
    if (type & (VT_RESERVED | VT_VECTOR))
        return DISP_E_BADVARTYPE;
    if (base >= 24 && base != VT_RECORD && base != VT_CLSID)
        return DISP_E_BADVARTYPE;
    if (base < VT_I2 && (type & (VT_ARRAY | VT_BYREF)))
        return DISP_E_BADVARTYPE;
    if (base == 15)
        return DISP_E_BADVARTYPE;
    return S_OK;
}

void VariantInit(VARIANT* v)
{
    if (v != nullptr)
        v->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* v)
{
    if (v == nullptr)
        return E_INVALIDARG;
    const HRESULT hr = VARIANT_ValidateType(v->vt);
    if (FAILED(hr))
        return hr;
    // Nothing is freed for a by-reference variant; only its type is reset below.
    if (!(v->vt & VT_BYREF)) {
        switch (v->vt) {
        case VT_BSTR:
            SysFreeString(v->bstrVal);
            break;
        case VT_UNKNOWN:
            if (v->punkVal != nullptr)
                v->punkVal->Release();
            break;
        case VT_VARIANT:
            if (v->pvarVal != nullptr)
                IgnoreResult(VariantClear(v->pvarVal), "the outer variant ends empty whatever the inner one held");
            break;
        default:
            break;
        }
    }
    // Every successful path ends here with the type VT_EMPTY; the value bits are left as they
    // were.
    v->vt = VT_EMPTY;
    return S_OK;
}

namespace {

// A copy of a BSTR with the same byte length; a null BSTR stays null.
HRESULT DuplicateBstr(BSTR source, BSTR& copy)
{
    copy = nullptr;
    if (source == nullptr)
        return S_OK;
    copy = SysAllocStringByteLen(reinterpret_cast<const char*>(source), SysStringByteLen(source));
    return copy != nullptr ? S_OK : E_OUTOFMEMORY;
}

} // namespace

HRESULT VariantCopy(VARIANT* destination, const VARIANT* source)
{
    if (destination == nullptr || source == nullptr)
        return E_INVALIDARG;
    // VT_CLSID passes VARIANT_ValidateType but is refused here.
    if (source->vt == VT_CLSID || FAILED(VARIANT_ValidateType(source->vt)))
        return DISP_E_BADVARTYPE;
    // Returning before the clear matters: clearing first would free the BSTR or release the
    // interface that is about to be copied.
    if (destination == source)
        return S_OK;
    const HRESULT cleared = VariantClear(destination);
    if (FAILED(cleared))
        return cleared;
    *destination = *source;
    if (source->vt & VT_BYREF)
        return S_OK;
    if (source->vt == VT_BSTR) {
        const HRESULT hr = DuplicateBstr(source->bstrVal, destination->bstrVal);
        if (FAILED(hr)) {
            // On allocation failure the destination is marked empty, so it does not claim the
            // source's string.
            destination->vt = VT_EMPTY;
            return hr;
        }
    } else if (source->vt == VT_UNKNOWN && source->punkVal != nullptr) {
        source->punkVal->AddRef();
    }
    return S_OK;
}

HRESULT VariantCopyInd(VARIANT* destination, const VARIANT* source)
{
    if (destination == nullptr || source == nullptr)
        return E_INVALIDARG;
    if (!(source->vt & VT_BYREF))
        return VariantCopy(destination, source);

    const VARTYPE base = source->vt & VT_TYPEMASK;
    // Only by-reference bases from VT_I2 to VT_UINT can be followed, e.g. VT_BYREF|VT_RECORD gives
    // E_INVALIDARG.
    if (base < VT_I2 || base > VT_UINT || base == 15)
        return E_INVALIDARG;

    // When copying onto itself the source is saved first, then emptied.
    VARIANT saved = *source;
    if (destination == source) {
        destination->vt = VT_EMPTY;
    } else {
        const HRESULT cleared = VariantClear(destination);
        if (FAILED(cleared))
            return cleared;
    }

    switch (base) {
    case VT_BSTR: {
        const HRESULT hr = DuplicateBstr(*saved.pbstrVal, destination->bstrVal);
        if (FAILED(hr))
            return hr;
        break;
    }
    case VT_UNKNOWN:
        destination->punkVal = *saved.ppunkVal;
        if (destination->punkVal != nullptr)
            destination->punkVal->AddRef();
        break;
    case VT_VARIANT:
        // The referenced variant is copied as it stands and keeps its own
        // type; a reference to a reference is refused.
        if (saved.pvarVal->vt == (VT_VARIANT | VT_BYREF))
            return E_INVALIDARG;
        // Recurses on the referenced variant. destination->vt is still VT_EMPTY here and is set by
        // that call.
        return VariantCopyInd(destination, saved.pvarVal);
    default:
        // The eight value bytes are zeroed first, so a narrower value such as a 2-byte VT_I2
        // leaves no stale high bytes.
        destination->ullVal = 0;
        std::memcpy(&destination->llVal, saved.byref, VARIANT_DataSize(base));
        break;
    }
    // The result is never by-reference; it holds a value of the base type itself.
    destination->vt = base;
    return S_OK;
}

HRESULT VARIANT_Coerce(VARIANT*, DWORD, USHORT, const VARIANT*, VARTYPE)
{
    return E_FAIL;
}

// After the type checks the destination is only cleared, so the result is always a failure: E_FAIL
// or the error from the clear.
HRESULT VariantChangeType(VARIANT* destination, const VARIANT* source, USHORT, VARTYPE type)
{
    if (destination == nullptr || source == nullptr)
        return E_INVALIDARG;
    if (type == VT_CLSID || FAILED(VARIANT_ValidateType(source->vt)) || FAILED(VARIANT_ValidateType(type)))
        return DISP_E_BADVARTYPE;
    const HRESULT cleared = VariantClear(destination);
    return FAILED(cleared) ? cleared : E_FAIL;
}

HRESULT VarBstrCmp(BSTR left, BSTR right, DWORD locale, DWORD flags)
{
    // A null BSTR counts as empty text. Two nulls, or a null and an empty string, are equal; a
    // null against non-empty text gives VARCMP_NULL.
    if (left == nullptr || right == nullptr) {
        const BSTR other = left == nullptr ? right : left;
        return (other == nullptr || other[0] == 0) ? VARCMP_EQ : VARCMP_NULL;
    }
    // One is subtracted, so a 1, 2 or 3 result from CompareStringT becomes VARCMP_LT, VARCMP_EQ or
    // VARCMP_GT.
    return CompareStringT(locale, flags, left, -1, right, -1) - 1;
}

namespace {

bool IsIntegerType(VARTYPE type)
{
    switch (type) {
    case VT_I2:
    case VT_BOOL:
    case VT_I4:
    case VT_INT:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_UINT:
        return true;
    default:
        return false;
    }
}

int64_t IntegerValue(const VARIANT& v)
{
    switch (v.vt) {
    case VT_I2:
        return v.iVal;
    case VT_BOOL:
        // boolVal is a signed 16-bit value, so a stored -1 compares below 0 and below every
        // unsigned value.
        return v.boolVal;
    case VT_I4:
        return v.lVal;
    case VT_INT:
        return v.intVal;
    case VT_I1:
        // The cast makes VT_I1 read a stored 0xFF as -1 whatever the signedness of CHAR.
        return static_cast<signed char>(v.cVal);
    case VT_UI1:
        return v.bVal;
    case VT_UI2:
        return v.uiVal;
    case VT_UI4:
        return v.ulVal;
    default:
        return v.uintVal; // VT_UINT
    }
}

HRESULT Order(double a, double b)
{
    return a < b ? VARCMP_LT : (a > b ? VARCMP_GT : VARCMP_EQ);
}

} // namespace

HRESULT VarCmp(VARIANT* left, VARIANT* right, DWORD locale, DWORD flags)
{
    if (left == nullptr || right == nullptr)
        return E_INVALIDARG;
    // This writes to the caller's variants: the VT_RESERVED bit is cleared in both before
    // comparing.
    left->vt &= static_cast<VARTYPE>(~VT_RESERVED);
    right->vt &= static_cast<VARTYPE>(~VT_RESERVED);
    if (left->vt == VT_NULL || right->vt == VT_NULL)
        return VARCMP_NULL;
    if (left->vt == VT_BSTR && right->vt == VT_BSTR)
        return VarBstrCmp(left->bstrVal, right->bstrVal, locale, flags);
    if (left->vt == VT_R8 || left->vt == VT_R4 || right->vt == VT_R8 || right->vt == VT_R4) {
        VARIANT converted;
        VariantInit(&converted);
        return VariantChangeType(&converted, left->vt == VT_R8 ? right : left, 0, VT_R8);
    }
    // Widening both values to int64_t orders mixed signed and unsigned types, e.g. VT_UI4
    // 4294967295 against VT_I4 -1 gives VARCMP_GT.
    if (IsIntegerType(left->vt) && IsIntegerType(right->vt)) {
        const int64_t a = IntegerValue(*left);
        const int64_t b = IntegerValue(*right);
        return a < b ? VARCMP_LT : (a > b ? VARCMP_GT : VARCMP_EQ);
    }
    // Dates are ordered first by whole day, truncated toward zero to fit the OLE layout of
    // negative dates. Ties are then ordered by time of day in whole seconds, taken from the
    // fraction of the absolute value. E.g. for 1.5 against 1.25 both days are 1, and 43200 s
    // against 21600 s gives VARCMP_GT.
    if (left->vt == VT_DATE && right->vt == VT_DATE) {
        const double dayA = std::trunc(left->date);
        const double dayB = std::trunc(right->date);
        if (dayA != dayB)
            return Order(dayA, dayB);
        const double absA = std::fabs(left->date);
        const double absB = std::fabs(right->date);
        return Order(std::round((absA - std::floor(absA)) * 86400.0), std::round((absB - std::floor(absB)) * 86400.0));
    }
    // Other pairings, such as a BSTR against an integer or VT_EMPTY operands, are not compared.
    return E_FAIL;
}
