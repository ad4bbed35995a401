// The streaming reader run over a test's own document, whatever the stream
// hands out per read.
#pragma once

#include "ByteStreams.h"
#include "RecordingNotifier.h"

#include "converter/TinySAXParser.h"

#include <string>

// Reads the document through the reader; chunk 0 reads as much as asked.
inline HRESULT ParseText(const std::string& document, CRecordingNotifier& notifier, ULONG chunk = 0)
{
    CComPtr<IStream> stream;
    stream.Attach(new ZRKTest::CChunkedStream(document, chunk));
    ZRK::CTinySAXParser parser;
    return parser.ParseFile(stream, &notifier);
}
