// The page view's mouse, pen, key and cursor input: each event becomes a call
// on the page object with input stream 0, after the window's event-stream
// mediator had its say.
//
// Qt hands over mouse and tablet events apart. Tablet events are accepted (so
// Qt makes no second, synthesised mouse event for them) and go through the
// same handlers with their sub-pixel positions, marked as coming from a pen.
#include "pageview/WhiteboardView.h"

#include "drawing/KXGraphicsContext.h"
#include "pageengine/IToolManager.h"
#include "pageview/LinkAnimation.h"
#include "pageview/PageParent.h"
#include "pageview/PlatformServicesForLibraries.h"
#include "shell/EventClock.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTabletEvent>
#include <QTimer>

#include <cairo.h>

QWidget* gDraggingSourceWindow = nullptr;

namespace {

CPassThroughEventStreamMediation g_passThroughMediation;

// A little longer than the drag test's time, so that the first look at the
// clock already decides.
constexpr int kDragDetectTimerMilliseconds = static_cast<int>(kDragDetectMilliseconds) + 1;
// A later look when a timer came early.
constexpr int kDragDetectRetryMilliseconds = 10;
// Added to the double-click interval before a clicked link is followed.
constexpr int kHyperlinkExtraMilliseconds = 100;

eMouseEventType PressType(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return eMouseEventType::LeftDown;
    case Qt::RightButton:
        return eMouseEventType::RightDown;
    default:
        return eMouseEventType::OtherDown;
    }
}

eMouseEventType ReleaseType(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return eMouseEventType::LeftUp;
    case Qt::RightButton:
        return eMouseEventType::RightUp;
    default:
        return eMouseEventType::OtherUp;
    }
}

eMouseEventType MoveType(Qt::MouseButtons buttons)
{
    if (buttons.testFlag(Qt::LeftButton))
        return eMouseEventType::LeftDragged;
    if (buttons.testFlag(Qt::RightButton))
        return eMouseEventType::RightDragged;
    if (buttons != Qt::NoButton)
        return eMouseEventType::OtherDragged;
    return eMouseEventType::Moved;
}

bool IsPress(eMouseEventType type)
{
    return type == eMouseEventType::LeftDown || type == eMouseEventType::RightDown ||
           type == eMouseEventType::OtherDown;
}

bool IsRelease(eMouseEventType type)
{
    return type == eMouseEventType::LeftUp || type == eMouseEventType::RightUp || type == eMouseEventType::OtherUp;
}

tagMOUSEINPUT FromMouseEvent(const QMouseEvent* event, eMouseEventType type, int clickCount)
{
    tagMOUSEINPUT input;
    input.type = type;
    input.position = event->position();
    input.screen = event->globalPosition();
    input.modifiers = ModifiersFromQt(event->modifiers());
    input.clickCount = clickCount;
    input.timestamp = event->timestamp();
    return input;
}

struct CairoDeleter
{
    void operator()(cairo_t* context) const { cairo_destroy(context); }
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};

} // namespace

// A drawing context over the view's picture memory (as the page paints it),
// so that what a layer draws while the input runs lands where the next paint
// of the dirty area takes it from.
class CWhiteboardView::CInputContext
{
public:
    CInputContext(QImage& image, qreal ratio)
    {
        if (!image.isNull()) {
            m_surface.reset(cairo_image_surface_create_for_data(image.bits(), CAIRO_FORMAT_ARGB32, image.width(),
                                                                image.height(),
                                                                static_cast<int>(image.bytesPerLine())));
            cairo_surface_set_device_scale(m_surface.get(), ratio, ratio);
        } else {
            m_surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
        }
        m_cairo.reset(cairo_create(m_surface.get()));
        m_context = std::make_unique<KXGraphicsContext>(m_cairo.get());
    }
    ~CInputContext()
    {
        m_context.reset();
        m_cairo.reset();
        cairo_surface_flush(m_surface.get());
    }
    CInputContext(const CInputContext&) = delete;
    CInputContext& operator=(const CInputContext&) = delete;
    KXGraphicsContext& context() { return *m_context; }

private:
    std::unique_ptr<cairo_surface_t, CairoDeleter> m_surface;
    std::unique_ptr<cairo_t, CairoDeleter> m_cairo;
    std::unique_ptr<KXGraphicsContext> m_context;
};

