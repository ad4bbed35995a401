// The rich-edit character format record CHARFORMAT2 as the editor hands it
// over: 116 bytes, face name in UTF-16. Kept with an explicit layout (the
// Windows one), so a record written as bytes reads back the same anywhere.
#pragma once

#include <string_view>

#include "foundation/WinTypes.h"

#include <cstddef>
#include <cstdint>

// Effect bits; the mask uses the same values (see TextProperties.h).
constexpr uint32_t CFE_BOLD = 0x1;
constexpr uint32_t CFE_ITALIC = 0x2;
constexpr uint32_t CFE_UNDERLINE = 0x4;
constexpr uint32_t CFE_STRIKEOUT = 0x8;
constexpr uint32_t CFE_SUBSCRIPT = 0x10000;
constexpr uint32_t CFE_SUPERSCRIPT = 0x20000;
constexpr int kCharFormatFaceSize = 32;

struct CHARFORMAT2
{
    uint32_t cbSize;
    uint32_t dwMask;
    uint32_t dwEffects;
    int32_t yHeight;
    int32_t yOffset;
    COLORREF crTextColor;
    uint8_t bCharSet;
    uint8_t bPitchAndFamily;
    char16_t szFaceName[kCharFormatFaceSize];
    uint16_t wWeight;
    int16_t sSpacing;
    COLORREF crBackColor;
    uint32_t lcid;
    uint32_t dwReserved;
    int16_t sStyle;
    uint16_t wKerning;
    uint8_t bUnderlineType;
    uint8_t bAnimation;
    uint8_t bRevAuthor;
    uint8_t bReserved1;
};
// The published layout, field by field: the face name follows the two
// bytes at 24 and 25, and two bytes of padding put crBackColor at 96.
static_assert(sizeof(CHARFORMAT2) == 116, "CHARFORMAT2 is 116 bytes");
static_assert(offsetof(CHARFORMAT2, dwMask) == 4 && offsetof(CHARFORMAT2, dwEffects) == 8 &&
              offsetof(CHARFORMAT2, yHeight) == 12 && offsetof(CHARFORMAT2, yOffset) == 16 &&
              offsetof(CHARFORMAT2, crTextColor) == 20 && offsetof(CHARFORMAT2, bCharSet) == 24 &&
              offsetof(CHARFORMAT2, bPitchAndFamily) == 25 && offsetof(CHARFORMAT2, szFaceName) == 26);
static_assert(offsetof(CHARFORMAT2, wWeight) == 90 && offsetof(CHARFORMAT2, sSpacing) == 92 &&
              offsetof(CHARFORMAT2, crBackColor) == 96 && offsetof(CHARFORMAT2, lcid) == 100 &&
              offsetof(CHARFORMAT2, dwReserved) == 104 && offsetof(CHARFORMAT2, sStyle) == 108 &&
              offsetof(CHARFORMAT2, wKerning) == 110 && offsetof(CHARFORMAT2, bUnderlineType) == 112 &&
              offsetof(CHARFORMAT2, bAnimation) == 113 && offsetof(CHARFORMAT2, bRevAuthor) == 114 &&
              offsetof(CHARFORMAT2, bReserved1) == 115);

// The face name of a record, the one copy every caller goes through: put in
// cut to 31 units and always terminated; read up to its terminator, or the
// whole field when a writer filled it without one.
void PutCharFormatFace(CHARFORMAT2& record, std::u16string_view face);
std::u16string_view CharFormatFace(const CHARFORMAT2& record);

// A zeroed record with size 116, mask 0xE8000007 (size, colour, face,
// character set, bold, italic, underline), height = size x 20 (twips),
// the face (8-bit text, UTF-8) converted to UTF-16 and cut to 31 units.
CHARFORMAT2 CreateCharFormat2Font(bool bold, bool italic, bool underline, int sizeInPoints, const char* face,
                                  uint8_t charSet, COLORREF colour);
