// Font descriptions to and from the character format record.
#include "drawing/CharFormat2.h"
#include "drawing/TextProperties.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

TEST(CharFormat2Test, RecordHasTheWindowsLayout)
{
    // The record's size and the offsets of the face and background colour are pinned, so any
    // change to the structure's layout fails here.
    EXPECT_EQ(sizeof(CHARFORMAT2), 116u);
    EXPECT_EQ(offsetof(CHARFORMAT2, szFaceName), 26u);
    EXPECT_EQ(offsetof(CHARFORMAT2, crBackColor), 96u);
}

TEST(CharFormat2Test, CreateCharFormat2FontWritesTwips)
{
    const CHARFORMAT2 cf = CreateCharFormat2Font(true, false, true, 12, "Caf\xC3\xA9", 0, 0x00FF00);
    EXPECT_EQ(cf.cbSize, 116u);
    EXPECT_EQ(cf.dwMask, 0xE8000007u);
    // The size is stored in twips, 20 to the point, so 12 points become 240.
    EXPECT_EQ(cf.yHeight, 240);
    EXPECT_EQ(cf.dwEffects, CFE_BOLD | CFE_UNDERLINE);
    // The face is given in UTF-8 and stored as UTF-16.
    EXPECT_EQ(std::u16string(cf.szFaceName), u"Caf\u00e9");
    EXPECT_EQ(cf.crTextColor, 0x00FF00u);
}

TEST(CharFormat2Test, MakeCF2KeepsPointsAndFromCF2TakesMaskedFields)
{
    CFontInfo font(CAtlString(u"Liberation Sans"), 0, 12.7f, false, true, false, 0x123456);
    font.m_strikeout = true;
    font.m_superscript = true;
    const CHARFORMAT2 cf = font.MakeCF2();
    // MakeCF2 writes whole points, not twips: 12.7 is cut to 12.
    EXPECT_EQ(cf.yHeight, 12);
    EXPECT_EQ(cf.dwMask, font.m_mask);
    EXPECT_EQ(cf.dwEffects, CFE_ITALIC | CFE_STRIKEOUT | CFE_SUPERSCRIPT);
    EXPECT_EQ(std::u16string(cf.szFaceName), u"Liberation Sans");

    CFontInfo back;
    back.FromCF2(cf);
    EXPECT_EQ(back.m_mask, 0xE800000Fu) << "sub- and superscript bits are not taken";
    // A yHeight of 12 reads back as 12, so FromCF2 also takes the height as points.
    EXPECT_EQ(back.m_size, 12.0f);
    EXPECT_TRUE(back.m_italic);
    EXPECT_TRUE(back.m_strikeout);
    EXPECT_FALSE(back.m_superscript);
    EXPECT_EQ(back.m_colour, 0x123456u);

    CHARFORMAT2 onlyBold = CreateCharFormat2Font(true, true, true, 20, "X", 0, 0);
    // With only the bold bit in the mask, FromCF2 takes bold alone: the size stays 0 and italic
    // false, although the record holds 20 and italic.
    onlyBold.dwMask = CFM_BOLD;
    CFontInfo partial;
    partial.FromCF2(onlyBold);
    EXPECT_EQ(partial.m_mask, CFM_BOLD);
    EXPECT_TRUE(partial.m_bold);
    EXPECT_FALSE(partial.m_italic);
    EXPECT_EQ(partial.m_size, 0.0f);
}

TEST(CharFormat2Test, FaceFillingTheWholeFieldIsCut)
{
    CHARFORMAT2 cf = CreateCharFormat2Font(false, false, false, 10, "", 0, 0);
    for (char16_t& c : cf.szFaceName)
        c = u'a';
    CFontInfo font;
    font.FromCF2(cf);
    // With no terminator in the field, reading stops at its end and gives all 32 units.
    EXPECT_EQ(font.m_face.GetLength(), 32);
}

TEST(CharFormat2Test, EveryFaceGoesInCutTo31UnitsAndTerminated)
{
    struct tagFACEROW
    {
        size_t length;
        size_t kept;
    };
    for (const tagFACEROW row :
         {tagFACEROW{0, 0}, tagFACEROW{5, 5}, tagFACEROW{31, 31}, tagFACEROW{32, 31}, tagFACEROW{40, 31}}) {
        CHARFORMAT2 cf = CreateCharFormat2Font(false, false, false, 10, "", 0, 0);
        // The field is first filled with 'x' so that each case shows PutCharFormatFace writes its
        // own terminator.
        for (char16_t& c : cf.szFaceName)
            c = u'x';
        const std::u16string face(row.length, u'F');
        PutCharFormatFace(cf, face);
        EXPECT_EQ(CharFormatFace(cf), std::u16string(row.kept, u'F')) << row.length;
        // At most 31 units are kept, leaving room for the terminator in the 32-unit field, so
        // lengths 32 and 40 both keep 31.
        EXPECT_EQ(cf.szFaceName[row.kept], u'\0') << row.length;
    }
    // A face written by another program without a terminator reads whole.
    CHARFORMAT2 full = CreateCharFormat2Font(false, false, false, 10, "", 0, 0);
    for (char16_t& c : full.szFaceName)
        c = u'a';
    EXPECT_EQ(CharFormatFace(full).size(), 32u);
}
