// Reads the heads of one answer to a GET, line by line as the transfer hands
// them on: the status line and the header fields, into a CServiceReplyHead.
// Interim 1xx heads are passed over, but their bytes count with the final
// head's against one bound, so that a service sending interim heads for
// ever is given up, as is one whose head never ends. Lines after the final
// head are the trailer of a chunked body: they are held to a bound of their
// own, and say nothing the body needs.
#pragma once

#include "services/ServiceReply.h"

#include <cstddef>
#include <string>
#include <string_view>

// The most the heads of one answer may take together, and the most its
// trailer may take.
constexpr size_t kMaxServiceReplyHeadBytes = 64 * 1024;

enum class eServiceReplyHeadLine {
    Taken,     // read; more lines follow
    FinalHead, // the final head has ended: Head() holds it
    Refused    // the answer is given up: Failure() says why
};

class CServiceReplyHeadReader
{
public:
    // Takes one whole line as received, its line end ("\r\n" or "\n")
    // included.
    [[nodiscard]] eServiceReplyHeadLine Take(std::string_view line);

    // The final head, once Take has answered FinalHead.
    const CServiceReplyHead& Head() const { return m_head; }
    // Why the answer was given up; empty while it was not.
    const std::string& Failure() const { return m_failure; }

private:
    enum class ePart { StatusLine, Fields, Trailer, Refused };

    eServiceReplyHeadLine TakeStatusLine(std::string_view text);
    eServiceReplyHeadLine TakeField(std::string_view text);
    eServiceReplyHeadLine TakeHeadEnd();
    eServiceReplyHeadLine Refuse(std::string reason);

    ePart m_part = ePart::StatusLine;
    CServiceReplyHead m_head;
    // What the heads, or the trailer, have taken so far.
    size_t m_sectionBytes = 0;
    std::string m_failure;
};
