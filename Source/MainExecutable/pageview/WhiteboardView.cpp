/*
 * The widget that shows one open document's current page, handing each Qt event to the part that
 * handles it. The constructor copies the services and builds every part with a reference to the
 * view. The document, window and scroll view must be set before awakeFromNib; it registers the
 * view state's observers, resets that state and builds the pages. parentWillClose reverses this
 * once, and the destructor runs it when the window did not.
 */
#include "pageview/WhiteboardView.h"

#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/VantricaDocument.h"

#include <QCursor>
#include <QFocusEvent>
#include <QMenu>
#include <QResizeEvent>

// m_services is copied in the initialiser list, so every part built in the body can already read
// it through the view.
CWhiteboardView::CWhiteboardView(const tagWHITEBOARDVIEW_SERVICES& services, QWidget* parent)
    : QWidget(parent), m_services(services)
{
    // The page object paints every pixel of the view; y already runs
    // downwards as in page units.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);

    m_pAdaptors = std::make_unique<CViewAdaptors>(*this);
    m_pPages = std::make_unique<CViewPages>(*this);
    m_pGeometry = std::make_unique<CViewPageGeometry>(*this);
    m_pInput = std::make_unique<CViewInputRouter>(*this);
    m_pBoardInput = std::make_unique<CViewBoardInput>(*this);
    m_pKeyboard = std::make_unique<CViewKeyboard>(*this);
    m_pToolCursor = std::make_unique<CViewToolCursor>(*this);
    m_pScripting = std::make_unique<CViewScripting>(*this);
    // Scripting must exist before it is handed the prompt callback; an empty callback is passed on
    // as it is.
    m_pScripting->setInkPreferencesDialog(m_services.inkPreferences);
    m_pClipboard = std::make_unique<CViewClipboard>(*this);
    m_pDragDrop = std::make_unique<CViewDragDrop>(*this);
    m_pFormatting = std::make_unique<CViewFormatting>(*this);
    m_pLinks = std::make_unique<CViewLinks>(*this);
    m_pCommandStates = std::make_unique<CViewCommandStates>(*this);
    m_pActions = std::make_unique<CViewActions>(*this);
    m_pPrinting = std::make_unique<CViewPrinting>(*this);

    m_pInput->forgetLastClick();
    // What a drop carries is read when it arrives.
    setAcceptDrops(true);
    m_pScripting->Register();
    // Moves without a button reach the page (hover feedback, cursors).
    setMouseTracking(true);
    setTabletTracking(true);
}

CWhiteboardView::~CWhiteboardView()
{
    // The parts are destroyed only after this body ends, so closing here still finds all of them
    // alive.
    if (!m_pPages->isClosed())
        parentWillClose();
}

IDocumentUIState* CWhiteboardView::UIState()
{
    return m_pDocument != nullptr ? m_pDocument->GetDocUIState() : nullptr;
}

void CWhiteboardView::awakeFromNib()
{
    IDocumentUIState* state = UIState();
    // Without a document nothing is registered and no page is built.
    if (state == nullptr)
        return;
    // Registering first puts the observers in place before the reset and the page building run.
    m_pAdaptors->Register(state);
    state->ResetForNewDocument(m_pDocument, -1);
    initWhiteboardPage();
    if (m_pWindow != nullptr)
        m_pWindow->UpdateToolbar();
    setMouseTracking(true);
}

void CWhiteboardView::parentWillClose()
{
    // The closed check makes a second call do nothing, so an explicit close followed by
    // destruction releases everything only once.
    if (m_pPages->isClosed())
        return;
    m_pFormatting->removePopupWindow();
    m_pPages->Close();
    m_pAdaptors->Release(UIState());
    m_pScripting->Close();
}

void CWhiteboardView::initWhiteboardPage()
{
    m_pPages->Build();
}

void CWhiteboardView::OnCurrentPageChanged(const tagPAGEID& from, const tagPAGEID& to)
{
    m_pPages->OnCurrentPageChanged(from, to);
}

void CWhiteboardView::enableDualPageMode()
{
    m_pPages->EnableDualPageMode();
}

void CWhiteboardView::disableDualPageMode()
{
    m_pPages->DisableDualPageMode();
}

bool CWhiteboardView::isInDualPageMode() const
{
    return m_pPages->isDual();
}

