#include "docwindow/document/DocumentLog.h"

#include <syslog.h>

namespace {

IDocumentLogSink* g_sink = nullptr;

} // namespace

IDocumentLogSink* SetDocumentLogSink(IDocumentLogSink* sink)
{
    IDocumentLogSink* previous = g_sink;
    g_sink = sink;
    return previous;
}

void DocumentLog(const QString& line)
{
    if (g_sink != nullptr)
    {
        g_sink->WriteLine(line);
        return;
    }
    // The line is data, never a format: a file name may hold a per cent sign.
    ::syslog(LOG_WARNING, "%s", line.toUtf8().constData());
}
