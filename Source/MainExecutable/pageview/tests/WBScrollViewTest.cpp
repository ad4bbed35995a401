// The scroll view around the page view: its bars mirror the page object's
// extent and visible part, and every way of scrolling (bar parts, lines,
// pages, wheel, the document's ends) moves the visible part within the
// extent and hands it to the view state.
#include "ViewFixture.h"

#include "pageview/ScrollerValues.h"
#include "pageview/WBScrollView.h"

#include <QAbstractSlider>
#include <QCoreApplication>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

class WBScrollViewTest : public ViewFixture
{
protected:
    WBScrollViewTest() { scroll.resize(400, 300); }
    // The fixture owns the page view, not the scroll view.
    ~WBScrollViewTest() override
    {
        if (view != nullptr)
            view->setParent(nullptr);
    }
    // The page object's report: extent and visible part in page units.
    void Report(tagRECT document, tagRECT visible, bool horizontal = false)
    {
        scroll.setDocumentRect(document, visible, horizontal, true);
    }
    float Value(QScrollBar* bar) { return ScrollerValues::FloatValueOfPosition(bar->value()); }
    qreal Top() const { return scroll.visibleRect().y(); }
    void Wheel(QPoint angle)
    {
        QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&scroll, &event);
    }

    WBScrollView scroll;
};

TEST_F(WBScrollViewTest, TheVerticalBarShowsTheVisiblePartOfTheExtent)
{
    Report({0, 0, 800, 2000}, {0, 500, 800, 1100});
    QScrollBar* bar = scroll.verticalScroller();
    EXPECT_NEAR(Value(bar), 500.0f / 1400.0f, 1e-5);
    EXPECT_NEAR(ScrollerValues::KnobProportion(*bar), 0.3f, 1e-4);
    EXPECT_TRUE(bar->isEnabled());
    // The page fits across: no horizontal scrolling.
    EXPECT_FALSE(scroll.horizontalScroller()->isEnabled());
    EXPECT_TRUE(scroll.hasHorizontalScroller());

    // A knob of 0.975 is above the limit: the bar is disabled.
    Report({0, 0, 800, 2000}, {0, 0, 800, 1950});
    EXPECT_NEAR(ScrollerValues::KnobProportion(*bar), 0.975f, 1e-4);
    EXPECT_FALSE(bar->isEnabled());

    // An extent no larger than the visible part gives the value 0.
    Report({0, 0, 800, 600}, {0, 0, 800, 600});
    EXPECT_EQ(Value(bar), 0.0f);
    EXPECT_FALSE(bar->isEnabled());
}

TEST_F(WBScrollViewTest, TheHorizontalBarFollowsTheWidthsWithoutTheKnobLimit)
{
    Report({0, 0, 800, 2000}, {200, 0, 780, 600}, true);
    QScrollBar* bar = scroll.horizontalScroller();
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_NEAR(ScrollerValues::KnobProportion(*bar), 0.725f, 1e-4);
    EXPECT_NEAR(Value(bar), 200.0f / 220.0f, 1e-5);
}

TEST_F(WBScrollViewTest, LinesAndPagesStayWithinTheExtent)
{
    Report({0, 0, 800, 2000}, {0, 500, 800, 1100});
    scroll.moveDown();
    EXPECT_EQ(Top(), 510);
    scroll.moveUp();
    EXPECT_EQ(Top(), 500);
    scroll.scrollPageDown();
    EXPECT_EQ(Top(), 500 + scroll.pageScroll());
    scroll.scrollPageDown();
    scroll.scrollPageDown();
    // Past the end: the end.
    EXPECT_EQ(Top(), 1400);
    scroll.scrollPageDown();
    EXPECT_EQ(Top(), 1400);
    EXPECT_NEAR(Value(scroll.verticalScroller()), 1.0f, 1e-5);
    scroll.scrollPageUp();
    scroll.scrollPageUp();
    scroll.scrollPageUp();
    EXPECT_EQ(Top(), 0);
    // Without horizontal scrolling, left and right keep x.
    scroll.moveRight();
    EXPECT_EQ(scroll.visibleRect().x(), 0);
}

TEST_F(WBScrollViewTest, TheBarsPartsScrollFromTheBarsValue)
{
    Report({0, 0, 800, 2000}, {0, 500, 800, 1100});
    QScrollBar* bar = scroll.verticalScroller();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_NEAR(Top(), 510, 0.01);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(Top(), 0);
    // The knob dragged to the bottom.
    bar->setSliderPosition(ScrollerValues::kRange);
    EXPECT_EQ(Top(), 1400);
    EXPECT_EQ(bar->value(), ScrollerValues::kRange);
    // With horizontal scrolling the horizontal bar moves x only.
    Report({0, 0, 800, 2000}, {0, 500, 400, 800}, true);
    scroll.horizontalScroller()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_NEAR(scroll.visibleRect().x(), 10, 0.01);
    EXPECT_EQ(Top(), 500);
}

TEST_F(WBScrollViewTest, TheWheelScrollsOnlyVertically)
{
    Report({0, 0, 800, 2000}, {0, 500, 400, 800}, true);
    Wheel(QPoint(120, 0));
    EXPECT_EQ(scroll.visibleRect().topLeft(), QPointF(0, 500));
    // One notch towards the user scrolls one line down.
    Wheel(QPoint(0, -120));
    EXPECT_EQ(scroll.visibleRect().topLeft(), QPointF(0, 510));
    Wheel(QPoint(0, 240 * 100));
    EXPECT_EQ(Top(), 0);
    // Without a vertical bar the wheel does nothing.
    scroll.setHasVerticalScroller(false);
    Wheel(QPoint(0, -120));
    EXPECT_EQ(Top(), 0);
}

TEST_F(WBScrollViewTest, TheDocumentsEndsScrollToTheirEdge)
{
    Open(1, false);
    scroll.setDocumentView(view.get());
    Report({0, 0, 800, 2000}, {0, 0, 800, 600});
    State()->SetVisiblePartOfDocument(CRect(1, 1, 2, 2));
    // At the top the beginning does nothing, not even a report.
    scroll.moveToBeginningOfDocument();
    EXPECT_EQ(State()->GetVisiblePartOfDocument(), CRect(1, 1, 2, 2));

    scroll.moveToEndOfDocument();
    EXPECT_EQ(State()->GetVisiblePartOfDocument(), CRect(0, 1400, 800, 2000));
    // At the end, the end still scrolls, by nothing.
    State()->SetVisiblePartOfDocument(CRect(1, 1, 2, 2));
    scroll.moveToEndOfDocument();
    EXPECT_EQ(State()->GetVisiblePartOfDocument(), CRect(0, 1400, 800, 2000));

    scroll.moveToBeginningOfDocument();
    EXPECT_EQ(State()->GetVisiblePartOfDocument(), CRect(0, 0, 800, 600));
}

TEST_F(WBScrollViewTest, ThePageViewCoversTheVisibleArea)
{
    Open(1, false);
    scroll.setDocumentView(view.get());
    const int extent = scroll.verticalScroller()->width();
    EXPECT_EQ(view->geometry(), QRect(0, 0, 400 - extent, 300 - scroll.horizontalScroller()->height()));
    scroll.setHasHorizontalScroller(false);
    scroll.setHasVerticalScroller(false);
    EXPECT_EQ(view->geometry(), QRect(0, 0, 400, 300));
    // The page object's next report brings both bars back.
    Report({0, 0, 800, 2000}, {0, 0, 800, 600});
    EXPECT_TRUE(scroll.hasVerticalScroller());
    EXPECT_TRUE(scroll.hasHorizontalScroller());
}

} // namespace
