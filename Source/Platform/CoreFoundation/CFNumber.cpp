// Number objects.
#include "CoreFoundation/CFNumber.h"

#include "CoreFoundation/CFRuntime.h"

#include <cmath>
#include <limits>

struct __CFNumber : __CFRuntimeBase
{
    CFTypeID GetTypeID() const override { return CFNumberGetTypeID(); }

    // m_isReal picks which field holds the value; the other field keeps its zero.
    bool m_isReal = false;
    int64_t m_integer = 0;
    double m_real = 0.0;
};

CFTypeID CFNumberGetTypeID()
{
    static const CFTypeID s_typeID = CFRuntimeRegisterType();
    return s_typeID;
}

// 32-bit inputs are widened into the int64 field, and float64 inputs are stored as real. Any other
// type deletes the half-built object and gives null.
CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType type, const void* valuePtr)
{
    if (valuePtr == nullptr)
        return nullptr;
    auto* number = new __CFNumber;
    switch (type) {
    case kCFNumberSInt32Type:
    case kCFNumberIntType:
        number->m_integer = *static_cast<const int32_t*>(valuePtr);
        break;
    case kCFNumberSInt64Type:
    case kCFNumberLongLongType:
        number->m_integer = *static_cast<const int64_t*>(valuePtr);
        break;
    case kCFNumberFloat64Type:
    case kCFNumberDoubleType:
        number->m_isReal = true;
        number->m_real = *static_cast<const double*>(valuePtr);
        break;
    default:
        delete number;
        return nullptr;
    }
    return number;
}

Boolean CFNumberGetValue(CFNumberRef number, CFNumberType type, void* valuePtr)
{
    if (number == nullptr || valuePtr == nullptr)
        return false;
    switch (type) {
    case kCFNumberSInt32Type:
    case kCFNumberIntType: {
        // A real is truncated toward zero first, so 3.9 gives 3. The result is false for any real,
        // even 2.0, and for an integer outside the int32 range: 3000000000 is still written,
        // narrowed, but reports false.
        const int64_t wide = number->m_isReal ? static_cast<int64_t>(number->m_real) : number->m_integer;
        *static_cast<int32_t*>(valuePtr) = static_cast<int32_t>(wide);
        return !number->m_isReal && wide >= std::numeric_limits<int32_t>::min() &&
               wide <= std::numeric_limits<int32_t>::max();
    }
    case kCFNumberSInt64Type:
    // As with 32 bits, a real is written truncated but reports false.
    case kCFNumberLongLongType:
        *static_cast<int64_t*>(valuePtr) = number->m_isReal ? static_cast<int64_t>(number->m_real) : number->m_integer;
        return !number->m_isReal;
    // This always reports true, even when an int64 above 2^53 loses precision as a double.
    case kCFNumberFloat64Type:
    case kCFNumberDoubleType:
        *static_cast<double*>(valuePtr) = number->m_isReal ? number->m_real : static_cast<double>(number->m_integer);
        return true;
    default:
        return false;
    }
}

Boolean CFNumberIsFloatType(CFNumberRef number)
{
    return number != nullptr && number->m_isReal;
}

Boolean CFNumberEqualValues(CFNumberRef a, CFNumberRef b)
{
    // A mix of integer and real compares as doubles, so integer 2 equals real 2.0.
    if (a->m_isReal || b->m_isReal) {
        const double x = a->m_isReal ? a->m_real : static_cast<double>(a->m_integer);
        const double y = b->m_isReal ? b->m_real : static_cast<double>(b->m_integer);
        return x == y;
    }
    return a->m_integer == b->m_integer;
}

int64_t CFNumberGetInteger(CFNumberRef number)
{
    // Only the integer field is read, so a real gives 0 here; callers check CFNumberIsFloatType to
    // choose CFNumberGetReal instead.
    return number == nullptr ? 0 : number->m_integer;
}

double CFNumberGetReal(CFNumberRef number)
{
    return number == nullptr ? 0.0 : number->m_real;
}
