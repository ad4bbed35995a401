// The page view's geometry: conversions with their truncations, the page's
// area and the clamp of dragged points, the visible part handed to the
// view state, the side-by-side scroll bars and the zoom commands.
#include "ViewFixture.h"

#include "pageview/PageParent.h"
#include "pageview/ScrollerValues.h"

#include <QAbstractSlider>
#include <QAction>
#include <QScrollBar>

namespace {

class ViewGeometryTest : public ViewFixture
{
protected:
    // The page object's zoom and the visible part's top left.
    void Window(float zoom, int left, int top)
    {
        Page()->SetRawZoom(zoom);
        State()->SetVisiblePartOfDocument(CRect(left, top, left + 500, top + 300));
    }
};

std::string Text(CPoint p)
{
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

// The arithmetic itself is the engine's (CViewGeometry); the view reads the
// page object's zoom and the visible part afresh for every conversion.
TEST_F(ViewGeometryTest, ConversionsUseTheZoomAndVisiblePartOfTheMoment)
{
    Open(1, false);
    Window(2.0f, 100, 50);
    EXPECT_EQ(Text(view->viewGeometry().pageGeometry().ConvertDevicePtToDocumentCoordinates(21.0f, 21.0f)), "110,60");
    EXPECT_EQ(Text(view->viewGeometry().pageGeometry().convertFromDocumentToWindowCoordinates(CPoint(110, 61))), "20,22");
    Window(1.0f, 0, 0);
    EXPECT_EQ(Text(view->viewGeometry().pageGeometry().ConvertDocumentCoordinatesToDevicePt(12.9f, -3.9f)), "12,-3");
}

TEST_F(ViewGeometryTest, TheDrawingRectangleIsThePagePartOfTheView)
{
    Open(1, false, QSize(1000, 600));
    Window(1.0f, 0, 0);
    EXPECT_EQ(view->viewGeometry().getDrawingRect(), QRectF(0, 0, 800, 600));
    // A view wider than the page shows it centred.
    Window(1.0f, -100, 0);
    EXPECT_EQ(view->viewGeometry().getDrawingRect(), QRectF(100, 0, 800, 600));
    // Zoomed in, the page covers the whole view.
    Window(2.0f, 100, 0);
    EXPECT_EQ(view->viewGeometry().getDrawingRect(), QRectF(0, 0, 1000, 600));
}

TEST_F(ViewGeometryTest, DraggedPointsArePulledBackOntoThePage)
{
    Open(1, false, QSize(1000, 600));
    Window(1.0f, 0, 0);
    const QPoint cursor = QCursor::pos();

    QPointF inside(400, 300);
    view->viewGeometry().constrainPointInWhiteboardView(&inside, true);
    EXPECT_EQ(inside, QPointF(400, 300));
    EXPECT_TRUE(view->warps.empty());

    // On the right edge: outside for the test, but not moved; the cursor
    // is set where it already is.
    QPointF edge(800, 300);
    view->viewGeometry().constrainPointInWhiteboardView(&edge, true);
    EXPECT_EQ(edge, QPointF(800, 300));
    ASSERT_EQ(view->warps.size(), 1u);
    EXPECT_EQ(view->warps.back(), cursor);

    // Beyond the bottom right: back to the corner, the cursor with it
    // (screen y grows downwards as view y does).
    QPointF beyond(900, 700);
    view->viewGeometry().constrainPointInWhiteboardView(&beyond, true);
    EXPECT_EQ(beyond, QPointF(800, 600));
    EXPECT_EQ(view->warps.back(), cursor + QPoint(-100, -100));

    QPointF above(-5, -7);
    view->viewGeometry().constrainPointInWhiteboardView(&above, false);
    EXPECT_EQ(above, QPointF(0, 0));
    EXPECT_EQ(view->warps.size(), 2u);
}

TEST_F(ViewGeometryTest, SideBySideClampsOnlyFarOffPoints)
{
    Open(2, true, QSize(1000, 600));
    const QPoint cursor = QCursor::pos();
    QPointF offPage(1500, -300);
    view->viewGeometry().constrainPointInWhiteboardView(&offPage, true);
    EXPECT_EQ(offPage, QPointF(1500, -300));

    QPointF far(-20000, 5);
    view->viewGeometry().constrainPointInWhiteboardView(&far, true);
    EXPECT_EQ(far, QPointF(-10000, 5));
    ASSERT_EQ(view->warps.size(), 1u);
    EXPECT_EQ(view->warps.back(), cursor + QPoint(10000, 0));
}

TEST_F(ViewGeometryTest, TheScrolledVisiblePartIsTruncatedIntoTheViewState)
{
    Open(1, false);
    view->viewGeometry().SetVisibleRect(QRectF(10.7, 20.2, 400.6, 300.9));
    EXPECT_EQ(State()->GetVisiblePartOfDocument(), CRect(10, 20, 411, 321));
    // The view state reports it back to the page object.
    EXPECT_EQ(factory->log.back(), "#" + std::to_string(factory->made) + " visible 10,20,411,321");
}

TEST_F(ViewGeometryTest, ResizesTellThePageObjectTheVisibleAreasSize)
{
    Open(1, false, QSize(640, 480));
    // A hidden widget's resize waits until it is shown.
    view->show();
    CRecordingPage* page = Page();
    page->resizes.clear();
    page->recalculations.clear();
    view->resize(700, 500);
    EXPECT_EQ(page->resizes, (std::vector<QSize>{QSize(700, 500)}));
    EXPECT_EQ(page->recalculations, (std::vector<bool>{true}));

    // The page's height changed: its size again, and a redraw of the
    // view's frame.
    page->resizes.clear();
    factory->log.clear();
    view->move(3, 4);
    view->viewGeometry().OnPageSizeChanged();
    EXPECT_EQ(page->resizes, (std::vector<QSize>{QSize(700, 500)}));
    const QRect frame = view->geometry();
    EXPECT_EQ(factory->log, (std::vector<std::string>{"#" + std::to_string(factory->made) + " changed " +
                                                      RectText(CRect(frame.x(), frame.y(), frame.x() + 700,
                                                                     frame.y() + 500))}));

    page->resizes.clear();
    view->viewGeometry().ViewWindowResize();
    EXPECT_EQ(page->resizes, (std::vector<QSize>{QSize(700, 500)}));
}

TEST_F(ViewGeometryTest, SideBySideBarsStepByTheirKnobAndByLines)
{
    Open(3, true);
    CPageParent* parent = view->adaptors().pageParent();
    parent->SetDualViewScrollbarValues(0.2f, 0.5f, RectF(0, 0, 15, 300), 0);
    ASSERT_EQ(parent->Scrollers().size(), 1);
    QScrollBar* bar = parent->Scrollers()[0];

    factory->log.clear();
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_NEAR(parent->GetDualViewScrollbarValue(0), 0.5f + 0.2f * 0.75f, 1e-4);
    EXPECT_EQ(factory->log, (std::vector<std::string>{"#" + std::to_string(factory->made) + " visible 0,0,0,0"}));

    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_NEAR(parent->GetDualViewScrollbarValue(0), 0.6f, 1e-4);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    // The bar's own range stops it at the top.
    EXPECT_EQ(parent->GetDualViewScrollbarValue(0), 0.0f);
}

TEST_F(ViewGeometryTest, ChosenZoomGoesToTheViewStateAndTheDocumentsSettings)
{
    Open(1, false);
    struct Case
    {
        const char* item;
        int ratio;
    };
    const Case cases[] = {{"150%", 150}, {"Page Width", -1}, {"Entire Page", -2}, {"50%", 50}};
    for (const Case& c : cases) {
        std::unique_ptr<QMenu> menu(view->viewGeometry().CreateZoomMenu());
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == QString::fromLatin1(c.item))
                chosen = action;
        ASSERT_NE(chosen, nullptr) << c.item;
        factory->log.clear();
        chosen->trigger();
        EXPECT_EQ(State()->GetGlobalZoomRatio(), c.ratio);
        EXPECT_EQ(docSettings.m_nLastZoom, c.ratio);
        EXPECT_EQ(factory->log.front(), "#" + std::to_string(factory->made) + " zoom " + std::to_string(c.ratio));
    }
}

TEST_F(ViewGeometryTest, TheZoomMenuListsRatiosThenTheFittingModes)
{
    Open(1, false);
    view->viewGeometry().DoZoomButton();
    EXPECT_EQ(view->menus, (std::vector<std::string>{"Zoom"}));
    std::unique_ptr<QMenu> menu(view->viewGeometry().CreateZoomMenu());
    std::vector<std::string> items;
    for (QAction* action : menu->actions())
        items.push_back(action->isSeparator() ? "-" : action->text().toStdString() + "/" +
                                                          action->data().toString().toStdString());
    EXPECT_EQ(items, (std::vector<std::string>{"50%/50", "75%/75", "100%/100", "125%/125", "150%/150", "200%/200",
                                               "300%/300", "-", "Entire Page/", "Page Width/"}));
}

TEST_F(ViewGeometryTest, SideBySideOffersOnlyPageWidthChecked)
{
    Open(2, true);
    std::unique_ptr<QMenu> menu(view->viewGeometry().CreateZoomMenu());
    std::vector<std::string> offered;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isEnabled())
            continue;
        offered.push_back(action->text().toStdString() + (action->isChecked() ? " (checked)" : ""));
    }
    EXPECT_EQ(offered, (std::vector<std::string>{"Page Width (checked)"}));
    // The window's menus validate through the view in the same way.
    QAction item(QStringLiteral("Entire Page"));
    EXPECT_TRUE(view->commandStates().validateMenuItem("UpdateZoomEntirePage:", &item));
    EXPECT_FALSE(item.isEnabled());
    EXPECT_FALSE(view->commandStates().validateMenuItem("UpdateSomethingElse:", &item));
}

} // namespace
