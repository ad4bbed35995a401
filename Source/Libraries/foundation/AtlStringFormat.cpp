// Formatting of CAtlString. The engine's wide formats write "%s" for its
// UTF-16 text, while the formatter reads "%s" as 8-bit text and "%S" as
// UTF-16, so every "%s" of the format is turned into "%S" first. A format and
// a result of ordinary length stay on the stack; the string's buffer is the
// one allocation.
#include "Base/UnitCast.h"
#include "foundation/AtlString.h"

#include "foundation/WideFormat.h"

#include <climits>
#include <iterator>
#include <memory>
#include <new>
#include <string>

namespace {

// The format with every "%s" turned into "%S", left to right, in a copy on
// the stack (on the heap only for a very long format).
class CRewrittenFormat
{
public:
    explicit CRewrittenFormat(LPCWSTR pszFormat)
    {
        const size_t length = std::char_traits<char16_t>::length(pszFormat);
        char16_t* copy = m_stack;
        if (length >= std::size(m_stack)) {
            m_heap.reset(new char16_t[length + 1]);
            copy = m_heap.get();
        }
        for (size_t i = 0; i < length; ++i) {
            copy[i] = pszFormat[i];
            if (pszFormat[i] == u'%' && pszFormat[i + 1] == u's') {
                copy[++i] = u'S';
            }
        }
        copy[length] = 0;
        m_pFormat = copy;
    }
    LPCWSTR Get() const { return m_pFormat; }

private:
    char16_t m_stack[256];
    std::unique_ptr<char16_t[]> m_heap;
    LPCWSTR m_pFormat = nullptr;
};

bool FormatRewritten(CWideFormatBuffer& result, LPCWSTR pszFormat, va_list args)
{
    if (!pszFormat)
        return false;
    const CRewrittenFormat format(pszFormat);
    if (!AppendWideFormatV(result, format.Get(), args, nullptr))
        return false;
    if (result.Size() >= static_cast<size_t>(INT_MAX))
        throw std::bad_alloc();
    return true;
}

} // namespace

void CAtlString::FormatV(LPCWSTR pszFormat, va_list args)
{
    CWideFormatStackBuffer<512> result;
    if (!FormatRewritten(result, pszFormat, args))
        return;
    const int nLen = static_cast<int>(result.Size());
    // One spare unit beyond the text, as the buffer has always been sized.
    CAtlString formatted;
    formatted.AllocBuffer(nLen + 1);
    std::char_traits<char16_t>::copy(formatted.m_pchData, result.Data(), result.Size());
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
    CWideFormatStackBuffer<512> result;
    if (FormatRewritten(result, pszFormat, args))
        ConcatInPlace(static_cast<int>(result.Size()), result.Data());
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
