// Reads the answer to one HTTP/1.1 GET as it arrives, in pieces of any size:
// the status line and the header fields, then the body framed the way the
// head says (chunked, a Content-Length, or up to the connection's close),
// handing the body's bytes on as they come without keeping them. Interim
// 1xx heads are passed over. The head, a chunk's size line and the trailer
// are held to set sizes, so that no answer makes the reader hold more than
// kMaxHeadBytes, however long or hostile it is.
#pragma once

#include "services/ServiceReply.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class CHttpResponseReader
{
public:
    // The most a head, or a trailer, may take.
    static constexpr size_t kMaxHeadBytes = 64 * 1024;
    // The most a chunk's size line may take.
    static constexpr size_t kMaxChunkLineBytes = 1024;

    struct CHandlers
    {
        // The final head; false stops the reading (the caller has what it
        // needs, or refuses the answer).
        std::function<bool(const CServiceReplyHead& head)> head;
        // A piece of the body; false stops the reading.
        std::function<bool(const char* data, size_t size)> body;
    };

    explicit CHttpResponseReader(CHandlers handlers);

    // Takes the next bytes of the connection. False once the answer is
    // malformed (Failure says how) or a handler stopped it; bytes after the
    // end of the answer are let be.
    bool Take(const char* data, size_t size);
    // The connection has closed: true when the answer was whole by then (a
    // body without a length ends here).
    bool TakeClose();

    // The whole answer has been read.
    bool IsDone() const { return m_part == ePart::Done; }
    // A handler stopped the reading.
    bool IsStopped() const { return m_part == ePart::Stopped; }
    // Why the answer could not be read; empty while it could.
    const std::string& Failure() const { return m_failure; }

private:
    enum class ePart {
        StatusLine,
        Fields,
        ChunkSize,
        ChunkData,
        ChunkDataEnd,
        Trailer,
        LengthBody,
        CloseBody,
        Done,
        Stopped,
        Failed
    };

    bool IsReading() const { return m_part != ePart::Done && m_part != ePart::Stopped && m_part != ePart::Failed; }
    size_t TakeLine(const char* data, size_t size);
    size_t TakeBody(const char* data, size_t size);
    void OnLine(const std::string& line);
    void OnStatusLine(const std::string& line);
    void OnField(const std::string& line);
    void OnHeadEnd();
    void FrameBody();
    void OnChunkSize(const std::string& line);
    void Fail(std::string reason);

    CHandlers m_handlers;
    ePart m_part = ePart::StatusLine;
    CServiceReplyHead m_head;
    std::string m_line;
    // What the lines of the head, or of the trailer, have taken so far.
    size_t m_sectionBytes = 0;
    // The bytes left of a chunk or of a body of announced length.
    uint64_t m_remaining = 0;
    std::string m_failure;
};
