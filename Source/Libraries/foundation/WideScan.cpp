// scanf-style reading of UTF-16 text. Written here rather than handed to the
// C library's wide scanf because that one reads numbers by the C locale and
// stores wide strings as 32-bit wchar_t.
#include "foundation/WideCString.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace {

// Keeps the va_list inside a struct so the scanner can hold it by reference. Every Next call then
// advances one shared list, whatever type va_list has on the platform.
struct ArgList
{
    va_list list;
};

enum class eLength { None, hh, h, l, ll, j, z, t, L };

// Whitespace here is ASCII only: the space and units 9 to 13 (tab through carriage return).
bool IsSpace(uint32_t u)
{
    return u == ' ' || (u >= 9 && u <= 13);
}

// Letters of either case give 10 to 35, so 'f' is 15 and passes only in base 16. Anything else
// gives 99, above every base, which ends a run of digits.
int DigitValue(uint32_t u)
{
    if (u >= '0' && u <= '9')
        return static_cast<int>(u - '0');
    if (u >= 'a' && u <= 'z')
        return static_cast<int>(u - 'a' + 10);
    if (u >= 'A' && u <= 'Z')
        return static_cast<int>(u - 'A' + 10);
    return 99;
}

// A unit above 255 has no byte and becomes '?'; any other unit keeps its value as a byte.
char NarrowUnit(uint32_t u)
{
    return u < 256 ? static_cast<char>(static_cast<unsigned char>(u)) : '?';
}

// Matches text against a format using two cursors: m_p moves through the text and m_f through the
// format. Conversion resets each field's state (suppression, width, length), and the helpers it
// calls read that state.
template <typename Unit>
class Scanner
{
public:
    Scanner(const Unit* text, const Unit* format, ArgList& args) : m_start(text), m_p(text), m_f(format), m_args(args)
    {}

    // Returns the number of conversions assigned, or -1 when the text runs out before any
    // conversion completes. A format unit that differs from the text stops the scan and returns
    // the count so far.
    int Run()
    {
        while (*m_f != 0) {
            // Any run of whitespace in the format matches any amount of whitespace in the text,
            // including none.
            if (IsSpace(*m_f)) {
                while (IsSpace(*m_f))
                    ++m_f;
                SkipSpace();
                continue;
            }
            // Handles a literal unit, or "%%", which first skips whitespace in the text and then
            // matches a single '%'.
            if (*m_f != u'%' || m_f[1] == u'%') {
                if (*m_f == u'%') {
                    ++m_f;
                    SkipSpace();
                }
                // Running out of text at a literal counts as an input failure, not a mismatch.
                if (*m_p == 0)
                    return InputFailure();
                if (*m_p != *m_f)
                    return m_assigned;
                ++m_p;
                ++m_f;
                continue;
            }
            ++m_f;
            const Outcome outcome = Conversion();
            if (outcome == Outcome::Input)
                return InputFailure();
            if (outcome == Outcome::Mismatch)
                return m_assigned;
        }
        return m_assigned;
    }

private:
    enum class Outcome { Done, Input, Mismatch };

    // Every completed conversion sets m_converted, suppressed ones included, but %n does not.
    int InputFailure() const { return m_converted ? m_assigned : -1; }

    void SkipSpace()
    {
        while (IsSpace(*m_p))
            ++m_p;
    }

    // Units still allowed for this field.
    bool Room(size_t used) const { return m_width == 0 || used < m_width; }

