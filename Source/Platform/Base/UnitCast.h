// The one conversion between the two 16-bit code unit types of the engine:
// char16_t (the engine's WCHAR) and uint16_t (the Core Foundation-style
// layer's UniChar). Both hold UTF-16 units of the same size, alignment and
// representation, and GCC and Clang give char16_t the aliasing of its
// underlying unsigned short, so a buffer of one may be read as the other;
// every such reading goes through here so that the assumption is stated (and
// checked) once.
#pragma once

#include <cstdint>
#include <type_traits>

static_assert(sizeof(char16_t) == sizeof(uint16_t) && alignof(char16_t) == alignof(uint16_t),
              "the two unit types must be interchangeable");

namespace UnitCast {

template <typename TUnit>
concept Utf16Unit = std::is_same_v < std::remove_const_t<TUnit>,
char16_t > || std::is_same_v<std::remove_const_t<TUnit>, uint16_t>;

// TTo, const where the units seen are.
template <typename TTo, typename TUnit>
using SameConst = std::conditional_t<std::is_const_v<TUnit>, const TTo, TTo>;

// The units as char16_t, and as uint16_t; units of that type already are
// handed back as they are.
template <Utf16Unit TUnit>
SameConst<char16_t, TUnit>* AsChar16(TUnit* units)
{
    return reinterpret_cast<SameConst<char16_t, TUnit>*>(units);
}
template <Utf16Unit TUnit>
SameConst<uint16_t, TUnit>* AsUInt16(TUnit* units)
{
    return reinterpret_cast<SameConst<uint16_t, TUnit>*>(units);
}

} // namespace UnitCast