void CWhiteboardView::togglePinnedPage()
{
    m_pPages->TogglePinned();
}

void CWhiteboardView::dualViewChangedPage(const tagPAGEID& page)
{
    m_pPages->DualViewChangedPage(page);
}

void CWhiteboardView::createAndGotoEmptyPageIfNeeded(bool create)
{
    m_pPages->CreateAndGotoEmptyPageIfNeeded(create);
}

IWhiteboardPage3* CWhiteboardView::currentPage()
{
    return m_pPages->current();
}

bool CWhiteboardView::FinishTextEditing()
{
    IWhiteboardPage3* page = m_pPages->current();
    // False both when there is no current page and when the page reports that no editing was
    // finished.
    return page != nullptr && page->FinishAnyTextEditing();
}

void CWhiteboardView::NotifyZoomChanged(tagZOOMRATIO zoom)
{
    // A zoom change that arrives with no current page is dropped.
    if (IWhiteboardPage3* page = m_pPages->current())
        page->OnGlobalZoomChanged(zoom);
}

void CWhiteboardView::OnVisiblePartOfDocumentChanged(CRect visible)
{
    m_pGeometry->OnVisiblePartOfDocumentChanged(visible);
}

IBoardEventTarget* CWhiteboardView::boardEventTarget()
{
    return m_pBoardInput.get();
}

void CWhiteboardView::setFocusFlag(bool focus)
{
    // An unchanged flag causes no repaint and no redraw of the docked window.
    if (focus == m_bIsFirstResponder)
        return;
    m_bIsFirstResponder = focus;
    setNeedsDisplay();
    if (m_pWindow != nullptr)
        m_pWindow->redrawDockedWnd(focus);
}

void CWhiteboardView::focusInEvent(QFocusEvent* event)
{
    // Unlike setFocusFlag, Qt's focus changes repaint even when the flag already had this value,
    // and they leave the window's docked window alone.
    m_bIsFirstResponder = true;
    setNeedsDisplay();
    QWidget::focusInEvent(event);
}

void CWhiteboardView::focusOutEvent(QFocusEvent* event)
{
    m_bIsFirstResponder = false;
    setNeedsDisplay();
    QWidget::focusOutEvent(event);
}

void CWhiteboardView::setNeedsDisplayInRect(const QRect& rect)
{
    update(rect);
}

void CWhiteboardView::setNeedsDisplay()
{
    update();
}

// ------------------------------------------------------------ Qt events

void CWhiteboardView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The base handler runs first; the geometry part then works from the new size.
    m_pGeometry->OnResize();
}

void CWhiteboardView::mousePressEvent(QMouseEvent* event)
{
    // The second argument is the click count: a single press passes 1.
    m_pInput->Press(event, 1);
}

void CWhiteboardView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click reaches the router as a press with count 2, not as a separate kind of event.
    m_pInput->Press(event, 2);
}

void CWhiteboardView::mouseMoveEvent(QMouseEvent* event)
{
    m_pInput->Move(event);
}

void CWhiteboardView::mouseReleaseEvent(QMouseEvent* event)
{
    m_pInput->Release(event);
}

void CWhiteboardView::tabletEvent(QTabletEvent* event)
{
    m_pInput->Tablet(event);
}

void CWhiteboardView::keyPressEvent(QKeyEvent* event)
{
    m_pKeyboard->KeyPress(event);
}

void CWhiteboardView::keyReleaseEvent(QKeyEvent* event)
{
    m_pKeyboard->KeyRelease(event);
}

void CWhiteboardView::dragEnterEvent(QDragEnterEvent* event)
{
    m_pDragDrop->DragEnter(event);
}

void CWhiteboardView::dragMoveEvent(QDragMoveEvent* event)
{
    m_pDragDrop->DragMove(event);
}

void CWhiteboardView::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_pDragDrop->DragLeave(event);
}

void CWhiteboardView::dropEvent(QDropEvent* event)
{
    m_pDragDrop->Drop(event);
}

// ------------------------------------------------------------ menus

void CWhiteboardView::popUpMenu(QMenu& menu)
{
    // exec blocks until the menu closes; the menu opens at the cursor's global position.
    menu.exec(QCursor::pos());
}
