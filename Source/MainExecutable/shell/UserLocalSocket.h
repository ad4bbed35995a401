// A local socket name owned by one running copy of the program and served
// only to the same user: the single-instance server and the file hand-over
// both claim their names and check their peers this way.
#pragma once

#include <QLocalServer>
#include <QString>

#include <sys/types.h>

namespace UserLocalSocket {

// Whether the peer at the other end of the connected socket is the user.
bool IsPeerOf(qintptr descriptor, uid_t uid);

// Takes the name at path for server: holds the lock file beside it (lockFd
// receives its descriptor, to be closed by the caller, or -1), removes a
// socket left by a copy that crashed, and listens with user-only access.
// False when another copy holds or serves the name, or when something that
// is no socket lies at the path.
bool Listen(QLocalServer& server, const QString& path, int& lockFd);

} // namespace UserLocalSocket
