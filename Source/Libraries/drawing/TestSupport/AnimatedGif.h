// A tiny animated GIF for the tests of pictures and their frames.
#pragma once

#include <string>

// A 1 x 1 GIF of three frames whose delays are stored as the given
// hundredths of a second.
inline std::string AnimatedGif(int first, int second, int third)
{
    std::string gif("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);
    gif += std::string("\x00\x00\x00\xFF\xFF\xFF", 6);
    for (int delay : {first, second, third}) {
        gif += std::string("\x21\xF9\x04\x00", 4);
        gif += char(delay & 0xFF);
        gif += char(delay >> 8);
        gif += std::string("\x00\x00", 2);
        gif += std::string("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
        gif += std::string("\x02\x02\x44\x01\x00", 5);
    }
    gif += '\x3B';
    return gif;
}
