/*
 * Works out where the page lies in the view and keeps the page object told of the view's size,
 * visible part and scrolling. Each conversion builds a fresh CViewGeometry from the current page
 * and view state. Resizes are guarded by flags shared across every view, and the side-by-side
 * scroll bars are stepped here in place of Qt's own step. A chosen zoom goes to the view state
 * and, when one is set, to the document's settings.
 */
#include "pageview/ViewPageGeometry.h"

#include "drawing/MathUtilities.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "pageengine/IRichEditWrapper.h"
#include "pageview/PageArea.h"
#include "pageview/PageParent.h"
#include "pageview/RichEditSession.h"
#include "pageview/ScrollerValues.h"
#include "pageview/ViewCommands.h"
#include "pageview/WhiteboardView.h"
#include "shell/Localization.h"
#include "shell/Settings.h"

#include <QAbstractSlider>
#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QScrollBar>

#include <memory>

namespace {

// Re-entry guards shared by every view: a resize that the page object's
// own reaction causes must not start another.
bool s_bResizingForPageWidth = false;
bool s_bInViewWindowResize = false;

// The two fitted zooms, passed to the view state as these negative ratios beside the menu's
// numeric ones.
constexpr tagZOOMRATIO kGeometryZoomPageWidth = -1;
constexpr tagZOOMRATIO kGeometryZoomEntirePage = -2;
// The width in page units that getDrawingRect converts to view points to learn how wide the page
// is drawn at the present zoom.
constexpr float kPageUnitsWide = 800.0f;

// Paging and single steps map to their own steps; every other slider action, such as a knob drag,
// counts as a knob move.
eDualScrollStep StepOfSliderAction(int action)
{
    switch (action) {
    case QAbstractSlider::SliderPageStepAdd:
        return eDualScrollStep::PageForward;
    case QAbstractSlider::SliderPageStepSub:
        return eDualScrollStep::PageBack;
    case QAbstractSlider::SliderSingleStepAdd:
        return eDualScrollStep::LineForward;
    case QAbstractSlider::SliderSingleStepSub:
        return eDualScrollStep::LineBack;
    default:
        return eDualScrollStep::Knob;
    }
}

} // namespace

CViewPageGeometry::CViewPageGeometry(CWhiteboardView& view)
    : CViewPart(view), m_cursorMover([](QPoint screen) { QCursor::setPos(screen); })
{}

CViewGeometry CViewPageGeometry::pageGeometry()
{
    // Built anew on each call, so it reflects the zoom and visible part as they are now; a copy
    // kept across a zoom or a scroll goes stale.
    return CViewGeometry::Of(m_view.currentPage(), m_view.UIState());
}

QRectF CViewPageGeometry::getDrawingRect()
{
    const QRectF visible(m_view.rect());
    const CViewGeometry geometry = pageGeometry();
    // x0 is where the page's left edge falls in the view, and w0 is how many view points the
    // page's width takes, both from the present geometry.
    const float x0 = static_cast<float>(geometry.ConvertDocumentCoordinatesToDevicePt(0.0f, 0.0f).x);
    const float w0 = static_cast<float>(geometry.ConvertDocumentCoordinatesToDeviceSize(kPageUnitsWide, 0.0f).cx);
    const tagVIEWAREA area =
        CPageArea::DrawingArea(tagVIEWAREA{visible.x(), visible.y(), visible.width(), visible.height()}, x0, w0);
    return QRectF(area.x, area.y, area.width, area.height);
}

void CViewPageGeometry::constrainPointInWhiteboardView(QPointF* point, bool adjust)
{
    if (point == nullptr)
        return;
    tagVIEWAREA area = CPageArea::DualConstraintArea();
    // In side-by-side mode the fixed dual area applies; otherwise the point is kept to the part of
    // the view the page covers.
    if (!m_view.isInDualPageMode()) {
        const QRectF r = getDrawingRect();
        area = tagVIEWAREA{r.x(), r.y(), r.width(), r.height()};
    }
    double x = point->x();
    double y = point->y();
    const tagVIEWSHIFT shift = CPageArea::Constrain(x, y, area);
    if (!shift.outside)
        return;
    point->setX(x);
    point->setY(y);
    if (!adjust)
        return;
    // Screen y grows downwards here as view y does, so both corrections
    // are added.
    const QPoint at = QCursor::pos();
    // A shift of (-12, 5), for example, moves a cursor at screen (300, 200) to (288, 205).
    m_cursorMover(
        QPoint(at.x() + ClampToInt(static_cast<float>(shift.dx)), at.y() + ClampToInt(static_cast<float>(shift.dy))));
}

