// Two different byte strings of one size and one CRC-32 (at least five
// bytes long), for tests of code
// that must not take equal checksums for equal files.
#pragma once

#include <string>

// The checksum has no final inversion and starts from 0, so adding its
// generator polynomial (x^32 + 0x04C11DB7) to the last bytes keeps it.
inline std::string ChecksumTwinOf(const std::string& bytes)
{
    std::string twin = bytes;
    const unsigned char generator[] = {0x01, 0x04, 0xC1, 0x1D, 0xB7};
    if (twin.size() < sizeof generator)
        return twin;
    for (size_t i = 0; i < sizeof generator; ++i)
        twin[twin.size() - sizeof generator + i] ^= static_cast<char>(generator[i]);
    return twin;
}
