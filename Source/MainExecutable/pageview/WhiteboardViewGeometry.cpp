// The page view's geometry: conversions between view points and page units,
// the page's area in the view, the view's size and visible part as the page
// object sees them, the side-by-side scroll bars and the zoom commands.
// Scrolling and zooming are virtual: the view is always as large as the
// visible area and the page object draws the page through that window.
#include "pageview/WhiteboardView.h"

#include "drawing/MathUtilities.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "pageengine/CommandEnabler.h"
#include "pageengine/IRichEditWrapper.h"
#include "pageview/PageParent.h"
#include "pageview/RichEditSession.h"
#include "pageview/ScrollerValues.h"
#include "pageview/ViewCommands.h"
#include "shell/Localization.h"
#include "shell/Settings.h"

#include <QAbstractSlider>
#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QResizeEvent>
#include <QScrollBar>

namespace {

// Re-entry guards shared by every view: a resize that the page object's
// own reaction causes must not start another.
bool s_bResizingForPageWidth = false;
bool s_bInViewWindowResize = false;

constexpr tagZOOMRATIO kZoomPageWidth = -1;
constexpr tagZOOMRATIO kZoomEntirePage = -2;
constexpr float kPageUnitsWide = 800.0f;
// In side-by-side mode only points this far off are pulled back.
constexpr float kDualConstraintOrigin = -10000.0f;
constexpr float kDualConstraintSide = 20000.0f;
// Side-by-side scroll bars: a page step is three quarters of the knob, a
// line step a twentieth of the track.
constexpr float kDualPageShare = 0.75f;
constexpr float kDualLineStep = 0.05f;

struct ZoomItem
{
    const char* title;
    int ratio;
    ZRK_COMMAND command;
};

constexpr ZoomItem kZoomItems[] = {
    {"50%", 50, ZRK_CMD_ZOOM_50},    {"75%", 75, ZRK_CMD_ZOOM_75},    {"100%", 100, ZRK_CMD_ZOOM_100},
    {"125%", 125, ZRK_CMD_ZOOM_125}, {"150%", 150, ZRK_CMD_ZOOM_150}, {"200%", 200, ZRK_CMD_ZOOM_200},
    {"300%", 300, ZRK_CMD_ZOOM_300},
};

} // namespace

// ------------------------------------------------------------ conversions

CViewGeometry CWhiteboardView::pageGeometry()
{
    return CViewGeometry::Of(m_pCurrentPage, UIState());
}

QRectF CWhiteboardView::getDrawingRect()
{
    const QRectF visible(rect());
    const float x0 = static_cast<float>(pageGeometry().ConvertDocumentCoordinatesToDevicePt(0.0f, 0.0f).x);
    const float w0 = static_cast<float>(pageGeometry().ConvertDocumentCoordinatesToDeviceSize(kPageUnitsWide, 0.0f).cx);
    const qreal x = x0 > visible.x() ? x0 : visible.x();
    const qreal width = w0 < visible.width() ? w0 : visible.width();
    return QRectF(x, visible.y(), width, visible.height());
}

void CWhiteboardView::constrainPointInWhiteboardView(QPointF* point, bool adjust)
{
    if (point == nullptr)
        return;
    const QRectF r = m_allowDualPageMode
                         ? QRectF(kDualConstraintOrigin, kDualConstraintOrigin, kDualConstraintSide, kDualConstraintSide)
                         : getDrawingRect();
    // Left and top edges are inside, right and bottom ones outside.
    const bool inside = point->x() >= r.x() && point->x() < r.x() + r.width() && point->y() >= r.y() &&
                        point->y() < r.y() + r.height();
    if (inside)
        return;
    qreal dx = 0.0;
    if (point->x() < r.x()) {
        dx = r.x() - point->x();
        point->setX(r.x());
    } else if (point->x() > r.x() + r.width()) {
        dx = (r.x() + r.width()) - point->x();
        point->setX(r.x() + r.width());
    }
    qreal dy = 0.0;
    if (point->y() < r.y()) {
        dy = r.y() - point->y();
        point->setY(r.y());
    } else if (point->y() > r.y() + r.height()) {
        dy = (r.y() + r.height()) - point->y();
        point->setY(r.y() + r.height());
    }
    if (!adjust)
        return;
    // Screen y grows downwards here as view y does, so both corrections
    // are added.
    const QPoint at = QCursor::pos();
    repositionCursor(QPoint(at.x() + ClampToInt(static_cast<float>(dx)), at.y() + ClampToInt(static_cast<float>(dy))));
}

