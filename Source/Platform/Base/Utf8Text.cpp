#include "Base/Utf8Text.h"

#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <cstdint>

#include <limits>
#include <type_traits>

namespace Utf8Text {

namespace {

UChar32 Substitute(eInvalidText invalid)
{
    switch (invalid) {
    case eInvalidBecomesFFFD:
        return 0xFFFD;
    case eInvalidBecomesQuestion:
        return '?';
    case eInvalidFails:
        break;
    }
    return U_SENTINEL;
}

// Both directions: the output is sized for the widest result (nMaxOutPerIn
// output units for each input unit), converted by ICU and cut to what it
// wrote. ICU counts in 32-bit lengths, so longer input fails.
template <typename TIn, typename TOut, typename TConvert>
bool Convert(const TIn* in, size_t count, TOut& out, size_t nMaxOutPerIn, eInvalidText invalid, TConvert convert)
{
    out.clear();
    if (count == 0)
        return true;
    if (!in || count > size_t(std::numeric_limits<int32_t>::max()) / nMaxOutPerIn)
        return false;
    // ASCII reads the same in both forms and nearly every text is mostly
    // ASCII: the leading run is copied unit for unit and ICU starts at the
    // first other unit, which always begins a character (or is a bad one).
    using TInUnit = std::make_unsigned_t<TIn>;
    size_t ascii = 0;
    while (ascii < count && static_cast<TInUnit>(in[ascii]) < 0x80)
        ++ascii;
    out.resize(ascii + (count - ascii) * nMaxOutPerIn);
    for (size_t i = 0; i < ascii; ++i)
        out[i] = static_cast<typename TOut::value_type>(in[i]);
    if (ascii == count)
        return true;
    int32_t written = 0;
    UErrorCode status = U_ZERO_ERROR;
    convert(out.data() + ascii, int32_t(out.size() - ascii), &written, in + ascii, int32_t(count - ascii),
            Substitute(invalid), nullptr, &status);
    if (U_FAILURE(status))
        return false;
    out.resize(ascii + size_t(written));
    return true;
}

} // namespace

bool FromUtf16(const char16_t* units, size_t count, std::string& out, eInvalidText invalid)
{
    // A unit never needs more than three bytes: a pair's four bytes stand for
    // two units, and U+FFFD, the widest substitute, takes three.
    return Convert(units, count, out, 3, invalid, u_strToUTF8WithSub);
}

bool ToUtf16(const char* bytes, size_t count, std::u16string& out, eInvalidText invalid)
{
    // Never more units than bytes: a four-byte character takes two units and
    // every bad byte at most one substitute.
    return Convert(bytes, count, out, 1, invalid, u_strFromUTF8WithSub);
}

bool IsWellFormed(std::string_view bytes)
{
    if (bytes.size() > size_t(std::numeric_limits<int32_t>::max()))
        return false;
    int32_t needed = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(nullptr, 0, &needed, bytes.data(), int32_t(bytes.size()), &status);
    return status == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(status);
}

size_t CharacterLength(const char* text, size_t count)
{
    if (text == nullptr || count == 0)
        return 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    const int32_t length = int32_t(count < 4 ? count : 4);
    int32_t at = 0;
    UChar32 c = 0;
    U8_NEXT(bytes, at, length, c);
    return c < 0 ? 0 : size_t(at);
}

} // namespace Utf8Text
