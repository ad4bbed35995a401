// Reading an answer to a GET off the connection: the head and the body's
// framing, whatever pieces the bytes come in, and the answers it refuses
// to read on.
#include "services/HttpResponseReader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Collects what one feeding of an answer produced, so each case can be checked against a single
// value.
struct CReadOutcome
{
    bool readOn = true; // Take never answered false
    bool whole = false; // the answer was whole once the connection closed
    bool done = false;  // the answer was whole before the close
    std::string failure;
    int32_t status = 0;
    std::string fields; // "name=value;" for each field
    std::string body;
    // Counts head callbacks; interim answers such as 100 Continue must not add to it.
    int heads = 0;
};

// Feeds the answer in pieces of pieceBytes (everything at once for 0), then
// closes the connection if close is set.
CReadOutcome Read(const std::string& answer, size_t pieceBytes, bool close = true)
{
    CReadOutcome outcome;
    CHttpResponseReader::CHandlers handlers;
    handlers.head = [&](const CServiceReplyHead& head) {
        ++outcome.heads;
        outcome.status = head.status;
        for (const auto& [name, value] : head.fields)
            outcome.fields += name + '=' + value + ';';
        return true;
    };
    handlers.body = [&](const char* data, size_t size) {
        outcome.body.append(data, size);
        return true;
    };
    CHttpResponseReader reader(handlers);
    // A zero step becomes the whole answer, so a single Take call gets every byte.
    const size_t step = pieceBytes == 0 ? answer.size() : pieceBytes;
    // Feeding stops at the first false from Take, as a caller would, so later bytes are never
    // offered.
    for (size_t at = 0; at < answer.size() && outcome.readOn; at += step)
        outcome.readOn = reader.Take(answer.data() + at, std::min(step, answer.size() - at));
    outcome.done = reader.IsDone();
    // The close is reported only while the reader still reads; after a refusal, whole stays false.
    if (close && outcome.readOn)
        outcome.whole = reader.TakeClose();
    outcome.failure = reader.Failure();
    return outcome;
}