void CWhiteboardView::repositionCursor(QPoint screen)
{
    QCursor::setPos(screen);
}

// ------------------------------------------------------------ size and visible part

void CWhiteboardView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The scroll view keeps the view exactly as large as the visible area.
    IDocumentUIState* state = UIState();
    if (s_bResizingForPageWidth || m_pCurrentPage == nullptr || state == nullptr)
        return;
    const bool pageWidth = state->GetGlobalZoomRatio() == kZoomPageWidth;
    if (pageWidth)
        s_bResizingForPageWidth = true;
    m_pCurrentPage->OnViewWindowResize(width(), height());
    if (m_pCurrentPage != nullptr)
        m_pCurrentPage->RecalculateScrollBarsAndZoom(true);
    s_bResizingForPageWidth = false;
}

void CWhiteboardView::ViewWindowResize()
{
    if (!s_bInViewWindowResize && m_pCurrentPage != nullptr) {
        s_bInViewWindowResize = true;
        m_pCurrentPage->OnViewWindowResize(width(), height());
        s_bInViewWindowResize = false;
    }
    // Cursor areas are not kept by the view: the cursor is set at every
    // mouse move, so there is nothing to invalidate.
}

void CWhiteboardView::OnPageSizeChanged()
{
    if (m_pCurrentPage == nullptr)
        return;
    const QRect frame = geometry();
    m_pCurrentPage->OnViewWindowResize(frame.width(), frame.height());
    RedrawPage(CRect(frame.x(), frame.y(), frame.x() + frame.width(), frame.y() + frame.height()));
}

void CWhiteboardView::RedrawPage(CRect rect)
{
    if (m_pCurrentPage != nullptr)
        m_pCurrentPage->OnNotifyThatDocumentChanged(&rect);
}

void CWhiteboardView::SetVisibleRect(const QRectF& r)
{
    IDocumentUIState* state = UIState();
    if (state == nullptr)
        return;
    const float x = static_cast<float>(r.x());
    const float y = static_cast<float>(r.y());
    state->SetVisiblePartOfDocument(CRect(ClampToInt(x), ClampToInt(y), ClampToInt(x + static_cast<float>(r.width())),
                                          ClampToInt(y + static_cast<float>(r.height()))));
}

void CWhiteboardView::OnVisiblePartOfDocumentChanged(CRect visible)
{
    if (m_pCurrentPage != nullptr)
        m_pCurrentPage->OnVisiblePartOfDocumentChanged(visible);
    if (m_pWindow != nullptr)
        m_pWindow->OnVisiblePartOfDocumentChanged();
    // An open text editor follows its text.
    if (m_pPageParent != nullptr) {
        if (CRichEditWrapper* session = m_pPageParent->editingSession()) {
            const CPoint at = pageGeometry().convertFromDocumentToWindowCoordinates(session->GetPositionInDocument());
            session->MoveRichEditCtrl(at.x, at.y);
        }
    }
}

// ------------------------------------------------------------ side-by-side scroll bars

void CWhiteboardView::scrollbarsUpdated(int index, int action)
{
    if (m_pPageParent == nullptr)
        return;
    const QList<QScrollBar*>& bars = m_pPageParent->Scrollers();
    if (index < 0 || index >= bars.size())
        return;
    QScrollBar& bar = *bars[index];
    const float page = ScrollerValues::KnobProportion(bar) * kDualPageShare;
    // The value before the action; a drag of the knob brings its own.
    float value = ScrollerValues::FloatValueOfPosition(bar.value());
    float amount = 0.0f;
    switch (action) {
    case QAbstractSlider::SliderPageStepAdd:
        amount = page;
        break;
    case QAbstractSlider::SliderPageStepSub:
        amount = -page;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        amount = kDualLineStep;
        break;
    case QAbstractSlider::SliderSingleStepSub:
        amount = -kDualLineStep;
        break;
    default:
        value = ScrollerValues::FloatValueOfPosition(bar.sliderPosition());
        break;
    }
    // Qt applies the position after this signal; setting it here replaces
    // the bar's own step. The bar's range keeps the value within 0 to 1.
    bar.setSliderPosition(ScrollerValues::PositionOfFloatValue(value + amount));
    if (m_pCurrentPage != nullptr)
        m_pCurrentPage->OnVisiblePartOfDocumentChanged(CRect(0, 0, 0, 0));
}

