// The printf-style formatter for UTF-16 formats; numbers go through
// std::to_chars, which is locale-independent by definition.
#include "foundation/WideFormat.h"
#include "Base/UnitCast.h"

#include "CoreFoundation/CFString.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <system_error>

namespace {

// Length modifier read by ReadSpec; AppendSigned and AppendUnsigned use it to pick the va_arg
// type, and LongDouble makes the float conversions read a long double.
enum class Length { None, Char, Short, Long, LongLong, LongDouble, IntMax, Size, PtrDiff };

// One parsed directive; AppendWideFormatV makes a fresh Spec per '%', ReadSpec fills it and the
// Append helpers only read it.
struct Spec
{
    bool leftAlign = false;
    bool plusSign = false;
    bool spaceSign = false;
    bool alternate = false;
    bool zeroPad = false;
    int width = 0;
    // ReadSpec also turns a negative "*" precision into -1, so every later test for a given
    // precision is precision >= 0.
    int precision = -1; // -1: not given
    Length length = Length::None;
    char16_t conversion = 0;
    // Indexed by the byte value, so the table needs all 256 entries; it comes unchanged from the
    // byteUnits argument of AppendWideFormatV.
    const char16_t* byteUnits = nullptr; // units of the 256 bytes for %s and %c; null: byte for unit
};

// Without a table the byte value is the unit, e.g. byte 0xE9 becomes U+00E9.
char16_t WidenByte(const Spec& spec, unsigned char b)
{
    return spec.byteUnits ? spec.byteUnits[b] : static_cast<char16_t>(b);
}

bool IsDigit(char16_t ch)
{
    return ch >= u'0' && ch <= u'9';
}

// Reads a run of decimal digits and leaves p on the first non-digit, e.g. "12x" gives 12 with p on
// 'x'; with no digits it returns 0 and p does not move.
int ReadNumber(LPCWSTR& p)
{
    long long n = 0;
    while (IsDigit(*p)) {
        // Clamping at 1 << 24 (16777216) on every step keeps n * 10 far inside long long and the
        // result inside int, however long the digit run.
        n = std::min<long long>(n * 10 + (*p - u'0'), 1 << 24);
        ++p;
    }
    return static_cast<int>(n);
}

// The two Put overloads let AppendPadded take either UTF-16 views (text) or byte views (number
// digits).
void Put(CWideFormatBuffer& out, std::u16string_view text)
{
    out.Append(text);
}

// Numbers are formatted as ASCII bytes and land in the output as units.
void Put(CWideFormatBuffer& out, std::string_view text)
{
    out.AppendAscii(text);
}

// Pads body (already holding sign, prefix and digits) to the width. Zero
// padding goes between the prefix (sign, "0x") and the digits.
template <typename View>
void AppendPadded(CWideFormatBuffer& out, const Spec& spec, View prefix, View body, bool allowZeroPad)
{
    // Example: width 8, prefix "-", body "42" gives used 3 and pad 5; a width of 0 or one not
    // above used gives no padding.
    const size_t used = prefix.size() + body.size();
    const size_t pad = spec.width > 0 && static_cast<size_t>(spec.width) > used ? spec.width - used : 0;
    // Left alignment is tested first, so "-" overrides "0" as in C.
    if (spec.leftAlign) {
        Put(out, prefix);
        Put(out, body);
        out.Append(pad, u' ');
    } else if (spec.zeroPad && allowZeroPad) {
        Put(out, prefix);
        out.Append(pad, u'0');
        Put(out, body);
    } else {
        out.Append(pad, u' ');
        Put(out, prefix);
        Put(out, body);
    }
}

// Magnitude and sign come separately so the most negative value needs no negation in a signed
// type; every conversion other than x, X and o is base 10.
void AppendInteger(CWideFormatBuffer& out, const Spec& spec, unsigned long long magnitude, bool negative)
{
    int base = 10;
    if (spec.conversion == u'x' || spec.conversion == u'X')
        base = 16;
    else if (spec.conversion == u'o')
        base = 8;

    // 64 binary digits would fit, so 72 bytes always suffice and the error code is not checked.
    char digits[72];
    auto [end, ec] = std::to_chars(digits, digits + sizeof(digits), magnitude, base);
    std::string body(digits, end);
    // std::to_chars writes lowercase hex digits; only "X" raises them.
    if (spec.conversion == u'X')
        std::transform(body.begin(), body.end(), body.begin(),
                       [](char c) { return c >= 'a' && c <= 'f' ? char(c - 32) : c; });
    // C rule: a precision of 0 prints no digits for the value 0, so "%.0d" of 0 gives only
    // padding.
    if (spec.precision == 0 && magnitude == 0)
        body.clear();
    // The precision is a minimum digit count: "%.5d" of 42 gives "00042".
    if (spec.precision > 0 && body.size() < static_cast<size_t>(spec.precision))
        body.insert(0, spec.precision - body.size(), '0');
    // "#" with octal adds a zero only when the digits do not already start with one, so "%#.0o" of
    // 0 gives "0".
    if (spec.alternate && base == 8 && (body.empty() || body[0] != '0'))
        body.insert(0, 1, '0');

    std::string prefix;
    // "+" and " " act only on d and i; "+" wins because it is tested first.
    const bool isSigned = spec.conversion == u'd' || spec.conversion == u'i';
    if (negative)
        prefix = "-";
    else if (isSigned && spec.plusSign)
        prefix = "+";
    else if (isSigned && spec.spaceSign)
        prefix = " ";
    // No "0x" for zero, so "%#x" of 0 gives "0"; as part of the prefix it lands before zero
    // padding: "%#08x" of 255 gives "0x0000ff".
    if (spec.alternate && base == 16 && magnitude != 0)
        prefix += spec.conversion == u'X' ? "0X" : "0x";
    // A precision switches zero padding off, as in C.
    AppendPadded(out, spec, std::string_view(prefix), std::string_view(body), spec.precision < 0);
}

// The digits of a non-negative value; precision -1 asks for the shortest
// exact form. Fixed notation of a large value or a long precision needs more
// than the usual room, so the room grows until the digits fit.
template <typename Float>
std::string FloatChars(Float magnitude, std::chars_format format, int precision)
{
    // Ordinary numbers fit on the stack, and their text in the string's own
    // small buffer: no allocation at all.
    char digits[128];
    // A 128-byte stack buffer is tried first; it fails only for very long results, e.g. 1e300 in
    // fixed notation needs over 300 digits.
    const std::to_chars_result first =
        precision < 0 ? std::to_chars(digits, digits + sizeof digits, magnitude, format)
                      : std::to_chars(digits, digits + sizeof digits, magnitude, format, precision);
    if (first.ec == std::errc())
        return std::string(digits, first.ptr);
    // Fallback of 512 bytes, enough for that 1e300 example in one more try.
    std::string text(512, '\0');
    for (;;) {
        const std::to_chars_result r =
            precision < 0 ? std::to_chars(text.data(), text.data() + text.size(), magnitude, format)
                          : std::to_chars(text.data(), text.data() + text.size(), magnitude, format, precision);
        if (r.ec == std::errc()) {
            text.resize(static_cast<size_t>(r.ptr - text.data()));
            return text;
        }
        // Growth also adds the precision, e.g. 512 becomes 2024 for precision 1000, so long
        // precisions reach a fitting size in few steps.
        text.resize(text.size() * 2 + static_cast<size_t>(precision < 0 ? 0 : precision));
    }
}

// Maps the conversion to a std::chars_format (f and F stay fixed), formats the magnitude, then
// adds sign, "0x" and padding as C printf does.
template <typename Float>
void AppendFloat(CWideFormatBuffer& out, const Spec& spec, Float value)
{
    const char16_t conv = spec.conversion;
    const bool upper = conv == u'F' || conv == u'E' || conv == u'G' || conv == u'A';
    std::chars_format format = std::chars_format::fixed;
    switch (conv) {
    case u'e':
    case u'E':
        format = std::chars_format::scientific;
        break;
    case u'g':
    case u'G':
        format = std::chars_format::general;
        break;
    case u'a':
    case u'A':
        format = std::chars_format::hex;
        break;
    default:
        break;
    }
    // signbit is used rather than value < 0, so -0.0 prints as "-0.000000".
    const bool negative = std::signbit(value);
    const Float magnitude = negative ? -value : value;

    const bool finite = std::isfinite(value);
    // A missing precision means 6, as in C.
    int precision = spec.precision < 0 ? 6 : spec.precision;
    // std::chars_format::general drops trailing zeros, so with "#" the style is chosen here
    // instead; e.g. "%#g" of 1.5: "1.50000e+00" has exponent 0, which is below 6, so fixed with
    // precision 6 - 1 - 0 = 5 gives "1.50000"; 1e-5 has exponent -5 and stays scientific.
    if (format == std::chars_format::general && spec.alternate && finite) {
        // "#" keeps the trailing zeros that %g drops: choose the style as C
        // does, from the exponent the value has at the given precision.
        const int significant = precision == 0 ? 1 : precision;
        // C treats a %g precision of 0 as 1 significant digit.
        const std::string scientific = FloatChars(magnitude, std::chars_format::scientific, significant - 1);
        const int exponent = std::atoi(scientific.c_str() + scientific.find('e') + 1);
        const bool fixed = exponent >= -4 && exponent < significant;
        format = fixed ? std::chars_format::fixed : std::chars_format::scientific;
        precision = fixed ? significant - 1 - exponent : significant - 1;
    }
    // %a without a precision uses the shortest exact hex form, so 1.0 gives "1p+0" before the "0x"
    // is added.
    std::string body = format == std::chars_format::hex && spec.precision < 0
                           ? FloatChars(magnitude, format, -1)
                           : FloatChars(magnitude, format, precision);
    // "#" forces a decimal point even without fraction digits: "%#.0f" of 3.0 gives "3." and
    // "%#.0e" gives "3.e+00"; the point goes before the "e" or "p".
    if (spec.alternate && finite && body.find('.') == std::string::npos && format != std::chars_format::general) {
        const size_t exponent = body.find_first_of("ep");
        body.insert(exponent == std::string::npos ? body.size() : exponent, 1, '.');
    }
    if (format == std::chars_format::hex && finite)
        body.insert(0, "0x");
    // Uppercase conversions also raise "inf", "nan", "e", "p" and "0x".
    if (upper)
        std::transform(body.begin(), body.end(), body.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; });

