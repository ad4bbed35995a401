// The engine's printf-style formatter for UTF-16 formats. It never consults
// the C locale: numbers always use "." and no digit grouping, whatever LANG
// or setlocale say, so formatted text that ends up in files reads back the
// same everywhere.
//
// The format language is the platform's: the usual flags (- + space # 0),
// width and precision (digits or *), length modifiers (hh h l ll q L j z t)
// and conversions d i u o x X c C s S p f F e E g G a A @ %, where
//   %s  takes an 8-bit text, widened byte by byte (0xE9 becomes U+00E9),
//   %S  takes a zero-terminated UTF-16 unit pointer,
//   %c  takes one 8-bit character (widened), %C one UTF-16 unit,
//   %@  takes a Core Foundation-style value and prints its description
//       (a string prints itself),
//   %p  prints "0x" and the address in lower-case hexadecimal.
// A null text pointer prints "(null)". A directive the language does not
// know, including %n, is copied to the result as it stands.
#pragma once

#include "foundation/WinTypes.h"

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

// Where the formatter appends: a buffer that the caller usually places on
// its stack, moving to the heap only when the text outgrows it, so a short
// result costs no allocation until the caller makes its own.
class CWideFormatBuffer
{
public:
    CWideFormatBuffer(char16_t* storage, size_t capacity) : m_pData(storage), m_nCapacity(capacity) {}
    ~CWideFormatBuffer();
    CWideFormatBuffer(const CWideFormatBuffer&) = delete;
    CWideFormatBuffer& operator=(const CWideFormatBuffer&) = delete;

    void Append(std::u16string_view units)
    {
        char16_t* at = Reserve(units.size());
        std::char_traits<char16_t>::copy(at, units.data(), units.size());
    }
    void Append(size_t count, char16_t unit)
    {
        char16_t* at = Reserve(count);
        for (size_t i = 0; i < count; ++i)
            at[i] = unit;
    }
    // Bytes that are ASCII (digits, signs, exponents) as units.
    void AppendAscii(std::string_view bytes)
    {
        char16_t* at = Reserve(bytes.size());
        for (size_t i = 0; i < bytes.size(); ++i)
            at[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]));
    }

    const char16_t* Data() const { return m_pData; }
    size_t Size() const { return m_nSize; }
    std::u16string_view View() const { return {m_pData, m_nSize}; }

private:
    // Room for count more units, returned at the end of the text (which then
    // counts them).
    char16_t* Reserve(size_t count)
    {
        if (count > m_nCapacity - m_nSize)
            Grow(count);
        char16_t* at = m_pData + m_nSize;
        m_nSize += count;
        return at;
    }
    void Grow(size_t count);

    char16_t* m_pData;
    size_t m_nCapacity;
    size_t m_nSize = 0;
    bool m_bOnHeap = false;
};

// A format buffer with its first units inside itself: declare one on the stack.
template <size_t N>
class CWideFormatStackBuffer : public CWideFormatBuffer
{
public:
    CWideFormatStackBuffer() : CWideFormatBuffer(m_storage, N) {}

private:
    char16_t m_storage[N];
};

// Appends the formatted text to result. Returns false, leaving result
// unchanged, when the format is null.
bool AppendWideFormatV(std::u16string& result, LPCWSTR pszFormat, va_list args);
bool AppendWideFormat(std::u16string& result, LPCWSTR pszFormat, ...);
// The same with the 8-bit text of %s and %c read through byteUnits, the 256
// units that the byte values stand for (null: byte for unit). The narrow
// string formats this way with the units of Mac Roman.
bool AppendWideFormatV(std::u16string& result, LPCWSTR pszFormat, va_list args, const char16_t* byteUnits);
// The same into a format buffer; what was appended stays on failure too.
bool AppendWideFormatV(CWideFormatBuffer& result, LPCWSTR pszFormat, va_list args, const char16_t* byteUnits);
