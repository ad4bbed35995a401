// Reading the heads of an answer line by line, as the transfer hands them
// on: the final head and its fields, interim heads passed over, the heads
// it refuses, and the bound on all heads of one answer together.
#include "services/ServiceReplyHeadReader.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

struct CHeadOutcome
{
    eServiceReplyHeadLine last = eServiceReplyHeadLine::Taken;
    // The bytes handed on before the last line.
    size_t bytesBeforeLast = 0;
    int32_t status = 0;
    std::string fields; // "name=value;" for each field
    std::string failure;
};

// Hands the text on in whole lines, as the transfer does, until the reader
// answers anything but Taken.
CHeadOutcome ReadHeads(std::string_view text)
{
    CServiceReplyHeadReader reader;
    CHeadOutcome outcome;
    size_t handedOn = 0;
    while (!text.empty() && outcome.last == eServiceReplyHeadLine::Taken) {
        const size_t end = text.find('\n');
        const size_t size = end == std::string_view::npos ? text.size() : end + 1;
        outcome.bytesBeforeLast = handedOn;
        outcome.last = reader.Take(text.substr(0, size));
        text.remove_prefix(size);
        handedOn += size;
    }
    outcome.status = reader.Head().status;
    for (const auto& [name, value] : reader.Head().fields)
        outcome.fields += name + '=' + value + ';';
    outcome.failure = reader.Failure();
    return outcome;
}

