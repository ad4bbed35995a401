// Formatting and Core Foundation bridging of CAtlStringA. Both read the bytes
// as Mac Roman: the format is decoded, handed to the wide formatter with the
// Mac Roman units for its 8-bit arguments, and the result encoded back. Since
// every byte is one Mac Roman character, 8-bit text (UTF-8 included) passes
// through unchanged.
#include "Base/UnitCast.h"
#include "foundation/AtlStringA.h"

#include "foundation/MacRoman.h"
#include "foundation/WideFormat.h"

#include "CoreFoundation/CFString.h"

#include <climits>
#include <cstring>
#include <new>
#include <string>

namespace {

bool FormatMacRoman(std::string& result, const char* pszFormat, va_list args)
{
    if (pszFormat == nullptr)
        return false;
    const std::u16string format = MacRoman::Decode(pszFormat, std::strlen(pszFormat));
    CWideFormatStackBuffer<512> units;
    if (!AppendWideFormatV(units, format.c_str(), args, MacRoman::Units()))
        return false;
    result = MacRoman::Encode(units.Data(), units.Size());
    if (result.size() >= static_cast<size_t>(INT_MAX))
        throw std::bad_alloc();
    return true;
}

CFIndex CheckedLength(CFStringRef str)
{
    const CFIndex nLength = str ? CFStringGetLength(str) : 0;
    if (nLength > INT32_MAX)
        throw std::bad_alloc();
    return nLength;
}

// Unit by unit, so that the byte count is the CF string's length.
void EncodeCFUnits(CFStringRef str, CFIndex nLength, char* pDest)
{
    std::u16string units(static_cast<size_t>(nLength), u'\0');
    CFStringGetCharacters(str, CFRangeMake(0, nLength), UnitCast::AsUInt16(units.data()));
    for (CFIndex i = 0; i < nLength; ++i)
        pDest[i] = MacRoman::EncodeUnit(units[static_cast<size_t>(i)]);
}

} // namespace

void CAtlStringA::FormatV(const char* pszFormat, va_list args)
{
    std::string result;
    if (!FormatMacRoman(result, pszFormat, args))
        return;
    const int nLen = static_cast<int>(result.size());
    // One spare byte beyond the text, as the buffer has always been sized.
    CAtlStringA formatted;
    formatted.AllocBuffer(nLen + 1);
    std::memcpy(formatted.m_pchData, result.data(), result.size());
    formatted.GetData()->nDataLength = nLen;
    formatted.m_pchData[nLen] = '\0';
    std::swap(m_pchData, formatted.m_pchData);
}

void CAtlStringA::Format(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CAtlStringA::AppendFormatList(const char* pszFormat, va_list args)
{
    std::string result;
    if (FormatMacRoman(result, pszFormat, args))
        ConcatInPlace(static_cast<int>(result.size()), result.data());
}

void CAtlStringA::AppendFormat(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    AppendFormatList(pszFormat, args);
    va_end(args);
}

CAtlStringA::CAtlStringA(CFStringRef str)
{
    Init();
    const CFIndex nLength = CheckedLength(str);
    if (nLength > 0) {
        AllocBuffer(static_cast<int>(nLength));
        EncodeCFUnits(str, nLength, m_pchData);
    }
}

CAtlStringA& CAtlStringA::operator=(CFStringRef str)
{
    const CFIndex nLength = CheckedLength(str);
    if (nLength <= 0) {
        Empty();
        return *this;
    }
    AllocBeforeWrite(static_cast<int>(nLength));
    EncodeCFUnits(str, nLength, m_pchData);
    GetData()->nDataLength = static_cast<int>(nLength);
    m_pchData[nLength] = '\0';
    return *this;
}

CFStringRef CAtlStringA::CreateCFStringRef(CFAllocatorRef allocator) const
{
    const std::u16string units = MacRoman::Decode(m_pchData, std::strlen(m_pchData));
    return CFStringCreateWithCharacters(allocator, UnitCast::AsUInt16(units.data()),
                                        static_cast<CFIndex>(units.size()));
}
