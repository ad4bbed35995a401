#include "Base/Utf8Text.h"

#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstdint>

#include <algorithm>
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
    case eInvalidIsSkipped: // substituted first, then left out by the caller
        return 0xFFFD;
    case eInvalidFails:
        break;
    }
    return U_SENTINEL;
}

// Both directions, into the caller's room: ICU converts, and a result that
// does not fit fails. ICU counts in 32-bit lengths, so longer text fails.
template <typename TIn, typename TOut, typename TConvert>
bool ConvertInto(const TIn* in, size_t count, TOut* out, size_t room, size_t& written, eInvalidText invalid,
                 TConvert convert, int32_t* substitutions = nullptr)
{
    written = 0;
    if (count == 0)
        return true;
    constexpr auto kMax = size_t(std::numeric_limits<int32_t>::max());
    if (!in || !out || count > kMax)
        return false;
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    convert(out, int32_t(std::min(room, kMax)), &length, in, int32_t(count), Substitute(invalid), substitutions,
            &status);
    if (U_FAILURE(status) || size_t(length) > room)
        return false;
    written = size_t(length);
    return true;
}

// The same into a string sized for the widest result (nMaxOutPerIn output
// units for each input unit) and cut to what was written.
template <typename TText, typename TConvertInto>
bool ConvertIntoString(size_t count, TText& out, size_t nMaxOutPerIn, TConvertInto convertInto)
{
    out.clear();
    if (count == 0)
        return true;
    if (count > size_t(std::numeric_limits<int32_t>::max()) / nMaxOutPerIn)
        return false;
    out.resize(count * nMaxOutPerIn);
    size_t written = 0;
    if (!convertInto(out.data(), out.size(), written))
        return false;
    out.resize(written);
    return true;
}

// The decoding that leaves bad bytes out: ICU's own walk over the maximal
// subparts (U8_NEXT), each well-formed character kept. Never writes more
// units than ICU's decoding with substitutes wrote.
size_t DecodeSkippingInvalid(const char* bytes, size_t count, char16_t* out)
{
    const auto* text = reinterpret_cast<const uint8_t*>(bytes);
    const auto length = int32_t(count);
    size_t written = 0;
    int32_t at = 0;
    while (at < length) {
        UChar32 c = 0;
        U8_NEXT(text, at, length, c);
        if (c < 0)
            continue;
        if (U_IS_BMP(c)) {
            out[written++] = char16_t(c);
        } else {
            out[written++] = char16_t(U16_LEAD(c));
            out[written++] = char16_t(U16_TRAIL(c));
        }
    }
    return written;
}

// The units without the unpaired surrogates.
std::u16string WithoutUnpairedSurrogates(const char16_t* units, size_t count)
{
    std::u16string paired;
    paired.reserve(count);
    const auto length = int32_t(count);
    for (int32_t at = 0; at < length;) {
        const int32_t start = at;
        UChar32 c = 0;
        U16_NEXT(units, at, length, c);
        if (!U_IS_SURROGATE(c))
            paired.append(units + start, size_t(at - start));
    }
    return paired;
}

// Copies the ASCII run that starts the text, as far as room allows, and
// answers its length. ASCII is nearly all the text of names, keys and
// messages, and converts unit for byte; a unit or byte above it starts a
// character, so ICU converting the rest from there gives what it would give
// for the whole text.
template <typename TIn, typename TOut>
size_t CopyAsciiRun(const TIn* in, size_t count, TOut* out, size_t room)
{
    const size_t limit = std::min(count, room);
    size_t i = 0;
    for (; i < limit && static_cast<std::make_unsigned_t<TIn>>(in[i]) < 0x80; i++)
        out[i] = static_cast<TOut>(in[i]);
    return i;
}

// Both directions: the ASCII run by hand, the rest by convertRest.
template <typename TIn, typename TOut, typename TConvertRest>
bool ConvertAfterAscii(const TIn* in, size_t count, TOut* out, size_t room, size_t& written, TConvertRest convertRest)
{
    written = 0;
    if (count == 0)
        return true;
    if (!in || !out || count > size_t(std::numeric_limits<int32_t>::max()))
        return false;
    const size_t ascii = CopyAsciiRun(in, count, out, room);
    size_t rest = 0;
    if (ascii < count && !convertRest(in + ascii, count - ascii, out + ascii, room - ascii, rest))
        return false;
    written = ascii + rest;
    return true;
}

// ICU's conversion, which puts a substitute for each bad unit or byte. Where
// bad input is to be skipped and some was replaced, dropInvalid converts it
// again without it; well-formed text, the common case, goes through ICU
// once at its own speed.
template <typename TIn, typename TOut, typename TConvert, typename TDropInvalid>
bool ConvertOrDropInvalid(const TIn* in, size_t count, TOut* out, size_t room, size_t& written, eInvalidText invalid,
                          TConvert convert, TDropInvalid dropInvalid)
{
    if (invalid != eInvalidIsSkipped)
        return ConvertInto(in, count, out, room, written, invalid, convert);
    int32_t substitutions = 0;
    if (!ConvertInto(in, count, out, room, written, invalid, convert, &substitutions))
        return false;
    return substitutions == 0 || dropInvalid();
}

bool FromUtf16AfterAscii(const char16_t* units, size_t count, char* out, size_t room, size_t& written,
                         eInvalidText invalid)
{
    return ConvertOrDropInvalid(units, count, out, room, written, invalid, u_strToUTF8WithSub, [&] {
        const std::u16string paired = WithoutUnpairedSurrogates(units, count);
        return ConvertInto(paired.data(), paired.size(), out, room, written, invalid, u_strToUTF8WithSub);
    });
}

bool ToUtf16AfterAscii(const char* bytes, size_t count, char16_t* out, size_t room, size_t& written,
                       eInvalidText invalid)
{
    return ConvertOrDropInvalid(bytes, count, out, room, written, invalid, u_strFromUTF8WithSub, [&] {
        written = DecodeSkippingInvalid(bytes, count, out);
        return true;
    });
}

} // namespace

bool FromUtf16(const char16_t* units, size_t count, char* out, size_t room, size_t& written, eInvalidText invalid)
{
    return ConvertAfterAscii(units, count, out, room, written,
                             [invalid](const char16_t* in, size_t n, char* to, size_t space, size_t& done) {
                                 return FromUtf16AfterAscii(in, n, to, space, done, invalid);
                             });
}

bool ToUtf16(const char* bytes, size_t count, char16_t* out, size_t room, size_t& written, eInvalidText invalid)
{
    return ConvertAfterAscii(bytes, count, out, room, written,
                             [invalid](const char* in, size_t n, char16_t* to, size_t space, size_t& done) {
                                 return ToUtf16AfterAscii(in, n, to, space, done, invalid);
                             });
}

bool FromUtf16(const char16_t* units, size_t count, std::string& out, eInvalidText invalid)
{
    return ConvertIntoString(count, out, kMaxUtf8PerUnit, [&](char* room, size_t size, size_t& written) {
        return FromUtf16(units, count, room, size, written, invalid);
    });
}

bool ToUtf16(const char* bytes, size_t count, std::u16string& out, eInvalidText invalid)
{
    return ConvertIntoString(count, out, kMaxUnitsPerUtf8Byte, [&](char16_t* room, size_t size, size_t& written) {
        return ToUtf16(bytes, count, room, size, written, invalid);
    });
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
