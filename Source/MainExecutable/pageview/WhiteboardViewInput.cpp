// The page view's input: its mouse and pen events go to its input router
// (CViewInputRouter); keys, typed text, cursors and links are handled here,
// each becoming a call on the page object.
#include "pageview/WhiteboardView.h"

#include "foundation/Check.h"
#include "pageengine/IToolManager.h"
#include "pageview/LinkAnimation.h"
#include "pageview/PageParent.h"
#include "pageview/PlatformServicesForLibraries.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTabletEvent>
#include <QTimer>

#include <algorithm>

QWidget* gDraggingSourceWindow = nullptr;

namespace {

// Added to the double-click interval before a clicked link is followed.
constexpr int kHyperlinkExtraMilliseconds = 100;

} // namespace

void CWhiteboardView::InitializeInput()
{
    // Moves without a button reach the page (hover feedback, cursors).
    setMouseTracking(true);
    setTabletTracking(true);
}

void CWhiteboardView::makeFirstResponderForMouseEvents()
{
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    setMouseTracking(true);
}

void CWhiteboardView::mousePressEvent(QMouseEvent* event)
{
    m_input.Press(event, 1);
}

void CWhiteboardView::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_input.Press(event, 2);
}

void CWhiteboardView::mouseMoveEvent(QMouseEvent* event)
{
    m_input.Move(event);
}

void CWhiteboardView::mouseReleaseEvent(QMouseEvent* event)
{
    m_input.Release(event);
}

void CWhiteboardView::tabletEvent(QTabletEvent* event)
{
    m_input.Tablet(event);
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
    if (std::find(m_keysDown.begin(), m_keysDown.end(), event->key()) == m_keysDown.end())
        m_keysDown.push_back(event->key());
    if (m_pCurrentPage == nullptr)
        return;
    const QString text = event->text();
    const char16_t k = KeyCharacter(event->key(), text);
    const char16_t c = k;

    // With nothing selected typed text goes to the last click point; the
    // key is still dispatched below.
    if (m_pCurrentPage->SelectionCommands().GetSelectedAnnotationCount() == 0 && !text.isEmpty() && text.at(0).isPrint())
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
                IgnoreResult(m_pCurrentPage->OnInsertChar(m_input.lastClickedPoint(), kCharBackspace),
                             "the handler has acted; its answer changes nothing here");
            return;
        }
        break;
    default:
        break;
    }
    if (m_pCurrentPage != nullptr && c != 0)
        IgnoreResult(m_pCurrentPage->OnKeyDown(c, 0), "the handler has acted; its answer changes nothing here");
}

void CWhiteboardView::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
    // A held key repeats its key-down only.
    if (event->isAutoRepeat())
        return;
    // One press is one action: the release of a key whose press a
    // shortcut took (Ctrl+Right turned the page already) does nothing.
    const auto pressed = std::find(m_keysDown.begin(), m_keysDown.end(), event->key());
    if (pressed == m_keysDown.end())
        return;
    m_keysDown.erase(pressed);
    if (IsKeyUpIgnored(event->key()) || m_pCurrentPage == nullptr)
        return;
    const char16_t c = KeyCharacter(event->key(), event->text());
    if (c != 0)
        IgnoreResult(m_pCurrentPage->OnKeyUp(c, 0), "the handler has acted; its answer changes nothing here");
}

void CWhiteboardView::insertText(const QString& text)
{
    if (m_pCurrentPage == nullptr || text.isEmpty())
        return;
    IgnoreResult(m_pCurrentPage->OnInsertChar(m_input.lastClickedPoint(), text.at(0).unicode()),
                 "the handler has acted; its answer changes nothing here");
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
        IgnoreResult(m_pPageParent->ActivateHyperlink(link), "the handler has acted; its answer changes nothing here");
    }
    m_bCanLaunchHyperlink = false;
    m_hyperlink.Empty();
}
