// The update service's answer to a feed or package request: any bytes, read
// off the connection the way the shell reads them (the head, then the body
// as the head frames it), whole and in two pieces, which must come to the
// same; then the verdict the update check takes on the head before it reads
// a body, and the address rule its redirects pass.
#include "targets/FuzzTargets.h"

#include "services/HttpResponseReader.h"
#include "services/ServiceReply.h"

#include <string>
#include <string_view>

namespace {

struct CRead
{
    bool whole = false;
    std::string failure;
    bool headRead = false;
    CServiceReplyHead head;
    size_t bodyBytes = 0;
};

// Reads the answer, split after cut bytes, and closes the connection.
CRead ReadAnswer(std::string_view answer, size_t cut)
{
    CRead read;
    CHttpResponseReader::CHandlers handlers;
    handlers.head = [&](const CServiceReplyHead& head) {
        FuzzCheck(!read.headRead, "two final heads handed on");
        read.headRead = true;
        read.head = head;
        return true;
    };
    handlers.body = [&](const char*, size_t size) {
        FuzzCheck(read.headRead && size > 0, "a body piece before the head, or an empty one");
        read.bodyBytes += size;
        return true;
    };
    CHttpResponseReader reader(handlers);
    if (reader.Take(answer.data(), cut) && reader.Take(answer.data() + cut, answer.size() - cut))
        read.whole = reader.TakeClose();
    read.failure = reader.Failure();
    FuzzCheck(read.whole != !read.failure.empty(), "an answer both whole and failed, or neither");
    FuzzCheck(read.bodyBytes <= answer.size(), "more body than bytes");
    return read;
}

} // namespace

FuzzOutcome FuzzServiceReply(const uint8_t* data, size_t size)
{
    const std::string_view answer(reinterpret_cast<const char*>(data), size);
    const CRead whole = ReadAnswer(answer, size);
    const CRead split = ReadAnswer(answer, size / 3);
    FuzzCheck(whole.whole == split.whole && whole.failure == split.failure && whole.headRead == split.headRead &&
                  whole.bodyBytes == split.bodyBytes && whole.head.status == split.head.status &&
                  whole.head.fields == split.head.fields,
              "an answer read two ways in two pieces");
    if (!whole.headRead)
        return FuzzOutcome::Rejected;
    const CServiceReplyHead& head = whole.head;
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
