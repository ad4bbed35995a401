/*
 * Drives one HTTP GET through curl's multi interface from the Qt event loop. start resets the
 * fetch and calls ask, which builds an easy handle with prepare and adds it to the multi handle.
 * curl then reports the sockets and timeouts it needs through OnSocket and OnTimer, which become
 * QSocketNotifiers and m_curlTimer; each wake-up goes through drive into curl_multi_socket_action.
 * Head lines and body pieces come back through OnHeader and OnBody, which stop the transfer by
 * returning an error size and leave the reason in m_stopReason or the target in m_redirectTo.
 * onTransferDone then either asks the redirect's target or calls end, which posts finished to the
 * event loop; m_inCurl defers any drop requested while curl is on the stack, and m_generation
 * marks which fetch a posted end belongs to.
 */
#include "shell/ServiceFetch.h"

#include "foundation/Check.h"
#include "gallery/install/CurlLibrary.h"
#include "services/ServiceReply.h"
#include "services/ServiceReplyHeadReader.h"

#include <QSocketNotifier>

#include <algorithm>
#include <climits>
#include <utility>

namespace {

// curl hands the body on in pieces of at most this size.
constexpr long kPieceBytes = 64 * 1024;

// curl's parts of the address as QUrl reads it, so that curl asks the very
// host the address rules judged rather than reading the text a second way.
CURLUcode SetCurlAddress(CURLU* url, const QUrl& address)
{
    // QUrl gives an IPv6 literal without its brackets, and curl's host part needs them back: "::1"
    // becomes "[::1]".
    QByteArray host = address.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    // An address with no path, such as one ending at the host, is asked as "/".
    QByteArray path = address.path(QUrl::FullyEncoded).toLatin1();
    if (path.isEmpty())
        path = "/";
    // Each part is set only while the ones before were accepted, so the first refusal is the
    // result. The port is set only when the address names one (QUrl gives -1 otherwise), and the
    // query only when the address has one.
    CURLUcode code = curl_url_set(url, CURLUPART_SCHEME, address.scheme().toLatin1().constData(), 0);
    if (code == CURLUE_OK)
        code = curl_url_set(url, CURLUPART_HOST, host.constData(), 0);
    if (code == CURLUE_OK && address.port() != -1)
        code = curl_url_set(url, CURLUPART_PORT, QByteArray::number(address.port()).constData(), 0);
    if (code == CURLUE_OK)
        code = curl_url_set(url, CURLUPART_PATH, path.constData(), 0);
    if (code == CURLUE_OK && address.hasQuery())
        code = curl_url_set(url, CURLUPART_QUERY, address.query(QUrl::FullyEncoded).toLatin1().constData(), 0);
    return code;
}

} // namespace

// An invalid QUrl is refused before its scheme and host reach the string rules.
bool IsAllowedServiceAddress(const QUrl& address)
{
    return address.isValid() && IsAllowedServiceAddress(address.scheme().toStdString(), address.host().toStdString());
}

// The timers are wired first so they work even when curl cannot be used. A request field list or
// multi handle that cannot be fully made is left empty, and start then ends that fetch with a
// failure instead of asking.
CServiceFetch::CServiceFetch()
{
    m_silence.setSingleShot(true);
    connect(&m_silence, &QTimer::timeout, this, [this] { end(QStringLiteral("timed out")); });
    m_curlTimer.setSingleShot(true);
    connect(&m_curlTimer, &QTimer::timeout, this, [this] { drive(CURL_SOCKET_TIMEOUT, 0); });
    // Without curl every fetch fails at its start.
    if (!InitializeCurlOnce())
        return;
    // The bytes as the service stores them: their digest is the package's.
    m_requestFields.reset(curl_slist_append(nullptr, "Accept-Encoding: identity"));
    // A failed second append leaves the list with only its first field; dropping it makes every
    // start fail rather than ask without the close field.
    if (m_requestFields && curl_slist_append(m_requestFields.get(), "Connection: close") == nullptr)
        m_requestFields.reset();
    // All four callback options must be accepted: a multi handle lacking any of them could not be
    // driven from the event loop.
    m_multi.reset(curl_multi_init());
    CURLM* multi = m_multi.get();
    if (!multi || curl_multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, &CServiceFetch::OnSocket) != CURLM_OK ||
        curl_multi_setopt(multi, CURLMOPT_SOCKETDATA, this) != CURLM_OK ||
        curl_multi_setopt(multi, CURLMOPT_TIMERFUNCTION, &CServiceFetch::OnTimer) != CURLM_OK ||
        curl_multi_setopt(multi, CURLMOPT_TIMERDATA, this) != CURLM_OK)
        m_multi.reset();
}

