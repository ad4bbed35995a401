// Titles and folders from shared and downloaded collections can be of any
// size: a title of 100 000 characters costs what two lines of a tile show,
// and 50 000 tiles lay out and paint a window's worth at a time.
#include "GalleryDisplayTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class GalleryDisplayHostile : public GalleryDisplayFixture
{};

} // namespace

TEST_F(GalleryDisplayHostile, HugeTitleIsMeasuredAndDrawnFromWhatShows)
{
    std::u16string huge;
    for (int i = 0; i < 100000; ++i)
        huge += char16_t(u'a' + i % 26);
    huge[255] = u'\xD83D'; // a pair cut at the end of what is shown
    huge[256] = u'\xDE00';
    CGalleryFile* file = AddFile(huge.c_str());
    CGalleryBrowseDisplay display(CAtlString(huge.c_str()), nullptr);
    display.SetDisplayInfo(nullptr, m_folder->GetFiles());
    display.SetDisplayWnd(&m_window);
    Layout(display, 480.0f);
    const float line = LineHeight();
    EXPECT_FLOAT_EQ(display.m_items[0]->m_titleRect.Height, 2.0f * line);
    // The header's title takes its two lines (the pair's face is taller).
    EXPECT_GE(display.m_titleRect.Height, 2.0f * line);
    EXPECT_EQ(display.m_titleRect.Width, 480.0f - 5.0f - 3.0f - 48.0f - 5.0f);
    EXPECT_EQ(display.m_items[0]->m_title.GetLength(), 100000);

    display.OnPaint(m_context.get(), RectF(0, 0, kWidth, kHeight));
    ASSERT_EQ(m_context->m_texts.size(), 4u);
    EXPECT_EQ(m_context->m_texts[0].size(), size_t(CGalleryDisplay::kShownLineTextUnits)); // the header's title
    EXPECT_EQ(m_context->m_texts[3], huge.substr(0, 255));                                 // the tile's, pair left out
    // Type-ahead and renaming still see the whole title.
    EXPECT_EQ(display.OnChar(u'A'), S_OK);
    RectF rect;
    EXPECT_EQ(display.GetSelectedTitleRect(rect), file);
    EXPECT_EQ(rect.Height, 36.0f);
}

TEST_F(GalleryDisplayHostile, FiftyThousandTiles)
{
    constexpr UINT kTiles = 50000;
    for (UINT i = 0; i < kTiles; ++i) {
        const std::u16string title = u"Tile " + std::u16string(1, char16_t(u'A' + i % 26));
        m_tree.AddFile(m_folder, title.c_str(), u"item.galleryitem");
    }
    CGalleryBrowseDisplay display(CAtlString(u"Many"), nullptr);
    display.SetDisplayInfo(nullptr, m_folder->GetFiles());
    display.SetDisplayWnd(&m_window);
    EXPECT_EQ(U8Of(display.m_subtitle), "50000 items");
    // A width no real window has: the columns stop at the tiles there are.
    SizeF size = Layout(display, 1e30f);
    EXPECT_EQ(display.m_items[kTiles - 1]->m_rect.X, 5.0f + float(kTiles - 1) * 107.0f);
    size = Layout(display, 1920.0f);
    const float row = display.m_items[17]->m_rect.Y - display.m_items[0]->m_rect.Y;
    EXPECT_GT(row, 0.0f);
    EXPECT_EQ(display.m_items[16]->m_rect.Y, display.m_items[0]->m_rect.Y); // 17 columns
    EXPECT_NEAR(size.Height, display.m_items[kTiles - 1]->m_rect.GetBottom() + 2.0f, 0.5f);

    // A window's worth, far down, paints only the tiles there.
    const RectF view(0, size.Height * 0.5f, 1920, 600);
    KXBitmap bitmap(1920, 600);
    CTextRecordingContext context(&bitmap);
    ASSERT_EQ(context.TranslateTransform(0, -view.Y), S_OK);
    display.OnPaint(&context, view);
    EXPECT_GT(context.m_texts.size(), 17u);
    EXPECT_LT(context.m_texts.size(), 17u * 8u);

    display.SelectAll();
    EXPECT_EQ(display.m_selectedItems.GetCount(), kTiles);
    // A rubber band across every tile and back off them again.
    display.OnLButtonDown(PointF(1, 1), true, true);
    display.OnMouseMove(PointF(1919, size.Height));
    EXPECT_EQ(display.m_selectedItems.GetCount(), kTiles);
    display.OnLButtonUp(PointF(2, 2));
    EXPECT_EQ(display.m_selectedItems.GetCount(), 0u);
}
