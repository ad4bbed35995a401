// The gallery display area's strips: drawn once and kept, drawn again for
// a new width or after a change that met them, and kept within the memory
// budget by dropping the strip farthest from the one being drawn.
#include "docwindow/gallery/GalleryStripCache.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kHeight = CGalleryStripCache::kStripHeight;

class GalleryStripCacheTest : public ::testing::Test
{
protected:
    // Each strip is filled with a grey that tells its index.
    CGalleryStripCache m_cache{[this](QImage& image, const QRect& area) {
        m_drawn.push_back(area.top() / kHeight);
        image.fill(QColor(area.top() / kHeight, 0, 0));
    }};
    std::vector<int> m_drawn;
};

TEST_F(GalleryStripCacheTest, AStripIsDrawnOnceAndAgainForANewWidth)
{
    const QImage* first = m_cache.stripAt(2, 100);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->size(), QSize(100, kHeight));
    EXPECT_EQ(first->pixelColor(0, 0).red(), 2);
    EXPECT_EQ(m_cache.stripAt(2, 100), first);
    EXPECT_EQ(m_drawn, std::vector<int>{2});
    EXPECT_TRUE(m_cache.isDrawnAt(2 * kHeight));
    EXPECT_TRUE(m_cache.isDrawnAt(3 * kHeight - 1));
    EXPECT_FALSE(m_cache.isDrawnAt(3 * kHeight));
    EXPECT_FALSE(m_cache.isDrawnAt(-1));
    ASSERT_NE(m_cache.stripAt(2, 120), nullptr);
    EXPECT_EQ(m_cache.stripAt(2, 120)->width(), 120);
    EXPECT_EQ(m_drawn, (std::vector<int>{2, 2}));
}

TEST_F(GalleryStripCacheTest, AChangeDropsOnlyTheStripsItMeets)
{
    for (int index = 0; index < 4; ++index)
        m_cache.stripAt(index, 50);
    // From the last line of strip 0 to the first of strip 2.
    m_cache.drop(QRect(0, kHeight - 1, 10, kHeight + 2));
    EXPECT_FALSE(m_cache.isDrawnAt(0));
    EXPECT_FALSE(m_cache.isDrawnAt(kHeight));
    EXPECT_FALSE(m_cache.isDrawnAt(2 * kHeight));
    EXPECT_TRUE(m_cache.isDrawnAt(3 * kHeight));
    // Above the top counts as the first strip.
    m_cache.stripAt(0, 50);
    m_cache.drop(QRect(0, -40, 10, 10));
    EXPECT_FALSE(m_cache.isDrawnAt(0));
    m_cache.drop(QRect());
    EXPECT_EQ(m_cache.count(), 0u);
}

TEST_F(GalleryStripCacheTest, TheBudgetDropsTheStripFarthestFromTheOneDrawn)
{
    // Strips this wide take 2 MiB each: eight fit the budget.
    constexpr int kWide = 4096;
    for (int index = 0; index <= 8; ++index)
        m_cache.stripAt(index, kWide);
    EXPECT_EQ(m_cache.count(), 8u);
    EXPECT_FALSE(m_cache.isDrawnAt(0));
    EXPECT_TRUE(m_cache.isDrawnAt(8 * kHeight));
    // Going back up drops the bottom one.
    m_cache.stripAt(0, kWide);
    EXPECT_EQ(m_cache.count(), 8u);
    EXPECT_TRUE(m_cache.isDrawnAt(0));
    EXPECT_FALSE(m_cache.isDrawnAt(8 * kHeight));
}

TEST_F(GalleryStripCacheTest, APaintDrawsWhatItMeetsAndTheNeighboursFollowLater)
{
    QImage surface(60, 10 * kHeight, QImage::Format_ARGB32_Premultiplied);
    surface.fill(Qt::white);
    {
        QPainter painter(&surface);
        m_cache.paint(painter, QRect(0, 3 * kHeight + 5, 60, kHeight), 60);
    }
    EXPECT_EQ(m_drawn, (std::vector<int>{3, 4}));
    EXPECT_EQ(surface.pixelColor(0, 3 * kHeight + 5).red(), 3);
    EXPECT_EQ(surface.pixelColor(0, 4 * kHeight + 4).red(), 4);
    // Outside the dirty rectangle nothing was painted.
    EXPECT_EQ(surface.pixelColor(0, 3 * kHeight + 4), QColor(Qt::white));
    m_cache.drawNeighbours(QRect(0, 3 * kHeight + 5, 60, kHeight), surface.size());
    EXPECT_EQ(m_drawn, (std::vector<int>{3, 4, 5, 2}));
    // Nothing past either end of the surface.
    m_drawn.clear();
    m_cache.drawNeighbours(QRect(0, 0, 60, 10 * kHeight), surface.size());
    EXPECT_TRUE(m_drawn.empty());
}

} // namespace
