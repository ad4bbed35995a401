// The request a second start of the program sends to the running copy: the
// documents to open, read as the running copy reads it.
#include "targets/FuzzTargets.h"

#include "shell/FileOpenHandoff.h"

#include <QDir>

FuzzOutcome FuzzOpenRequest(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QStringList paths;
    switch (DecodeOpenRequest(bytes, &paths)) {
    case eOpenRequest::Invalid:
        FuzzCheck(paths.isEmpty(), "a refused request that gave paths");
        return FuzzOutcome::Rejected;
    case eOpenRequest::Incomplete:
        // The running copy waits for the rest, and drops the peer after a
        // while: a request that never ends is refused.
        FuzzCheck(paths.isEmpty(), "an unfinished request that gave paths");
        return FuzzOutcome::Rejected;
    case eOpenRequest::Complete:
        break;
    }
    FuzzCheck(paths.size() <= kOpenRequestMaxPaths, "more paths than a request may carry");
    for (const QString& path : paths)
        FuzzCheck(QDir::isAbsolutePath(path) && !path.contains(QChar(0)), "a path that is not absolute");
    FuzzCheck(EncodeOpenRequest(paths) == bytes, "a request that is not the encoding of its paths");
    if (size > 0)
        FuzzCheck(DecodeOpenRequest(bytes.left(bytes.size() - 1), nullptr) != eOpenRequest::Complete,
                  "a request complete without its last byte");
    return FuzzOutcome::Accepted;
}
