/*
 * Tests CVantricaRectTracker, the frame that sits around a child widget and draws handles and
 * border pieces on it. The fixture is an 800 by 600 page holding a 200 by 50 view at (100, 100).
 * Each test builds a tracker over that view, shows it, and reads back its pieces or geometry.
 * Drags go through real mouse events sent with QApplication::sendEvent, so presses, moves and
 * releases reach the tracker in order. Between events the tracker may move, so event points are
 * worked out again in its current coordinates.
 */
#include "pageview/ObjectRectTracker.h"

#include "RichTextTestSupport.h"
#include "pageview/RichEditHostView.h"
#include "pageview/VantricaRichEditCtrl.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The event's button is always Qt::LeftButton, and buttons is the set held during it. That is why
// the release passes Qt::NoButton. sendEvent delivers the event before it returns.
void Send(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Presses at from (tracker coordinates at the press) and drags the mouse by
// offset, releasing there; each event is placed where the pointer is in the
// tracker as it is then, which moves under the pointer.
void Drag(CVantricaRectTracker* tracker, QPointF from, QPointF offset)
{
    // start stays fixed in parent coordinates. Each local() call maps through the tracker's
    // position at the moment it runs, so the second and last points reflect any move the halfway
    // event caused.
    const QPointF start = tracker->mapToParent(from);
    auto local = [tracker](QPointF inParent) { return tracker->mapFromParent(inParent); };
    Send(tracker, QEvent::MouseButtonPress, from, Qt::LeftButton);
    Send(tracker, QEvent::MouseMove, local(start + offset / 2), Qt::LeftButton);
    Send(tracker, QEvent::MouseMove, local(start + offset), Qt::LeftButton);
    Send(tracker, QEvent::MouseButtonRelease, local(start + offset), Qt::NoButton);
}

class TrackerTest : public testing::Test
{
protected:
    TrackerTest()
    {
        m_page.resize(800, 600);
        m_view = new QWidget(&m_page);
        m_view->setGeometry(100, 100, 200, 50);
        m_page.show();
    }

    QWidget m_page;
    QWidget* m_view;
};

TEST_F(TrackerTest, FramesTheViewWithHandlesAtTheCornersAndMiddles)
{
    CVantricaRectTracker tracker(m_view);
    tracker.show();
    // The tracker sits 10 units outside the view on every side: 200 by 50 at (100, 100) becomes
    // 220 by 70 at (90, 90). Handle 7 is the bottom right corner at (220-10, 70-10). Handle 1 is
    // centred at x (220-10)/2 = 105. Handle 4 is at y (70-10)/2 = 30.
    EXPECT_EQ(tracker.geometry(), QRect(90, 90, 220, 70));
    EXPECT_EQ(tracker.buttonRects()[7], QRectF(210, 60, 10, 10));
    EXPECT_EQ(tracker.buttonRects()[0], QRectF(0, 0, 10, 10));
    EXPECT_EQ(tracker.buttonRects()[1], QRectF(105, 0, 10, 10));
    EXPECT_EQ(tracker.buttonRects()[4], QRectF(210, 30, 10, 10));
    // Border pieces begin one unit after the handle before them.
    EXPECT_EQ(tracker.moveRects()[0], QRectF(11, 0, 94, 10));
    // Handle 0 ends at 10, so piece 0 runs from 11 to 105, where handle 1 begins. Piece 4 starts
    // at 41, below a handle at y 30 to 40, and is 19 tall, reaching the bottom at 60.
    EXPECT_EQ(tracker.moveRects()[1], QRectF(116, 0, 94, 10));
    EXPECT_EQ(tracker.moveRects()[4], QRectF(0, 41, 10, 19));
}

TEST_F(TrackerTest, PiecesOutsideTheParentAreLeftOut)
{
    // The view now reaches x 900 and the tracker 910, past the page's 800. The right-side handles
    // 2 and 7 come back empty, while the left corner handle 0 stays.
    m_view->setGeometry(700, 100, 200, 50);
    CVantricaRectTracker tracker(m_view);
    tracker.show();
    EXPECT_TRUE(tracker.buttonRects()[2].isEmpty());
    EXPECT_TRUE(tracker.buttonRects()[7].isEmpty());
    EXPECT_FALSE(tracker.buttonRects()[0].isEmpty());
}

// A drag from a point of the tracker off its handles: the action the press
// starts, and where the tracker and the view end.
struct tagTRACKER_DRAG
{
    const char* name;
    QPointF from;
    QPointF by;
    int action;
    QRect tracker;
    QRect view;
};

TEST_F(TrackerTest, DraggingTheBorderMovesViewAndTrackerAlikeAndPressInTheGapDoesNothing)
{
    // (50, 5) lies in border piece 0 (x 11 to 105), so the press starts action 1 and the tracker
    // and view both shift by (30, 20). (10.5, 5) falls between handle 0 and that piece, so the
    // press starts action 0 and nothing moves.
    const tagTRACKER_DRAG drags[] = {
        {"the border", QPointF(50, 5), QPointF(30, 20), 1, QRect(120, 110, 220, 70), QRect(130, 120, 200, 50)},
        {"the gap", QPointF(10.5, 5), QPointF(50, 55), 0, QRect(90, 90, 220, 70), QRect(100, 100, 200, 50)},
    };
    for (const tagTRACKER_DRAG& drag : drags) {
        SCOPED_TRACE(drag.name);
        // Each case starts from the same view geometry with a new tracker, so the first drag
        // cannot shift the second.
        m_view->setGeometry(100, 100, 200, 50);
        CVantricaRectTracker tracker(m_view);
        tracker.show();
        Drag(&tracker, drag.from, drag.by);
        EXPECT_EQ(tracker.mouseAction(), drag.action);
        EXPECT_EQ(tracker.geometry(), drag.tracker);
        EXPECT_EQ(m_view->geometry(), drag.view);
    }
}

TEST_F(TrackerTest, LeftHandleStopsAtTheMinimumWidthWithTheRightEdgeFixed)
{
    CVantricaRectTracker tracker(m_view);
    tracker.show();
    const QRectF handle = tracker.buttonRects()[3];
    // The expected action is 2 plus the index of the pressed handle. Dragging 400 right would turn
    // the width negative, so it stops at a view width of 10 (tracker width 30). The right edges
    // stay at 299 for the view and 309 for the tracker.
    Drag(&tracker, handle.center(), QPointF(400, 0));
    EXPECT_EQ(tracker.mouseAction(), 2 + 3);
    EXPECT_EQ(tracker.geometry(), QRect(280, 90, 30, 70));
    EXPECT_EQ(m_view->geometry().right(), 299);
    EXPECT_EQ(m_view->width(), 10);
}

TEST_F(TrackerTest, BottomRightHandleResizesTheFrame)
{
    CVantricaRectTracker tracker(m_view);
    tracker.show();
    const QRectF handle = tracker.buttonRects()[7];
    Drag(&tracker, handle.center(), QPointF(40, 30));
    // A drag of (40, 30) gives a tracker of 220+40 by 70+30. The view takes only the 240 width.
    EXPECT_EQ(tracker.geometry(), QRect(90, 90, 260, 100));
    // The view takes the width; its height is its own.
    EXPECT_EQ(m_view->geometry(), QRect(100, 100, 240, 50));
}

TEST_F(TrackerTest, FollowingTheViewOnlyGrows)
{
    CVantricaRectTracker tracker(m_view);
    tracker.show();
    // Growing the view to 200 by 100 grows the tracker to 220 by 120. After the view shrinks to
    // 180 by 30 at (120, 110), the tracker follows its position and width (200) but keeps the
    // height of 120.
    m_view->resize(200, 100);
    EXPECT_EQ(tracker.geometry(), QRect(90, 90, 220, 120));
    m_view->setGeometry(120, 110, 180, 30);
    EXPECT_EQ(tracker.geometry(), QRect(110, 100, 200, 120));
}

TEST(TextTracker, BoxIsNeverShorterThanTheTextPlusTheMargins)
{
    QWidget page;
    page.resize(800, 600);
    auto* control = new CVantricaRichEditCtrl(QRectF(0, 0, 200, 50));
    RichTextTest::SetLines(control->document(), {"one", "two", "three"});
    auto* host = new CRichEditHostView(&page, control, QRect(100, 100, 200, 50), 1.0f);
    page.show();
    CVantricaRectTracker tracker(host);
    tracker.show();
    // Three lines make the host taller than its 50 requested pixels. The tracker height is that
    // height plus 10 on each side.
    const int textHeight = host->height();
    ASSERT_GT(textHeight, 50);
    EXPECT_EQ(tracker.height(), textHeight + 20);

    const QRectF top = tracker.buttonRects()[1];
    // Dragging the top handle down 300 cannot squeeze the box. The height stays textHeight + 20
    // and the bottom stays at 90 + textHeight + 20 - 1, which is 100 + textHeight + 9.
    Drag(&tracker, top.center(), QPointF(0, 300));
    EXPECT_EQ(tracker.height(), textHeight + 20);
    EXPECT_EQ(tracker.geometry().bottom(), 100 + textHeight + 9);
}

} // namespace