std::unique_ptr<CWhiteboardView::CInputContext> CWhiteboardView::MakeInputContext()
{
    if (!PreparePaintImage())
        m_paintImage = QImage();
    return std::make_unique<CInputContext>(m_paintImage, devicePixelRatioF());
}

void CWhiteboardView::InitializeInput()
{
    m_pMediation = &g_passThroughMediation;
    m_clock = GetCurrentTimeInMilliseconds;
    // Moves without a button reach the page (hover feedback, cursors).
    setMouseTracking(true);
    setTabletTracking(true);
    m_pDragDetectTimer = new QTimer(this);
    m_pDragDetectTimer->setSingleShot(true);
    connect(m_pDragDetectTimer, &QTimer::timeout, this, &CWhiteboardView::dragDetectTimerFired);
}

void CWhiteboardView::setEventStreamMediation(IEventStreamMediation* mediation)
{
    m_pMediation = mediation != nullptr ? mediation : &g_passThroughMediation;
}

TOOL CWhiteboardView::CurrentTool()
{
    return m_services.tools != nullptr ? m_services.tools->GetCurrentTool() : TOOL_NONE;
}

DWORD CWhiteboardView::EventAge(const tagMOUSEINPUT& input)
{
    return EventAgeInMilliseconds(m_clock(), input.timestamp);
}

bool CWhiteboardView::Report(const tagMOUSEINPUT& input, eStreamObservation board, eStreamObservation mouse,
                             bool askMouse)
{
    if (input.boardOriginating) {
        m_pMediation->observe(board);
        return !m_pMediation->shouldSuppressLastEvent();
    }
    m_pMediation->observe(mouse);
    return !askMouse || !m_pMediation->shouldSuppressLastEvent();
}

void CWhiteboardView::makeFirstResponderForMouseEvents()
{
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    setMouseTracking(true);
}

// Qt's events become the handlers' input. While the drag test of a press is
// open, what follows the press waits for its answer, as it would have
// waited in the event queue.
void CWhiteboardView::HandleMouseInput(const tagMOUSEINPUT& input)
{
    if (m_dragDetector.IsPending()) {
        if (IsRelease(input.type)) {
            m_pDragDetectTimer->stop();
            FinishDragDetect(m_dragDetector.Release(input.screen, m_clock()));
        } else if (IsPress(input.type)) {
            // A second press can only come after a release; treat what is
            // open as a click.
            m_pDragDetectTimer->stop();
            m_dragDetector.Cancel();
            FinishDragDetect(eDragDetect::Click);
        } else {
            m_heldInput.push_back(input);
            return;
        }
    }
    if (IsPress(input.type)) {
        if (input.type == eMouseEventType::RightDown)
            rightMouseDown(input);
        else
            mouseDown(input);
    } else if (IsRelease(input.type)) {
        mouseUp(input);
    } else if (input.type == eMouseEventType::Moved) {
        mouseMoved(input);
    } else {
        mouseDragged(input);
    }
}

void CWhiteboardView::mousePressEvent(QMouseEvent* event)
{
    m_pressClickCount = 1;
    m_bButtonHeld = true;
    HandleMouseInput(FromMouseEvent(event, PressType(event->button()), 1));
    event->accept();
}

void CWhiteboardView::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    m_pressClickCount = 2;
    // Depending on the platform the double click follows the second press
    // or stands in for it; a press already handled only learns its count.
    if (m_bButtonHeld) {
        m_lastEvent.clickCount = 2;
        return;
    }
    m_bButtonHeld = true;
    HandleMouseInput(FromMouseEvent(event, PressType(event->button()), 2));
}

void CWhiteboardView::mouseMoveEvent(QMouseEvent* event)
{
    HandleMouseInput(FromMouseEvent(event, MoveType(event->buttons()), 0));
    event->accept();
}

void CWhiteboardView::mouseReleaseEvent(QMouseEvent* event)
{
    m_bButtonHeld = event->buttons() != Qt::NoButton;
    HandleMouseInput(FromMouseEvent(event, ReleaseType(event->button()), m_pressClickCount));
    event->accept();
}

