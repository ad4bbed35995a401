#include "shell/ServiceFetch.h"

#include "services/ServiceReply.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <utility>

namespace {

// The event loop takes the body in pieces of this size into one buffer.
constexpr qsizetype kPieceBytes = 64 * 1024;

CServiceReplyHead HeadOf(const QNetworkReply& reply)
{
    CServiceReplyHead head;
    head.status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    for (const QNetworkReply::RawHeaderPair& field : reply.rawHeaderPairs())
        head.fields.emplace_back(field.first.toStdString(), field.second.toStdString());
    return head;
}

} // namespace

bool IsAllowedServiceAddress(const QUrl& address)
{
    return address.isValid() && IsAllowedServiceAddress(address.scheme().toStdString(), address.host().toStdString());
}

CServiceFetch::CServiceFetch(QNetworkAccessManager* network) : m_network(network)
{}

CServiceFetch::~CServiceFetch()
{
    cancel();
}

void CServiceFetch::start(const QUrl& address, int timeoutMs, qint64 maxBytes, CHandlers handlers)
{
    cancel();
    m_handlers = std::move(handlers);
    m_timeoutMs = timeoutMs;
    m_maxBytes = maxBytes;
    m_taken = 0;
    m_redirects = 0;
    m_running = true;
    ask(address);
}

void CServiceFetch::cancel()
{
    dropReply();
    m_running = false;
    m_handlers = {};
    ++m_generation;
}

void CServiceFetch::ask(const QUrl& address)
{
    m_address = address;
    m_headJudged = false;
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Every redirect is judged here before it is followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The read buffer's bound holds on HTTP/1.1 connections, and the
    // service needs nothing newer.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // The bytes as the service stores them: their digest is the package's.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setTransferTimeout(m_timeoutMs);
    if (m_tls)
        request.setSslConfiguration(*m_tls);
    m_reply = m_network->get(request);
    m_reply->setReadBufferSize(kReadBufferBytes);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] { judgeHead(); });
    connect(m_reply, &QNetworkReply::readyRead, this, &CServiceFetch::takeBody);
    connect(m_reply, &QNetworkReply::finished, this, &CServiceFetch::onReplyFinished);
}

bool CServiceFetch::judgeHead()
{
    if (m_headJudged)
        return true;
    m_headJudged = true;
    const CServiceReplyVerdict verdict = JudgeServiceReply(HeadOf(*m_reply), m_maxBytes, m_redirects);
    switch (verdict.action) {
    case eServiceReplyAction::Read:
        if (m_handlers.started)
            m_handlers.started(verdict.announcedBytes);
        return true;
    case eServiceReplyAction::Follow:
        follow(verdict.location);
        return false;
    case eServiceReplyAction::Refuse:
        end(QString::fromStdString(verdict.reason));
        return false;
    }
    return false;
}

void CServiceFetch::follow(const std::string& location)
{
    const QUrl target = m_address.resolved(QUrl::fromEncoded(QByteArray::fromStdString(location)));
    if (!target.isValid() || !IsAllowedRedirect(m_address.scheme().toStdString(), target.scheme().toStdString(),
                                                target.host().toStdString())) {
        end(QStringLiteral("a redirect to a refused address"));
        return;
    }
    dropReply();
    ++m_redirects;
    ask(target);
}

void CServiceFetch::takeBody()
{
    if (!judgeHead())
        return;
    m_piece.resize(kPieceBytes);
    // end() drops the reply.
    while (m_reply != nullptr) {
        const qint64 size = m_reply->read(m_piece.data(), m_piece.size());
        if (size <= 0)
            return;
        m_taken += size;
        if (m_taken > m_maxBytes) {
            end(QStringLiteral("longer than allowed"));
            return;
        }
        if (!m_handlers.received(m_piece.constData(), size)) {
            end(QStringLiteral("the body could not be kept"));
            return;
        }
    }
}

void CServiceFetch::onReplyFinished()
{
    QNetworkReply* reply = m_reply;
    if (reply->error() != QNetworkReply::NoError) {
        end(reply->errorString());
        return;
    }
    // The rest of the body; a refused or redirected answer has no rest.
    takeBody();
    if (m_reply == reply)
        end(QString());
}

void CServiceFetch::end(const QString& failure)
{
    dropReply();
    // From the event loop, once the connection is given up: the caller may
    // run a modal window, which must not hold a reply's signal open.
    QMetaObject::invokeMethod(
        this,
        [this, generation = m_generation, failure] {
            if (generation != m_generation || !m_running)
                return;
            m_running = false;
            const auto finished = std::move(m_handlers.finished);
            m_handlers = {};
            if (finished)
                finished(failure);
        },
        Qt::QueuedConnection);
}

void CServiceFetch::dropReply()
{
    if (QNetworkReply* reply = m_reply) {
        m_reply = nullptr;
        reply->disconnect(this);
        // Closes the connection at once, whatever of the body is still on
        // its way.
        reply->abort();
        reply->deleteLater();
    }
}
