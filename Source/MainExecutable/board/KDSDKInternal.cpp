#include "board/KDSDKInternal.h"

#include "board/KDSDKClientObject.h"
#include "board/ServiceOwner.h"

#include "SocketLib/ConnectionManager.h"
#include "SocketLib/Exceptions.h"
#include "SocketLib/Messages.h"
#include "SocketLib/SocketLibSettings.h"
#include "SocketLib/Sockets.h"

#include <algorithm>
#include <chrono>

// The service built for this program answers with the same 16 bytes.
const unsigned char KDSDKGUID[16] = {0x8E, 0x2B, 0x51, 0xC4, 0x6A, 0x1D, 0x4F, 0x93,
                                     0xB0, 0x7C, 0x2E, 0x65, 0xD9, 0x14, 0xA3, 0x58};

// A background finder that reports to its client with its own stop event,
// so that stopping it also ends a connection attempt it makes, and tells
// when its thread is done, so that a stopped finder is freed only once
// joining it cannot wait.
class CKDSDKServerFinder : public CServerFinder, private CServerFinderCallbackIntf
{
public:
    CKDSDKServerFinder(const char* host, CKDSDKInternal* owner)
        : CServerFinder(host, KDSDKGUID, this), m_pOwner(owner)
    {}
    // The thread must end before this object's own part goes.
    ~CKDSDKServerFinder() override
    {
        Stop();
        Join();
    }

    void* Run() override
    {
        void* result = CServerFinder::Run();
        m_bFinished.store(true);
        return result;
    }
    bool HasFinished() const { return m_bFinished.load(); }

private:
    void OnServerPortFound(unsigned short port) override { m_pOwner->OnServiceFound(port, GetStopEvent()); }

    CKDSDKInternal* m_pOwner;
    std::atomic<bool> m_bFinished{false};
};

namespace {
const char* const kServiceHost = CSocketBase::LOCALHOST_ADDRESS;

// Connects the client object, trying again, with a longer wait, after a
// greeting that came too late; false once the attempts end without a
// connection.
bool ConnectWithPatience(CConnectionManager& manager, ConnectedObjectIntf* object, unsigned short port,
                         CWaitEvent* abort, const std::atomic<bool>& shuttingDown)
{
    const uint32_t longest = std::max<uint32_t>(SocketLibSettings::GetHandshakeTimeoutMs(), 1);
    uint32_t wait = std::min(KDSDK_FIRST_HANDSHAKE_WAIT_MS, longest);
    while (true) {
        const eConnectResult result =
            manager.ConnectClientObjectWithin(object, kServiceHost, port, KDSDKGUID, true, wait, abort);
        if (result == eConnectResult::Connected)
            return true;
        // Only a greeting that did not come in time is waited for again: a
        // wrong one, a refused connection or a stop ends the attempts.
        if (result != eConnectResult::HandshakeTimedOut || wait >= longest || shuttingDown.load())
            return false;
        wait = std::min(wait * 2, longest);
    }
}
} // namespace

CKDSDKInternal* CKDSDKInternal::m_pSingleInstance = nullptr;
int32_t CKDSDKInternal::m_iRefCount = 0;

std::mutex& CKDSDKInternal::SingleInstanceLock()
{
    static std::mutex lock;
    return lock;
}

CKDSDKInternal* CKDSDKInternal::CreateSingleInstance(int32_t clientKind)
{
    std::lock_guard<std::mutex> guard(SingleInstanceLock());
    if (!m_pSingleInstance)
        m_pSingleInstance = new CKDSDKInternal(clientKind);
    ++m_iRefCount;
    return m_pSingleInstance;
}

void CKDSDKInternal::ReleaseSingleInstance()
{
    CKDSDKInternal* last = nullptr;
    {
        std::lock_guard<std::mutex> guard(SingleInstanceLock());
        if (!m_pSingleInstance)
            return;
        if (--m_iRefCount <= 0) {
            last = m_pSingleInstance;
            m_pSingleInstance = nullptr;
            m_iRefCount = 0;
        }
    }
    delete last;
}

CKDSDKInternal::CKDSDKInternal(int32_t clientKind)
{
    m_pDispatch = std::make_unique<CKDSDKMessageDispatch>(*this);
    CKDSDKClientObject::Create(&m_clientObject, this, clientKind);
    m_pSender = std::make_unique<CKDSDKRequestSender>(m_clientObject);
    // A full queue stops the connection's reader: the service is held back
    // by the kernel until the main thread has taken the queue down.
    auto* object = static_cast<CKDSDKClientObject*>(m_clientObject.get());
    m_queue.SetBacklogObserver([object](bool backlogged) { object->SetReceiveBacklogged(backlogged); });

    CCriticalSectionProtectScope scope(&CSCM_G);
    if (!pConnManager_G)
        pConnManager_G = new CConnectionManager();
    ++iCMRefCount_G;
    m_pConnectionManager = pConnManager_G;
}

