// Load and save failures go to the system log in English, in the words the
// product's support staff search for; tests read them through a sink.
#pragma once

#include <QString>

class IDocumentLogSink
{
public:
    virtual ~IDocumentLogSink() = default;
    virtual void WriteLine(const QString& line) = 0;
};

// Installs the sink (null restores the system log); returns the previous
// one. The sink is not owned.
IDocumentLogSink* SetDocumentLogSink(IDocumentLogSink* sink);

void DocumentLog(const QString& line);
