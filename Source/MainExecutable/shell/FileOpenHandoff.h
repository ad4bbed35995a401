// CFileOpenHandoff: the program runs once per user. A second start hands the
// documents it was given to the running copy and ends; the running copy
// opens them as if the user had opened them there.
//
// The two copies meet on a local socket in the user's runtime folder (the
// path of KDIPCServer::SocketPath). Only processes of the same user are
// served: the socket is the user's alone, the server checks each peer before
// reading from it, and the second start checks the server's owner before
// sending. The request itself is instance/OpenRequest.h.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

#include <sys/types.h>

class CFileOpenHandoff : public QObject
{
    Q_OBJECT

public:
    // "Vantrica.open" in the user's runtime folder.
    static QString DefaultSocketPath();

    // The second start's side: hands the paths (made absolute against the
    // current folder) to the copy listening at socketPath. True when that
    // copy confirmed it took them; false when none listens, it is not the
    // user's, or it did not answer within timeoutMs.
    static bool HandOff(const QString& socketPath, const QStringList& paths, int timeoutMs = 3000);

    // The first start's side: listens at socketPath for processes of
    // acceptedUid. Null when another live copy holds the name.
    static std::unique_ptr<CFileOpenHandoff> Listen(const QString& socketPath, uid_t acceptedUid);
    ~CFileOpenHandoff() override;

    const QString& socketPath() const { return m_path; }

signals:
    // The paths of one request, in the order they were given.
    void filesReceived(const QStringList& paths);

private:
    explicit CFileOpenHandoff(uid_t acceptedUid);
    bool Register(const QString& path);
    void AcceptConnections();

    uid_t m_acceptedUid;
    QLocalServer m_server;
    QString m_path;
    int m_lockFd = -1;
};