void CKDSDKInternal::StartSearch()
{
    CCriticalSectionProtectScope finder(&m_finderLock);
    if (m_pFinder)
        return;
    StartBackgroundFinder(SocketLibSettings::FIND_SERVER_ATTEMPTS);
}

CKDSDKInternal::~CKDSDKInternal()
{
    m_pEventHandler.store(nullptr);
    {
        // Under the finder lock, so that no finder's thread starts a search
        // after the finders are collected below.
        CCriticalSectionProtectScope scope(&m_finderLock);
        m_bShuttingDown.store(true);
    }
    m_windows.EmptyPrimary();
    SendFlushMessage();
    m_windows.Clear();

    std::vector<CKDSDKServerFinder*> finders;
    {
        CCriticalSectionProtectScope scope(&m_finderLock);
        finders.swap(m_retiredFinders);
        if (m_pFinder)
            finders.push_back(m_pFinder);
        m_pFinder = nullptr;
    }
    // Joined outside the lock: a finder's thread may be reporting and want it.
    for (CKDSDKServerFinder* finder : finders)
        delete finder;

    CCriticalSectionProtectScope scope(&CSCM_G);
    // The client object lets go of this client before its connection is
    // removed: the delivery thread may be handling a message under the
    // object's lock and need the connection's lock, which the removal holds
    // while it reports the loss to the object.
    static_cast<CKDSDKClientObject*>(m_clientObject.get())->DisconnectFromKDSDKInternal();
    m_pConnectionManager->RemoveConnection(m_clientObject);
    m_queue.Clear();
    if (--iCMRefCount_G <= 0) {
        delete pConnManager_G;
        pConnManager_G = nullptr;
        iCMRefCount_G = 0;
    }
    m_pDispatch.reset();
}

void CKDSDKInternal::SetKDSDK2EventHandler(CKDSDK2EventHandler* handler)
{
    m_pEventHandler.store(handler);
}

void CKDSDKInternal::OnMessageReceived(MessageBufferIntf* buffer)
{
    QueueData(buffer);
    CKDSDK2EventHandler* handler = m_pEventHandler.load();
    if (!handler || handler->OnMessageReceived() == 0)
        ProcessData(-1);
    // Counted once handed on (or processed here).
    m_receivedMessages.fetch_add(1);
}

void CKDSDKInternal::QueueData(MessageBufferIntf* buffer)
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const uint64_t queuedAt = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    m_queue.QueueData(buffer, CKDSDKMessageDispatch::ContactOf(buffer), queuedAt);
}

int CKDSDKInternal::ProcessData(int count)
{
    int result = 0;
    while (count != 0) {
        COrvelPointer<MessageBufferIntf> buffer;
        uint64_t queuedAt = 0;
        bool drained = false;
        if (!m_queue.Take(&buffer, &queuedAt, &result, &drained)) {
            result = 0;
            break;
        }
        if (drained)
            m_pConnectionManager->ResumeReading();
        if (count > 0)
            --count;
        if (CKDSDK2EventHandler* handler = m_pEventHandler.load())
            handler->OnMessageQueuedAt(queuedAt);
        m_pDispatch->Dispatch(buffer);
    }
    return result;
}

void CKDSDKInternal::OnServerPortFound(unsigned short port)
{
    OnServiceFound(port, nullptr);
}

void CKDSDKInternal::OnServiceFound(unsigned short port, CWaitEvent* abort)
{
    if (port != 0 && !BoardServiceOwner::IsTrusted(port)) {
        KeepWaiting();
        return;
    }
    // A connection that fails leaves the client unconnected for good, as a
    // finder that reports no port does.
    ConnectToServer(port, abort);
}

bool CKDSDKInternal::ConnectToServer(unsigned short port, CWaitEvent* abort)
{
    if (!m_pConnectionManager || port == 0)
        return false;
    if (!ConnectWithPatience(*m_pConnectionManager, m_clientObject, port, abort, m_bShuttingDown))
        return false;
    // A first connection before anything was told to the service has
    // nothing to tell again: the status is asked for when first needed.
    const bool first = !m_bConnectedBefore.exchange(true);
    if (first && m_windows.GetRecords().empty() && !m_bToolXML.load())
        return true;
    // The service knows nothing of this client's windows yet: the
    // re-registration goes the way of the service's messages, so that it
    // runs on the thread that handles them.
    MessagePtr reregister;
    CEmptyMessage::Create(&reregister, KDSDKMessageId::REREGISTER);
    COrvelPointer<MessageBufferIntf> buffer;
    reregister->Serialize(&buffer);
    OnMessageReceived(buffer);
    return true;
}

void CKDSDKInternal::OnDisconnected()
{
    KeepWaiting();
    m_boardStatus.Forget();
}

