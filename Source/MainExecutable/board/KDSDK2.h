// What the application holds of the board client. CKDSDK2 forwards every
// operation to a client: a private one that it makes and frees, or the
// shared one that it counts. CKDSDK2Advanced carries the one operation the
// main thread calls to process the queued board messages. The facades add
// no checks: while the client is unconnected, one-way requests are dropped
// and the questions answer false and 0.
#pragma once

#include "board/KDSDK2EventHandler.h"
#include "board/KDSDKWnd.h"

#include <cstdint>

class CKDSDKInternal;

class CKDSDK2
{
public:
    // true: a private client; false: the shared one. Either way the client
    // searches for the service only once KDSDKStartSearch asks it to.
    explicit CKDSDK2(bool ownInstance);
    virtual ~CKDSDK2();
    CKDSDK2(const CKDSDK2&) = delete;
    CKDSDK2& operator=(const CKDSDK2&) = delete;

    void SetEventHandler(CKDSDK2EventHandler* handler);
    // The search for the service and the connection, in the background.
    void KDSDKStartSearch();
    // The document window attaches with false.
    void KDSDKAttach(CKDSDKWnd& wnd, bool attach);
    void KDSDKDetachWnd(CKDSDKWnd& wnd);
    void KDSDKWindowMoved(CKDSDKWnd& wnd);
    void KDSDKWindowHasFocus(CKDSDKWnd& wnd, bool focus);
    void KDSDKSendXMLToolChanges(bool send);
    // board: -1 for all boards, otherwise its low 8 bits are sent.
    void KDSDKSendMouseEvents(CKDSDKWnd& wnd, KDSDK_MOUSE_EVENT_FLAG mode, int32_t board);
    // May wait for the board-status request while the status is unknown.
    bool KDSDKIsABoardConnected();
    // The board number and input stream of a contact: the pointer id's low
    // 8 bits. It asks nothing of the client.
    static int32_t KDSDKGetBoardNumberFromPointerID(int32_t pointerId);
    // Waits for the service's answer; 0 without one.
    int32_t KDSDKGetCurrentBoard();
    // Waits at most timeoutMs; false, board untouched, without an answer.
    bool KDSDKGetCurrentBoard(int32_t timeoutMs, int32_t& board);
    // How many messages the service has sent to the client so far.
    uint64_t KDSDKGetReceivedMessageCount() const;
    CKDSDKInternal* GetKDSDKInternal() const { return m_pClient; }

private:
    CKDSDKInternal* m_pClient = nullptr;
    bool m_bOwnInstance;
};

class CKDSDK2Advanced
{
public:
    // With a facade: its client, which this object never frees. With null:
    // a reference of its own on the shared client.
    explicit CKDSDK2Advanced(CKDSDK2* facade);
    virtual ~CKDSDK2Advanced();
    CKDSDK2Advanced(const CKDSDK2Advanced&) = delete;
    CKDSDK2Advanced& operator=(const CKDSDK2Advanced&) = delete;

    // Processes up to count queued messages (a negative count: all) on the
    // calling thread; answers how many are still queued.
    int KDSDKProcessData(int count);

private:
    CKDSDKInternal* m_pClient = nullptr;
    bool m_bRelease = false;
};
