/*
 * Hands a capture to another program through the clipboard and a local socket. Start puts a
 * CCaptureMimeData on the clipboard, starts the time limit and connects to the socket. Once
 * connected, Announce writes the paste and question requests as frames, and OnReadyRead collects
 * the answer. Finish is reached once, from the answer, the timer or a socket error; it stops
 * everything, clears the clipboard if it still holds the offered data, and emits finished. The
 * read count, kept through the mime data's callback, decides between Taken and NotTaken when the
 * answer comes.
 */
#include "ScreenCapture/CaptureHandover.h"

#include "ScreenCapture/CaptureXml.h"

#include "instance/KDIPCFrames.h"
#include "instance/ServerObject.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <functional>
#include <utility>

namespace {

// The capture under its type, counting the reads of other programs: the
// window system asks the owner for the bytes each time one reads them.
class CCaptureMimeData : public QMimeData
{
public:
    CCaptureMimeData(QByteArray capture, std::function<void()> onRead)
        : m_capture(std::move(capture)), m_onRead(std::move(onRead))
    {}

    QStringList formats() const override { return {QLatin1String(kScreenCaptureMimeType)}; }
    bool hasFormat(const QString& type) const override { return type == QLatin1String(kScreenCaptureMimeType); }

protected:
    // Every read of the capture's type by another program comes through here, so the callback
    // counts reads. A request for any other type returns an empty variant and is not counted.
    QVariant retrieveData(const QString& type, QMetaType) const override
    {
        if (type != QLatin1String(kScreenCaptureMimeType))
            return QVariant();
        if (m_onRead)
            m_onRead();
        return m_capture;
    }

private:
    QByteArray m_capture;
    std::function<void()> m_onRead;
};

} // namespace

CCaptureHandover::CCaptureHandover(const QByteArray& capture, bool newPage, const QString& socketPath,
                                   QObject* parent)
    : QObject(parent), m_capture(capture), m_bNewPage(newPage), m_socketPath(socketPath)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { Finish(eHandOverResult::NotTaken); });
    connect(&m_socket, &QLocalSocket::connected, this, &CCaptureHandover::Announce);
    connect(&m_socket, &QLocalSocket::readyRead, this, &CCaptureHandover::OnReadyRead);
    connect(&m_socket, &QLocalSocket::errorOccurred, this, [this](QLocalSocket::LocalSocketError error) {
        // Errors saying nobody listens at the path, or that it cannot be reached, give NoProgram;
        // any other socket error gives NotTaken.
        if (error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError ||
            error == QLocalSocket::SocketAccessError)
            Finish(eHandOverResult::NoProgram);
        else
            Finish(eHandOverResult::NotTaken);
    });
}

CCaptureHandover::~CCaptureHandover() = default;

void CCaptureHandover::Start()
{
    // The clipboard owns the data and may call back after this object is gone; the guarded pointer
    // turns such a late read into a no-op.
    QPointer<CCaptureHandover> self(this);
    auto* offered = new CCaptureMimeData(m_capture, [self] {
        if (self != nullptr)
            ++self->m_reads;
    });
    m_offered = offered;
    // The clipboard owns the data from here on.
    QGuiApplication::clipboard()->setMimeData(offered, QClipboard::Clipboard);
    m_timer.start(m_limit);
    m_socket.connectToServer(m_socketPath);
}

void CCaptureHandover::Announce()
{
    const tagKDIPCREQUEST paste{eKDIPCCall::PostMessage, static_cast<int32_t>(CServerObject::ScreenCapturePasteMessage()),
                                0, m_bNewPage ? 1 : 0};
    const tagKDIPCREQUEST question{eKDIPCCall::SendMessage, kBoardSoftwareQueryMessage, 0, 0};
    QByteArray frames;
    for (const tagKDIPCREQUEST& request : {paste, question}) {
        const auto frame = EncodeKDIPCRequest(request);
        frames.append(reinterpret_cast<const char*>(frame.data()), static_cast<qsizetype>(frame.size()));
    }
    m_socket.write(frames);
    m_socket.flush();
}

void CCaptureHandover::OnReadyRead()
{
    m_answer += m_socket.readAll();
    // Only a whole answer of kKDIPCAnswerSize bytes ends the handover; partial reads pile up in
    // m_answer until then.
    if (static_cast<size_t>(m_answer.size()) >= kKDIPCAnswerSize)
        Finish(m_reads > 0 ? eHandOverResult::Taken : eHandOverResult::NotTaken);
}

void CCaptureHandover::Finish(eHandOverResult result)
{
    if (m_bFinished)
        return;
    m_bFinished = true;
    m_timer.stop();
    m_socket.abort();
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard is cleared only while it still holds this object's data. m_offered is null
    // once the clipboard has dropped it, and content another program put there later is left
    // alone.
    if (m_offered != nullptr && clipboard->mimeData(QClipboard::Clipboard) == m_offered.data())
        clipboard->clear(QClipboard::Clipboard);
    emit finished(result);
}