    std::string prefix;
    if (negative)
        prefix = "-";
    else if (spec.plusSign)
        prefix = "+";
    else if (spec.spaceSign)
        prefix = " ";
    // Moving "0x" into the prefix puts zero padding after it: "%010a" of 1.0 gives "0x00001p+0".
    if (format == std::chars_format::hex && finite) {
        prefix += body.substr(0, 2);
        body.erase(0, 2);
    }
    // Only finite values may be zero-padded; infinity and NaN pad with spaces.
    AppendPadded(out, spec, std::string_view(prefix), std::string_view(body), finite);
}

// The precision is a maximum count of units; text never zero-pads.
void AppendText(CWideFormatBuffer& out, const Spec& spec, std::u16string_view text)
{
    if (spec.precision >= 0 && text.size() > static_cast<size_t>(spec.precision))
        text = text.substr(0, static_cast<size_t>(spec.precision));
    AppendPadded(out, spec, std::u16string_view(), text, false);
}

// "%@" prints the object's CFCopyDescription; a null object or a null description prints "(null)".
void AppendObject(CWideFormatBuffer& out, const Spec& spec, CFTypeRef object)
{
    if (!object) {
        AppendText(out, spec, u"(null)");
        return;
    }
    CFStringRef description = CFCopyDescription(object);
    if (!description) {
        AppendText(out, spec, u"(null)");
        return;
    }
    const CFIndex length = CFStringGetLength(description);
    std::u16string text(static_cast<size_t>(length), u'\0');
    CFStringGetCharacters(description, CFRangeMake(0, length), UnitCast::AsUInt16(text.data()));
    // The description came from a Copy call, so it is released here once its units are copied into
    // text.
    CFRelease(description);
    AppendText(out, spec, text);
}

