// A text object drawn into a bitmap: its ink lands inside its bounding
// rectangle, on the side the text starts from, and nowhere else. Regions are
// compared rather than whole pictures, so font versions do not matter.
#include "annotations/AnnotationText.h"
#include "annotations/TestSupport/PictureFiles.h"
#include "annotations/TextHelper.h"
#include "drawing/KXGraphicsContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr int kSide = 400;

struct InkCount
{
    int inside = 0;
    int outside = 0;
    int leftHalf = 0;
    int rightHalf = 0;
};

// Counts the pixels that carry any ink, inside and outside the box.
InkCount CountInk(const KXBitmap& bitmap, const RectF& box)
{
    InkCount count;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            if ((PixelAt(bitmap, x, y) >> 24) == 0)
                continue;
            const bool in = x >= std::floor(box.X) && x < std::ceil(box.X + box.Width) && y >= std::floor(box.Y) &&
                            y < std::ceil(box.Y + box.Height);
            if (!in) {
                ++count.outside;
                continue;
            }
            ++count.inside;
            if (x < box.X + box.Width / 2)
                ++count.leftHalf;
            else
                ++count.rightHalf;
        }
    }
    return count;
}

RectF Raw(IAnnotation4Base* object)
{
    float l = 0, t = 0, r = 0, b = 0;
    (void)object->get_RawPosition(&l, &t, &r, &b);
    return RectF(l, t, r - l, b - t);
}

struct DrawCase
{
    const char* name;
    float scale;   // page units per text unit
    bool mirrored; // left to right
    float clipX;   // the drawn part of the page starts here
};

class TextDrawing : public testing::TestWithParam<DrawCase>
{};

TEST_P(TextDrawing, InkStaysInsideTheBox)
{
    const DrawCase& c = GetParam();
    const CFontInfo font(CAtlString(u"Liberation Sans"), 0, 14, true, false, false, 0x000000);
    CComPtr<IAnnotation4Base> text;
    ASSERT_EQ(CTextHelper::CreateTextAnnotation(CAtlString(u"A wide first line of text\nWWWW\nWWWW"), font, nullptr,
                                                400, 400, false, text),
              S_OK);
    const RectF natural = Raw(text);
    ASSERT_GT(natural.Width, 20.0f);
    ASSERT_EQ(text->put_RawPosition(30, 40, 30 + natural.Width * c.scale, 0), S_OK);
    if (c.mirrored) {
        ASSERT_EQ(text->PutProperty(CBoolProp(PROP_FLIP_HORIZONTAL, true)), S_OK);
    }
    const RectF box = Raw(text);
    ASSERT_LT(box.X + box.Width, static_cast<float>(kSide)) << c.name;
    ASSERT_LT(box.Y + box.Height, static_cast<float>(kSide)) << c.name;

    KXBitmap bitmap(kSide, kSide);
    {
        KXGraphicsContext context(&bitmap);
        ASSERT_EQ(text->DrawAnnotation(&context, RectF(c.clipX, 0, kSide, kSide), false, 1.0f), S_OK);
    }
    const InkCount ink = CountInk(bitmap, box);
    EXPECT_EQ(ink.outside, 0) << c.name;
    if (c.clipX >= box.X + box.Width + 16) {
        // A clip that misses the object draws nothing at all.
        EXPECT_EQ(ink.inside, 0) << c.name;
        return;
    }
    EXPECT_GT(ink.inside, 50) << c.name;
    // Left-aligned text starts at the left of its box, or at the right when
    // mirrored: the short lines put more ink into that half.
    if (c.mirrored) {
        EXPECT_GT(ink.rightHalf, ink.leftHalf) << c.name;
    } else {
        EXPECT_GT(ink.leftHalf, ink.rightHalf) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TextDrawing,
                         testing::Values(DrawCase{"natural size", 1.0f, false, 0}, DrawCase{"doubled", 2.0f, false, 0},
                                         DrawCase{"halved", 0.5f, false, 0}, DrawCase{"mirrored", 1.0f, true, 0},
                                         DrawCase{"clipped away", 1.0f, false, 380}));

TEST(TextDrawing, FrameOnlyWhileCreating)
{
    CComPtr<IAnnotation4Base> text;
    const CFontInfo font(CAtlString(u"Liberation Sans"), 0, 20, false, false, false, 0x000000);
    ASSERT_EQ(CTextHelper::CreateTextAnnotation(CAtlString(u"Hidden"), font, nullptr, 400, 400, false, text), S_OK);
    ASSERT_EQ(text->OnCreateButtonDown(nullptr, 20, 20, 0, 1), S_OK);
    tagRECT dirty{};
    ASSERT_EQ(text->OnCreateMouseMove(nullptr, 120, 80, 0, 1, &dirty), S_OK);
    KXBitmap bitmap(kSide, kSide);
    {
        KXGraphicsContext context(&bitmap);
        ASSERT_EQ(text->DrawAnnotation(&context, RectF(0, 0, kSide, kSide), false, 1.0f), S_OK);
    }
    // The frame's black edge, and nothing drawn in the middle of it.
    EXPECT_NE(PixelAt(bitmap, 70, 20) >> 24, 0u) << std::hex << PixelAt(bitmap, 70, 20);
    const InkCount middle = CountInk(bitmap, RectF(24, 24, 92, 52));
    EXPECT_EQ(middle.inside, 0);
}

} // namespace
