// The head of the update service's answer to a feed or package request:
// any bytes, read the way a server sends a head (a status line, then
// "name: value" lines), through the verdict the update check takes before
// it reads a body, and the address rule its redirects pass.
#include "targets/FuzzTargets.h"

#include "services/ServiceReply.h"

#include <charconv>
#include <string>
#include <string_view>

namespace {

// The status line ("HTTP/1.1 200 OK") and the fields after it; false when
// the first line is no status line.
bool ReadHead(std::string_view text, CServiceReplyHead& head)
{
    const size_t lineEnd = text.find('\n');
    std::string_view statusLine = text.substr(0, lineEnd);
    if (!statusLine.starts_with("HTTP/") || statusLine.find(' ') == std::string_view::npos)
        return false;
    statusLine.remove_prefix(statusLine.find(' ') + 1);
    const auto [end, error] = std::from_chars(statusLine.data(), statusLine.data() + statusLine.size(), head.status);
    if (error != std::errc() || end == statusLine.data())
        return false;
    std::string_view rest = lineEnd == std::string_view::npos ? std::string_view() : text.substr(lineEnd + 1);
    while (!rest.empty()) {
        const size_t next = rest.find('\n');
        std::string_view line = rest.substr(0, next);
        rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.empty())
            break; // the end of the head
        const size_t colon = line.find(':');
        if (colon != std::string_view::npos)
            head.fields.emplace_back(line.substr(0, colon), line.substr(colon + 1));
    }
    return true;
}

} // namespace

FuzzOutcome FuzzServiceReply(const uint8_t* data, size_t size)
{
    CServiceReplyHead head;
    if (!ReadHead(std::string_view(reinterpret_cast<const char*>(data), size), head))
        return FuzzOutcome::Rejected;
    constexpr int64_t kMaxBytes = 1 << 20;
    const CServiceReplyVerdict verdict = JudgeServiceReply(head, kMaxBytes, 0);
    switch (verdict.action) {
    case eServiceReplyAction::Read:
        FuzzCheck(head.status == 200, "a body read after a status other than 200");
        FuzzCheck(verdict.announcedBytes >= -1 && verdict.announcedBytes <= kMaxBytes,
                  "a body read whose announced length is past the limit");
        break;
    case eServiceReplyAction::Follow:
        FuzzCheck(head.status / 100 == 3, "a redirect followed from a status other than 3xx");
        FuzzCheck(!verdict.location.empty() && verdict.location.front() != ' ' && verdict.location.back() != ' ',
                  "a redirect to an empty or untrimmed target");
        FuzzCheck(JudgeServiceReply(head, kMaxBytes, kMaxServiceRedirects).action != eServiceReplyAction::Follow,
                  "a redirect followed past the limit");
        // Whatever the target's host, https is never left for http.
        FuzzCheck(!IsAllowedRedirect("https", "http", verdict.location), "a redirect that leaves https");
        FuzzCheck(!IsAllowedServiceAddress("http", verdict.location) ||
                      verdict.location.find_first_not_of("0123456789abcdefABCDEF.:") == std::string::npos,
                  "plain http allowed to a host that is no address");
        break;
    case eServiceReplyAction::Refuse:
        FuzzCheck(!verdict.reason.empty(), "a refusal without a reason");
        return FuzzOutcome::Rejected;
    }
    const CServiceReplyVerdict again = JudgeServiceReply(head, kMaxBytes, 0);
    FuzzCheck(again.action == verdict.action && again.announcedBytes == verdict.announcedBytes &&
                  again.location == verdict.location,
              "one head judged twice two ways");
    return FuzzOutcome::Accepted;
}
