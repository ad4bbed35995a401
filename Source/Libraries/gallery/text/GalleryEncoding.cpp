#include "gallery/text/GalleryEncoding.h"

#include "Base/Utf8Text.h"
#include "foundation/FilePathText.h"

#include <unicode/utf16.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// The five characters XML escapes, with their entities, in this order.
struct Entity
{
    char character;
    std::string_view entity;
};

constexpr Entity ENTITIES[] = {
    {'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}, {'\'', "&apos;"},
};

template <typename TUnit>
size_t LengthWithin(const TUnit* text, size_t limit)
{
    size_t length = 0;
    while (length < limit && text[length] != 0)
        ++length;
    return length;
}

std::string Encode(const char16_t* units, size_t count)
{
    return FilePathText::ToUtf8(units, count);
}

std::u16string Decode(const char* bytes, size_t count)
{
    std::u16string units;
    if (!Utf8Text::ToUtf16(bytes, count, units, Utf8Text::eInvalidIsSkipped))
        units.clear();
    return units;
}

// A converted text longer than this keeps the buffer of the widest size it
// was converted into: the pages it did not fill were never touched. A
// shorter one is copied to its own size, so that the many short texts of a
// manifest do not hold up to three times their memory.
constexpr int kKeepWideBufferFrom = 1 << 20;

// Converts count input units straight into the string's buffer of
// maxPerUnit output units per input unit; the empty string when the text is
// too long for a string or the conversion fails.
template <typename TString, typename TIn, typename TConvert>
TString ConvertIntoString(const TIn* in, size_t count, size_t maxPerUnit, TConvert convert)
{
    TString result;
    if (in == nullptr || count == 0 || count > size_t(INT32_MAX) / maxPerUnit)
        return result;
    const size_t room = count * maxPerUnit;
    auto* buffer = result.GetBuffer(int(room));
    size_t written = 0;
    if (!convert(in, count, buffer, room, written))
        written = 0;
    result.ReleaseBuffer(int(written));
    if (result.GetLength() < kKeepWideBufferFrom)
        result.FreeExtra();
    return result;
}

// Unpaired surrogates become U+FFFD, as in every file path the engine
// writes.
CAtlStringA EncodeToString(const char16_t* units, size_t count)
{
    return ConvertIntoString<CAtlStringA>(
        units, count, Utf8Text::kMaxUtf8PerUnit,
        [](const char16_t* in, size_t n, char* out, size_t room, size_t& written) {
            return Utf8Text::FromUtf16(in, n, out, room, written, Utf8Text::eInvalidBecomesFFFD);
        });
}

CAtlString DecodeToString(const char* bytes, size_t count)
{
    return ConvertIntoString<CAtlString>(
        bytes, count, Utf8Text::kMaxUnitsPerUtf8Byte,
        [](const char* in, size_t n, char16_t* out, size_t room, size_t& written) {
            return Utf8Text::ToUtf16(in, n, out, room, written, Utf8Text::eInvalidIsSkipped);
        });
}

// How many of the first room bytes (units) hold whole characters only.
size_t WholeCharacters(const std::string& bytes, size_t room)
{
    if (room >= bytes.size())
        return bytes.size();
    while (room > 0 && (static_cast<unsigned char>(bytes[room]) & 0xC0) == 0x80)
        --room;
    return room;
}

size_t WholeCharacters(const std::u16string& units, size_t room)
{
    if (room >= units.size())
        return units.size();
    return room > 0 && U16_IS_LEAD(units[room - 1]) ? room - 1 : room;
}

// The counting and the writing form of utf8() in one: both measure the
// same converted text, so the count always fits what is written.
template <typename TText, typename TOut>
uint32_t CopyOut(const TText& converted, TOut* out, uint32_t outSize)
{
    if (out == nullptr || outSize == 0)
        return uint32_t(converted.size() + 1);
    const size_t written = WholeCharacters(converted, outSize - 1);
    std::memcpy(out, converted.data(), written * sizeof(TOut));
    out[written] = 0;
    return uint32_t(written + 1);
}