void CWhiteboardView::tabletEvent(QTabletEvent* event)
{
    // Accepted in every case, so that no mouse event follows for it.
    event->accept();
    tagMOUSEINPUT input;
    switch (event->type()) {
    case QEvent::TabletPress:
        input.type = eMouseEventType::LeftDown;
        break;
    case QEvent::TabletRelease:
        input.type = eMouseEventType::LeftUp;
        break;
    case QEvent::TabletMove:
        input.type = event->buttons() != Qt::NoButton ? eMouseEventType::LeftDragged : eMouseEventType::Moved;
        break;
    default:
        return;
    }
    input.position = event->position();
    input.screen = event->globalPosition();
    input.modifiers = ModifiersFromQt(event->modifiers());
    input.clickCount = 1;
    input.timestamp = event->timestamp();
    input.boardOriginating = rect().contains(input.position.toPoint());
    if (input.boardOriginating) {
        // The mediator may keep the pen's event from reaching any view.
        m_pMediation->observe(eStreamObservation::HitTest);
        if (m_pMediation->shouldSuppressLastEvent())
            return;
    }
    if (input.type == eMouseEventType::LeftDown)
        m_pressClickCount = 1;
    HandleMouseInput(input);
}

void CWhiteboardView::rightMouseDown(const tagMOUSEINPUT& input)
{
    if (m_pWindow != nullptr && m_pWindow->hasAttachedSheet())
        return;
    mouseDown(input);
}

void CWhiteboardView::mouseDown(const tagMOUSEINPUT& input)
{
    if (m_pLinkAnimation != nullptr && m_pLinkAnimation->IsAnimating()) {
        StopAnimateLink();
        setNeedsDisplay();
    }
    if (!Report(input, eStreamObservation::SDKMouseDown, eStreamObservation::MouseDown, false))
        return;
    const CPoint p = MakeCPointForPage(input.position);
    makeFirstResponderForMouseEvents();
    if (m_services.tools != nullptr)
        m_services.tools->PutActiveInputStream(0);
    m_lastEvent = input;

    UINT flags = 0;
    if (input.modifiers.shift)
        flags |= kKeyStateShift;
    if (input.modifiers.command)
        flags |= kKeyStateCommand;

    bool rightPress = input.type == eMouseEventType::RightDown;
    if (input.type == eMouseEventType::LeftDown && input.modifiers.control && !input.modifiers.command &&
        !input.modifiers.shift)
        rightPress = true;
    if (m_pCurrentPage == nullptr)
        return;
    if (rightPress) {
        m_pCurrentPage->OnRButtonDown(flags & ~kKeyStateLeftButton, p);
        return;
    }
    if (input.type != eMouseEventType::LeftDown)
        return;

    m_ptLastClicked = p;
    flags |= kKeyStateLeftButton;
    if (CurrentTool() == TOOL_SELECT && m_pCurrentPage->WantDragStart(p)) {
        // The answer comes with the release or the timer.
        m_pendingFlags = flags;
        m_pendingPoint = p;
        m_heldInput.clear();
        m_dragDetector.Start(input.screen, m_clock());
        m_pDragDetectTimer->start(kDragDetectTimerMilliseconds);
        return;
    }
    if (m_services.tools != nullptr && m_services.tools->GetActiveInputStream() != 0)
        return;
    const auto ctx = MakeInputContext();
    CURSORACTION action{};
    (void)m_pCurrentPage->OnLButtonDown(0, ctx->context(), flags, p, action);
}

void CWhiteboardView::dragDetectTimerFired()
{
    if (!m_dragDetector.IsPending())
        return;
    const eDragDetect decision = m_dragDetector.Poll(m_clock());
    if (decision == eDragDetect::Undecided) {
        m_pDragDetectTimer->start(kDragDetectRetryMilliseconds);
        return;
    }
    FinishDragDetect(decision);
}

