// CWindowBoardLink: a document window's tie to the board's service. It
// keeps the window's record at the service (attached when the window first
// becomes active, told where the page view is on the screen and whether the
// window has the focus), makes the window's page view the receiver of board
// events while the window is active, and carries the window's event stream
// mediation from the window's making to its end. Without a board client it
// asks the service nothing.
#pragma once

#include "docwindow/EventStreamMediator.h"
#include "shell/NonCopyable.h"

#include <functional>
#include <memory>

class CKDSDKWnd;
class CWhiteboardView;
class CWindowEventMediation;
class IEventStreamMediationWindow;
class QWidget;

class CWindowBoardLink : private CNonCopyable
{
public:
    // The page view of the window now, or none.
    using ViewSource = std::function<CWhiteboardView*()>;

    CWindowBoardLink(QWidget& window, IEventStreamMediationWindow& mediationWindow,
                     const tagSTREAM_MEDIATION_SERVICES& services, ViewSource view);
    ~CWindowBoardLink();

    // The window's record at the service; none after Detach.
    CKDSDKWnd* record() const { return m_pKDSDKWnd.get(); }
    EventStreamMediator* eventStreamMediator() const { return m_EventStreamMediator.get(); }
    CWindowEventMediation* windowEventMediation() const { return m_eventMediation.get(); }
    // Whether the last input event of the window was made by a board pen
    // inside the page view.
    bool lastNSEventWasBoardOriginating() const;

    // The window became active: attached the first time, the page view
    // receives the board's events, the service learns of the focus.
    void Activate();
    void Resign();
    void resetEventStreamMediatorState();
    // Tells the service where the page view is on the screen.
    void updateWindowPositionForKDSDK();
    // Leaves the service: the record goes, and board events no longer
    // reach the window's page view.
    void Detach();
    // Ends the mediation; the page view no longer uses it.
    void EndMediation();

private:
    QWidget& m_window;
    IKDSDKClient* m_pBoard;
    ViewSource m_view;
    bool m_bFirstBecomeKey = true;
    std::unique_ptr<CKDSDKWnd> m_pKDSDKWnd;
    std::unique_ptr<EventStreamMediator> m_EventStreamMediator;
    std::unique_ptr<CWindowEventMediation> m_eventMediation;

    // The link whose page view receives board events.
    static CWindowBoardLink* s_eventHandler;
};
