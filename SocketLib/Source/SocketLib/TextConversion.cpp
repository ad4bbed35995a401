/*
 * Converts between UTF-8, the C library's multibyte encoding and UTF-16 by decoding the source
 * into code points and encoding them again. UTF-8 is read one sequence at a time by DecodeUtf8 and
 * written as UTF-16 by AppendUtf16. UTF-16 is split into code points by Utf16ToCodePoints, then
 * written by AppendUtf8 or by the C library's wide-to-multibyte conversion. Each public converter
 * clears *out before checking its input, so a null text leaves it null. Results are allocated with
 * array new and end with a zero unit. The multibyte paths follow the current C locale.
 */
#include "SocketLib/TextConversion.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <vector>

namespace {
bool IsHighSurrogate(uint32_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(uint32_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

// Decodes UTF-16 into code points, stopping at an unpaired surrogate.
std::vector<uint32_t> Utf16ToCodePoints(const char16_t* text)
{
    std::vector<uint32_t> points;
    for (size_t i = 0; text[i]; ++i) {
        uint32_t unit = text[i];
        if (IsHighSurrogate(unit)) {
            // Reading one unit ahead stays inside the string: text[i] is nonzero, so the
            // terminator is at i + 1 at the latest, and a zero there fails the low-surrogate test.
            uint32_t next = text[i + 1];
            if (!IsLowSurrogate(next))
                break;
            // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            points.push_back(0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
            ++i;
        } else if (IsLowSurrogate(unit)) {
            // A low surrogate with no high surrogate before it also ends the text, and the points
            // decoded so far are kept.
            break;
        } else {
            points.push_back(unit);
        }
    }
    return points;
}

// Strict UTF-8 decoding of one sequence at text[i]; returns its length, or 0
// when the sequence is ill-formed or cut off.
size_t DecodeUtf8(const unsigned char* text, size_t length, size_t i, uint32_t* point)
{
    unsigned char lead = text[i];
    size_t count;
    uint32_t value;
    uint32_t minimum;
    if (lead < 0x80) {
        *point = lead;
        return 1;
    }
    // Continuation bytes 0x80 to 0xBF and leads 0xF8 to 0xFF match none of these patterns and fall
    // through to return 0.
    if ((lead & 0xE0) == 0xC0) {
        count = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        count = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        count = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // Callers pass i < length, so the subtraction cannot wrap. A sequence cut off by the end of
    // the buffer returns 0.
    if (length - i < count)
        return 0;
    for (size_t k = 1; k < count; ++k) {
        unsigned char c = text[i + k];
        if ((c & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (c & 0x3F);
    }
    // This rejects overlong forms (C0 80 decodes to 0, below the minimum 0x80), values past
    // U+10FFFF (F4 90 80 80 gives 0x110000) and encoded surrogates (ED A0 80 gives 0xD800).
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *point = value;
    return count;
}

void AppendUtf16(std::vector<char16_t>& out, uint32_t point)
{
    if (point >= 0x10000) {
        point -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (point >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (point & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(point));
    }
}

// The point must be at most 0x10FFFF, which holds for everything the decoders here produce.
// Example: U+00E9 becomes 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
void AppendUtf8(std::vector<char>& out, uint32_t point)
{
    if (point < 0x80) {
        out.push_back(static_cast<char>(point));
    } else if (point < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (point >> 6)));
        out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else if (point < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (point >> 12)));
        out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (point >> 18)));
        out.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    }
}

template <class T>
T* ToTerminatedArray(const std::vector<T>& units)
{
    // At least one unit is always allocated, so an empty conversion yields an empty terminated
    // string, not null.
    T* result = new T[units.size() + 1];
    if (!units.empty())
        std::memcpy(result, units.data(), units.size() * sizeof(T));
    result[units.size()] = 0;
    return result;
}
} // namespace

void UTF8ToUnicodeN(const char* text, size_t length, char16_t** out)
{
    if (!out)
        return;
    *out = nullptr;
    if (!text)
        return;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    std::vector<char16_t> units;
    // Each UTF-8 sequence yields no more UTF-16 units than it has bytes, so length units always
    // suffice.
    units.reserve(length);
    for (size_t i = 0; i < length;) {
        uint32_t point = 0;
        size_t used = DecodeUtf8(bytes, length, i, &point);
        // An ill-formed or cut-off sequence ends the conversion and keeps the units before it. A
        // zero byte inside the length decodes to U+0000 and is copied, so a terminator-based
        // reader sees a shorter string.
        if (used == 0)
            break;
        AppendUtf16(units, point);
        i += used;
    }
    *out = ToTerminatedArray(units);
}

void UTF8ToUnicode(const char* text, char16_t** out)
{
    if (!out)
        return;
    *out = nullptr;
    if (!text)
        return;
    UTF8ToUnicodeN(text, std::strlen(text), out);
}

void UnicodeToUTF8(const char16_t* text, char** out)
{
    if (!out)
        return;
    *out = nullptr;
    if (!text)
        return;
    std::vector<char> bytes;
    for (uint32_t point : Utf16ToCodePoints(text))
        AppendUtf8(bytes, point);
    *out = ToTerminatedArray(bytes);
}

void MultiByteToUnicode(const char* text, char16_t** out)
{
    if (!out)
        return;
    *out = nullptr;
    if (!text)
        return;
    std::mbstate_t state{};
    const char* source = text;
    // A null destination only counts the wide characters. An invalid sequence yields (size_t)-1,
    // and *out then stays null with no partial result.
    size_t count = std::mbsrtowcs(nullptr, &source, 0, &state);
    if (count == static_cast<size_t>(-1))
        return;
    std::vector<wchar_t> wide(count + 1);
    // The counting pass moved both the state and the source pointer, so both are reset before the
    // real conversion, which has room for the terminator.
    state = std::mbstate_t{};
    source = text;
    std::mbsrtowcs(wide.data(), &source, count + 1, &state);
    // The C library's wide characters are UTF-32 code points on Linux.
    std::vector<char16_t> units;
    for (size_t i = 0; i < count; ++i) {
        uint32_t point = static_cast<uint32_t>(wide[i]);
        // A value outside Unicode or a surrogate ends the result here, as in the UTF paths.
        if (point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            break;
        AppendUtf16(units, point);
    }
    *out = ToTerminatedArray(units);
}

void UnicodeToMultiByte(const char16_t* text, char** out)
{
    if (!out)
        return;
    *out = nullptr;
    if (!text)
        return;
    std::vector<uint32_t> points = Utf16ToCodePoints(text);
    std::vector<wchar_t> wide(points.begin(), points.end());
    wide.push_back(0);
    std::mbstate_t state{};
    const wchar_t* source = wide.data();
    // This is a counting pass. If a code point cannot be encoded in the current locale, the count
    // fails and *out stays null.
    size_t count = std::wcsrtombs(nullptr, &source, 0, &state);
    if (count == static_cast<size_t>(-1))
        return;
    char* result = new char[count + 1];
    state = std::mbstate_t{};
    source = wide.data();
    std::wcsrtombs(result, &source, count + 1, &state);
    result[count] = 0;
    *out = result;
}

size_t StringLenW(const char16_t* text)
{
    if (!text)
        return 0;
    size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

// The copy includes the terminator. dst needs room for StringLenW(src) + 1 units, and src must not
// be null.
char16_t* StringCopyUTF16(char16_t* dst, const char16_t* src)
{
    size_t i = 0;
    do {
        dst[i] = src[i];
    } while (src[i++]);
    return dst;
}

char16_t* StringCopyW(char16_t* dst, const char16_t* src)
{
    return StringCopyUTF16(dst, src);
}

char16_t* StringNCopyUTF16(char16_t* dst, const char16_t* src, uint32_t n)
{
    // With n == 0 nothing is written, so dst is not terminated.
    if (n == 0)
        return dst;
    uint32_t i = 0;
    // The check i + 1 < n keeps the last unit for the terminator. Example: n = 3 with src "abcd"
    // copies "ab" and writes 0 at index 2. A null src copies nothing and zero-fills all n units.
    for (; i + 1 < n && src && src[i]; ++i)
        dst[i] = src[i];
    for (; i < n; ++i)
        dst[i] = 0;
    return dst;
}

char16_t* StringNCopyW(char16_t* dst, const char16_t* src, uint32_t n)
{
    return StringNCopyUTF16(dst, src, n);
}
