// The main program's client of the board's service program, which runs
// beside it on the same machine. Once asked to (StartSearch), it finds the
// service's TCP port by discovery on the loopback interface and connects
// through the process-wide connection manager, all on a thread of its own,
// so that no service, however slow or silent, holds up the thread that
// asked; it finds the service again in the background when the connection
// drops. It queues every message the service sends (a bounded queue, see
// KDSDKMessageQueue.h) and has the application's handler hand the queue to
// the main thread, where each message is decoded and dispatched. It keeps
// what the application asks about: the windows registered with the
// service, the last reported board settings and whether such a report has
// arrived.
//
// Threads that enter a client: the main thread (construction, the start of
// the search, requests, KDSDKProcessData, destruction); the
// incoming-message thread (received messages and the connection loss,
// through the client object); a finder's thread (a port found, the
// connection it makes and the re-registration message it queues).
#pragma once

#include "board/KDSDK2EventHandler.h"
#include "board/KDSDKBoardStatus.h"
#include "board/KDSDKHandOff.h"
#include "board/KDSDKMessageDispatch.h"
#include "board/KDSDKMessageQueue.h"
#include "board/KDSDKRequestSender.h"
#include "board/KDSDKWindowList.h"
#include "board/KDSDKWnd.h"

#include "SocketLib/CriticalSection.h"
#include "SocketLib/MessagingInterfaces.h"
#include "SocketLib/ServerFinder.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class CConnectionManager;
class CKDSDKServerFinder;

// The identifier of the board service kind: discovery replies must carry
// it, and the service sends it first on every new connection.
extern const unsigned char KDSDKGUID[16];

// The first wait for the service's 16-byte greeting on a new connection:
// short, so that a service that answers discovery but not the connection
// costs little; each attempt after a wait that ran out waits twice as
// long, up to the protocol's time-out, after which the client gives up.
constexpr uint32_t KDSDK_FIRST_HANDSHAKE_WAIT_MS = 300;

