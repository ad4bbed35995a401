// The gallery's text encodings: UTF-8 both ways (manifests, metadata and
// cache texts), the XML form of a text with its five entities, and file
// URIs. Every conversion goes through the engine's one UTF-8 routine: a
// surrogate pair is one four-byte character and a four-byte character is a
// pair; an unpaired surrogate is written as U+FFFD; bytes that are not
// UTF-8 are left out when reading, and never take a well-formed character
// after them with them.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"

class CGalleryEncoding
{
public:
    // One UTF-16 unit as UTF-8 and a zero (an unpaired surrogate, which a
    // single unit always is, as U+FFFD); the number of bytes before the zero.
    static uint32_t utf8(char16_t c, unsigned char out[4]);
    // Encodes up to length units or the first zero unit. Without an output
    // buffer (null or size 0): the bytes needed plus one. Otherwise writes
    // whole characters, at most outSize - 1 bytes, and a zero, and returns
    // the bytes written plus one.
    static uint32_t utf8(const char16_t* in, uint32_t length, unsigned char* out, uint32_t outSize);
    // Decodes up to length bytes or the first zero byte. Without an output
    // buffer: the units needed plus one. Otherwise writes whole characters,
    // at most outSize - 1 units, and a zero, and returns the units written
    // plus one.
    static uint32_t utf8(const unsigned char* in, uint32_t length, char16_t* out, uint32_t outSize);

    static CAtlStringA UTF8(const char16_t* text);
    static CAtlStringA UTF8(const CAtlString& text);
    static CAtlString UTF8(const char* text);
    static CAtlString UTF8(const CAtlStringA& text);

    // UTF-8 with "&", "<", ">", the double quote and the apostrophe written
    // as their entities; the empty string for an empty text.
    static CAtlStringA UTF8XML(const char16_t* text);
    static CAtlStringA UTF8XML(const CAtlString& text);
    // The reverse, in one pass: each of the five entities becomes its
    // character (so "&amp;lt;" reads "&lt;"), an "&" that begins none of them
    // stays; EmptyString's text for null or empty.
    static CAtlString UTF8XML(const char* text);

    // prefix (null: "file://") and the path's UTF-8 bytes, a backslash as
    // "/", the bytes of ALLOWED as they are, a space as space itself when
    // that is " " or "+" (else "%20"), any other byte as "%XX".
    static CAtlString EncodeFileURI(const char16_t* path, const char16_t* prefix = nullptr, char16_t space = u'%');

    // The bytes a file URI keeps unencoded.
    static constexpr const char* ALLOWED = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_.!~*'():/";
};
