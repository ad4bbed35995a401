/*
 * Encodes bytes to base64 text and decodes it back. Encoding reads three bytes at a time as a
 * 24-bit value and writes four alphabet characters, padding a short last group with '='. Decoding
 * maps each character through a 256-entry inverse table built at compile time and turns each group
 * of four back into up to three bytes. DecodeGroup and SkipPrefix are shared with the file
 * decoder.
 */
#include "foundation/Base64.h"

#include <array>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t kInvalid = 0xFF;
constexpr uint8_t kPad = 0xFE;

// Every byte value outside the alphabet maps to kInvalid except '=', which maps to kPad, so one
// lookup tells a digit (0 to 63), padding and a bad character apart.
constexpr std::array<uint8_t, 256> MakeInverse()
{
    std::array<uint8_t, 256> inv{};
    for (auto& v : inv)
        v = kInvalid;
    for (int i = 0; i < 64; ++i)
        inv[static_cast<unsigned char>(kAlphabet[i])] = static_cast<uint8_t>(i);
    inv['='] = kPad;
    return inv;
}

constexpr std::array<uint8_t, 256> kInverse = MakeInverse();

} // namespace

int encode64(const BYTE* bytes, DWORD length, char* text, DWORD capacity, DWORD* needed)
{
    // Computed in 64 bits so the product cannot overflow; e.g. length 4 gives 4 * (6 / 3) = 8
    // characters.
    const uint64_t need = 4ull * ((uint64_t(length) + 2) / 3);
    if (needed)
        *needed = static_cast<DWORD>(need);
    if (capacity < need)
        return 0;
    DWORD i = 0;
    char* out = text;
    for (; i + 3 <= length; i += 3) {
        const uint32_t v = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        out[0] = kAlphabet[v >> 18];
        out[1] = kAlphabet[(v >> 12) & 63];
        out[2] = kAlphabet[(v >> 6) & 63];
        out[3] = kAlphabet[v & 63];
        out += 4;
    }
    // A single leftover byte 0x4D gives the digits 19 and 16, written as "TQ==".
    const DWORD rest = length - i;
    if (rest == 1) {
        out[0] = kAlphabet[bytes[i] >> 2];
        out[1] = kAlphabet[(bytes[i] & 3) << 4];
        out[2] = '=';
        out[3] = '=';
    } else if (rest == 2) {
        out[0] = kAlphabet[bytes[i] >> 2];
        out[1] = kAlphabet[((bytes[i] & 3) << 4) | (bytes[i + 1] >> 4)];
        out[2] = kAlphabet[(bytes[i + 1] & 15) << 2];
        out[3] = '=';
    }
    return 1;
}

namespace Base64Detail {

int DecodeGroup(const char* g, BYTE* out)
{
    const uint8_t a = kInverse[static_cast<unsigned char>(g[0])];
    const uint8_t b = kInverse[static_cast<unsigned char>(g[1])];
    const uint8_t c = kInverse[static_cast<unsigned char>(g[2])];
    const uint8_t d = kInverse[static_cast<unsigned char>(g[3])];
    // The first two characters must be digits, while the last two may also be '=', which ends the
    // group early.
    if (a >= 64 || b >= 64 || c == kInvalid || d == kInvalid)
        return -1;
    out[0] = static_cast<BYTE>((a << 2) | (b >> 4));
    if (c == kPad)
        return 1;
    out[1] = static_cast<BYTE>(((b & 15) << 4) | (c >> 2));
    if (d == kPad)
        return 2;
    out[2] = static_cast<BYTE>(((c & 3) << 6) | d);
    return 3;
}

DWORD SkipPrefix(const char*& text, DWORD length)
{
    if (length >= 2 && text[0] == '+' && text[1] == ' ') {
        text += 2;
        length -= 2;
    }
    // A trailing part shorter than four characters is not counted; length 10 gives two groups.
    return length / 4;
}

} // namespace Base64Detail

int decode64(const char* text, DWORD length, BYTE* bytes, DWORD* count)
{
    if (!text)
        return 0;
    const char* const start = text;
    const DWORD groups = Base64Detail::SkipPrefix(text, length);
    // An empty text fails; it is tested within the length, because the text
    // need not be terminated (an empty or prefix-only text would otherwise
    // be judged by the byte after it).
    if (static_cast<DWORD>(text - start) == length || text[0] == '\0')
        return 0;
    DWORD written = 0;
    for (DWORD g = 0; g < groups; ++g) {
        const int n = Base64Detail::DecodeGroup(text + 4 * g, bytes + written);
        if (n < 0)
            return 0;
        written += static_cast<DWORD>(n);
    }
    if (count)
        *count = written;
    return 1;
}