CServiceFetch::~CServiceFetch()
{
    // Being destroyed from a handler curl is running would free handles curl is still using.
    VANTRICA_CHECK(!m_inCurl);
    cancel();
    // curl may call back while it is cleaned up: before the timers go.
    m_multi.reset();
}

void CServiceFetch::start(const QUrl& address, const CLimits& limits, CHandlers handlers)
{
    // curl's handles cannot be replaced from within its own callbacks.
    VANTRICA_CHECK(!m_inCurl);
    // cancel bumps m_generation, so an end already posted for the previous fetch is dropped, and
    // it clears the old handlers because curl is not on the stack here.
    cancel();
    m_handlers = std::move(handlers);
    m_limits = limits;
    // The silence timer gets its interval here but is started only in ask, once a transfer exists.
    m_silence.setInterval(limits.idleMs);
    m_deadline.reset();
    // A deadline of 0 or less leaves m_deadline empty, so ask passes no total timeout to curl.
    if (limits.deadlineMs > 0)
        m_deadline = QDeadlineTimer(limits.deadlineMs);
    m_taken = 0;
    m_redirects = 0;
    // Set before the check below: end's posted callback reports nothing once m_running is false.
    m_running = true;
    if (!m_multi || !m_requestFields) {
        end(QStringLiteral("curl could not be started"));
        return;
    }
    ask(address);
}

void CServiceFetch::cancel()
{
    m_running = false;
    ++m_generation;
    dropTransfer();
    // A handler may be what cancels: it is let be until curl is back.
    if (!m_inCurl)
        m_handlers = {};
}

// Called for the first address and for each redirect target. Per-transfer state is reset here,
// while m_taken, m_redirects and the deadline carry across the whole fetch.
void CServiceFetch::ask(const QUrl& address)
{
    dropTransfer();
    m_address = address;
    m_stopReason.clear();
    m_redirectTo.reset();
    m_bodyTaken = false;
    m_curlError[0] = '\0';
    m_heads = std::make_unique<CServiceReplyHeadReader>();
    // The time left goes to curl as this transfer's timeout: with a 30000 ms deadline and 12000 ms
    // spent on a first answer, the redirect's transfer gets 18000 ms.
    long deadlineLeftMs = 0;
    if (m_deadline) {
        deadlineLeftMs = static_cast<long>(std::min<qint64>(m_deadline->remainingTime(), LONG_MAX));
        // An expired deadline ends the fetch before a new transfer is made.
        if (deadlineLeftMs <= 0) {
            end(QStringLiteral("timed out"));
            return;
        }
    }
    m_easy.reset(curl_easy_init());
    m_curlAddress.reset(curl_url());
    if (!m_easy || !m_curlAddress) {
        end(QStringLiteral("curl could not start a transfer"));
        return;
    }
    if (SetCurlAddress(m_curlAddress.get(), address) != CURLUE_OK) {
        end(QStringLiteral("an address curl cannot ask"));
        return;
    }
    const CURLcode prepared = prepare(m_easy.get(), m_curlAddress.get(), deadlineLeftMs);
    if (prepared != CURLE_OK) {
        end(QString::fromUtf8(curl_easy_strerror(prepared)));
        return;
    }
    // Started before the handle is added, so a transfer that never produces socket activity still
    // ends after idleMs.
    m_silence.start();
    // From here the transfer advances only from the event loop, through OnTimer and OnSocket.
    const CURLMcode added = curl_multi_add_handle(m_multi.get(), m_easy.get());
    if (added != CURLM_OK)
        end(QString::fromUtf8(curl_multi_strerror(added)));
}