// char and short arguments arrive promoted to int, so int is read and then narrowed: "%hhd" of 200
// gives -56.
void AppendSigned(CWideFormatBuffer& out, const Spec& spec, va_list& args)
{
    long long value = 0;
    switch (spec.length) {
    case Length::Char:
        value = static_cast<signed char>(va_arg(args, int));
        break;
    case Length::Short:
        value = static_cast<short>(va_arg(args, int));
        break;
    case Length::Long:
        value = va_arg(args, long);
        break;
    case Length::LongLong:
        value = va_arg(args, long long);
        break;
    case Length::IntMax:
        value = va_arg(args, intmax_t);
        break;
    case Length::Size:
        value = static_cast<long long>(va_arg(args, size_t));
        break;
    case Length::PtrDiff:
        value = va_arg(args, ptrdiff_t);
        break;
    default:
        value = va_arg(args, int);
        break;
    }
    // Negating in unsigned arithmetic also works for the smallest long long, whose magnitude a
    // signed type cannot hold.
    const unsigned long long magnitude =
        value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    AppendInteger(out, spec, magnitude, value < 0);
}

// As in AppendSigned, narrow types are read as unsigned and cut: "%hhu" of -1 gives 255;
// LongDouble falls to the default unsigned read.
void AppendUnsigned(CWideFormatBuffer& out, const Spec& spec, va_list& args)
{
    unsigned long long value = 0;
    switch (spec.length) {
    case Length::Char:
        value = static_cast<unsigned char>(va_arg(args, unsigned));
        break;
    case Length::Short:
        value = static_cast<unsigned short>(va_arg(args, unsigned));
        break;
    case Length::Long:
        value = va_arg(args, unsigned long);
        break;
    case Length::LongLong:
        value = va_arg(args, unsigned long long);
        break;
    case Length::IntMax:
        value = va_arg(args, uintmax_t);
        break;
    case Length::Size:
        value = va_arg(args, size_t);
        break;
    case Length::PtrDiff:
        value = static_cast<unsigned long long>(va_arg(args, ptrdiff_t));
        break;
    default:
        value = va_arg(args, unsigned);
        break;
    }
    AppendInteger(out, spec, value, false);
}