// ------------------------------------------------------------ zoom

QMenu* CWhiteboardView::CreateZoomMenu()
{
    auto* menu = new QMenu(GetTranslatedNSString("Zoom"));
    for (const ZoomItem& item : kZoomItems) {
        QAction* action = menu->addAction(GetTranslatedNSString(item.title));
        action->setObjectName(QStringLiteral("actionZoom:"));
        action->setData(item.ratio);
        const int ratio = item.ratio;
        connect(action, &QAction::triggered, this, [this, ratio]() { DoSetZoomRatio(ratio); });
    }
    menu->addSeparator();
    QAction* entire = menu->addAction(GetTranslatedNSString("Entire Page"));
    entire->setObjectName(QStringLiteral("actionZoomEntirePage:"));
    connect(entire, &QAction::triggered, this, [this]() { DoSetZoomRatio(kZoomEntirePage); });
    QAction* width = menu->addAction(GetTranslatedNSString("Page Width"));
    width->setObjectName(QStringLiteral("actionZoomPageWidth:"));
    connect(width, &QAction::triggered, this, [this]() { DoSetZoomRatio(kZoomPageWidth); });

    // The items are validated whenever the menu opens.
    auto validate = [this, menu, entire, width]() {
        for (QAction* action : menu->actions()) {
            if (action->objectName() == QLatin1String("actionZoom:"))
                UpdateZoom(action);
        }
        UpdateZoomEntirePage(entire);
        UpdateZoomPageWidth(width);
    };
    connect(menu, &QMenu::aboutToShow, this, validate);
    validate();
    return menu;
}

void CWhiteboardView::DoZoomButton()
{
    std::unique_ptr<QMenu> menu(CreateZoomMenu());
    removePopupWindow();
    popUpMenu(*menu);
}

void CWhiteboardView::popUpMenu(QMenu& menu)
{
    menu.exec(QCursor::pos());
}

void CWhiteboardView::DoSetZoomRatio(int ratio)
{
    if (IDocumentUIState* state = UIState())
        state->SetGlobalZoomRatio(ratio);
    // The document writes its own record to the preferences when it closes.
    if (m_pDocSettings != nullptr)
        m_pDocSettings->m_nLastZoom = ratio;
}

void CWhiteboardView::EnableCmdUI(QAction* item, int command)
{
    ::EnableCmdUI(m_pCommandEnabler, static_cast<ZRK_COMMAND>(command), item);
}

void CWhiteboardView::UpdateZoom(QAction* item)
{
    if (item == nullptr)
        return;
    bool known = false;
    const int tag = item->data().toInt(&known);
    for (const ZoomItem& zoom : kZoomItems) {
        if (known && zoom.ratio == tag) {
            EnableCmdUI(item, zoom.command);
            break;
        }
    }
    if (m_allowDualPageMode) {
        item->setEnabled(false);
        item->setChecked(false);
    }
}

void CWhiteboardView::UpdateZoomEntirePage(QAction* item)
{
    if (item == nullptr)
        return;
    EnableCmdUI(item, ZRK_CMD_ZOOM_ENTIRE_PAGE);
    if (m_allowDualPageMode) {
        item->setEnabled(false);
        item->setChecked(false);
    }
}

void CWhiteboardView::UpdateZoomPageWidth(QAction* item)
{
    if (item == nullptr)
        return;
    EnableCmdUI(item, ZRK_CMD_ZOOM_PAGE_WIDTH);
    if (m_allowDualPageMode) {
        item->setCheckable(true);
        item->setChecked(true);
    }
}
