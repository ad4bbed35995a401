// Font descriptions to and from the editor's character format record.
#include "drawing/CharFormat2.h"

#include "Base/Utf8Text.h"
#include "drawing/TextProperties.h"
#include "foundation/Check.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Every field starts at zero, so fields that no mask bit covers (offset, weight, back colour and
// the rest) read as zero. cbSize is set after the memset because the memset would otherwise clear
// it to 0.
CHARFORMAT2 ZeroedRecord()
{
    CHARFORMAT2 record;
    std::memset(&record, 0, sizeof record);
    record.cbSize = sizeof(CHARFORMAT2);
    return record;
}

} // namespace

void PutCharFormatFace(CHARFORMAT2& record, std::u16string_view face)
{
    // The copy is cut to kCharFormatFaceSize - 1 units so the terminator always fits. A 40-unit
    // name keeps its first 31 units and gets its terminator at index 31.
    const size_t count = std::min(face.size(), static_cast<size_t>(kCharFormatFaceSize - 1));
    std::copy_n(face.data(), count, record.szFaceName);
    record.szFaceName[count] = u'\0';
}

std::u16string_view CharFormatFace(const CHARFORMAT2& record)
{
    size_t length = 0;
    // The scan is bounded by the field size. A field holding 32 units and no terminator yields a
    // 32-unit view and is never read past its end.
    while (length < kCharFormatFaceSize && record.szFaceName[length] != u'\0')
        ++length;
    return std::u16string_view(record.szFaceName, length);
}

CHARFORMAT2 CreateCharFormat2Font(bool bold, bool italic, bool underline, int sizeInPoints, const char* face,
                                  uint8_t charSet, COLORREF colour)
{
    CHARFORMAT2 record = ZeroedRecord();
    record.dwMask = CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_CHARSET | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
    // Points become twips at 20 per point, so 12 points gives 240.
    record.yHeight = sizeInPoints * 20;
    std::u16string wide;
    // A null face leaves the string empty, so the record gets a terminator at index 0.
    if (face != nullptr)
        IgnoreResult(Utf8Text::ToUtf16(face, std::strlen(face), wide, Utf8Text::eInvalidBecomesFFFD),
                     "text that is not well-formed is replaced, never refused");
    PutCharFormatFace(record, wide);
    record.bCharSet = charSet;
    record.crTextColor = colour;
    // Only these three effects are set here; strikeout, subscript and superscript stay zero, and
    // the mask does not cover them.
    record.dwEffects = (bold ? CFE_BOLD : 0) | (italic ? CFE_ITALIC : 0) | (underline ? CFE_UNDERLINE : 0);
    return record;
}

void CFontInfo::FromCF2(const CHARFORMAT2& record)
{
    const uint32_t mask = record.dwMask;
    // The character set is read only when the face bit is present, and both bits are then added to
    // the mask. A record with CFM_CHARSET alone leaves m_charSet unchanged.
    if (mask & CFM_FACE) {
        m_charSet = record.bCharSet;
        const std::u16string_view face = CharFormatFace(record);
        m_face = CAtlString(face.data(), static_cast<int>(face.size()));
        m_mask |= CFM_FACE | CFM_CHARSET;
    }
    // Each mask bit is paired with the member it fills. This relies on the effect bits having the
    // same values as the mask bits.
    const struct
    {
        uint32_t bit;
        bool CFontInfo::*field;
    } effects[] = {{CFM_ITALIC, &CFontInfo::m_italic},
                   {CFM_UNDERLINE, &CFontInfo::m_underline},
                   {CFM_STRIKEOUT, &CFontInfo::m_strikeout},
                   {CFM_BOLD, &CFontInfo::m_bold}};
    for (const auto& effect : effects) {
        if (mask & effect.bit) {
            this->*effect.field = (record.dwEffects & effect.bit) != 0;
            // Bits are only ever added to m_mask, never cleared. A second record therefore merges
            // over the state left by the first.
            m_mask |= effect.bit;
        }
    }
    if (mask & CFM_COLOR) {
        m_colour = record.crTextColor;
        m_mask |= CFM_COLOR;
    }
    if (mask & CFM_SIZE) {
        // m_size keeps twips, not points.
        m_size = static_cast<float>(record.yHeight);
        m_mask |= CFM_SIZE;
    }
}

CHARFORMAT2 CFontInfo::MakeCF2() const
{
    CHARFORMAT2 record = ZeroedRecord();
    // The float is truncated toward zero, so 240.9 becomes 240.
    record.yHeight = static_cast<int32_t>(m_size);
    record.dwEffects = (m_bold ? CFE_BOLD : 0) | (m_italic ? CFE_ITALIC : 0) | (m_underline ? CFE_UNDERLINE : 0) |
                       (m_strikeout ? CFE_STRIKEOUT : 0) | (m_subscript ? CFE_SUBSCRIPT : 0) |
                       (m_superscript ? CFE_SUPERSCRIPT : 0);
    record.bCharSet = m_charSet;
    record.bPitchAndFamily = m_pitchAndFamily;
    record.crTextColor = m_colour;
    // Every field is filled whatever the mask says. The mask passed on is the one accumulated by
    // FromCF2.
    record.dwMask = m_mask;
    PutCharFormatFace(record, std::u16string_view(m_face.GetString(), static_cast<size_t>(m_face.GetLength())));
    return record;
}
