// ASCII conversions, comparisons and small Win32 helpers.
#include "foundation/WinTextConversion.h"
#include "foundation/Collation.h"

#include <cstdlib>
#include <cstring>
#include <cwctype>

namespace {

// True when each of the first length bytes is below 0x80; bytes are read as unsigned so that high
// bytes cannot turn negative and pass.
bool IsAscii(LPCSTR text, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    }
    return true;
}

// A negative count means the text runs to its terminator, so it is measured with ocslen; any other
// count is taken as given.
int32_t CountOf(LPCWSTR text, int count)
{
    return count < 0 ? static_cast<int32_t>(ocslen(text)) : count;
}

// -1, 0 or 1; false when the comparison cannot be made.
bool Collate(LPCWSTR a, int countA, LPCWSTR b, int countB, int& order)
{
    // Without a case-sensitive collator, order is left untouched and the caller returns 0, the
    // Windows failure value.
    if (!Collation::IsAvailable(Collation::eCase::Sensitive))
        return false;
    // A null side is compared as empty text, whatever its count says.
    order = Collation::Compare(a, a != nullptr ? CountOf(a, countA) : 0, b, b != nullptr ? CountOf(b, countB) : 0,
                               Collation::eCase::Sensitive);
    return true;
}

} // namespace

LPWSTR AtlA2WHelper(LPWSTR output, LPCSTR text, int count)
{
    if (output == nullptr || count <= 0)
        return output;
    output[0] = 0;
    if (text == nullptr)
        return output;
    const size_t length = std::strlen(text);
    // Text such as "abc" needs a count of at least 4, room for its terminator; when it does not
    // fit, the output stays empty rather than truncated.
    if (!IsAscii(text, length) || length + 1 > static_cast<size_t>(count))
        return output;
    for (size_t i = 0; i <= length; ++i)
        output[i] = static_cast<WCHAR>(static_cast<unsigned char>(text[i]));
    return output;
}

LPSTR AtlW2AHelper(LPSTR output, LPCWSTR units, int count)
{
    if (output == nullptr)
        return output;
    output[0] = 0;
    if (units == nullptr || count <= 0)
        return output;
    int n = 0;
    // Scans up to count units or a terminator first, so a non-ASCII unit anywhere in range leaves
    // the output empty rather than half-written.
    while (n < count && units[n] != 0) {
        if (units[n] >= 0x80)
            return output;
        ++n;
    }
    for (int i = 0; i < n; ++i)
        output[i] = static_cast<char>(units[i]);
    // With count 3 and "abcd", n is 3 and the terminator lands in output[3], the fourth byte.
    output[n] = 0;
    return output;
}

LPWSTR A2WBSTR(LPCSTR text, int count)
{
    if (text == nullptr || count < 0 || !IsAscii(text, static_cast<size_t>(count)))
        return nullptr;
    // Zero units still allocate one, so a non-null block comes back.
    auto* block = static_cast<LPWSTR>(std::malloc(static_cast<size_t>(count > 0 ? count : 1) * sizeof(WCHAR)));
    if (block == nullptr)
        return nullptr;
    for (int i = 0; i < count; ++i)
        block[i] = static_cast<WCHAR>(static_cast<unsigned char>(text[i]));
    return block;
}

LPWSTR A2WBSTR(LPCSTR text)
{
    return A2WBSTR(text, text != nullptr ? static_cast<int>(std::strlen(text)) : 0);
}

LPWSTR A2BSTR(LPCSTR text)
{
    return A2WBSTR(text);
}

BSTR OLE2BSTR(LPCWSTR text)
{
    return SysAllocString(text);
}
BSTR T2BSTR(LPCWSTR text)
{
    return SysAllocString(text);
}
BSTR W2BSTR(LPCWSTR text)
{
    return SysAllocString(text);
}

size_t ocslen(LPCWSTR text)
{
    size_t length = 0;
    if (text != nullptr) {
        while (text[length] != 0)
            ++length;
    }
    return length;
}

LPWSTR ocscpy(LPWSTR destination, LPCWSTR source)
{
    const size_t length = ocslen(source);
    for (size_t i = 0; i < length; ++i)
        destination[i] = source[i];
    destination[length] = 0;
    return destination;
}

LPWSTR ocscat(LPWSTR destination, LPCWSTR source)
{
    ocscpy(destination + ocslen(destination), source);
    return destination;
}

int lstrcmpi(LPCWSTR a, LPCWSTR b)
{
    // A null string sorts after any non-null one, and two nulls are equal.
    if (a == nullptr)
        return b != nullptr ? 1 : 0;
    if (b == nullptr)
        return -1;
    for (size_t i = 0;; ++i) {
        const auto la = static_cast<int>(std::towlower(static_cast<wint_t>(a[i])));
        const auto lb = static_cast<int>(std::towlower(static_cast<wint_t>(b[i])));
        // Stops at the first differing unit or at a's terminator, which b then also has; "abc"
        // against "ABD" gives 99 - 100 = -1.
        if (la != lb || a[i] == 0)
            return la - lb;
    }
}

int CompareStringW(DWORD, DWORD flags, LPCWSTR a, int countA, LPCWSTR b, int countB)
{
    int order = 0;
    // Any non-zero flag is refused with 0 rather than ignored.
    if (flags != 0 || !Collate(a, countA, b, countB, order))
        return 0;
    // An order of -1, 0 or 1 maps to 1, 2 or 3.
    return CSTR_EQUAL + order;
}

int CompareStringT(DWORD locale, DWORD flags, LPCWSTR a, int countA, LPCWSTR b, int countB)
{
    return CompareStringW(locale, flags, a, countA, b, countB);
}

HRESULT GetLastErrorAsHRESULT()
{
    return S_OK;
}

void ZeroMemory(void* block, size_t size)
{
    if (block != nullptr && size > 0)
        std::memset(block, 0, size);
}

BOOL AtlIsValidAddress(const void* pointer, UINT, BOOL)
{
    // Only null is rejected; size and writability are not checked.
    return pointer != nullptr ? TRUE : FALSE;
}
