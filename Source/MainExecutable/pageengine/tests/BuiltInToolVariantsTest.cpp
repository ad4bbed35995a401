/*
 * Checks that CBuiltInToolVariants::FillMissing fills a CToolVariants from the default tool
 * tables. An empty CToolVariants gets each table's full set, the built-in count of fancy pens and
 * at least the minimum number of shapes. A kind that holds fewer than its minimum is replaced by
 * the table as a whole. A kind at its minimum keeps the items it already had.
 */
#include "pageengine/BuiltInToolVariants.h"
#include "pageengine/DefaultToolTables.h"
#include "pageengine/ToolVariants.h"

#include "drawing/KXImage.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

// A four-wide, opaque, solid pen. Only its colour tells the file's pens from the table's.
CPenTool* BuiltInTestPen(COLORREF colour)
{
    return new CPenTool(colour, 4, 255, DashStyleSolid, LineCapNoAnchor, LineCapNoAnchor, nullptr);
}

} // namespace

TEST(BuiltInToolVariantsTest, EmptyKindsGetTheTablesVariants)
{
    CAtlArray<KXBitmap*> bitmaps;
    // Three square bitmaps with sides of 20, 30 and 40 go to the constructor. The fancy-pen count
    // is checked against kBuiltInFancyPenCount, not against the number of bitmaps.
    for (int side : {20, 30, 40})
        bitmaps.Add(new KXBitmap(side, side));
    const CBuiltInToolVariants builtIns(nullptr, nullptr, bitmaps);
    CToolVariants variants;
    builtIns.FillMissing(variants);
    EXPECT_EQ(variants.m_pens.GetCount(), std::size(DefaultToolTables::kPens));
    EXPECT_EQ(variants.m_hilighters.GetCount(), std::size(DefaultToolTables::kHilighters));
    EXPECT_EQ(variants.m_connectors.GetCount(), std::size(DefaultToolTables::kConnectors));
    EXPECT_EQ(variants.m_fonts.GetCount(), std::size(DefaultToolTables::kFonts));
    EXPECT_EQ(variants.m_erasers.GetCount(), std::size(DefaultToolTables::kEraserDiameters));
    EXPECT_EQ(variants.m_fancyPens.GetCount(), static_cast<UINT>(DefaultToolTables::kBuiltInFancyPenCount));
    EXPECT_GE(variants.m_shapes.GetCount(), CBuiltInToolVariants::kMinimumShapes);
    EXPECT_EQ(variants.m_pens[0]->GetFields().m_colour, DefaultToolTables::kPens[0].colour);
}

TEST(BuiltInToolVariantsTest, AKindBelowItsMinimumIsReplacedWholeAndOneAtItKeepsItsOwn)
{
    CAtlArray<KXBitmap*> none;
    const CBuiltInToolVariants builtIns(nullptr, nullptr, none);
    CToolVariants variants;
    // One pen short of the minimum: the file's pens go, the table's come.
    for (UINT i = 0; i + 1 < CBuiltInToolVariants::kMinimumPens; ++i)
        variants.m_pens.Add(BuiltInTestPen(0x102030 + i));
    for (UINT i = 0; i < CBuiltInToolVariants::kMinimumHilighters; ++i)
        variants.m_hilighters.Add(new CHilighterTool(0x405060 + i, 9, nullptr));
    builtIns.FillMissing(variants);

    ASSERT_EQ(variants.m_pens.GetCount(), std::size(DefaultToolTables::kPens));
    // Every pen matches the table at its own index, which shows the short list was dropped rather
    // than topped up.
    for (UINT i = 0; i < variants.m_pens.GetCount(); ++i)
        EXPECT_EQ(variants.m_pens[i]->GetFields().m_colour, DefaultToolTables::kPens[i].colour);
    ASSERT_EQ(variants.m_hilighters.GetCount(), CBuiltInToolVariants::kMinimumHilighters);
    // The highlighters keep their own colours, in the order they were added.
    EXPECT_EQ(variants.m_hilighters[0]->GetColour(), 0x405060u);
    EXPECT_EQ(variants.m_hilighters[1]->GetColour(), 0x405061u);
}