    // Parses one directive after its '%': an optional '*', a decimal width (0 means no limit), a
    // length, then the conversion unit. "%*3hd" suppresses the store, sets width 3 and length h,
    // and reads a decimal.
    Outcome Conversion()
    {
        m_suppress = *m_f == u'*';
        if (m_suppress)
            ++m_f;
        m_width = 0;
        while (*m_f >= u'0' && *m_f <= u'9')
            m_width = m_width * 10 + static_cast<size_t>(*m_f++ - u'0');
        ReadLength();
        uint32_t conversion = *m_f;
        // A format that ends right after '%' stops the scan as a mismatch.
        if (conversion == 0)
            return Outcome::Mismatch;
        ++m_f;
        // 'l' makes %s, %c and %[ store UTF-16 units; %S and %C are those same conversions, always
        // wide.
        bool wide = m_length == eLength::l;
        if (conversion == u'S' || conversion == u'C') {
            wide = true;
            conversion = conversion == u'S' ? u's' : u'c';
        }

        // %n stores the number of units consumed, counted from the start of the text. It runs
        // before any whitespace skip or end check, so it also works at the end of the text, and it
        // is not counted.
        if (conversion == u'n') {
            if (!m_suppress)
                StoreInteger(static_cast<long long>(m_p - m_start));
            return Outcome::Done;
        }
        // %c and %[ read whitespace as data, so only the other conversions skip it first.
        if (conversion != u'[' && conversion != u'c')
            SkipSpace();
        // Nothing is left to convert: an input failure.
        if (*m_p == 0)
            return Outcome::Input;

        Outcome outcome = Outcome::Mismatch;
        switch (conversion) {
        case u'd':
            outcome = Integer(10, true);
            break;
        case u'i':
            outcome = Integer(0, true);
            break;
        case u'u':
            outcome = Integer(10, false);
            break;
        case u'o':
            outcome = Integer(8, false);
            break;
        case u'x':
        case u'X':
            outcome = Integer(16, false);
            break;
        // %p ignores any length modifier and stores a void* built from the hexadecimal value; a
        // "0x" prefix is accepted.
        case u'p':
            m_length = eLength::None;
            outcome = Integer(16, false, true);
            break;
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G':
        case u'a':
        case u'A':
            outcome = Real();
            break;
        case u'c':
            outcome = Characters(wide);
            break;
        case u's':
            outcome = Sequence(wide, [](uint32_t u) { return !IsSpace(u); });
            break;
        case u'[':
            outcome = Set(wide);
            break;
        // An unknown conversion unit matches nothing and ends the scan.
        default:
            break;
        }
        // Only a completed, unsuppressed conversion adds to the count that is returned.
        if (outcome == Outcome::Done) {
            m_converted = true;
            if (!m_suppress && conversion != u'n')
                ++m_assigned;
        }
        return outcome;
    }

    // Reads at most one modifier, from the first table row whose letter matches. "hh" and "ll"
    // take the doubled length and "q" stands for ll. For the other rows, a second letter is left
    // in place as the conversion unit.
    void ReadLength()
    {
        // A length modifier's letter, the length it names, and the length
        // it names doubled ("hh", "ll"; None: a second letter is no part
        // of it).
        struct Modifier
        {
            uint32_t letter;
            eLength once;
            eLength twice;
        };
        static constexpr Modifier kModifiers[] = {
            {u'h', eLength::h, eLength::hh},     {u'l', eLength::l, eLength::ll},     {u'q', eLength::ll, eLength::None},
            {u'j', eLength::j, eLength::None},   {u'z', eLength::z, eLength::None},   {u't', eLength::t, eLength::None},
            {u'L', eLength::L, eLength::None},
        };
        m_length = eLength::None;
        for (const Modifier& modifier : kModifiers) {
            if (static_cast<uint32_t>(*m_f) != modifier.letter)
                continue;
            ++m_f;
            m_length = modifier.once;
            if (modifier.twice != eLength::None && static_cast<uint32_t>(*m_f) == modifier.letter) {
                ++m_f;
                m_length = modifier.twice;
            }
            return;
        }
    }

    // Pops the next argument as a pointer to T. Each stored field consumes exactly one argument; a
    // suppressed field consumes none.
    template <typename T>
    T* Next()
    {
        return va_arg(m_args.list, T*);
    }

    // Stores v as the integer type the length modifier names, of v's
    // signedness ("t" is ptrdiff_t either way).
    template <typename Value>
    void StoreInteger(Value v)
    {
        // L is stored as long long, the same as ll.
        switch (m_length) {
        case eLength::hh:
            Store<char>(v);
            break;
        case eLength::h:
            Store<short>(v);
            break;
        case eLength::l:
            Store<long>(v);
            break;
        case eLength::ll:
        case eLength::L:
            Store<long long>(v);
            break;
        case eLength::j:
            Store<intmax_t>(v);
            break;
        case eLength::z:
            Store<size_t>(v);
            break;
        case eLength::t:
            *Next<ptrdiff_t>() = static_cast<ptrdiff_t>(v);
            break;
        case eLength::None:
            Store<int>(v);
            break;
        }
    }

    // Stores through the signed or unsigned form of Base, chosen by Value's signedness, and
    // narrows by conversion: 300 read with %hhu becomes 44.
    template <typename Base, typename Value>
    void Store(Value v)
    {
        using Target =
            std::conditional_t<std::is_signed_v<Value>, std::make_signed_t<Base>, std::make_unsigned_t<Base>>;
        *Next<Target>() = static_cast<Target>(v);
    }