void CViewPageGeometry::OnResize()
{
    // The scroll view keeps the view exactly as large as the visible area.
    IDocumentUIState* state = m_view.UIState();
    // Does nothing while a page-width resize is already running, or when there is no page or no
    // view state.
    if (s_bResizingForPageWidth || m_view.currentPage() == nullptr || state == nullptr)
        return;
    const bool pageWidth = state->GetGlobalZoomRatio() == kGeometryZoomPageWidth;
    // The guard is set only at page-width zoom: a resize that the page object's reaction brings
    // about while it is set returns at once.
    if (pageWidth)
        s_bResizingForPageWidth = true;
    m_view.currentPage()->OnViewWindowResize(m_view.width(), m_view.height());
    // The current page is read again, so a page that is gone after the resize call is not touched.
    if (IWhiteboardPage3* page = m_view.currentPage())
        page->RecalculateScrollBarsAndZoom(true);
    s_bResizingForPageWidth = false;
}

void CViewPageGeometry::ViewWindowResize()
{
    if (!s_bInViewWindowResize && m_view.currentPage() != nullptr) {
        // The guard is static, so a call from any view while this one runs returns without telling
        // its page.
        s_bInViewWindowResize = true;
        m_view.currentPage()->OnViewWindowResize(m_view.width(), m_view.height());
        s_bInViewWindowResize = false;
    }
    // Cursor areas are not kept by the view: the cursor is set at every
    // mouse move, so there is nothing to invalidate.
}

void CViewPageGeometry::OnPageSizeChanged()
{
    IWhiteboardPage3* page = m_view.currentPage();
    if (page == nullptr)
        return;
    // The frame is in the parent's coordinates: a frame at (10, 20) sized 300 by 400 redraws
    // CRect(10, 20, 310, 420).
    const QRect frame = m_view.geometry();
    page->OnViewWindowResize(frame.width(), frame.height());
    RedrawPage(CRect(frame.x(), frame.y(), frame.x() + frame.width(), frame.y() + frame.height()));
}

void CViewPageGeometry::RedrawPage(CRect rect)
{
    if (IWhiteboardPage3* page = m_view.currentPage())
        page->OnNotifyThatDocumentChanged(&rect);
}

void CViewPageGeometry::SetVisibleRect(const QRectF& r)
{
    IDocumentUIState* state = m_view.UIState();
    if (state == nullptr)
        return;
    const float x = static_cast<float>(r.x());
    const float y = static_cast<float>(r.y());
    // Left, top, right and bottom: a rect at (100, 50) sized 640 by 480 becomes CRect(100, 50,
    // 740, 530).
    state->SetVisiblePartOfDocument(CRect(ClampToInt(x), ClampToInt(y), ClampToInt(x + static_cast<float>(r.width())),
                                          ClampToInt(y + static_cast<float>(r.height()))));
}

void CViewPageGeometry::OnVisiblePartOfDocumentChanged(CRect visible)
{
    if (IWhiteboardPage3* page = m_view.currentPage())
        page->OnVisiblePartOfDocumentChanged(visible);
    if (IWhiteboardViewWindow* window = m_view.documentWindow())
        window->OnVisiblePartOfDocumentChanged();
    // An open text editor follows its text.
    if (CPageParent* parent = m_view.adaptors().pageParent()) {
        if (CRichEditWrapper* session = parent->editingSession()) {
            // The editor's document position is converted with the geometry of this moment, after
            // the page object has taken the new visible part.
            const CPoint at = pageGeometry().convertFromDocumentToWindowCoordinates(session->GetPositionInDocument());
            session->MoveRichEditCtrl(at.x, at.y);
        }
    }
}

