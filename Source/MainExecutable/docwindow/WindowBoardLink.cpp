/*
 * Ties one document window to the board client. It owns the window's CKDSDKWnd record, the
 * EventStreamMediator and the CWindowEventMediation built on it, and asks the ViewSource for the
 * page view each time it needs one. Activate attaches the record on the first activation, makes
 * the page view the board's event handler, and reports focus and position; Resign reports that
 * focus was lost. s_eventHandler is shared by all links and names the one whose view gets board
 * events, so Detach and the destructor clear the board's handler only when it is theirs.
 */
#include "docwindow/WindowBoardLink.h"

#include "board/KDSDKWnd.h"
#include "docwindow/BoardServiceClient.h"
#include "docwindow/WindowEventMediation.h"
#include "pageview/WhiteboardView.h"

#include <QWidget>

// Set by Activate and cleared by Detach or by the destruction of that same link.
CWindowBoardLink* CWindowBoardLink::s_eventHandler = nullptr;

CWindowBoardLink::CWindowBoardLink(QWidget& window, IEventStreamMediationWindow& mediationWindow,
                                   const tagSTREAM_MEDIATION_SERVICES& services, ViewSource view)
    : m_window(window), m_pBoard(services.board), m_view(std::move(view)), m_pKDSDKWnd(std::make_unique<CKDSDKWnd>())
{
    // The mediator is built first because the window mediation is given a reference to it.
    m_EventStreamMediator = std::make_unique<EventStreamMediator>(mediationWindow, services);
    m_eventMediation = std::make_unique<CWindowEventMediation>(&window, *m_EventStreamMediator, m_view);
}

CWindowBoardLink::~CWindowBoardLink()
{
    if (s_eventHandler == this)
        s_eventHandler = nullptr;
    // Unhooks the page view from the mediation before the mediation objects are freed.
    EndMediation();
}

bool CWindowBoardLink::lastNSEventWasBoardOriginating() const
{
    return m_eventMediation != nullptr && m_eventMediation->lastNSEventWasBoardOriginating();
}

void CWindowBoardLink::Activate()
{
    // The record is attached only once per link; later activations only refresh the handler, the
    // focus and the position.
    if (m_bFirstBecomeKey)
    {
        m_bFirstBecomeKey = false;
        const QRect frame = m_window.frameGeometry();
        // The frame is passed y first, then x, as in updateWindowPositionForKDSDK, which right
        // afterwards replaces it with the page view's rect.
        m_pKDSDKWnd->SetWindowRect(static_cast<float>(frame.y()), static_cast<float>(frame.x()),
                                   static_cast<float>(frame.width()), static_cast<float>(frame.height()));
        if (m_pBoard != nullptr)
            m_pBoard->KDSDKAttach(m_pKDSDKWnd.get(), false);
    }
    if (m_pBoard != nullptr)
    {
        // The view is fetched now, so whichever page view the window has at this moment gets the
        // board events.
        m_pBoard->SetEventHandler(m_view());
        s_eventHandler = this;
        m_pBoard->KDSDKWindowHasFocus(m_pKDSDKWnd.get(), true);
    }
    resetEventStreamMediatorState();
    updateWindowPositionForKDSDK();
}

void CWindowBoardLink::Resign()
{
    if (m_pBoard != nullptr && m_pKDSDKWnd != nullptr)
        m_pBoard->KDSDKWindowHasFocus(m_pKDSDKWnd.get(), false);
    resetEventStreamMediatorState();
}

void CWindowBoardLink::resetEventStreamMediatorState()
{
    if (m_EventStreamMediator != nullptr)
        m_EventStreamMediator->resetEventStreamMediatorState();
}

void CWindowBoardLink::updateWindowPositionForKDSDK()
{
    CWhiteboardView* view = m_view();
    if (view == nullptr || m_pKDSDKWnd == nullptr)
        return;
    // Screen y grows downwards here: the rectangle's origin is the view's
    // top left on the screen.
    const QPoint origin = view->mapToGlobal(QPoint(0, 0));
    m_pKDSDKWnd->SetWindowRect(static_cast<float>(origin.y()), static_cast<float>(origin.x()),
                               static_cast<float>(view->width()), static_cast<float>(view->height()));
    if (m_pBoard != nullptr)
        m_pBoard->KDSDKWindowMoved(m_pKDSDKWnd.get());
}

void CWindowBoardLink::Detach()
{
    if (m_pBoard != nullptr)
    {
        m_pBoard->KDSDKDetachWnd(m_pKDSDKWnd.get());
        // Board events must not reach a view that is going away.
        if (s_eventHandler == this)
            m_pBoard->SetEventHandler(nullptr);
    }
    if (s_eventHandler == this)
        s_eventHandler = nullptr;
    // After the reset, record() returns null and updateWindowPositionForKDSDK returns early.
    m_pKDSDKWnd.reset();
}

void CWindowBoardLink::EndMediation()
{
    // m_view is tested first, because calling an empty std::function throws bad_function_call.
    if (CWhiteboardView* view = m_view ? m_view() : nullptr)
        view->input().setEventStreamMediation(nullptr);
    // The window mediation goes before the mediator it refers to.
    m_eventMediation.reset();
    m_EventStreamMediator.reset();
}
