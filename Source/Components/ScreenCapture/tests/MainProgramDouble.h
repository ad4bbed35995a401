// The running main program as the capture program meets it: a local
// server speaking the single-instance frames, whose root object is the
// program's own (CServerObject), over a capture host that takes the
// capture from the clipboard when the paste message asks for it. The
// clipboard is the offscreen platform's, shared with the code under test.
#pragma once

#include "ScreenCapture/CaptureXml.h"

#include "instance/KDIPCFrames.h"
#include "instance/ServerObject.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMimeData>

#include <memory>
#include <string>
#include <vector>

class CMainProgramDouble : public IScreenCaptureHost
{
public:
    // Listens at the path; answers nothing when silent.
    bool Listen(const QString& path)
    {
        QLocalServer::removeServer(path);
        if (!m_server.listen(path))
            return false;
        QObject::connect(&m_server, &QLocalServer::newConnection, [this] {
            while (QLocalSocket* socket = m_server.nextPendingConnection())
                Serve(socket);
        });
        return true;
    }

    bool HasOpenDocument() override { return true; }
    void getScreenCapture(bool newPage) override
    {
        pastes.push_back(newPage);
        if (!read)
            return;
        const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
        const QString type = QLatin1String(kScreenCaptureMimeType);
        captures.push_back(data != nullptr && data->hasFormat(type) ? data->data(type) : QByteArray());
    }
    void newDocument() override {}

    // What the program was sent, and what it took.
    std::vector<tagKDIPCREQUEST> requests;
    std::vector<bool> pastes;
    std::vector<QByteArray> captures;
    // Whether a paste takes the capture, and whether questions are answered.
    bool read = true;
    bool answer = true;

private:
    void Serve(QLocalSocket* socket)
    {
        auto reader = std::make_shared<CKDIPCRequestReader>();
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, reader] {
            const QByteArray bytes = socket->readAll();
            const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
            size_t offset = 0;
            while (offset < static_cast<size_t>(bytes.size())) {
                size_t used = 0;
                tagKDIPCREQUEST request{};
                const auto result = reader->Read(data + offset, bytes.size() - offset, &used, &request);
                offset += used;
                if (result == CKDIPCRequestReader::eResult::Malformed)
                    return;
                if (result != CKDIPCRequestReader::eResult::Request)
                    continue;
                requests.push_back(request);
                const auto reply = DispatchKDIPCRequest(request, m_root);
                if (reply && answer) {
                    const auto frame = EncodeKDIPCAnswer(*reply);
                    socket->write(reinterpret_cast<const char*>(frame.data()), static_cast<qint64>(frame.size()));
                }
            }
        });
    }

    QLocalServer m_server;
    CServerObject m_root{this};
};