class CKDSDKInternal : public CServerFinderCallbackIntf,
                       public CWinServerFinderCallbackIntf,
                       public IBoardMessageProcessor
{
public:
    // The client kind the application registers with.
    static constexpr int32_t APPLICATION_CLIENT_KIND = 2;

    // The shared client: made with the first call (later kinds are ignored)
    // and counted; freed when the count returns to 0.
    static CKDSDKInternal* CreateSingleInstance(int32_t clientKind);
    static void ReleaseSingleInstance();

    // Searches for nothing yet: StartSearch does.
    explicit CKDSDKInternal(int32_t clientKind);
    ~CKDSDKInternal() override;
    CKDSDKInternal(const CKDSDKInternal&) = delete;
    CKDSDKInternal& operator=(const CKDSDKInternal&) = delete;

    void SetKDSDK2EventHandler(CKDSDK2EventHandler* handler);

    // Starts the search for the service on a finder's thread and returns at
    // once: the finder sends the discovery query a few times within the
    // discovery budget, then listens for the service's announcement; the
    // connection is made on its thread. Nothing happens while a finder is
    // kept (from the first call on, unless discovery was given up).
    void StartSearch();

    // Received messages and the client's own re-registration: queued, then
    // handed off through the event handler (the contract is told in
    // KDSDK2EventHandler.h).
    void OnMessageReceived(MessageBufferIntf* buffer);
    void QueueData(MessageBufferIntf* buffer);
    // Dispatches up to count queued messages (a negative count: all);
    // answers how many were still queued after the last one taken, 0 when
    // the queue was found empty.
    int ProcessData(int count);
    int KDSDKProcessData(int count) override { return ProcessData(count); }

    // A background finder's report, on its thread (the callback of both
    // finder kinds; the other platform's finder is inert here).
    void OnServerPortFound(unsigned short port) override;
    void OnWinServerPortFound(unsigned short port) { OnServerPortFound(port); }
    // Connects to the service at the port and queues the re-registration
    // (not after a first connection while no window is listed and no tool
    // descriptions were asked for: there is nothing to tell again); false
    // without a connection manager, for port 0 or a failed connection.
    // A wait for the greeting that runs out is tried again, longer; the
    // abort event (none: never) ends the attempts at once.
    bool ConnectToServer(unsigned short port, CWaitEvent* abort = nullptr);
    // A finder's report on its thread, with the finder's stop event.
    void OnServiceFound(unsigned short port, CWaitEvent* abort);
    // The connection dropped (delivery thread): search again.
    void OnDisconnected();

    // Asks the service for the board status unless it is known.
    void CheckForFirstUpdate();
    // The boards the service reports as connected; asks first when the
    // status is not known (blocking).
    int GetConnectedBoardCount();

    // Requests to the service (the application's, on its main thread).
    void AttachHWND(CKDSDKWnd& wnd, bool attach);
    void DetachWnd(CKDSDKWnd& wnd);
    void WindowMoved(CKDSDKWnd& wnd);
    void WindowHasFocus(CKDSDKWnd& wnd, bool focus);
    void SendMouseEvents(CKDSDKWnd& wnd, KDSDK_MOUSE_EVENT_FLAG mode, int32_t board);
    void SendXMLToolChanges(bool send);
    void SendRequestBoardStatusUpdate();
    int32_t GetCurrentBoard();
    // Waits at most timeoutMs; answered tells whether the service answered.
    int32_t GetCurrentBoard(uint32_t timeoutMs, bool* answered);
    // How many messages the service has sent since the client was made.
    uint64_t GetReceivedMessageCount() const { return m_receivedMessages.load(); }
    void SendFlushMessage();

    // What the client keeps, for those who watch it.
    bool IsBoardStatusKnown() const { return m_boardStatus.IsKnown(); }
    BoardSettingsList GetBoardSettings() const { return m_boardStatus.GetSettings(); }
    std::vector<_REG_WND> GetRegisteredWindows() const { return m_windows.GetRecords(); }
    CKDSDKWnd GetPrimaryWindow() const { return m_windows.GetPrimary(); }
    bool GetToolXMLFlag() const { return m_bToolXML.load(); }
    size_t GetQueuedMessageCount() const { return m_queue.GetCount(); }
    bool IsConnected() { return m_clientObject->IsConnected(); }

private:
    // The dispatch acts on the client's state and calls its handler.
    friend class CKDSDKMessageDispatch;

    // After a reconnection: asks for the board status again, renews the
    // tool-description request and registers every listed window again.
    void ReregisterWithServer();

    // Starts a background finder, sending that many queries, unless
    // discovery was given up or the client is going; a finder that cannot
    // start gives discovery up for good. Finder lock held.
    void StartBackgroundFinder(int queries);
    // Stops the running finder without waiting for it (it may be the
    // calling thread) and frees the stopped ones whose threads have ended.
    // Finder lock held.
    void RetireBackgroundFinder();
    // A port whose listener belongs to a stranger: the client waits on as
    // if no reply had come.
    void KeepWaiting();

    static std::mutex& SingleInstanceLock();
    static CKDSDKInternal* m_pSingleInstance;
    static int32_t m_iRefCount;

    CKDSDKServerFinder* m_pFinder = nullptr;
    // Finders that were stopped but not yet waited for.
    std::vector<CKDSDKServerFinder*> m_retiredFinders;
    std::atomic<CKDSDK2EventHandler*> m_pEventHandler{nullptr};
    std::unique_ptr<CKDSDKMessageDispatch> m_pDispatch;
    COrvelPointer<ConnectedObjectIntf> m_clientObject;
    CConnectionManager* m_pConnectionManager = nullptr;
    std::unique_ptr<CKDSDKRequestSender> m_pSender;
    CKDSDKBoardStatus m_boardStatus;
    std::atomic<bool> m_bShuttingDown{false};
    std::atomic<bool> m_bMulticast{true};
    std::atomic<bool> m_bConnectedBefore{false};
    CKDSDKWindowList m_windows;
    CKDSDKMessageQueue m_queue;
    CSCriticalSection m_finderLock;
    std::atomic<bool> m_bToolXML{false};
    std::atomic<uint64_t> m_receivedMessages{0};
};
