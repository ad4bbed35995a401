// Choosing what to capture on the frozen picture of the screens: a drag
// chooses an area (in the picture's own pixels, also where it has more
// pixels than the screen has points), a click or Return the whole picture,
// Escape nothing.
#include "ScreenCapture/RegionChooser.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class RegionChooserTest : public testing::Test
{
protected:
    // A chooser over a screen of 400 x 300 points, its picture at the ratio.
    void Make(qreal ratio = 1.0)
    {
        QImage picture(QSize(400, 300) * ratio, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        picture.setDevicePixelRatio(ratio);
        m_chooser = std::make_unique<CRegionChooser>(picture, QRect(0, 0, 400, 300));
        m_chooser->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_chooser.get()));
        m_chosen = std::make_unique<QSignalSpy>(m_chooser.get(), &CRegionChooser::chosen);
        m_cancelled = std::make_unique<QSignalSpy>(m_chooser.get(), &CRegionChooser::cancelled);
    }
    void Drag(QPoint from, QPoint to)
    {
        QTest::mousePress(m_chooser.get(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(m_chooser.get(), (from + to) / 2);
        QTest::mouseMove(m_chooser.get(), to);
        QTest::mouseRelease(m_chooser.get(), Qt::LeftButton, Qt::NoModifier, to);
    }
    QRect Chosen() const { return m_chosen->count() == 1 ? m_chosen->at(0).at(0).toRect() : QRect(); }

    std::unique_ptr<CRegionChooser> m_chooser;
    std::unique_ptr<QSignalSpy> m_chosen;
    std::unique_ptr<QSignalSpy> m_cancelled;
};

TEST_F(RegionChooserTest, CoversTheScreensUnderItsTitle)
{
    Make();
    EXPECT_EQ(m_chooser->geometry(), QRect(0, 0, 400, 300));
    EXPECT_EQ(m_chooser->windowTitle(), QStringLiteral("Screen Capture"));
}

TEST_F(RegionChooserTest, DragChoosesTheAreaWhicheverWayItGoes)
{
    Make();
    Drag(QPoint(250, 200), QPoint(50, 100));
    EXPECT_EQ(Chosen(), QRect(QPoint(50, 100), QPoint(250, 200)));
    EXPECT_EQ(m_cancelled->count(), 0);
}

TEST_F(RegionChooserTest, DragPastTheEdgeStopsAtThePicture)
{
    Make();
    Drag(QPoint(300, 200), QPoint(500, 400));
    EXPECT_EQ(Chosen(), QRect(QPoint(300, 200), QPoint(399, 299)));
}

TEST_F(RegionChooserTest, AreaIsInThePicturesPixels)
{
    Make(2.0);
    Drag(QPoint(10, 20), QPoint(109, 69));
    EXPECT_EQ(Chosen(), QRect(20, 40, 200, 100));
}

TEST_F(RegionChooserTest, ClickOrReturnTakesTheWholePicture)
{
    Make(2.0);
    Drag(QPoint(100, 100), QPoint(103, 98));
    EXPECT_EQ(Chosen(), QRect(0, 0, 800, 600));
    Make();
    QTest::keyClick(m_chooser.get(), Qt::Key_Return);
    EXPECT_EQ(Chosen(), QRect(0, 0, 400, 300));
}

TEST_F(RegionChooserTest, EscapeCancelsAndNothingAfterItCounts)
{
    Make();
    QTest::keyClick(m_chooser.get(), Qt::Key_Escape);
    EXPECT_EQ(m_cancelled->count(), 1);
    QTest::keyClick(m_chooser.get(), Qt::Key_Return);
    Drag(QPoint(10, 10), QPoint(100, 100));
    EXPECT_EQ(m_chosen->count(), 0);
    EXPECT_EQ(m_cancelled->count(), 1);
}

} // namespace
