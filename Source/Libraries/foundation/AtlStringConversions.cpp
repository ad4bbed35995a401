// The members of CAtlString that take or give a CAtlStringA, the members of
// CAtlStringA that take or give a CAtlString, and the UTF-8 conversions
// between the two. Widening and narrowing between the strings is byte for
// unit; only the UTF-8 functions decode and encode.
#include "Base/Utf8Text.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"
#include "foundation/CodePages.h"

#include <climits>
#include <new>

CAtlString::CAtlString(const CAtlStringA& src)
{
    Init();
    const int nLen = src.GetLength();
    if (nLen > 0) {
        AllocBuffer(nLen);
        LPWSTR pDest = GetBuffer();
        const char* pSrc = src.GetString();
        for (int i = 0; i < nLen; ++i)
            pDest[i] = static_cast<unsigned char>(pSrc[i]);
    }
}

const CAtlString& CAtlString::operator=(const CAtlStringA& src)
{
    AssignCopy(src.GetLength(), src.GetString());
    return *this;
}

CAtlStringA::CAtlStringA(const CAtlString& str) : CAtlStringA(str.GetString())
{}

CAtlStringA& CAtlStringA::operator=(const CAtlString& str)
{
    return *this = str.GetString();
}

CAtlStringA::operator CAtlString() const
{
    return CAtlString(*this);
}

CAtlStringA operator+(const CAtlStringA& s, const CAtlString& w)
{
    return s + w.GetString();
}

CAtlStringA operator+(const CAtlString& w, const CAtlStringA& s)
{
    return w.GetString() + s;
}

CAtlStringA MakeUTF8StringFromUnicodeString(const CAtlString& str)
{
    CAtlStringA result;
    const int nLen = str.GetLength();
    if (nLen == 0)
        return result;
    // Room for the worst case of the old conversion routine and then some;
    // UTF-8 never needs more than three bytes per unit.
    const long long nRoom = 6LL * nLen + 10;
    if (nRoom > INT_MAX)
        throw std::bad_alloc();
    char* pBuffer = result.GetBuffer(static_cast<int>(nRoom));
    const int nWritten =
        WideCharToMultiByte(CP_UTF8, 0, str.GetString(), nLen, pBuffer, static_cast<int>(nRoom), nullptr, nullptr);
    result.ReleaseBuffer(nWritten);
    return result;
}

namespace {

CAtlString DecodeThroughCodePage(UINT nCodePage, const CAtlStringA& str)
{
    CAtlString result;
    const int nLen = str.GetLength();
    if (nLen == 0)
        return result;
    if (nLen > INT_MAX - 10)
        throw std::bad_alloc();
    LPWSTR pBuffer = result.GetBuffer(nLen + 10);
    const int nUnits = MultiByteToWideChar(nCodePage, 0, str.GetString(), nLen, pBuffer, nLen + 10);
    result.ReleaseBuffer(nUnits);
    return result;
}

} // namespace

CAtlString MakeWideStringFromUTF8String(const CAtlStringA& str)
{
    return MakeWideStringFromUTF8(str.GetString(), str.GetLength());
}

CAtlString MakeWideStringFromUTF8(const char* bytes, int nLength)
{
    CAtlString result;
    if (bytes == nullptr || nLength <= 0)
        return result;
    // Straight into the string: a byte never makes more than one unit.
    LPWSTR pBuffer = result.GetBuffer(nLength);
    size_t nDecoded = 0;
    if (!Utf8Text::ToUtf16(bytes, static_cast<size_t>(nLength), pBuffer, static_cast<size_t>(nLength), nDecoded,
                           Utf8Text::eInvalidFails))
        nDecoded = 0;
    result.ReleaseBuffer(static_cast<int>(nDecoded));
    return result;
}

CAtlString MakeWideStringFromASCIIString(const CAtlStringA& str)
{
    return DecodeThroughCodePage(CP_ACP, str);
}
