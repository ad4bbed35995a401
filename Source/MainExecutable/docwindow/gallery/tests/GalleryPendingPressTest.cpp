// A left press in the gallery display area waiting to be told a click or a
// drag: decided by the release, by a move far enough, or by the clock once
// the button was held too long; cancelled, it is never decided.
#include "docwindow/gallery/GalleryPendingPress.h"

#include <QObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct tagDECISION
{
    float x;
    bool exclusive;
    bool drag;
    bool operator==(const tagDECISION&) const = default;
};

class GalleryPendingPressTest : public ::testing::Test
{
protected:
    GalleryPendingPressTest()
    {
        m_press.Clock = [this] { return m_now; };
    }

    QObject m_parent;
    DWORD m_now = 1000;
    std::vector<tagDECISION> m_decisions;
    CGalleryPendingPress m_press{&m_parent, [this](const PointF& point, bool exclusive, bool drag) {
                                     m_decisions.push_back({point.X, exclusive, drag});
                                 }};
};

TEST_F(GalleryPendingPressTest, AQuickReleaseNearThePressIsAClick)
{
    m_press.start(PointF(7.0f, 9.0f), true, QPointF(100.0, 100.0));
    EXPECT_TRUE(m_press.isPending());
    EXPECT_TRUE(m_press.timer()->isActive());
    EXPECT_EQ(m_press.clickCount(), 1);
    m_now += kDragDetectMilliseconds - 1;
    m_press.poll();
    EXPECT_TRUE(m_decisions.empty());
    m_press.release(QPointF(102.0, 98.0));
    EXPECT_EQ(m_decisions, (std::vector<tagDECISION>{{7.0f, true, false}}));
    EXPECT_FALSE(m_press.isPending());
    EXPECT_FALSE(m_press.timer()->isActive());
    // A second release decides nothing more.
    m_press.release(QPointF(102.0, 98.0));
    EXPECT_EQ(m_decisions.size(), 1u);
}

TEST_F(GalleryPendingPressTest, AFarMoveOrAHeldButtonStartsADrag)
{
    m_press.start(PointF(3.0f, 3.0f), false, QPointF(50.0, 50.0));
    // Within the distance a move only waits on.
    EXPECT_TRUE(m_press.move(QPointF(54.0, 46.0)));
    EXPECT_TRUE(m_decisions.empty());
    EXPECT_TRUE(m_press.move(QPointF(50.0, 50.0 + kDragDetectPixels + 1)));
    EXPECT_EQ(m_decisions, (std::vector<tagDECISION>{{3.0f, false, true}}));
    // Decided: later moves are the owner's.
    EXPECT_FALSE(m_press.move(QPointF(90.0, 90.0)));

    m_press.start(PointF(4.0f, 4.0f), true, QPointF(50.0, 50.0));
    m_now += kDragDetectMilliseconds + 1;
    m_press.poll();
    EXPECT_EQ(m_decisions.back(), (tagDECISION{4.0f, true, true}));
    EXPECT_FALSE(m_press.timer()->isActive());
}

TEST_F(GalleryPendingPressTest, ACancelledPressIsNeverDecided)
{
    m_press.start(PointF(1.0f, 1.0f), true, QPointF(10.0, 10.0));
    m_press.cancel();
    EXPECT_FALSE(m_press.isPending());
    EXPECT_FALSE(m_press.timer()->isActive());
    m_now += 10 * kDragDetectMilliseconds;
    m_press.poll();
    m_press.release(QPointF(200.0, 200.0));
    EXPECT_FALSE(m_press.move(QPointF(300.0, 300.0)));
    EXPECT_TRUE(m_decisions.empty());
}

} // namespace