TEST(HttpResponseReader, FramesTheBodyAsTheHeadSaysInPiecesOfAnySize)
{
    const struct
    {
        const char* name;
        std::string answer;
        std::string fields;
        std::string body;
        // False only where the body is framed by the connection's close, since only then does
        // IsDone need TakeClose.
        bool doneBeforeClose;
    } cases[] = {
        {"a length, and bytes after the answer let be", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloEXTRA",
         "Content-Length=5;", "hello", true},
        {"chunks with an extension and a trailer",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n5;name=value\r\nhello\r\nB \r\n world, and\r\n"
         "0\r\nX-Digest: 1\r\n\r\n",
         "Transfer-Encoding=Chunked;", "hello world, and", true},
        {"no length: the body ends with the connection", "HTTP/1.0 200 OK\r\nContent-Type:  text/xml \r\n\r\n<u/>\n",
         "Content-Type=text/xml;", "<u/>\n", false},
        {"an interim answer before the final one",
         "HTTP/1.1 100 Continue\r\nX-Early: 1\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
         "Content-Length=2;", "ok", true},
        {"no body after 204", "HTTP/1.1 204 No Content\r\n\r\n", "", "", true},
        {"an empty length", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", "Content-Length=0;", "", true},
        {"line ends without CR and a status without a reason", "HTTP/1.1 200\nContent-Length: 3\n\nabc",
         "Content-Length=3;", "abc", true},
        {"a field's value with a colon and no spaces",
         "HTTP/1.1 302 Found\r\nLocation:https://a.example/x\r\n"
         "Content-Length: 0\r\n\r\n",
         "Location=https://a.example/x;Content-Length=0;", "", true},
    };
    for (const auto& test : cases)
        for (const size_t piece : {size_t(0), size_t(1), size_t(2), size_t(7)}) {
            SCOPED_TRACE(std::string(test.name) + ", pieces of " + std::to_string(piece));
            const CReadOutcome outcome = Read(test.answer, piece);
            EXPECT_TRUE(outcome.readOn) << outcome.failure;
            EXPECT_TRUE(outcome.whole);
            EXPECT_EQ(outcome.done, test.doneBeforeClose);
            EXPECT_EQ(outcome.heads, 1);
            EXPECT_EQ(outcome.fields, test.fields);
            EXPECT_EQ(outcome.body, test.body);
            // A successful read leaves Failure empty, including after the close.
            EXPECT_TRUE(outcome.failure.empty());
        }
}

TEST(HttpResponseReader, RefusesMalformedAndUnsupportedAnswers)
{
    const struct
    {
        const char* answer;
        const char* failure;
    } cases[] = {
        {"HTTP/2 200 OK\r\n\r\n", "a malformed status line"},
        {"HTTP/1.1 20 OK\r\n\r\n", "a malformed status line"},
        {"HTTP/1.1 -20 OK\r\n\r\n", "a malformed status line"},
        {"HTTP/1.1 099 OK\r\n\r\n", "a malformed status line"},
        {"ICY 200 OK\r\n\r\n", "a malformed status line"},
        {"<html>\r\n", "a malformed status line"},
        {"HTTP/1.1 200 OK\r\nX-A: 1\r\n continued\r\n\r\n", "a malformed header field"},
        {"HTTP/1.1 200 OK\r\nNo colon here\r\n\r\n", "a malformed header field"},
        {"HTTP/1.1 200 OK\r\nContent-Length : 1\r\n\r\n", "a malformed header field"},
        {"HTTP/1.1 200 OK\r\n: empty\r\n\r\n", "a malformed header field"},
        {"HTTP/1.1 101 Switching Protocols\r\nUpgrade: x\r\n\r\n", "a switch of protocols"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n", "a transfer coding other than chunked"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 4\r\nContent-Length: 5\r\n\r\nabcd", "an unreadable length"},
        {"HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", "an unreadable length"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nhello\r\n0\r\n\r\n",
         "a chunk longer than its size"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", "a malformed chunk size"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n\r\n", "a malformed chunk size"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5 x\r\n", "a malformed chunk size"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1000000000000000\r\n", "a malformed chunk size"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", "the connection closed within the body"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n",
         "the connection closed within the body"},
        {"HTTP/1.1 200 OK\r\nContent-Le", "the connection closed within the head"},
        {"", "the connection closed within the head"},
    };
    for (const auto& test : cases)
        for (const size_t piece : {size_t(0), size_t(1)}) {
            SCOPED_TRACE(std::string(test.answer) + ", pieces of " + std::to_string(piece));
            const CReadOutcome outcome = Read(test.answer, piece);
            // Either Take refused, or the close showed the answer was incomplete; both together
            // count as a failed read.
            EXPECT_FALSE(outcome.readOn && outcome.whole);
            EXPECT_EQ(outcome.failure, test.failure);
        }
}

// A head, a trailer or a chunk's size line that never ends is refused once
// it passes its bound, not held.
TEST(HttpResponseReader, AHeadOrLineWithoutEndIsRefusedAtItsBound)
{
    // No line end follows the run of 'a', so the head can end only by exceeding its bound.
    const std::string fields = "HTTP/1.1 200 OK\r\n" + std::string(CHttpResponseReader::kMaxHeadBytes, 'a');
    const std::string field = "HTTP/1.1 200 OK\r\nX-Long: " + std::string(CHttpResponseReader::kMaxHeadBytes, 'a');
    std::string manyFields = "HTTP/1.1 200 OK\r\n";
    // Ten-byte fields are added until the head passes kMaxHeadBytes; each field alone is small.
    while (manyFields.size() <= CHttpResponseReader::kMaxHeadBytes)
        manyFields += "X-Field: 1\r\n";
    const std::string sizeLine = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" +
                                 std::string(CHttpResponseReader::kMaxChunkLineBytes + 1, '0');
    std::string trailer = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n";
    // Trailer fields run to twice the head bound; the reader must refuse them with the head's
    // message, not hold them.
    while (trailer.size() <= 2 * CHttpResponseReader::kMaxHeadBytes)
        trailer += "X-Trailer: 1\r\n";
    const struct
    {
        const char* name;
        const std::string& answer;
        const char* failure;
    } cases[] = {
        {"a line without end", fields, "a head longer than allowed"},
        {"one long field", field, "a head longer than allowed"},
        {"many fields", manyFields, "a head longer than allowed"},
        {"a chunk size line", sizeLine, "a chunk size line longer than allowed"},
        {"a trailer", trailer, "a head longer than allowed"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // With close false, the refusal must come from Take itself, in 4096-byte pieces, before
        // any close.
        const CReadOutcome outcome = Read(test.answer, 4096, false);
        EXPECT_FALSE(outcome.readOn);
        EXPECT_EQ(outcome.failure, test.failure);
    }
}

// The handlers decide when to stop: after the head (a refusal or a
// redirect), or within the body (past a limit); nothing is handed on after.
TEST(HttpResponseReader, AHandlerStopsTheReading)
{
    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123456789";
    for (const bool stopAtHead : {true, false}) {
        SCOPED_TRACE(stopAtHead ? "at the head" : "within the body");
        std::string body;
        int callsAfterStop = 0;
        bool stopped = false;
        CHttpResponseReader::CHandlers handlers;
        handlers.head = [&](const CServiceReplyHead&) {
            // Marked before the refusal, so any body call after a stop at the head is counted.
            stopped = stopAtHead;
            return !stopAtHead;
        };
        handlers.body = [&](const char* data, size_t size) {
            callsAfterStop += stopped ? 1 : 0;
            body.append(data, size);
            // A two-byte piece can carry the body past its fourth byte, which is why only its
            // first four bytes are compared.
            stopped = body.size() >= 4;
            return !stopped;
        };
        CHttpResponseReader reader(handlers);
        bool readOn = true;
        for (size_t at = 0; at < answer.size() && readOn; at += 2)
            readOn = reader.Take(answer.data() + at, 2);
        EXPECT_FALSE(readOn);
        // A stop is neither done nor failed: IsStopped is set, IsDone is not, and Failure stays
        // empty.
        EXPECT_TRUE(reader.IsStopped());
        EXPECT_FALSE(reader.IsDone());
        EXPECT_TRUE(reader.Failure().empty());
        EXPECT_EQ(callsAfterStop, 0);
        EXPECT_EQ(body.substr(0, 4), stopAtHead ? "" : "0123");
        // Once stopped, further bytes and the close are both refused.
        EXPECT_FALSE(reader.Take("more", 4));
        EXPECT_FALSE(reader.TakeClose());
    }
}

} // namespace
