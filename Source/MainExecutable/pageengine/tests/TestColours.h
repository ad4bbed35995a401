// Ink colours the page tests draw and compare with, as page objects store
// them (red in the low byte).
#pragma once

#include "foundation/WinTypes.h"

constexpr COLORREF kInkRed = 0x0000FF;
constexpr COLORREF kInkGreen = 0x00FF00;
constexpr COLORREF kInkBlue = 0xFF0000;