TEST(ServiceReplyHeadReader, ReadsTheFinalHead)
{
    const struct
    {
        const char* name;
        std::string heads;
        int32_t status;
        std::string fields;
    } cases[] = {
        {"a length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n", 200, "Content-Length=5;"},
        {"an older version, spaces around a value", "HTTP/1.0 200 OK\r\nContent-Type:  text/xml \t\r\n\r\n", 200,
         "Content-Type=text/xml;"},
        {"interim answers before the final one",
         "HTTP/1.1 100 Continue\r\nX-Early: 1\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n"
         "HTTP/1.1 302 Found\r\nLocation: /b\r\n\r\n",
         302, "Location=/b;"},
        {"line ends without CR and a status without a reason", "HTTP/1.1 200\nContent-Length: 3\n\n", 200,
         "Content-Length=3;"},
        {"a value with a colon and no space",
         "HTTP/1.1 302 Found\r\nLocation:https://a.example/x\r\nContent-Length: 0\r\n\r\n", 302,
         "Location=https://a.example/x;Content-Length=0;"},
        {"an empty value", "HTTP/1.1 404 Not Found\r\nX-Empty:\r\n\r\n", 404, "X-Empty=;"},
        {"a field twice", "HTTP/1.1 200 OK\r\nVary: a\r\nvary: b\r\n\r\n", 200, "Vary=a;vary=b;"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const CHeadOutcome outcome = ReadHeads(test.heads);
        EXPECT_EQ(outcome.last, eServiceReplyHeadLine::FinalHead) << outcome.failure;
        EXPECT_EQ(outcome.status, test.status);
        EXPECT_EQ(outcome.fields, test.fields);
        EXPECT_TRUE(outcome.failure.empty());
    }
}

TEST(ServiceReplyHeadReader, RefusesMalformedHeads)
{
    const struct
    {
        const char* heads;
        const char* failure;
    } cases[] = {
        {"HTTP/2 200 OK\r\n\r\n", "a malformed status line"},
        {"HTTP/1.1 20 OK\r\n\r\n", "a malformed status line"},
        {"HTTP/1.1 -20 OK\r\n\r\n", "a malformed status line"},
        {"HTTP/1.1 099 OK\r\n\r\n", "a malformed status line"},
        {"HTTP/1.1 2000 OK\r\n\r\n", "a malformed status line"},
        {"ICY 200 OK\r\n\r\n", "a malformed status line"},
        {"<html>\r\n", "a malformed status line"},
        {"\r\n", "a malformed status line"},
        {"HTTP/1.1 100 Continue\r\n\r\nICY 200 OK\r\n\r\n", "a malformed status line"},
        {"HTTP/1.1 200 OK\r\nX-A: 1\r\n continued\r\n\r\n", "a malformed header field"},
        {"HTTP/1.1 200 OK\r\nNo colon here\r\n\r\n", "a malformed header field"},
        {"HTTP/1.1 200 OK\r\nContent-Length : 1\r\n\r\n", "a malformed header field"},
        {"HTTP/1.1 200 OK\r\n: empty\r\n\r\n", "a malformed header field"},
        {"HTTP/1.1 302 Found\r\nLocation: /a\r/b\r\n\r\n", "a malformed header field"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 1\r\r\n\r\n", "a malformed header field"},
        {"HTTP/1.1 101 Switching Protocols\r\nUpgrade: x\r\n\r\n", "a switch of protocols"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.heads);
        const CHeadOutcome outcome = ReadHeads(test.heads);
        EXPECT_EQ(outcome.last, eServiceReplyHeadLine::Refused);
        EXPECT_EQ(outcome.failure, test.failure);
    }
    const std::string nul("HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1\0.evil.example/\r\n\r\n", 65);
    EXPECT_EQ(ReadHeads(nul).failure, "a malformed header field");
}

// One bound holds for every head of an answer together: interim heads
// without end, one long field or many fields are refused once the heads
// pass it, whatever the final head might have been.
TEST(ServiceReplyHeadReader, HeadsAreRefusedPastOneBound)
{
    const std::string interim = "HTTP/1.1 100 Continue\r\n\r\n";
    std::string endlessInterim;
    while (endlessInterim.size() <= kMaxServiceReplyHeadBytes)
        endlessInterim += interim;
    std::string manyFields = "HTTP/1.1 200 OK\r\n";
    while (manyFields.size() <= kMaxServiceReplyHeadBytes)
        manyFields += "X-Field: 1\r\n";
    // Each head alone is small; together they pass the bound.
    const std::string interimWithFields = "HTTP/1.1 100 Continue\r\nX-Padding: " + std::string(40000, 'a') + "\r\n\r\n";
    const struct
    {
        const char* name;
        std::string heads;
    } cases[] = {
        {"interim heads without end", endlessInterim + "HTTP/1.1 200 OK\r\n\r\n"},
        {"one long field", "HTTP/1.1 200 OK\r\nX-Long: " + std::string(kMaxServiceReplyHeadBytes, 'a') + "\r\n\r\n"},
        {"many fields", manyFields + "\r\n"},
        {"two interim heads, each within the bound", interimWithFields + interimWithFields + "HTTP/1.1 200 OK\r\n\r\n"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const CHeadOutcome outcome = ReadHeads(test.heads);
        EXPECT_EQ(outcome.last, eServiceReplyHeadLine::Refused);
        EXPECT_EQ(outcome.failure, "heads longer than allowed");
        // Given up at the first line past the bound.
        EXPECT_LE(outcome.bytesBeforeLast, kMaxServiceReplyHeadBytes);
    }

    // Just within the bound, interim heads included, the final head is read.
    std::string within;
    while (within.size() + interim.size() + 19 <= kMaxServiceReplyHeadBytes)
        within += interim;
    within += "HTTP/1.1 200 OK\r\n\r\n";
    ASSERT_LE(within.size(), kMaxServiceReplyHeadBytes);
    const CHeadOutcome outcome = ReadHeads(within);
    EXPECT_EQ(outcome.last, eServiceReplyHeadLine::FinalHead) << outcome.failure;
    EXPECT_EQ(outcome.status, 200);
}

// After the final head come the trailer's lines of a chunked body: taken
// and let be, within a bound of their own; nothing is read into the head.
TEST(ServiceReplyHeadReader, TheTrailerIsBoundedAndLetBe)
{
    CServiceReplyHeadReader reader;
    for (const std::string_view line : {"HTTP/1.1 200 OK\r\n", "Transfer-Encoding: chunked\r\n"})
        ASSERT_EQ(reader.Take(line), eServiceReplyHeadLine::Taken);
    ASSERT_EQ(reader.Take("\r\n"), eServiceReplyHeadLine::FinalHead);
    EXPECT_EQ(reader.Take("X-Digest: 1\r\n"), eServiceReplyHeadLine::Taken);
    EXPECT_EQ(reader.Take("\r\n"), eServiceReplyHeadLine::Taken);
    EXPECT_EQ(reader.Head().fields.size(), 1u);

    const std::string field = "X-Trailer: " + std::string(1000, 't') + "\r\n";
    size_t taken = 0;
    eServiceReplyHeadLine last = eServiceReplyHeadLine::Taken;
    while (last == eServiceReplyHeadLine::Taken && taken <= 2 * kMaxServiceReplyHeadBytes) {
        last = reader.Take(field);
        taken += field.size();
    }
    EXPECT_EQ(last, eServiceReplyHeadLine::Refused);
    EXPECT_LE(taken, kMaxServiceReplyHeadBytes + field.size());
    EXPECT_EQ(reader.Failure(), "a trailer longer than allowed");
    // Refused for good.
    EXPECT_EQ(reader.Take("\r\n"), eServiceReplyHeadLine::Refused);
}

} // namespace
