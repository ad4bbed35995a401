// The one conversion between the two 16-bit code unit types of the engine:
// char16_t (the engine's WCHAR) and uint16_t (the Core Foundation-style
// layer's UniChar). Both hold UTF-16 units of the same size, alignment and
// representation, and GCC and Clang give char16_t the aliasing of its
// underlying unsigned short, so a buffer of one may be read as the other;
// every such reading goes through here so that the assumption is stated (and
// checked) once.
#pragma once

#include <cstdint>

static_assert(sizeof(char16_t) == sizeof(uint16_t) && alignof(char16_t) == alignof(uint16_t),
              "the two unit types must be interchangeable");

namespace UnitCast {

inline const char16_t* AsChar16(const uint16_t* units)
{
    return reinterpret_cast<const char16_t*>(units);
}
inline char16_t* AsChar16(uint16_t* units)
{
    return reinterpret_cast<char16_t*>(units);
}
inline const char16_t* AsChar16(const char16_t* units)
{
    return units;
}
inline const uint16_t* AsUInt16(const char16_t* units)
{
    return reinterpret_cast<const uint16_t*>(units);
}
inline uint16_t* AsUInt16(char16_t* units)
{
    return reinterpret_cast<uint16_t*>(units);
}
inline const uint16_t* AsUInt16(const uint16_t* units)
{
    return units;
}

} // namespace UnitCast