CURLcode CServiceFetch::prepare(CURL* easy, CURLU* address, long deadlineLeftMs)
{
    // Each setting is skipped once one has failed, so later options never hide the first error.
    CURLcode result = CURLE_OK;
    // The first option curl refuses is the answer.
    const auto set = [&](CURLoption option, auto value) {
        if (result == CURLE_OK)
            result = curl_easy_setopt(easy, option, value);
    };
    set(CURLOPT_CURLU, address);
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are judged and followed here, each target by the address
    // rules.
    set(CURLOPT_FOLLOWLOCATION, 0L);
    // An encoded body is refused by the verdict, never undone.
    set(CURLOPT_HTTP_CONTENT_DECODING, 0L);
    set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    set(CURLOPT_HTTP09_ALLOWED, 0L);
    set(CURLOPT_HTTPHEADER, m_requestFields.get());
    set(CURLOPT_USERAGENT, "Mozilla/5.0");
    // The host asked is the one the address rules judged, whatever proxy
    // the environment names.
    set(CURLOPT_PROXY, "");
    // A connection is closed once its transfer ends or is given up.
    set(CURLOPT_FORBID_REUSE, 1L);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    // CURL_BLOB_COPY has curl keep its own copy, so the local blob may go out of scope after this
    // block.
    if (!m_trustedPem.isEmpty()) {
        // These certificates alone, not the system's folder of them besides.
        curl_blob trusted{m_trustedPem.data(), static_cast<size_t>(m_trustedPem.size()), CURL_BLOB_COPY};
        set(CURLOPT_CAINFO_BLOB, &trusted);
        set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    }
    set(CURLOPT_BUFFERSIZE, kPieceBytes);
    set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_limits.idleMs));
    if (deadlineLeftMs > 0)
        set(CURLOPT_TIMEOUT_MS, deadlineLeftMs);
    // Both numbers must be positive for the rate rule to apply; either at 0 leaves curl's default.
    if (m_limits.lowSpeedBytesPerSecond > 0 && m_limits.lowSpeedSeconds > 0) {
        set(CURLOPT_LOW_SPEED_LIMIT, m_limits.lowSpeedBytesPerSecond);
        set(CURLOPT_LOW_SPEED_TIME, m_limits.lowSpeedSeconds);
    }
    set(CURLOPT_HEADERFUNCTION, &CServiceFetch::OnHeader);
    set(CURLOPT_HEADERDATA, this);
    set(CURLOPT_WRITEFUNCTION, &CServiceFetch::OnBody);
    set(CURLOPT_WRITEDATA, this);
    set(CURLOPT_ERRORBUFFER, m_curlError);
    return result;
}

// Returning 0 tells curl the socket was taken care of.
int CServiceFetch::OnSocket(CURL*, curl_socket_t socket, int what, void* self, void*)
{
    static_cast<CServiceFetch*>(self)->watchSocket(socket, what);
    return 0;
}

// A negative timeout asks for the timer to be removed; a longer one is clamped to what QTimer
// takes.
int CServiceFetch::OnTimer(CURLM*, long timeoutMs, void* self)
{
    QTimer& timer = static_cast<CServiceFetch*>(self)->m_curlTimer;
    // Never curl_multi_socket_action from here: a timeout of 0 wakes curl
    // from the event loop's next turn.
    if (timeoutMs < 0)
        timer.stop();
    else
        timer.start(static_cast<int>(std::min<long>(timeoutMs, INT_MAX)));
    return 0;
}

// A removed socket loses both notifiers and its map entry. Any other call finds or creates the
// socket's entry and sets each direction to what curl now wants: CURL_POLL_OUT while connecting,
// then CURL_POLL_IN, disables the write notifier and makes the read one.
void CServiceFetch::watchSocket(curl_socket_t socket, int what)
{
    if (what == CURL_POLL_REMOVE) {
        const auto found = m_sockets.find(socket);
        if (found == m_sockets.end())
            return;
        for (QSocketNotifier* notifier : {found->second.read, found->second.write}) {
            if (notifier == nullptr)
                continue;
            notifier->setEnabled(false);
            // Perhaps from within its own signal.
            notifier->deleteLater();
        }
        m_sockets.erase(found);
        return;
    }
    CSocketWatch& watch = m_sockets[socket];
    setNotifier(watch.read, socket, what == CURL_POLL_IN || what == CURL_POLL_INOUT, CURL_CSELECT_IN);
    setNotifier(watch.write, socket, what == CURL_POLL_OUT || what == CURL_POLL_INOUT, CURL_CSELECT_OUT);
}

