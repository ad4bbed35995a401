// Streams over a test's own bytes, and the reader run over them. A chunked
// stream hands out at most a few bytes per read, as a pipe or a slow
// source would.
#pragma once

#include "RecordingNotifier.h"

#include "converter/TinySAXParser.h"
#include "foundation/ComPtr.h"
#include "foundation/ReadableStreamOnMemory.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

class CChunkedStream : public CReadableStreamOnMemory
{
public:
    CChunkedStream(const std::string& bytes, ULONG chunk)
        : CReadableStreamOnMemory(std::make_shared<const std::vector<BYTE>>(bytes.begin(), bytes.end()), 0),
          m_chunk(chunk)
    {}
    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override
    {
        return CReadableStreamOnMemory::Read(pv, m_chunk == 0 ? cb : std::min(cb, m_chunk), pcbRead);
    }

private:
    ULONG m_chunk;
};

// Reads the document through the reader; chunk 0 reads as much as asked.
inline HRESULT ParseText(const std::string& document, CRecordingNotifier& notifier, ULONG chunk = 0)
{
    CComPtr<IStream> stream;
    stream.Attach(new CChunkedStream(document, chunk));
    CTinySAXParser parser;
    return parser.ParseFile(stream, &notifier);
}
