/*
 * Passes the document windows' calls on to the board facade and drops any call made with a null
 * window. It also sends the active page view on to the event handler, which the client stores
 * without owning.
 */
#include "app/BoardConnection.h"

#include "pageview/IWhiteboardView.h"

void CBoardClient::SetEventHandler(IBoardEventHandler* handler)
{
    m_pHandler = handler;
    // The facade gets the handler's own board-client handler. A null handler, or one that has
    // none, clears it.
    m_facade.SetEventHandler(handler != nullptr ? handler->KDSDKHandler() : nullptr);
}

void CBoardClient::KDSDKAttach(CKDSDKWnd* window, bool fullScreen)
{
    if (window != nullptr)
        m_facade.KDSDKAttach(*window, fullScreen);
}

void CBoardClient::KDSDKDetachWnd(CKDSDKWnd* window)
{
    if (window != nullptr)
        m_facade.KDSDKDetachWnd(*window);
}

void CBoardClient::KDSDKWindowHasFocus(CKDSDKWnd* window, bool focus)
{
    if (window != nullptr)
        m_facade.KDSDKWindowHasFocus(*window, focus);
}

void CBoardClient::KDSDKWindowMoved(CKDSDKWnd* window)
{
    if (window != nullptr)
        m_facade.KDSDKWindowMoved(*window);
}

void CBoardClient::SetEventHandler(IWhiteboardView* view)
{
    // If no handler has been set, the view is dropped.
    if (m_pHandler != nullptr)
        m_pHandler->SetEventHandler(view);
}

void CBoardClient::KDSDKSendMouseEvents(CKDSDKWnd* window, KDSDK_MOUSE_EVENT_FLAG mode, int32_t board)
{
    if (window != nullptr)
        m_facade.KDSDKSendMouseEvents(*window, mode, board);
}

void CBoardEventHandler::SetEventHandler(IWhiteboardView* view)
{
    // A null view clears the target, so board events reach no page view.
    m_handler.SetEventHandler(view != nullptr ? view->boardEventTarget() : nullptr);
}
