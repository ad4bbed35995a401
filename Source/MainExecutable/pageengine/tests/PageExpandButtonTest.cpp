// The extend-page button's caption: measured once, never narrower than the
// button's minimum, and painted inside its rectangle only.
#include "pageengine/PageExpandButton.h"

#include "CairoImage.h"
#include "drawing/KXGraphicsContext.h"

#include <gtest/gtest.h>

#include <string>

TEST(PageExpandButtonTest, AShortCaptionKeepsTheMinimumAndALongOneWidensTheButton)
{
    CairoImage image(64);
    KXGraphicsContext ctx(image.cr);
    CPageExpandButton shortButton{CAtlString(u"+")};
    // An unmeasured button reports width 0. A one-character caption measures to the 120 minimum,
    // while eighty wide characters push past it.
    EXPECT_FALSE(shortButton.IsMeasured());
    EXPECT_EQ(shortButton.GetWidth(), 0);
    shortButton.Measure(ctx);
    EXPECT_TRUE(shortButton.IsMeasured());
    EXPECT_EQ(shortButton.GetWidth(), 120);

    const std::u16string longText(80, u'W');
    CPageExpandButton longButton{CAtlString(longText.c_str())};
    longButton.Measure(ctx);
    EXPECT_GT(longButton.GetWidth(), 120);
}

TEST(PageExpandButtonTest, TheCaptionIsPaintedInsideItsRectangle)
{
    CairoImage image(64);
    KXGraphicsContext ctx(image.cr);
    CPageExpandButton button{CAtlString(u"WWWW")};
    // The button is drawn into the top 30 rows of a 64 by 64 image. Some pixel there must be
    // inked, and every row from 34 down must stay empty.
    button.Draw(ctx, CRect(0, 0, 64, 30), 0xFF0000FF);
    bool insideInked = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 64; ++x)
            insideInked = insideInked || image.Pixel(x, y) != 0;
    EXPECT_TRUE(insideInked);
    for (int y = 34; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(image.Pixel(x, y), 0u) << x << "," << y;
}
