// Inputs and block builders for the LZW tests.
#pragma once

#include "converter/LZWDictionary.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace ZRKTest {

using Bytes = std::vector<BYTE>;

inline Bytes FromText(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Bytes from a fixed seed: nothing for LZW to find.
inline Bytes RandomBytes(size_t size, uint32_t seed)
{
    std::mt19937 generator(seed);
    Bytes bytes(size);
    for (BYTE& b : bytes)
        b = static_cast<BYTE>(generator());
    return bytes;
}

// Lines of text that repeat with small changes, as a picture's rows do.
inline Bytes RepetitiveText(size_t size)
{
    std::string text;
    for (int line = 0; text.size() < size; ++line)
        text += "row " + std::to_string(line % 97) + ": the quick brown fox " + std::to_string(line * 7 % 13) + "\n";
    text.resize(size);
    return FromText(text);
}

// The 13-bit codes packed most significant bit first into big-endian
// 32-bit words, the last one filled up with zero bits.
inline Bytes PackCodes(const std::vector<int>& codes)
{
    std::string bits;
    for (int code : codes)
        for (int bit = 12; bit >= 0; --bit)
            bits.push_back(((code >> bit) & 1) ? '1' : '0');
    while (bits.size() % 32 != 0)
        bits.push_back('0');
    Bytes bytes;
    for (size_t i = 0; i < bits.size(); i += 8)
        bytes.push_back(static_cast<BYTE>(std::stoi(bits.substr(i, 8), nullptr, 2)));
    return bytes;
}

// The codes of a compressed block, read back from its words.
inline std::vector<int> UnpackCodes(const Bytes& block, size_t count)
{
    std::vector<int> codes;
    size_t bit = 16 * 8;
    for (size_t n = 0; n < count && bit + 13 <= block.size() * 8; ++n) {
        int code = 0;
        for (int i = 0; i < 13; ++i, ++bit)
            code = (code << 1) | ((block[bit / 8] >> (7 - bit % 8)) & 1);
        codes.push_back(code);
    }
    return codes;
}

// A compressed block: the header with the given length, then the codes.
inline Bytes Block(uint32_t length, const std::vector<int>& codes)
{
    Bytes block = {
        0x02, 0x53, 0x50, 0xA8, BYTE(length >> 24), BYTE(length >> 16), BYTE(length >> 8), BYTE(length), 0, 0, 0, 0,
        0,    0,    0,    0};
    const Bytes packed = PackCodes(codes);
    block.insert(block.end(), packed.begin(), packed.end());
    return block;
}

inline std::string Phrase(const ZRK::CLZWDictionary& dictionary, INT code)
{
    BYTE phrase[ZRK::CLZWDictionary::kMaxPhraseLength];
    const LONG length = dictionary.GetPhrase(code, phrase);
    return std::string(reinterpret_cast<const char*>(phrase), static_cast<size_t>(length));
}

} // namespace ZRKTest