    // Width counts every consumed unit, including the sign and "0x". m_p moves only on success, so
    // a mismatch consumes nothing. With base 0 (%i), "0x1A" reads 26, "017" reads 15 as octal and
    // "17" reads 17.
    Outcome Integer(int base, bool isSigned, bool pointer = false)
    {
        const Unit* p = m_p;
        size_t used = 0;
        bool negative = false;
        if ((*p == u'+' || *p == u'-') && Room(used)) {
            negative = *p == u'-';
            ++p;
            ++used;
        }
        bool digits = false;
        // The leading zero counts as a digit, so "0x" with no hexadecimal digit after it still
        // reads 0 and consumes both units.
        if ((base == 0 || base == 16) && *p == u'0' && Room(used)) {
            // "0" alone is a number; "0x" starts the hexadecimal digits.
            ++p;
            ++used;
            digits = true;
            if ((*p == u'x' || *p == u'X') && Room(used)) {
                ++p;
                ++used;
                base = 16;
            } else if (base == 0) {
                base = 8;
            }
        }
        if (base == 0)
            base = 10;
        unsigned long long value = 0;
        // Room also limits the digits: width 2 on "123" reads 12 and leaves "3" in the text.
        while (*p != 0 && DigitValue(*p) < base && Room(used)) {
            value = value * static_cast<unsigned>(base) + static_cast<unsigned>(DigitValue(*p));
            ++p;
            ++used;
            digits = true;
        }
        if (!digits)
            return Outcome::Mismatch;
        m_p = p;
        // A minus sign negates modulo 2^64 before narrowing, so "-1" read with %u stores the
        // largest unsigned int.
        if (negative)
            value = 0 - value;
        if (m_suppress)
            return Outcome::Done;
        if (pointer)
            *Next<void*>() = reinterpret_cast<void*>(static_cast<uintptr_t>(value));
        else if (isSigned)
            StoreInteger(static_cast<long long>(value));
        else
            StoreInteger(value);
        return Outcome::Done;
    }

    Outcome Real()
    {
        // Gather the ASCII characters a number may be made of, then let
        // from_chars take the longest valid prefix; only that much is consumed.
        std::string ascii;
        const Unit* p = m_p;
        size_t used = 0;
        bool negative = false;
        // The sign is taken here and applied when storing, so only the unsigned part reaches
        // from_chars, which does not accept a leading '+'.
        if ((*p == u'+' || *p == u'-') && Room(used)) {
            negative = *p == u'-';
            ++p;
            ++used;
        }
        const Unit* numberStart = p;
        // Letters are gathered whatever they are, so "inf" and "nan" reach from_chars; a sign is
        // gathered only right after an exponent letter. For "1.5e-3x" the run is "1.5e-3x",
        // from_chars stops before 'x', and six units are consumed.
        while (*p != 0 && *p < 0x80 && Room(used)) {
            const auto c = static_cast<char>(*p);
            const bool alnum = DigitValue(static_cast<uint32_t>(c)) < 36;
            const bool sign =
                (c == '+' || c == '-') && !ascii.empty() &&
                (ascii.back() == 'e' || ascii.back() == 'E' || ascii.back() == 'p' || ascii.back() == 'P');
            if (!(alnum || c == '.' || sign))
                break;
            ascii.push_back(c);
            ++p;
            ++used;
        }
        std::chars_format format = std::chars_format::general;
        size_t skip = 0;
        // from_chars in hex format takes no "0x" prefix, so the prefix is skipped here. The
        // consumed length below still counts from the start of the run, prefix included. "0x" on
        // its own is parsed as a general "0".
        if (ascii.size() > 2 && ascii[0] == '0' && (ascii[1] == 'x' || ascii[1] == 'X')) {
            format = std::chars_format::hex;
            skip = 2;
        }
        const char* first = ascii.data() + skip;
        const char* last = ascii.data() + ascii.size();
        long double ld = 0;
        double d = 0;
        float f = 0;
        std::from_chars_result result{};
        // L reads a long double, l a double, and every other length a float.
        switch (m_length) {
        case eLength::L:
            result = std::from_chars(first, last, ld, format);
            break;
        case eLength::l:
            result = std::from_chars(first, last, d, format);
            break;
        default:
            result = std::from_chars(first, last, f, format);
            break;
        }
        // Out-of-range values still consume their text; from_chars leaves the
        // value alone then, so the field becomes infinity or zero as strtod would.
        if (result.ec == std::errc::invalid_argument)
            return Outcome::Mismatch;
        // result.ptr is measured from the start of the run, which lines up with numberStart in the
        // text.
        m_p = numberStart + (result.ptr - ascii.data());
        if (m_suppress)
            return Outcome::Done;
        if (result.ec == std::errc::result_out_of_range) {
            // An out-of-range value counts as an overflow when its exponent has no '-' after it:
            // "1e999" stores infinity and "1e-999" stores zero.
            const bool huge = ascii.find_first_of("eEpP") != std::string::npos &&
                              ascii.find('-', ascii.find_first_of("eEpP")) == std::string::npos;
            ld = huge ? HUGE_VALL : 0.0L;
            d = huge ? HUGE_VAL : 0.0;
            f = huge ? HUGE_VALF : 0.0f;
        }
        switch (m_length) {
        case eLength::L:
            *Next<long double>() = negative ? -ld : ld;
            break;
        case eLength::l:
            *Next<double>() = negative ? -d : d;
            break;
        default:
            *Next<float>() = negative ? -f : f;
            break;
        }
        return Outcome::Done;
    }