void CServiceFetch::setNotifier(QSocketNotifier*& notifier, curl_socket_t socket, bool wanted, int event)
{
    // A notifier is made the first time its direction is wanted and is afterwards only enabled or
    // disabled, never deleted, until curl removes the socket.
    if (notifier == nullptr && wanted) {
        notifier = new QSocketNotifier(socket,
                                       event == CURL_CSELECT_IN ? QSocketNotifier::Read : QSocketNotifier::Write, this);
        connect(notifier, &QSocketNotifier::activated, this, [this, socket, event] {
            // Any byte that arrives, or the connection made, is no silence.
            if (m_easy)
                m_silence.start();
            drive(socket, event);
        });
    }
    if (notifier != nullptr)
        notifier->setEnabled(wanted);
}

// m_inCurl brackets the call so callbacks and dropTransfer know curl's handles are in use.
void CServiceFetch::drive(curl_socket_t socket, int events)
{
    int running = 0;
    m_inCurl = true;
    const CURLMcode code = curl_multi_socket_action(m_multi.get(), socket, events, &running);
    m_inCurl = false;
    // A drop requested during the call is carried out now; a fetch cancelled meanwhile also loses
    // the handlers cancel had to leave in place. Its messages no longer matter, so none are read.
    if (m_dropWhenBack) {
        m_dropWhenBack = false;
        dropTransfer();
        if (!m_running)
            m_handlers = {};
        return;
    }
    // A multi error counts only while a transfer is held; after a drop there is nothing to report
    // it for.
    if (code != CURLM_OK && m_easy) {
        end(QString::fromUtf8(curl_multi_strerror(code)));
        return;
    }
    takeMessages();
}

void CServiceFetch::takeMessages()
{
    int queued = 0;
    while (const CURLMsg* message = curl_multi_info_read(m_multi.get(), &queued)) {
        // Only the current transfer's completion is acted on, and reading stops there because
        // onTransferDone may replace or drop m_easy.
        if (message->msg == CURLMSG_DONE && m_easy && message->easy_handle == m_easy.get()) {
            onTransferDone(message->data.result);
            return;
        }
    }
}

void CServiceFetch::onTransferDone(CURLcode result)
{
    // Checked before curl's result: a redirect or a stop reason is recorded by a callback that
    // returned an error size, so curl's own result then names only a write error.
    if (m_redirectTo) {
        // Copied because ask, reached through follow, resets m_redirectTo.
        const std::string location = *m_redirectTo;
        follow(location);
        return;
    }
    if (!m_stopReason.isEmpty()) {
        end(m_stopReason);
        return;
    }
    if (result != CURLE_OK) {
        end(QString::fromUtf8(m_curlError[0] != '\0' ? m_curlError : curl_easy_strerror(result)));
        return;
    }
    // A transfer curl finished cleanly still fails when no final head was judged readable.
    end(m_bodyTaken ? QString() : QStringLiteral("an answer without a final head"));
}

size_t CServiceFetch::OnHeader(char* data, size_t size, size_t count, void* self)
{
    // Returning anything other than the full length makes curl abort the transfer.
    const size_t length = size * count;
    return static_cast<CServiceFetch*>(self)->takeHeadLine(std::string_view(data, length)) ? length
                                                                                           : CURL_WRITEFUNC_ERROR;
}

size_t CServiceFetch::OnBody(char* data, size_t size, size_t count, void* self)
{
    const size_t length = size * count;
    return static_cast<CServiceFetch*>(self)->takeBody(data, length) ? length : CURL_WRITEFUNC_ERROR;
}

