// The update service's answer to a feed or package request: any bytes,
// whose head part is handed line by line to the reader of heads the way the
// transfer hands it on (interim heads and all, up to the end of the final
// head); then the verdict the update check takes on the head before it
// reads a body, and the address rule its redirects pass. The body after
// the head is the transfer's to frame, not ours, and is let be.
#include "targets/FuzzTargets.h"

#include "services/ServiceReply.h"
#include "services/ServiceReplyHeadReader.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

// The head part of the answer read, or nothing when it was refused or had
// no end.
bool ReadHead(std::string_view answer, CServiceReplyHeadReader& reader)
{
    size_t handedOn = 0;
    while (!answer.empty()) {
        const size_t end = answer.find('\n');
        const size_t size = end == std::string_view::npos ? answer.size() : end + 1;
        const eServiceReplyHeadLine taken = reader.Take(answer.substr(0, size));
        handedOn += size;
        answer.remove_prefix(size);
        if (taken == eServiceReplyHeadLine::Refused) {
            FuzzCheck(!reader.Failure().empty(), "heads refused without a reason");
            return false;
        }
        if (taken == eServiceReplyHeadLine::FinalHead) {
            FuzzCheck(handedOn <= kMaxServiceReplyHeadBytes, "heads read past their bound");
            return true;
        }
    }
    return false;
}

void CheckHead(const CServiceReplyHead& head)
{
    FuzzCheck(head.status >= 200 && head.status <= 999 && head.status != 101, "a final head with an interim status");
    for (const auto& [name, value] : head.fields) {
        FuzzCheck(!name.empty() && name.find_first_of(": \t\r\n") == std::string::npos,
                  "a field name that is no token");
        FuzzCheck(value.find_first_of("\r\n") == std::string::npos && TrimServiceReplyValue(value) == value,
                  "a field value with a line end or untrimmed");
    }
}

} // namespace

FuzzOutcome FuzzServiceReply(const uint8_t* data, size_t size)
{
    const std::string_view answer(reinterpret_cast<const char*>(data), size);
    CServiceReplyHeadReader reader;
    if (!ReadHead(answer, reader))
        return FuzzOutcome::Rejected;
    const CServiceReplyHead& head = reader.Head();
    CheckHead(head);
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
        FuzzCheck(std::none_of(verdict.location.begin(), verdict.location.end(),
                               [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }) ||
                      !IsAllowedServiceAddress("https", verdict.location),
                  "a host with a control character allowed");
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
