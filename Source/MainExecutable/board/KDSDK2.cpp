/*
 * Implements the two facades over the board client. CKDSDK2 either makes a private client with new
 * or takes a counted reference on the shared one, remembers which in m_bOwnInstance, and undoes
 * exactly that in its destructor; every other method passes straight through to the client.
 * CKDSDK2Advanced either borrows a facade's client or takes a shared reference of its own, and
 * releases only a reference it took.
 */
#include "board/KDSDK2.h"

#include "board/KDSDKInternal.h"

#include <algorithm>

CKDSDK2::CKDSDK2(bool ownInstance) : m_bOwnInstance(ownInstance)
{
    m_pClient = ownInstance ? new CKDSDKInternal(CKDSDKInternal::APPLICATION_CLIENT_KIND)
                            : CKDSDKInternal::CreateSingleInstance(CKDSDKInternal::APPLICATION_CLIENT_KIND);
}

CKDSDK2::~CKDSDK2()
{
    if (!m_pClient)
        return;
    // A private client is deleted outright; the shared one only loses this reference and is
    // deleted when the last holder releases it.
    if (m_bOwnInstance)
        delete m_pClient;
    else
        CKDSDKInternal::ReleaseSingleInstance();
    m_pClient = nullptr;
}

void CKDSDK2::SetEventHandler(CKDSDK2EventHandler* handler)
{
    m_pClient->SetKDSDK2EventHandler(handler);
}

void CKDSDK2::KDSDKStartSearch()
{
    m_pClient->StartSearch();
}

void CKDSDK2::KDSDKAttach(CKDSDKWnd& wnd, bool attach)
{
    m_pClient->AttachHWND(wnd, attach);
}

void CKDSDK2::KDSDKDetachWnd(CKDSDKWnd& wnd)
{
    m_pClient->DetachWnd(wnd);
}

void CKDSDK2::KDSDKWindowMoved(CKDSDKWnd& wnd)
{
    m_pClient->WindowMoved(wnd);
}

void CKDSDK2::KDSDKWindowHasFocus(CKDSDKWnd& wnd, bool focus)
{
    m_pClient->WindowHasFocus(wnd, focus);
}

void CKDSDK2::KDSDKSendXMLToolChanges(bool send)
{
    m_pClient->SendXMLToolChanges(send);
}

void CKDSDK2::KDSDKSendMouseEvents(CKDSDKWnd& wnd, KDSDK_MOUSE_EVENT_FLAG mode, int32_t board)
{
    m_pClient->SendMouseEvents(wnd, mode, board);
}

bool CKDSDK2::KDSDKIsABoardConnected()
{
    return m_pClient->GetConnectedBoardCount() > 0;
}

int32_t CKDSDK2::KDSDKGetBoardNumberFromPointerID(int32_t pointerId)
{
    // The upper bits are dropped: pointer id 0x1203 gives board 3.
    return pointerId & 0xFF;
}

int32_t CKDSDK2::KDSDKGetCurrentBoard()
{
    return m_pClient->GetCurrentBoard();
}

bool CKDSDK2::KDSDKGetCurrentBoard(int32_t timeoutMs, int32_t& board)
{
    bool answered = false;
    // A negative timeout is raised to 0 before the cast to unsigned, so -5 means no wait rather
    // than a wrapped, very long one.
    const int32_t answer = m_pClient->GetCurrentBoard(static_cast<uint32_t>(std::max(timeoutMs, 0)), &answered);
    // board keeps its old value unless the client answered.
    if (answered)
        board = answer;
    return answered;
}

uint64_t CKDSDK2::KDSDKGetReceivedMessageCount() const
{
    return m_pClient->GetReceivedMessageCount();
}

CKDSDK2Advanced::CKDSDK2Advanced(CKDSDK2* facade)
{
    // The borrowed client is never released here, so the facade must outlive this object while
    // KDSDKProcessData is called.
    if (facade) {
        m_pClient = facade->GetKDSDKInternal();
        return;
    }
    // Counted together with every CKDSDK2 that shares the client.
    m_pClient = CKDSDKInternal::CreateSingleInstance(CKDSDKInternal::APPLICATION_CLIENT_KIND);
    m_bRelease = true;
}

CKDSDK2Advanced::~CKDSDK2Advanced()
{
    if (m_pClient && m_bRelease)
        CKDSDKInternal::ReleaseSingleInstance();
    m_pClient = nullptr;
}

int CKDSDK2Advanced::KDSDKProcessData(int count)
{
    return m_pClient->ProcessData(count);
}