bool CServiceFetch::takeHeadLine(std::string_view line)
{
    // After a cancel, or while a drop waits for curl to return, every line is refused so curl
    // stops.
    if (!m_running || m_dropWhenBack)
        return false;
    switch (m_heads->Take(line)) {
    case eServiceReplyHeadLine::Taken:
        return true;
    case eServiceReplyHeadLine::FinalHead:
        return judgeHead(m_heads->Head());
    case eServiceReplyHeadLine::Refused:
        m_stopReason = QString::fromStdString(m_heads->Failure());
        return false;
    }
    return false;
}

bool CServiceFetch::judgeHead(const CServiceReplyHead& head)
{
    // The redirect count so far goes to the verdict along with the byte limit.
    const CServiceReplyVerdict verdict = JudgeServiceReply(head, m_limits.maxBytes, m_redirects);
    switch (verdict.action) {
    case eServiceReplyAction::Read:
        m_bodyTaken = true;
        // Reached once per fetch at most: after a Read verdict the transfer is never redirected.
        if (m_handlers.started)
            m_handlers.started(verdict.announcedBytes);
        return true;
    case eServiceReplyAction::Follow:
        // Returning false stops this transfer before its body; onTransferDone then follows the
        // target.
        m_redirectTo = verdict.location;
        return false;
    case eServiceReplyAction::Refuse:
        m_stopReason = QString::fromStdString(verdict.reason);
        return false;
    }
    return false;
}

bool CServiceFetch::takeBody(const char* data, size_t size)
{
    if (!m_running || m_dropWhenBack)
        return false;
    if (!m_bodyTaken) {
        m_stopReason = QStringLiteral("a body before its head");
        return false;
    }
    // The count spans the whole body: with maxBytes 1000 and pieces of 600 and 500, m_taken
    // reaches 1100 on the second piece, which is refused and never handed on.
    m_taken += static_cast<qint64>(size);
    if (m_taken > m_limits.maxBytes) {
        m_stopReason = QStringLiteral("longer than allowed");
        return false;
    }
    if (!m_handlers.received(data, static_cast<qint64>(size))) {
        m_stopReason = QStringLiteral("the body could not be kept");
        return false;
    }
    return true;
}

void CServiceFetch::follow(const std::string& location)
{
    const QUrl target = m_address.resolved(QUrl::fromEncoded(QByteArray::fromStdString(location)));
    // The current scheme is passed with the target's scheme and host, so the rule can weigh where
    // the redirect comes from.
    if (!target.isValid() || !IsAllowedRedirect(m_address.scheme().toStdString(), target.scheme().toStdString(),
                                                target.host().toStdString())) {
        end(QStringLiteral("a redirect to a refused address"));
        return;
    }
    ++m_redirects;
    ask(target);
}

// The transfer is dropped at once; only the report waits for the event loop.
void CServiceFetch::end(const QString& failure)
{
    dropTransfer();
    // From the event loop, once the connection is given up: the caller may
    // run a modal window, which must not hold one of curl's callbacks open.
    QMetaObject::invokeMethod(
        this,
        [this, generation = m_generation, failure] {
            // A cancel or a new start since this end was posted changed the generation or cleared
            // m_running, so the report is skipped.
            if (generation != m_generation || !m_running)
                return;
            m_running = false;
            // finished is moved out and the handlers cleared before the call, so finished may
            // start a new fetch without replacing the function that is running.
            const auto finished = std::move(m_handlers.finished);
            m_handlers = {};
            if (finished)
                finished(failure);
        },
        Qt::QueuedConnection);
}

void CServiceFetch::dropTransfer()
{
    m_silence.stop();
    // With no transfer held there is nothing more to drop; the silence timer is stopped in every
    // case.
    if (!m_easy)
        return;
    if (m_inCurl) {
        m_dropWhenBack = true;
        return;
    }
    // Closes the connection at once (none is kept for reuse), whatever of
    // the answer is still on its way.
    IgnoreResult(curl_multi_remove_handle(m_multi.get(), m_easy.get()),
                 "fails only for a transfer curl does not hold, which has nothing to close");
    // The easy handle goes after it leaves the multi handle, and the address after the handle that
    // was set to use it.
    m_easy.reset();
    m_curlAddress.reset();
    m_heads.reset();
}
