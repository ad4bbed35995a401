// Unit-array functions. Both unit types share one template body; the
// collation goes through ICU's root collator so results do not depend on the
// process locale.
#include "foundation/WideCString.h"
#include "foundation/Collation.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <string>

namespace {

// Counts units up to the terminating 0; p must not be null.
template <typename Unit>
size_t Length(const Unit* p)
{
    size_t n = 0;
    while (p[n] != 0)
        ++n;
    return n;
}

// ICU takes char16_t; a uint16_t text is copied rather than reinterpreted.
std::u16string ToU16(const uint16_t* p, size_t n)
{
    return std::u16string(p, p + n);
}

// ---- collation ----

using Collation::eCase;

int Collate(const char16_t* a, size_t na, const char16_t* b, size_t nb, eCase mode)
{
    // Lengths that do not fit ICU's int32_t make the two texts compare equal (0) instead of being
    // cast.
    if (na > INT32_MAX || nb > INT32_MAX)
        return 0;
    return Collation::Compare(a, static_cast<int32_t>(na), b, static_cast<int32_t>(nb), mode);
}

int Collate(const uint16_t* a, size_t na, const uint16_t* b, size_t nb, eCase mode)
{
    // ToU16 copies exactly n units, so a zero inside the range stays part of what is compared.
    const std::u16string ua = ToU16(a, na);
    const std::u16string ub = ToU16(b, nb);
    return Collate(ua.data(), na, ub.data(), nb, mode);
}

// ---- search and numbers ----

template <typename Unit>
const Unit* Find(const Unit* text, const Unit* sub)
{
    // An empty or null sub matches at the start of text, as strstr does with an empty needle.
    if (sub == nullptr || *sub == 0)
        return text;
    const size_t n = Length(sub);
    for (const Unit* p = text; *p != 0; ++p) {
        size_t i = 0;
        // The scan stops at the first mismatch. The text's terminator differs from every unit of
        // sub, so it is never read past.
        while (i < n && p[i] == sub[i])
            ++i;
        if (i == n)
            return p;
    }
    return nullptr;
}

bool IsSpace(uint32_t u)
{
    // ICU's White_Space property also covers non-ASCII spaces such as U+00A0.
    return u_isUWhiteSpace(static_cast<UChar32>(u));
}

template <typename Unit>
int ToInt(const Unit* p)
{
    while (IsSpace(*p))
        ++p;
    bool negative = false;
    if (*p == u'+' || *p == u'-') {
        negative = *p == u'-';
        ++p;
    }
    long long value = 0;
    for (; *p >= u'0' && *p <= u'9'; ++p) {
        value = value * 10 + (*p - u'0');
        // Saturating at INT_MAX + 1 keeps value in range for any number of digits and lets a minus
        // sign reach INT_MIN exactly. "-2147483648" gives INT_MIN, while "2147483648" is clamped
        // to INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1; // saturate, keep reading digits
    }
    if (negative)
        return static_cast<int>(-value);
    return static_cast<int>(std::min<long long>(value, INT_MAX));
}

template <typename Unit>
double ToDouble(const Unit* p)
{
    while (IsSpace(*p))
        ++p;
    // Gather the ASCII characters a number can be made of; from_chars then
    // reads the longest valid prefix with "." as the decimal point.
    std::string ascii;
    bool negative = false;
    if (*p == u'+' || *p == u'-') {
        negative = *p == u'-';
        ++p;
    }
    for (; *p != 0 && *p < 0x80; ++p) {
        const char c = static_cast<char>(*p);
        // Letters are kept so that exponents and words such as "inf" or "nan" reach from_chars.
        // The scan stops at the first other character or at any non-ASCII unit.
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!(alnum || c == '.' || c == '+' || c == '-'))
            break;
        ascii.push_back(c);
    }
    // A second sign, as in "+-5", gives 0. The sign is taken off here and applied by hand because
    // from_chars accepts no leading "+".
    if (ascii.empty() || ascii[0] == '+' || ascii[0] == '-')
        return 0;
    double value = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // A text with no number gives 0 here. A value out of range, e.g. "1e999", also yields 0, since
    // from_chars leaves value unwritten; trailing characters are ignored.
    if (error == std::errc::invalid_argument)
        return 0;
    (void)end;
    return negative ? -value : value;
}

