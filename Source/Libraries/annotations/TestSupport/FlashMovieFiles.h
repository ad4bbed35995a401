// The bytes of small Flash movie files, for the tests of the objects and
// containers that read a movie's header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A movie whose header gives width by height pixels (a stage rectangle of
// 15-bit fields in twips), with a blue-grey background.
inline std::string FlashMovieBytes(int width, int height)
{
    std::vector<bool> bits;
    auto put = [&bits](uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i)
            bits.push_back(((value >> i) & 1u) != 0);
    };
    put(15, 5);
    for (int v : {0, width * 20, 0, height * 20})
        put(static_cast<uint32_t>(v), 15);
    std::string rect((bits.size() + 7) / 8, '\0');
    for (size_t i = 0; i < bits.size(); ++i)
        if (bits[i])
            rect[i / 8] = static_cast<char>(rect[i / 8] | (0x80 >> (i % 8)));
    const std::string body =
        rect + std::string("\x00\x0C\x01\x00\x43\x02\x33\x66\x99\x00\x00", 11) + std::string(40, '\0');
    const uint32_t length = static_cast<uint32_t>(8 + body.size());
    std::string header("FWS\x06", 4);
    for (int i = 0; i < 4; ++i)
        header.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
    return header + body;
}
