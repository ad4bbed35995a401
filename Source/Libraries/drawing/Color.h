// Color: the drawing library's 32-bit ARGB colour, alpha in the top byte.
// Page objects keep COLORREF values (red in the low byte) instead.
#pragma once

#include "foundation/WinTypes.h"

using ARGB = uint32_t;

class Color
{
public:
    static constexpr ARGB Black = 0xFF000000u;
    static constexpr ARGB White = 0xFFFFFFFFu;

    Color() : m_argb(0xFF000000u) {}
    Color(ARGB argb) : m_argb(argb) {}
    Color(BYTE r, BYTE g, BYTE b) : m_argb(MakeARGB(0xFF, r, g, b)) {}
    Color(BYTE a, BYTE r, BYTE g, BYTE b) : m_argb(MakeARGB(a, r, g, b)) {}

    static constexpr ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b)
    {
        return (static_cast<ARGB>(a) << 24) | (static_cast<ARGB>(r) << 16) | (static_cast<ARGB>(g) << 8) | b;
    }

    ARGB GetValue() const { return m_argb; }
    void SetValue(ARGB argb) { m_argb = argb; }
    BYTE GetA() const { return static_cast<BYTE>(m_argb >> 24); }
    BYTE GetR() const { return static_cast<BYTE>(m_argb >> 16); }
    BYTE GetG() const { return static_cast<BYTE>(m_argb >> 8); }
    BYTE GetB() const { return static_cast<BYTE>(m_argb); }
    // 0x00BBGGRR, without alpha.
    COLORREF ToCOLORREF() const { return RGB(GetR(), GetG(), GetB()); }

    bool operator==(const Color& other) const { return m_argb == other.m_argb; }

private:
    ARGB m_argb;
};