void CWhiteboardView::FinishDragDetect(eDragDetect decision)
{
    std::vector<tagMOUSEINPUT> held;
    held.swap(m_heldInput);
    if (m_pCurrentPage != nullptr) {
        const auto ctx = MakeInputContext();
        if (decision == eDragDetect::Drag) {
            gDraggingSourceWindow = window();
            (void)m_pCurrentPage->OnLButtonDragStart(0, ctx->context(), m_pendingFlags, m_pendingPoint);
        } else if (m_services.tools == nullptr || m_services.tools->GetActiveInputStream() == 0) {
            CURSORACTION action{};
            (void)m_pCurrentPage->OnLButtonDown(0, ctx->context(), m_pendingFlags, m_pendingPoint, action);
        }
    }
    for (const tagMOUSEINPUT& input : held) {
        if (input.type == eMouseEventType::Moved)
            mouseMoved(input);
        else
            mouseDragged(input);
    }
}

void CWhiteboardView::mouseMoved(const tagMOUSEINPUT& input)
{
    if (!Report(input, eStreamObservation::SDKMouseMoved, eStreamObservation::MouseMoved, true))
        return;
    if (m_pCurrentPage == nullptr)
        return;
    const CPoint p = MakeCPointForPage(input.position);
    const DWORD age = EventAge(input);
    {
        const auto ctx = MakeInputContext();
        (void)m_pCurrentPage->OnMouseMove(0, ctx->context(), 0, p, age);
    }
    if (m_pCurrentPage != nullptr && QRectF(rect()).contains(input.position))
        (void)m_pCurrentPage->SetCursor(p);
}

void CWhiteboardView::mouseDragged(const tagMOUSEINPUT& input)
{
    if (!Report(input, eStreamObservation::SDKMouseDrag, eStreamObservation::MouseDrag, false))
        return;
    QPointF q = input.position;
    if (CurrentTool() != TOOL_SELECT && input.type == eMouseEventType::LeftDragged)
        constrainPointInWhiteboardView(&q, true);
    const CPoint p = MakeCPointForPage(q);
    UINT flags = input.modifiers.shift ? kKeyStateShift : 0;
    if (m_services.tools != nullptr)
        m_services.tools->PutActiveInputStream(0);
    if (m_pCurrentPage == nullptr)
        return;
    const DWORD age = EventAge(input);
    if (input.type == eMouseEventType::LeftDragged)
        flags |= kKeyStateLeftButton;
    {
        const auto ctx = MakeInputContext();
        (void)m_pCurrentPage->OnMouseMove(0, ctx->context(), flags, p, age);
    }
    if (m_pCurrentPage != nullptr && QRectF(rect()).contains(q))
        (void)m_pCurrentPage->SetCursor(p);
}

void CWhiteboardView::mouseUp(const tagMOUSEINPUT& input)
{
    if (!Report(input, eStreamObservation::SDKMouseUp, eStreamObservation::MouseUp, false))
        return;
    // A cursor a layer pushed for the press goes with the release.
    if (auto* services = dynamic_cast<CPlatformServicesForLibraries*>(m_services.platform))
        services->PopCursor();
    const CPoint p = MakeCPointForPage(input.position);
    UINT flags = input.modifiers.shift ? kKeyStateShift : 0;
    if (m_services.tools != nullptr)
        m_services.tools->PutActiveInputStream(0);
    if (input.type == eMouseEventType::LeftUp && m_pCurrentPage != nullptr) {
        flags |= kKeyStateLeftButton;
        bool buttonUp = true;
        if (input.clickCount == 2) {
            m_bCanLaunchHyperlink = false;
            // S_OK: a layer took the double click, and no button-up follows.
            buttonUp = m_pCurrentPage->OnDoubleClick(p) != S_OK;
        }
        if (buttonUp && m_pCurrentPage != nullptr) {
            const auto ctx = MakeInputContext();
            (void)m_pCurrentPage->OnLButtonUp(0, ctx->context(), flags, p);
        }
    }
    if (m_pWindow != nullptr)
        m_pWindow->UpdateToolbar();
    updateScreenShadeButtonState();
}

void CWhiteboardView::removeDraggedAnnotationsFromCurrentPage()
{
    if (m_pCurrentPage != nullptr)
        m_pCurrentPage->RemoveDraggedAnnotationsFromCurrentPage();
}