// Reads one directive after its '%'; returns false for one the language does
// not know, leaving p where the reading stopped.
bool ReadSpec(LPCWSTR& p, Spec& spec, va_list& args)
{
    // Flags may repeat in any order; each continue advances p past one flag.
    for (;; ++p) {
        switch (*p) {
        case u'-':
            spec.leftAlign = true;
            continue;
        case u'+':
            spec.plusSign = true;
            continue;
        case u' ':
            spec.spaceSign = true;
            continue;
        case u'#':
            spec.alternate = true;
            continue;
        case u'0':
            spec.zeroPad = true;
            continue;
        case u'\'':
            continue; // digit grouping: never applied
        default:
            break;
        }
        break;
    }
    // A negative "*" width means left alignment with its magnitude; INT32_MIN cannot be negated
    // and becomes width 0.
    if (*p == u'*') {
        ++p;
        spec.width = va_arg(args, int);
        if (spec.width < 0) {
            spec.leftAlign = true;
            spec.width = spec.width == INT32_MIN ? 0 : -spec.width;
        }
    } else {
        spec.width = ReadNumber(p);
    }
    // A "." without digits gives precision 0, since ReadNumber returns 0 there, as "%.f" does in
    // C.
    if (*p == u'.') {
        ++p;
        if (*p == u'*') {
            ++p;
            spec.precision = va_arg(args, int);
            if (spec.precision < 0)
                spec.precision = -1;
        } else {
            spec.precision = ReadNumber(p);
        }
    }
    switch (*p) {
    case u'h':
        ++p;
        spec.length = Length::Short;
        if (*p == u'h') {
            ++p;
            spec.length = Length::Char;
        }
        break;
    case u'l':
        ++p;
        spec.length = Length::Long;
        if (*p == u'l') {
            ++p;
            spec.length = Length::LongLong;
        }
        break;
    // "q" is accepted as another spelling of ll.
    case u'q':
        ++p;
        spec.length = Length::LongLong;
        break;
    case u'L':
        ++p;
        spec.length = Length::LongDouble;
        break;
    case u'j':
        ++p;
        spec.length = Length::IntMax;
        break;
    case u'z':
        ++p;
        spec.length = Length::Size;
        break;
    case u't':
        ++p;
        spec.length = Length::PtrDiff;
        break;
    default:
        break;
    }
    spec.conversion = *p;
    // A format ending inside a directive returns false with p on the terminator, so the caller
    // copies the partial directive and its loop stops.
    if (*p == 0)
        return false;
    ++p;
    // p is already past the conversion, so the caller copies an unknown directive such as "%5k" to
    // the output verbatim.
    return std::u16string_view(u"diuoxXcCsSpfFeEgGaA@%").find(spec.conversion) != std::u16string_view::npos;
}