void CKDSDKInternal::KeepWaiting()
{
    CCriticalSectionProtectScope scope(&m_finderLock);
    RetireBackgroundFinder();
    // It listens for the service's announcement; it does not ask.
    StartBackgroundFinder(0);
}

void CKDSDKInternal::StartBackgroundFinder(int queries)
{
    if (m_bShuttingDown.load() || !m_bMulticast.load())
        return;
    try {
        auto finder = std::make_unique<CKDSDKServerFinder>(kServiceHost, this);
        const uint32_t budget = SocketLibSettings::GetFindServerTimeoutMs();
        finder->QueryWhileListening(queries, budget / SocketLibSettings::FIND_SERVER_ATTEMPTS);
        finder->Start();
        m_pFinder = finder.release();
    } catch (CExceptionBase& error) {
        error.PrintDebugTrace();
        m_bMulticast.store(false);
    }
}

void CKDSDKInternal::RetireBackgroundFinder()
{
    if (m_pFinder) {
        m_pFinder->Stop();
        m_retiredFinders.push_back(m_pFinder);
        m_pFinder = nullptr;
    }
    auto ended = std::partition(m_retiredFinders.begin(), m_retiredFinders.end(),
                                [](CKDSDKServerFinder* finder) { return !finder->HasFinished(); });
    for (auto it = ended; it != m_retiredFinders.end(); ++it)
        delete *it;
    m_retiredFinders.erase(ended, m_retiredFinders.end());
}

void CKDSDKInternal::CheckForFirstUpdate()
{
    if (!m_boardStatus.IsKnown())
        SendRequestBoardStatusUpdate();
}

int CKDSDKInternal::GetConnectedBoardCount()
{
    CheckForFirstUpdate();
    return m_boardStatus.CountConnectedBoards();
}

void CKDSDKInternal::ReregisterWithServer()
{
    m_boardStatus.SetKnown(false);
    SendRequestBoardStatusUpdate();
    if (m_bToolXML.load())
        SendXMLToolChanges(true);
    m_windows.ForEach(
        [&](const _REG_WND& record) { m_pSender->SendRegisterProjectedWindow(record.wnd, record.bAttach); });
}

// The requests: what each one changes of the client's own state before its
// message goes out.

void CKDSDKInternal::AttachHWND(CKDSDKWnd& wnd, bool attach)
{
    CheckForFirstUpdate();
    m_windows.InitializeWnd(wnd);
    m_windows.SetPrimaryIfEmpty(wnd);
    // Every attach is listed, a window attached again included, so that
    // each one is registered again after a reconnection.
    if (!wnd.IsEmpty()) {
        m_windows.AddWndToList(wnd, attach);
        m_pSender->SendRegisterProjectedWindow(wnd, attach);
    }
}

void CKDSDKInternal::DetachWnd(CKDSDKWnd& wnd)
{
    m_windows.EmptyPrimaryIfEqual(wnd);
    if (wnd.IsEmpty())
        return;
    // A window that is not listed still has its message sent.
    m_windows.RemoveWndFromList(wnd);
    m_pSender->SendDeregisterWindow(wnd);
}

void CKDSDKInternal::WindowMoved(CKDSDKWnd& wnd)
{
    // The primary window keeps the rectangle it was attached with.
    m_windows.UpdateWindowInList(wnd);
    m_pSender->SendWindowMoved(wnd);
}

void CKDSDKInternal::WindowHasFocus(CKDSDKWnd& wnd, bool focus)
{
    m_pSender->SendWindowHasFocus(wnd, focus);
}

void CKDSDKInternal::SendMouseEvents(CKDSDKWnd& wnd, KDSDK_MOUSE_EVENT_FLAG mode, int32_t board)
{
    m_pSender->SendMouseEvents(wnd, mode, board);
}

void CKDSDKInternal::SendXMLToolChanges(bool send)
{
    m_bToolXML.store(send);
    m_pSender->SendXMLToolChanges(send);
}

void CKDSDKInternal::SendRequestBoardStatusUpdate()
{
    // Without an answer that decodes nothing changes: the status stays
    // unknown and is asked for again by the next attach or board count.
    BoardSettingsList settings;
    if (!m_pSender->RequestBoardStatus(&settings))
        return;
    m_boardStatus.Replace(settings);
    if (CKDSDK2EventHandler* handler = m_pEventHandler.load())
        handler->OnKDSDKBoardStatusChange();
}

int32_t CKDSDKInternal::GetCurrentBoard()
{
    return m_pSender->RequestCurrentBoard();
}

int32_t CKDSDKInternal::GetCurrentBoard(uint32_t timeoutMs, bool* answered)
{
    return m_pSender->RequestCurrentBoard(timeoutMs, answered);
}

void CKDSDKInternal::SendFlushMessage()
{
    m_pSender->SendFlushMessage();
}