CAtlStringA EscapedUtf8(const char16_t* units, size_t count)
{
    const std::string bytes = Encode(units, count);
    std::string escaped;
    escaped.reserve(bytes.size());
    for (const char byte : bytes) {
        const Entity* entity = nullptr;
        for (const Entity& candidate : ENTITIES)
            if (candidate.character == byte)
                entity = &candidate;
        if (entity != nullptr)
            escaped += entity->entity;
        else
            escaped += byte;
    }
    return CAtlStringA(escaped.data(), int(escaped.size()));
}

} // namespace

uint32_t CGalleryEncoding::utf8(char16_t c, unsigned char out[4])
{
    return utf8(&c, 1, out, 4) - 1;
}

uint32_t CGalleryEncoding::utf8(const char16_t* in, uint32_t length, unsigned char* out, uint32_t outSize)
{
    const size_t count = in != nullptr ? LengthWithin(in, length) : 0;
    return CopyOut(Encode(in, count), out, outSize);
}

uint32_t CGalleryEncoding::utf8(const unsigned char* in, uint32_t length, char16_t* out, uint32_t outSize)
{
    const size_t count = in != nullptr ? LengthWithin(in, length) : 0;
    return CopyOut(Decode(reinterpret_cast<const char*>(in), count), out, outSize);
}

CAtlStringA CGalleryEncoding::UTF8(const char16_t* text)
{
    return text != nullptr ? EncodeToString(text, std::char_traits<char16_t>::length(text)) : CAtlStringA();
}

CAtlStringA CGalleryEncoding::UTF8(const CAtlString& text)
{
    return EncodeToString(text.GetString(), size_t(text.GetLength()));
}

CAtlString CGalleryEncoding::UTF8(const char* text)
{
    return text != nullptr ? DecodeToString(text, std::strlen(text)) : CAtlString();
}

CAtlString CGalleryEncoding::UTF8(const CAtlStringA& text)
{
    return DecodeToString(text.GetString(), size_t(text.GetLength()));
}

CAtlStringA CGalleryEncoding::UTF8XML(const char16_t* text)
{
    return text != nullptr ? EscapedUtf8(text, std::char_traits<char16_t>::length(text)) : CAtlStringA();
}

CAtlStringA CGalleryEncoding::UTF8XML(const CAtlString& text)
{
    return EscapedUtf8(text.GetString(), size_t(text.GetLength()));
}

CAtlString CGalleryEncoding::UTF8XML(const char* text)
{
    if (text == nullptr || *text == 0)
        return CAtlString();
    const std::string_view bytes(text);
    std::string plain;
    plain.reserve(bytes.size());
    for (size_t at = 0; at < bytes.size();) {
        const Entity* entity = nullptr;
        if (bytes[at] == '&')
            for (const Entity& candidate : ENTITIES)
                if (bytes.substr(at, candidate.entity.size()) == candidate.entity)
                    entity = &candidate;
        if (entity != nullptr) {
            plain += entity->character;
            at += entity->entity.size();
        } else {
            plain += bytes[at++];
        }
    }
    return DecodeToString(plain.data(), plain.size());
}

CAtlString CGalleryEncoding::EncodeFileURI(const char16_t* path, const char16_t* prefix, char16_t space)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    const std::string bytes = path != nullptr ? Encode(path, std::char_traits<char16_t>::length(path)) : std::string();
    std::u16string uri = prefix != nullptr ? prefix : u"file://";
    uri.reserve(uri.size() + 3 * bytes.size());
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (byte == '\\') {
            uri += u'/';
        } else if (byte == ' ' && (space == u' ' || space == u'+')) {
            uri += space;
        } else if (byte != 0 && std::strchr(ALLOWED, byte) != nullptr) {
            uri += char16_t(value);
        } else {
            uri += u'%';
            uri += char16_t(kHex[value >> 4]);
            uri += char16_t(kHex[value & 0x0F]);
        }
    }
    return CAtlString(uri.data(), int(uri.size()));
}