void AppendConversion(CWideFormatBuffer& out, const Spec& spec, va_list& args)
{
    switch (spec.conversion) {
    case u'd':
    case u'i':
        AppendSigned(out, spec, args);
        break;
    case u'u':
    case u'o':
    case u'x':
    case u'X':
        AppendUnsigned(out, spec, args);
        break;
    case u'c': {
        // "%c" takes an int and prints its low byte, widened through the byte table.
        const char16_t unit = WidenByte(spec, static_cast<unsigned char>(va_arg(args, int)));
        AppendPadded(out, spec, std::u16string_view(), std::u16string_view(&unit, 1), false);
        break;
    }
    case u'C': {
        const char16_t unit = static_cast<char16_t>(va_arg(args, unsigned));
        AppendPadded(out, spec, std::u16string_view(), std::u16string_view(&unit, 1), false);
        break;
    }
    // "%s" reads 8-bit text; with a precision strnlen stops there, so the bytes need no terminator
    // within that count.
    case u's': {
        const char* psz = va_arg(args, const char*);
        if (!psz) {
            AppendText(out, spec, u"(null)");
            break;
        }
        const size_t length =
            spec.precision >= 0 ? strnlen(psz, static_cast<size_t>(spec.precision)) : std::strlen(psz);
        CWideFormatStackBuffer<256> text;
        for (size_t i = 0; i < length; ++i)
            text.Append(1, WidenByte(spec, static_cast<unsigned char>(psz[i])));
        AppendText(out, spec, text.View());
        break;
    }
    // The length scan stops at the precision, so "%.3S" reads at most 3 units.
    case u'S': {
        LPCWSTR psz = va_arg(args, LPCWSTR);
        if (!psz) {
            AppendText(out, spec, u"(null)");
            break;
        }
        size_t length = 0;
        const size_t limit = spec.precision >= 0 ? static_cast<size_t>(spec.precision) : SIZE_MAX;
        while (length < limit && psz[length] != 0)
            ++length;
        AppendText(out, spec, std::u16string_view(psz, length));
        break;
    }
    // A pointer always prints "0x" and lowercase hex: the digits are made without width, then
    // padded with zeros allowed, so "%010p" of 0x1234 gives "0x00001234".
    case u'p': {
        Spec pointer = spec;
        pointer.conversion = u'x';
        pointer.alternate = false;
        const auto value = reinterpret_cast<uintptr_t>(va_arg(args, void*));
        CWideFormatStackBuffer<24> digits;
        AppendInteger(digits, Spec{.precision = pointer.precision, .conversion = u'x'}, value, false);
        AppendPadded(out, pointer, std::u16string_view(u"0x"), digits.View(), true);
        break;
    }
    case u'f':
    case u'F':
    case u'e':
    case u'E':
    case u'g':
    case u'G':
    case u'a':
    case u'A':
        // Float arguments arrive promoted to double; only "L" reads long double.
        if (spec.length == Length::LongDouble)
            AppendFloat(out, spec, va_arg(args, long double));
        else
            AppendFloat(out, spec, va_arg(args, double));
        break;
    case u'@':
        AppendObject(out, spec, va_arg(args, CFTypeRef));
        break;
    // "%%" prints one '%' and reads no argument.
    case u'%':
        out.Append(1, u'%');
        break;
    default:
        break;
    }
}

} // namespace

