#include "shell/UserLocalSocket.h"

#include <QFile>
#include <QLocalSocket>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How long a connect to a socket left at the name may take before its
// server counts as gone. A local connect is answered at once; the limit only
// matters for a server too busy to take connections.
constexpr int kLiveServerProbeMs = 1000;

// What lies at the socket's path: nothing, a socket, or something else.
enum class ePathKind { Missing, Socket, Other };

ePathKind KindOfPath(const QString& path)
{
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return errno == ENOENT ? ePathKind::Missing : ePathKind::Other;
    return S_ISSOCK(status.st_mode) ? ePathKind::Socket : ePathKind::Other;
}

bool ServerAnswers(const QString& path)
{
    QLocalSocket probe;
    probe.connectToServer(path);
    const bool answers = probe.waitForConnected(kLiveServerProbeMs);
    probe.abort();
    return answers;
}

} // namespace

bool UserLocalSocket::IsPeerOf(qintptr descriptor, uid_t uid)
{
    ucred peer{};
    socklen_t length = sizeof(peer);
    if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0)
        return false;
    return length == sizeof(peer) && peer.uid == uid;
}

bool UserLocalSocket::Listen(QLocalServer& server, const QString& path, int& lockFd)
{
    // The name belongs to whoever holds the lock beside the socket; the
    // system releases it when its holder ends, crashed or not.
    lockFd = ::open(QFile::encodeName(path + QStringLiteral(".lock")).constData(),
                    O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd < 0 || ::flock(lockFd, LOCK_EX | LOCK_NB) != 0)
        return false;
    switch (KindOfPath(path)) {
    case ePathKind::Missing:
        break;
    case ePathKind::Socket:
        // Left by a crashed copy, unless something still answers on it.
        if (ServerAnswers(path))
            return false;
        QLocalServer::removeServer(path);
        break;
    case ePathKind::Other:
        return false;
    }
    server.setSocketOptions(QLocalServer::UserAccessOption);
    return server.listen(path);
}
