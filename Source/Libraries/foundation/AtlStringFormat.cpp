// Formatting of CAtlString. The engine's wide formats write "%s" for its
// UTF-16 text, while the formatter reads "%s" as 8-bit text and "%S" as
// UTF-16, so every "%s" of the format is turned into "%S" first.
#include "foundation/AtlString.h"
#include "Base/UnitCast.h"

#include "foundation/WideFormat.h"

#include <climits>
#include <new>
#include <string>
#include <string_view>

namespace {

bool FormatRewritten(std::u16string& result, LPCWSTR pszFormat, va_list args)
{
    if (!pszFormat)
        return false;
    bool made;
    if (std::u16string_view(pszFormat).find(u"%s") == std::u16string_view::npos) {
        made = AppendWideFormatV(result, pszFormat, args);
    } else {
        CAtlString format(pszFormat);
        format.Replace(u"%s", u"%S");
        made = AppendWideFormatV(result, format.GetString(), args);
    }
    if (!made)
        return false;
    if (result.size() >= static_cast<size_t>(INT_MAX))
        throw std::bad_alloc();
    return true;
}

} // namespace

void CAtlString::FormatV(LPCWSTR pszFormat, va_list args)
{
    std::u16string result;
    if (!FormatRewritten(result, pszFormat, args))
        return;
    const int nLen = static_cast<int>(result.size());
    // One spare unit beyond the text, as the buffer has always been sized.
    CAtlString formatted;
    formatted.AllocBuffer(nLen + 1);
    std::char_traits<char16_t>::copy(formatted.m_pchData, result.data(), result.size());
    formatted.SetLengthAndTerminator(nLen);
    Release();
    m_pchData = formatted.m_pchData;
    formatted.Init();
}

void CAtlString::FormatV(const uint16_t* pszFormat, va_list args)
{
    FormatV(UnitCast::AsChar16(pszFormat), args);
}

void CAtlString::Format(LPCWSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CAtlString::Format(const uint16_t* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(UnitCast::AsChar16(pszFormat), args);
    va_end(args);
}

void CAtlString::AppendFormatList(LPCWSTR pszFormat, va_list args)
{
    std::u16string result;
    if (FormatRewritten(result, pszFormat, args))
        ConcatInPlace(static_cast<int>(result.size()), result.data());
}

void CAtlString::AppendFormat(LPCWSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    AppendFormatList(pszFormat, args);
    va_end(args);
}

void CAtlString::AppendFormat(const uint16_t* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    AppendFormatList(UnitCast::AsChar16(pszFormat), args);
    va_end(args);
}