// m_bOnHeap marks storage that Grow allocated with new[]; only that storage is deleted.
CWideFormatBuffer::~CWideFormatBuffer()
{
    if (m_bOnHeap)
        delete[] m_pData;
}

// Throws std::bad_alloc when m_nSize + count would pass half the size_t range; otherwise doubles
// the capacity or takes exactly what is needed, e.g. capacity 256, size 250, count 10 gives
// max(512, 260) = 512.
void CWideFormatBuffer::Grow(size_t count)
{
    if (count > SIZE_MAX / 2 - m_nSize)
        throw std::bad_alloc();
    const size_t capacity = std::max(m_nCapacity * 2, m_nSize + count);
    auto* grown = new char16_t[capacity];
    std::char_traits<char16_t>::copy(grown, m_pData, m_nSize);
    // The previous block is deleted only when it was Grow's own, after its units have been copied.
    if (m_bOnHeap)
        delete[] m_pData;
    m_pData = grown;
    m_nCapacity = capacity;
    m_bOnHeap = true;
}

// Without a byte table, bytes of "%s" and "%c" widen unit for unit.
bool AppendWideFormatV(std::u16string& result, LPCWSTR pszFormat, va_list args)
{
    return AppendWideFormatV(result, pszFormat, args, nullptr);
}

bool AppendWideFormatV(std::u16string& result, LPCWSTR pszFormat, va_list args, const char16_t* byteUnits)
{
    // Formatting into a stack buffer first leaves result untouched when the format is null.
    CWideFormatStackBuffer<256> out;
    if (!AppendWideFormatV(out, pszFormat, args, byteUnits))
        return false;
    result.append(out.Data(), out.Size());
    return true;
}

// Returns false only for a null format; an unknown or cut directive still gives true with its text
// copied.
bool AppendWideFormatV(CWideFormatBuffer& out, LPCWSTR pszFormat, va_list args, const char16_t* byteUnits)
{
    if (!pszFormat)
        return false;
    va_list ap;
    // The helpers advance the copy by reference, so the caller's va_list stays usable after the
    // call.
    va_copy(ap, args);
    for (LPCWSTR p = pszFormat; *p != 0;) {
        if (*p != u'%') {
            LPCWSTR pRun = p;
            // Literal text up to the next '%' is appended in one piece.
            while (*p != 0 && *p != u'%')
                ++p;
            out.Append(std::u16string_view(pRun, static_cast<size_t>(p - pRun)));
            continue;
        }
        // The start of the directive is kept so an unknown one can be copied back unchanged.
        LPCWSTR pDirective = p++;
        Spec spec;
        spec.byteUnits = byteUnits;
        if (ReadSpec(p, spec, ap))
            AppendConversion(out, spec, ap);
        else
            out.Append(std::u16string_view(pDirective, static_cast<size_t>(p - pDirective)));
    }
    va_end(ap);
    return true;
}

// Variadic form of AppendWideFormatV without a byte table; returns false only for a null format.
bool AppendWideFormat(std::u16string& result, LPCWSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    const bool made = AppendWideFormatV(result, pszFormat, args);
    va_end(args);
    return made;
}
