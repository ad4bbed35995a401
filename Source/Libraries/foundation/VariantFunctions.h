// OLE Automation variants for the subset of types the engine uses, with the
// OLE functions of the same names. No coercion between types is available:
// VariantChangeType always fails and leaves the destination empty.
#pragma once

#include "foundation/Bstr.h"
#include "foundation/Unknown.h"
#include "foundation/VariantTime.h"
#include "foundation/WinTypes.h"

using VARTYPE = uint16_t;
using VARIANT_BOOL = int16_t;

enum : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_RECORD = 36,
    VT_CLSID = 72,
    VT_VECTOR = 0x1000,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
    VT_RESERVED = 0x8000,
    VT_TYPEMASK = 0x0FFF,
};

// VarCmp and VarBstrCmp results.
constexpr HRESULT VARCMP_LT = 0;
constexpr HRESULT VARCMP_EQ = 1;
constexpr HRESULT VARCMP_GT = 2;
constexpr HRESULT VARCMP_NULL = 3;

struct tagOrvelVariant
{
    VARTYPE vt;
    WORD wReserved;
    // Eight bytes of value; pointers take their full width on a 64-bit build.
    union
    {
        LONGLONG llVal;
        ULONGLONG ullVal;
        LONG lVal;
        ULONG ulVal;
        INT intVal;
        UINT uintVal;
        SHORT iVal;
        USHORT uiVal;
        CHAR cVal;
        BYTE bVal;
        FLOAT fltVal;
        DOUBLE dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        DATE date;
        BSTR bstrVal;
        IUnknown* punkVal;
        IUnknown* pdispVal;
        tagOrvelVariant* pvarVal;
        BSTR* pbstrVal;
        IUnknown** ppunkVal;
        void* byref;
    };
};
using VARIANT = tagOrvelVariant;
using VARIANTARG = tagOrvelVariant;

// Bytes of a base type's value: 1, 2, 4 or 8, pointer types the size of a
// pointer, 0 for types without a value.
size_t VARIANT_DataSize(VARTYPE type);
[[nodiscard]] HRESULT VARIANT_ValidateType(VARTYPE type);

void VariantInit(VARIANT* v);
[[nodiscard]] HRESULT VariantClear(VARIANT* v);
[[nodiscard]] HRESULT VariantCopy(VARIANT* destination, const VARIANT* source);
[[nodiscard]] HRESULT VariantCopyInd(VARIANT* destination, const VARIANT* source);
[[nodiscard]] HRESULT VARIANT_Coerce(VARIANT* destination, DWORD locale, USHORT flags, const VARIANT* source,
                                     VARTYPE type);
[[nodiscard]] HRESULT VariantChangeType(VARIANT* destination, const VARIANT* source, USHORT flags, VARTYPE type);

[[nodiscard]] HRESULT VarBstrCmp(BSTR left, BSTR right, DWORD locale, DWORD flags);
[[nodiscard]] HRESULT VarCmp(VARIANT* left, VARIANT* right, DWORD locale, DWORD flags);
