// The printed sheet's arithmetic: the printable area, where a page goes on
// its sheet and how large, and the page's colours as drawing colours.
#include "libVantricaDocument/PrintLayout.h"

#include "libVantricaDocument/DrawPageHelper.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

std::string Text(const RectF& r)
{
    std::ostringstream out;
    out << r.X << "," << r.Y << "," << r.Width << "," << r.Height;
    return out.str();
}

TEST(PrintLayoutTest, ASheetIsBoundByTheWidthOrTheHeight)
{
    struct Case
    {
        int pageHeight;
        float scale;
        int printHeight;
        std::string sheet;
    };
    const Case cases[] = {
        // 600 high: width-bound.
        {600, 0.675f, 405, "0,157.5,540,720"},
        // A shorter page is laid out as 600 high by the caller; here the
        // height given is used.
        {2000, 0.35f, 700, "130,10,280,720"},
    };
    for (const Case& c : cases) {
        const tagSHEETLAYOUT layout = PrintLayout::LayoutSheet(SizeF(540.0f, 720.0f), c.pageHeight);
        EXPECT_FLOAT_EQ(layout.scale, c.scale) << c.pageHeight;
        EXPECT_EQ(layout.printHeight, c.printHeight) << c.pageHeight;
        EXPECT_EQ(Text(layout.sheet), c.sheet) << c.pageHeight;
    }
}

TEST(PrintLayoutTest, TheScalingFactorScalesThePrintableArea)
{
    tagPRINTINFO info;
    info.paperWidth = 612.0f;
    info.paperHeight = 792.0f;
    info.leftMargin = info.rightMargin = info.topMargin = info.bottomMargin = 36.0f;
    SizeF size = PrintLayout::CalculatePrintSize(info);
    EXPECT_FLOAT_EQ(size.Width, 540.0f);
    EXPECT_FLOAT_EQ(size.Height, 720.0f);
    info.scalingFactor = 0.5f;
    size = PrintLayout::CalculatePrintSize(info);
    EXPECT_FLOAT_EQ(size.Width, 270.0f);
    EXPECT_FLOAT_EQ(size.Height, 360.0f);
    const tagSHEETLAYOUT layout = PrintLayout::LayoutSheet(size, 600);
    EXPECT_FLOAT_EQ(layout.sheet.Width, 270.0f);
    EXPECT_FLOAT_EQ(layout.sheet.Height, 360.0f);
}

TEST(PrintLayoutTest, PageColoursBecomeOpaqueDrawingColours)
{
    EXPECT_EQ(PageColourFromCOLORREF(0x00FFFFFFu), 0xFFFFFFFFu);
    EXPECT_EQ(PageColourFromCOLORREF(0x000000FFu), 0xFFFF0000u);
    EXPECT_EQ(PageColourFromCOLORREF(0x00123456u), 0xFF563412u);
}

} // namespace