// Keys.

void CWhiteboardView::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    if (m_pCurrentPage == nullptr)
        return;
    const QString text = event->text();
    const char16_t k = KeyCharacter(event->key(), text);
    const char16_t c = k;

    // With nothing selected typed text goes to the last click point; the
    // key is still dispatched below.
    if (m_pCurrentPage->GetSelectedAnnotationCount() == 0 && !text.isEmpty() && text.at(0).isPrint())
        insertText(text);
    if (m_pCurrentPage == nullptr)
        return;

    IDocumentUIState* state = UIState();
    switch (k) {
    case kCharPageDown:
        if (state != nullptr)
            state->ViewNextPage();
        return;
    case kCharPageUp:
        if (state != nullptr)
            state->ViewPreviousPage();
        return;
    case kCharHome:
        if (state != nullptr)
            state->ViewFirstPage();
        return;
    case kCharEnd:
        if (state != nullptr)
            state->ViewLastPage();
        return;
    case kCharForwardDelete:
    case kCharBackspace:
    case kCharDelete:
        if (DoDelete(k) != S_OK) {
            // Nothing to delete: Delete steps back as a backspace would.
            if (k == kCharDelete && m_pCurrentPage != nullptr)
                (void)m_pCurrentPage->OnInsertChar(m_ptLastClicked, kCharBackspace);
            return;
        }
        break;
    default:
        break;
    }
    if (m_pCurrentPage != nullptr && c != 0)
        (void)m_pCurrentPage->OnKeyDown(c, 0);
}

void CWhiteboardView::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
    // A held key repeats its key-down only. With Ctrl (the command key)
    // held the press was a menu's key or a key equivalent: its release
    // must not act again (an arrow's key-up turns the page).
    if (event->isAutoRepeat() || IsKeyUpIgnored(event->key()) || event->modifiers().testFlag(Qt::ControlModifier) ||
        m_pCurrentPage == nullptr)
        return;
    const char16_t c = KeyCharacter(event->key(), event->text());
    if (c != 0)
        (void)m_pCurrentPage->OnKeyUp(c, 0);
}

void CWhiteboardView::insertText(const QString& text)
{
    if (m_pCurrentPage == nullptr || text.isEmpty())
        return;
    (void)m_pCurrentPage->OnInsertChar(m_ptLastClicked, text.at(0).unicode());
}

// Cursors and tools.

void CWhiteboardView::setCursorForTool(TOOL tool)
{
    auto* services = dynamic_cast<CPlatformServicesForLibraries*>(m_services.platform);
    m_toolCursor = services != nullptr ? services->GetToolForCursor(tool) : QCursor(Qt::ArrowCursor);
    setCursor(m_toolCursor);
}

void CWhiteboardView::setCursorObject(const QCursor* cursor)
{
    m_toolCursor = cursor != nullptr ? *cursor : QCursor(Qt::ArrowCursor);
    setCursor(m_toolCursor);
}

void CWhiteboardView::OnCurrentToolChange(TOOL tool, int stream)
{
    if (m_pCurrentPage != nullptr)
        m_pCurrentPage->OnCurrentToolChanged(tool, stream);
    removePopupWindow();
    if (m_pWindow != nullptr)
        m_pWindow->UpdateToolbar();
    setCursorForTool(tool);
    if (m_pWindow != nullptr)
        m_pWindow->doUpdateFullScreenRemoteToolbar();
}

// Links clicked once are followed only when no second click came within the
// double-click time.

void CWhiteboardView::activateHyperlinkOnTimer(const CAtlString& link)
{
    m_hyperlink = link;
    m_bCanLaunchHyperlink = true;
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval() + kHyperlinkExtraMilliseconds;
    QTimer::singleShot(interval, this, &CWhiteboardView::scheduledHyperlinkTimer);
}

void CWhiteboardView::scheduledHyperlinkTimer()
{
    if (m_bCanLaunchHyperlink && m_pPageParent != nullptr) {
        CAtlString link = m_hyperlink;
        (void)m_pPageParent->ActivateHyperlink(link);
    }
    m_bCanLaunchHyperlink = false;
    m_hyperlink.Empty();
}