template <typename Unit>
Unit* IntToText(int value, Unit* buffer, int radix)
{
    // Sixteen chars hold any 32-bit value in these radixes: at most 11 digits in octal, or 10
    // digits and a sign in decimal.
    char digits[16];
    std::to_chars_result result{};
    switch (radix) {
    case 10:
        result = std::to_chars(digits, digits + sizeof digits, value, 10);
        break;
    case 16:
        // Hex and octal print the two's-complement bits of a negative value, e.g. -1 in radix 16
        // gives "ffffffff".
        result = std::to_chars(digits, digits + sizeof digits, static_cast<unsigned>(value), 16);
        break;
    case 8:
        result = std::to_chars(digits, digits + sizeof digits, static_cast<unsigned>(value), 8);
        break;
    default:
        // Any other radix writes nothing and returns nullptr.
        return nullptr;
    }
    // buffer must hold the digits plus the terminator.
    Unit* out = buffer;
    for (const char* p = digits; p != result.ptr; ++p)
        *out++ = static_cast<Unit>(*p);
    *out = 0;
    return buffer;
}

// ---- UTF-16 / UTF-32 (strict) ----

bool IsHigh(uint32_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLow(uint32_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

// Converts units [src, srcEnd) into [dst, dstEnd); counts what was written.
template <typename Unit>
int Utf16To32(const Unit* src, const Unit* srcEnd, wchar_t* dst, wchar_t* dstEnd, size_t* written)
{
    int status = eConversionOK;
    wchar_t* const start = dst;
    while (src < srcEnd) {
        uint32_t c = *src;
        size_t used = 1;
        if (IsHigh(c)) {
            // A high surrogate as the last unit is reported as exhausted input, while a bad second
            // unit is reported as illegal.
            if (src + 1 >= srcEnd) {
                status = eSourceExhausted;
                break;
            }
            const uint32_t low = src[1];
            if (!IsLow(low)) {
                status = eSourceIllegal;
                break;
            }
            // Combines a surrogate pair: D83D DE00 gives (0x3D << 10) + 0x200 + 0x10000 = 0x1F600.
            c = ((c - 0xD800) << 10) + (low - 0xDC00) + 0x10000;
            used = 2;
        } else if (IsLow(c)) {
            status = eSourceIllegal;
            break;
        }
        // The target is checked only after decoding, so a pair needs just one wchar_t slot.
        if (dst >= dstEnd) {
            status = eTargetExhausted;
            break;
        }
        *dst++ = static_cast<wchar_t>(c);
        src += used;
    }
    *written = static_cast<size_t>(dst - start);
    return status;
}

template <typename Unit>
int Utf32To16(const wchar_t* src, const wchar_t* srcEnd, Unit* dst, Unit* dstEnd, size_t* written)
{
    int status = eConversionOK;
    Unit* const start = dst;
    for (; src < srcEnd; ++src) {
        const auto c = static_cast<uint32_t>(*src);
        // Values above U+10FFFF and surrogate code points are refused.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            status = eSourceIllegal;
            break;
        }
        if (c < 0x10000) {
            if (dst >= dstEnd) {
                status = eTargetExhausted;
                break;
            }
            *dst++ = static_cast<Unit>(c);
        } else {
            // A code point from U+10000 upward needs two slots, e.g. 0x1F600 is split into D83D
            // DE00.
            if (dstEnd - dst < 2) {
                status = eTargetExhausted;
                break;
            }
            *dst++ = static_cast<Unit>(0xD800 + ((c - 0x10000) >> 10));
            *dst++ = static_cast<Unit>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    *written = static_cast<size_t>(dst - start);
    return status;
}

template <typename Unit>
wchar_t* MakeWca32(const Unit* src)
{
    if (src == nullptr)
        return nullptr;
    const size_t n = Length(src);
    auto* out = new wchar_t[n + 1];
    size_t written = 0;
    // n slots are enough because no code point takes more UTF-32 units than UTF-16 units. The
    // status is not checked, so the text is cut at the first bad unit.
    Utf16To32(src, src + n, out, out + n, &written);
    out[written] = 0;
    return out;
}

template <typename Unit>
int ToWca32(const Unit* src, wchar_t* dst, int n)
{
    // A zero or negative count is returned unchanged. Otherwise n counts both source units and
    // target slots, and the result is the conversion status, not a length.
    if (n <= 0)
        return n;
    size_t written = 0;
    return Utf16To32(src, src + n, dst, dst + n, &written);
}

template <typename Unit>
int FromWca32(const wchar_t* src, Unit* dst, int n)
{
    if (n <= 0)
        return n;
    size_t written = 0;
    return Utf32To16(src, src + n, dst, dst + n, &written);
}

// ---- 8-bit ----

template <typename Unit>
void Widen(const char* src, Unit* dst, int n)
{
    // Each byte is read as Latin-1, e.g. 0xE9 becomes U+00E9. Copying stops at a source 0 and no
    // terminator is written.
    for (int i = 0; i < n && src[i] != 0; ++i)
        dst[i] = static_cast<Unit>(static_cast<unsigned char>(src[i]));
}

template <typename Unit>
void Narrow(const Unit* src, char* dst, int n)
{
    if (n <= 0)
        return;
    for (int i = 0; i < n; ++i)
        dst[i] = src[i] < 256 ? static_cast<char>(static_cast<unsigned char>(src[i])) : '?';
    dst[n] = 0;
}

template <typename Unit>
char* MakeNarrow(const Unit* src)
{
    // An empty text gives nullptr, just as a null one does, rather than an allocated empty string.
    if (src == nullptr || *src == 0)
        return nullptr;
    const size_t n = Length(src);
    auto* out = new char[n + 1];
    Narrow(src, out, static_cast<int>(n));
    return out;
}

template <typename Unit>
int ToPascal(unsigned char* dst, const Unit* src)
{
    size_t n = 0;
    // Caps the copy at 255 characters, the most a one-byte length can count, so dst needs 256
    // bytes. Each unit keeps only its low byte, e.g. U+0141 is stored as 0x41.
    while (src[n] != 0 && n < 255) {
        dst[n + 1] = static_cast<unsigned char>(src[n] & 0xFF);
        ++n;
    }
    dst[0] = static_cast<unsigned char>(n);
    return static_cast<int>(n);
}

// ---- copies ----

template <typename Unit>
Unit* CopyN(Unit* dst, const Unit* src, size_t n)
{
    // Copies exactly n units, even past a 0 in src, then terminates; dst needs n + 1 units.
    std::copy_n(src, n, dst);
    dst[n] = 0;
    return dst;
}

template <typename Unit>
Unit* CopyBounded(Unit* dst, const Unit* src, int n)
{
    if (n <= 0)
        return dst;
    int i = 0;
    // Copies at most n - 1 units so the terminator fits in n, e.g. n 4 with "hello" gives "hel".
    for (; i < n - 1 && src[i] != 0; ++i)
        dst[i] = src[i];
    dst[i] = 0;
    return dst;
}

template <typename Unit>
Unit* Reverse(Unit* p)
{
    std::reverse(p, p + Length(p));
    return p;
}

template <typename Unit>
Unit* Copy(Unit* dst, const Unit* src)
{
    return CopyN(dst, src, Length(src));
}

} // namespace

size_t ucalen(const char16_t* p)
{
    return Length(p);
}
size_t ucalen(const uint16_t* p)
{
    return Length(p);
}
int lstrlen(const char16_t* p)
{
    return static_cast<int>(Length(p));
}
int lstrlen(const uint16_t* p)
{
    return static_cast<int>(Length(p));
}

char16_t* ucacpy(char16_t* dst, const char16_t* src)
{
    return Copy(dst, src);
}
uint16_t* ucacpy(uint16_t* dst, const uint16_t* src)
{
    return Copy(dst, src);
}
char16_t* ucancpy(char16_t* dst, const char16_t* src, size_t n)
{
    return CopyN(dst, src, n);
}
uint16_t* ucancpy(uint16_t* dst, const uint16_t* src, size_t n)
{
    return CopyN(dst, src, n);
}
// An empty source still writes the terminator, so dst always holds a text.
char16_t* lstrcpy(char16_t* dst, const char16_t* src)
{
    return Copy(dst, src);
}
uint16_t* lstrcpy(uint16_t* dst, const uint16_t* src)
{
    return Copy(dst, src);
}
char16_t* lstrcpyn(char16_t* dst, const char16_t* src, int n)
{
    return CopyBounded(dst, src, n);
}
uint16_t* lstrcpyn(uint16_t* dst, const uint16_t* src, int n)
{
    return CopyBounded(dst, src, n);
}
char16_t* lstrcat(char16_t* dst, const char16_t* src)
{
    // src overwrites dst's terminator; dst needs room for both texts and one terminator.
    Copy(dst + Length(dst), src);
    return dst;
}
uint16_t* lstrcat(uint16_t* dst, const uint16_t* src)
{
    Copy(dst + Length(dst), src);
    return dst;
}
char16_t* ucareverse(char16_t* p)
{
    return Reverse(p);
}
uint16_t* ucareverse(uint16_t* p)
{
    return Reverse(p);
}
bool isucdigit(uint32_t u)
{
    // Accepts ASCII digits only, unlike the Unicode-aware IsSpace test.
    return u >= u'0' && u <= u'9';
}

int ucacmp(const char16_t* a, const char16_t* b)
{
    // Order comes from the collator, not from unit values: "a" sorts before "B" even though 'a'
    // has the higher code.
    return Collate(a, Length(a), b, Length(b), eCase::Sensitive);
}
int ucacmp(const uint16_t* a, const uint16_t* b)
{
    return Collate(a, Length(a), b, Length(b), eCase::Sensitive);
}
int ucacoll(const char16_t* a, const char16_t* b)
{
    return ucacmp(a, b);
}
int ucacoll(const uint16_t* a, const uint16_t* b)
{
    return ucacmp(a, b);
}
int ucaicmp(const char16_t* a, const char16_t* b)
{
    return Collate(a, Length(a), b, Length(b), eCase::Insensitive);
}
int ucaicmp(const uint16_t* a, const uint16_t* b)
{
    return Collate(a, Length(a), b, Length(b), eCase::Insensitive);
}
int ucaicoll(const char16_t* a, const char16_t* b)
{
    return ucaicmp(a, b);
}
int ucaicoll(const uint16_t* a, const uint16_t* b)
{
    return ucaicmp(a, b);
}
int ucancmp(const char16_t* a, const char16_t* b, size_t n)
{
    // Compares exactly n units of each text without stopping at a terminator, so both must hold at
    // least n units.
    return Collate(a, n, b, n, eCase::Sensitive);
}
int ucancmp(const uint16_t* a, const uint16_t* b, size_t n)
{
    return Collate(a, n, b, n, eCase::Sensitive);
}
int ucancoll(const char16_t* a, const char16_t* b, size_t n)
{
    return ucancmp(a, b, n);
}
int ucancoll(const uint16_t* a, const uint16_t* b, size_t n)
{
    return ucancmp(a, b, n);
}
int ucanicmp(const char16_t* a, const char16_t* b, size_t n)
{
    return Collate(a, n, b, n, eCase::Insensitive);
}
int ucanicmp(const uint16_t* a, const uint16_t* b, size_t n)
{
    return Collate(a, n, b, n, eCase::Insensitive);
}
int ucanicoll(const char16_t* a, const char16_t* b, size_t n)
{
    return ucanicmp(a, b, n);
}
int ucanicoll(const uint16_t* a, const uint16_t* b, size_t n)
{
    return ucanicmp(a, b, n);
}

const char16_t* ucastr(const char16_t* text, const char16_t* sub)
{
    return Find(text, sub);
}
char16_t* ucastr(char16_t* text, const char16_t* sub)
{
    // The match points into the caller's own mutable text, so removing const here gives back what
    // the caller passed in.
    return const_cast<char16_t*>(Find<char16_t>(text, sub));
}
const uint16_t* ucastr(const uint16_t* text, const uint16_t* sub)
{
    return Find(text, sub);
}
uint16_t* ucastr(uint16_t* text, const uint16_t* sub)
{
    return const_cast<uint16_t*>(Find<uint16_t>(text, sub));
}

int ucatoi(const char16_t* p)
{
    return ToInt(p);
}
int ucatoi(const uint16_t* p)
{
    return ToInt(p);
}
double ucatof(const char16_t* p)
{
    return ToDouble(p);
}
double ucatof(const uint16_t* p)
{
    return ToDouble(p);
}
char16_t* itouca(int value, char16_t* buffer, int radix)
{
    return IntToText(value, buffer, radix);
}
uint16_t* itouca(int value, uint16_t* buffer, int radix)
{
    return IntToText(value, buffer, radix);
}

char16_t makeUCHFromCH(char c)
{
    return static_cast<char16_t>(static_cast<unsigned char>(c));
}
void CAtoUCA(const char* src, char16_t* dst, int n)
{
    Widen(src, dst, n);
}
void CAtoUCA(const char* src, uint16_t* dst, int n)
{
    Widen(src, dst, n);
}
void UCAtoCA(const char16_t* src, char* dst, int n)
{
    Narrow(src, dst, n);
}
void UCAtoCA(const uint16_t* src, char* dst, int n)
{
    Narrow(src, dst, n);
}

char16_t* makeUCAFromCA(const char* src)
{
    if (src == nullptr)
        return nullptr;
    // Widen stops at the same 0 that strlen found, so all n units are written before the
    // terminator; the array comes from new[].
    const size_t n = std::strlen(src);
    auto* out = new char16_t[n + 1];
    Widen(src, out, static_cast<int>(n));
    out[n] = 0;
    return out;
}

char* makeCAFromUCA(const char16_t* src)
{
    return MakeNarrow(src);
}
char* makeCAFromUCA(const uint16_t* src)
{
    return MakeNarrow(src);
}

wchar_t* makeWCA32FromUCA(const char16_t* src)
{
    return MakeWca32(src);
}
wchar_t* makeWCA32FromUCA(const uint16_t* src)
{
    return MakeWca32(src);
}

// Sized for the UTF-16 form, so characters beyond the Basic Multilingual
// Plane (two units each) always fit.
char16_t* makeUCAFromWCA32(const wchar_t* src)
{
    if (src == nullptr)
        return nullptr;
    size_t elements = 0;
    size_t units = 0;
    for (; src[elements] != 0; ++elements)
        units += static_cast<uint32_t>(src[elements]) >= 0x10000 ? 2 : 1;
    auto* out = new char16_t[units + 1];
    size_t written = 0;
    Utf32To16(src, src + elements, out, out + units, &written);
    out[written] = 0;
    return out;
}

int UCAtoWCA32(const char16_t* src, wchar_t* dst, int n)
{
    return ToWca32(src, dst, n);
}
int UCAtoWCA32(const uint16_t* src, wchar_t* dst, int n)
{
    return ToWca32(src, dst, n);
}
int WCA32toUCA(const wchar_t* src, char16_t* dst, int n)
{
    return FromWca32(src, dst, n);
}
int WCA32toUCA(const wchar_t* src, uint16_t* dst, int n)
{
    return FromWca32(src, dst, n);
}
void freeWCA32Str(wchar_t* p)
{
    // Releases the arrays from makeWCA32FromUCA, which come from new[].
    delete[] p;
}

int CToPStr(unsigned char* dst, const char* src)
{
    // Reading the bytes as unsigned char keeps values above 0x7F from turning negative before they
    // are masked and stored.
    return ToPascal(dst, reinterpret_cast<const unsigned char*>(src));
}
int WideToPStr(unsigned char* dst, const char16_t* src)
{
    return ToPascal(dst, src);
}
int WideToPStr(unsigned char* dst, const uint16_t* src)
{
    return ToPascal(dst, src);
}