void CViewPageGeometry::scrollbarsUpdated(int index, int action)
{
    CPageParent* parent = m_view.adaptors().pageParent();
    if (parent == nullptr)
        return;
    const QList<QScrollBar*>& bars = parent->Scrollers();
    // An index with no scroll bar, whether negative or past the end, is ignored.
    if (index < 0 || index >= bars.size())
        return;
    QScrollBar& bar = *bars[index];
    const eDualScrollStep step = StepOfSliderAction(action);
    // The value before the action; a drag of the knob brings its own.
    const float value =
        ScrollerValues::FloatValueOfPosition(step == eDualScrollStep::Knob ? bar.sliderPosition() : bar.value());
    // CPageArea works out the amount from the kind of step and the knob's proportion of the bar.
    const float amount = CPageArea::DualScrollAmount(step, ScrollerValues::KnobProportion(bar));
    // Qt applies the position after this signal; setting it here replaces
    // the bar's own step. The bar's range keeps the value within 0 to 1.
    bar.setSliderPosition(ScrollerValues::PositionOfFloatValue(value + amount));
    if (IWhiteboardPage3* page = m_view.currentPage())
        page->OnVisiblePartOfDocumentChanged(CRect(0, 0, 0, 0));
}

// ------------------------------------------------------------ zoom

QMenu* CViewPageGeometry::CreateZoomMenu()
{
    // The menu has no parent, so whoever calls this owns it and must delete it.
    auto* menu = new QMenu(GetTranslatedNSString("Zoom"));
    for (const tagZOOM_ITEM& item : kZoomItems) {
        QAction* action = menu->addAction(GetTranslatedNSString(item.title));
        // This name marks the ratio items, which validate picks out from the menu's actions to
        // update one by one.
        action->setObjectName(QStringLiteral("actionZoom:"));
        action->setData(item.ratio);
        const int ratio = item.ratio;
        // The ratio is captured by value, and the connection is tied to the view, so it ends when
        // the view does.
        QObject::connect(action, &QAction::triggered, &m_view, [this, ratio]() { DoSetZoomRatio(ratio); });
    }
    menu->addSeparator();
    QAction* entire = menu->addAction(GetTranslatedNSString("Entire Page"));
    entire->setObjectName(QStringLiteral("actionZoomEntirePage:"));
    QObject::connect(entire, &QAction::triggered, &m_view, [this]() { DoSetZoomRatio(kGeometryZoomEntirePage); });
    QAction* width = menu->addAction(GetTranslatedNSString("Page Width"));
    width->setObjectName(QStringLiteral("actionZoomPageWidth:"));
    QObject::connect(width, &QAction::triggered, &m_view, [this]() { DoSetZoomRatio(kGeometryZoomPageWidth); });

    // The items are validated whenever the menu opens.
    auto validate = [this, menu, entire, width]() {
        for (QAction* action : menu->actions()) {
            if (action->objectName() == QLatin1String("actionZoom:"))
                m_view.commandStates().UpdateZoom(action);
        }
        m_view.commandStates().UpdateZoomEntirePage(entire);
        m_view.commandStates().UpdateZoomPageWidth(width);
    };
    QObject::connect(menu, &QMenu::aboutToShow, &m_view, validate);
    // Also run once now, so the actions carry their states before the first aboutToShow.
    validate();
    return menu;
}

void CViewPageGeometry::DoZoomButton()
{
    // The menu is deleted when this method returns, so popUpMenu has to be finished with it by
    // then.
    std::unique_ptr<QMenu> menu(CreateZoomMenu());
    m_view.formatting().removePopupWindow();
    m_view.popUpMenu(*menu);
}

void CViewPageGeometry::DoSetZoomRatio(int ratio)
{
    if (IDocumentUIState* state = m_view.UIState())
        state->SetGlobalZoomRatio(ratio);
    // The document writes its own record to the preferences when it closes.
    if (m_pDocSettings != nullptr)
        m_pDocSettings->m_nLastZoom = ratio;
}