    // Reads exactly width units, or 1 when no width is given, and stores them without a
    // terminator. Nothing is consumed when the text is shorter than that.
    Outcome Characters(bool wide)
    {
        const size_t count = m_width == 0 ? 1 : m_width;
        size_t available = 0;
        while (available < count && m_p[available] != 0)
            ++available;
        if (available < count)
            return available == 0 ? Outcome::Input : Outcome::Mismatch;
        if (!m_suppress) {
            if (wide) {
                auto* out = Next<char16_t>();
                for (size_t i = 0; i < count; ++i)
                    out[i] = static_cast<char16_t>(m_p[i]);
            } else {
                auto* out = Next<char>();
                for (size_t i = 0; i < count; ++i)
                    out[i] = NarrowUnit(m_p[i]);
            }
        }
        m_p += count;
        return Outcome::Done;
    }

    // Takes accepted units up to the width and stores them followed by a terminator, so the
    // destination needs one unit more than the field. At least one unit must match.
    template <typename Accept>
    Outcome Sequence(bool wide, Accept accept)
    {
        size_t n = 0;
        while (m_p[n] != 0 && Room(n) && accept(m_p[n]))
            ++n;
        if (n == 0)
            return Outcome::Mismatch;
        if (!m_suppress) {
            if (wide) {
                auto* out = Next<char16_t>();
                for (size_t i = 0; i < n; ++i)
                    out[i] = static_cast<char16_t>(m_p[i]);
                out[n] = 0;
            } else {
                auto* out = Next<char>();
                for (size_t i = 0; i < n; ++i)
                    out[i] = NarrowUnit(m_p[i]);
                out[n] = 0;
            }
        }
        m_p += n;
        return Outcome::Done;
    }

    // Reads the set from the format after '['. A leading '^' inverts the set, and a ']' right
    // after '[' or '[^' is a member. "[^]a-c]" matches any unit except ']' and 'a' through 'c'.
    Outcome Set(bool wide)
    {
        bool invert = false;
        if (*m_f == u'^') {
            invert = true;
            ++m_f;
        }
        const Unit* setStart = m_f;
        if (*m_f == u']')
            ++m_f;
        while (*m_f != 0 && *m_f != u']')
            ++m_f;
        if (*m_f == 0)
            return Outcome::Mismatch; // an unclosed set matches nothing
        const Unit* setEnd = m_f++;
        auto inSet = [setStart, setEnd](uint32_t u) {
            for (const Unit* s = setStart; s < setEnd; ++s) {
                // "a-z" is a range; a "-" first or last stands for itself.
                if (s + 2 < setEnd && s[1] == u'-') {
                    if (u >= s[0] && u <= s[2])
                        return true;
                    // Skips the rest of the range so its end unit is not also tested as a single
                    // member.
                    s += 2;
                    continue;
                }
                if (*s == u)
                    return true;
            }
            return false;
        };
        return Sequence(wide, [&](uint32_t u) { return inSet(u) != invert; });
    }

    // Start of the text, kept for %n.
    const Unit* m_start;
    const Unit* m_p;
    const Unit* m_f;
    ArgList& m_args;
    bool m_suppress = false;
    // Width of the current field; 0 means no limit.
    size_t m_width = 0;
    eLength m_length = eLength::None;
    // Count of completed, unsuppressed conversions, which Run returns.
    int m_assigned = 0;
    // Whether any conversion has completed; on input failure this decides between returning -1 and
    // returning m_assigned.
    bool m_converted = false;
};

// A null text or format gives -1. The scanner reads from a copy, so the caller's list is not
// advanced.
template <typename Unit>
int Scan(const Unit* text, const Unit* format, va_list arguments)
{
    if (text == nullptr || format == nullptr)
        return -1;
    ArgList args;
    va_copy(args.list, arguments);
    const int result = Scanner<Unit>(text, format, args).Run();
    va_end(args.list);
    return result;
}

} // namespace

// The unit-type overloads share one template, so char16_t and uint16_t text scan the same way.
int vsucascanf(const char16_t* text, const char16_t* format, va_list arguments)
{
    return Scan(text, format, arguments);
}

int vsucascanf(const uint16_t* text, const uint16_t* format, va_list arguments)
{
    return Scan(text, format, arguments);
}

// The variadic forms start the list after format and end it once the scan returns.
int sucascanf(const char16_t* text, const char16_t* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int result = Scan(text, format, arguments);
    va_end(arguments);
    return result;
}

int sucascanf(const uint16_t* text, const uint16_t* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int result = Scan(text, format, arguments);
    va_end(arguments);
    return result;
}
