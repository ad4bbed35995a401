// What the update check makes of the update service's answer before it reads
// a byte of the body: read it (and how long the server says it is), follow a
// redirect, or give up; and which addresses it may ask at all. The shell
// fetches with libcurl and hands the head read by CServiceReplyHeadReader
// here, so that hostile answers can be fuzzed without Qt.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Redirects followed for one request before the answer is refused.
constexpr int32_t kMaxServiceRedirects = 10;

// An https address, or an http one whose host is a literal loopback address
// (127.0.0.0/8, ::1, or a loopback IPv4 address mapped into IPv6). scheme
// and host as a URL parser gives them: the scheme in small letters, an IPv6
// host without its brackets. A host holding a control character (a NUL
// among them) is refused for every scheme.
bool IsAllowedServiceAddress(std::string_view scheme, std::string_view host);

// A redirect leads to an allowed address only, and never away from https.
bool IsAllowedRedirect(std::string_view fromScheme, std::string_view toScheme, std::string_view toHost);

// The head of an answer: its status and its header fields as received.
struct CServiceReplyHead
{
    int32_t status = 0;
    // Names in any letter case; a field received twice may come as two
    // entries or as one with the values joined by commas.
    std::vector<std::pair<std::string, std::string>> fields;
};

// A field's value without the spaces and tabs around it.
std::string_view TrimServiceReplyValue(std::string_view text);

// Field names and the tokens of their values compare without regard to
// letter case.
bool ServiceReplyTokensEqual(std::string_view a, std::string_view b);

// Every value of the named field (any letter case), lists joined by commas
// taken apart, each without the spaces around it.
std::vector<std::string_view> ServiceReplyFieldValues(const CServiceReplyHead& head, std::string_view name);

// The announced length, -1 when none is announced; false when the
// announcement is no single decimal number (the same number repeated is
// one).
bool ReadServiceReplyLength(const CServiceReplyHead& head, int64_t& length);

enum class eServiceReplyAction {
    Read,   // take the body
    Follow, // ask the redirect's target instead
    Refuse  // give up without reading the body
};

struct CServiceReplyVerdict
{
    eServiceReplyAction action = eServiceReplyAction::Refuse;
    // Read: the length the server announces, -1 when it announces none.
    int64_t announcedBytes = -1;
    // Follow: the target as sent, still to be resolved against the address
    // that answered and checked with IsAllowedRedirect.
    std::string location;
    // Refuse: why, for the log.
    std::string reason;
};

// The verdict on an answer to a GET. A body is taken only from a plain 200
// answer whose announced length, if any, is one well-formed number no
// larger than maxBytes, whose content is not re-encoded and whose transfer
// coding, if any, is chunked (the caller asks for the bytes as stored, so
// that their digest is the package's own).
// redirectsSoFar: the redirects already followed for this request.
CServiceReplyVerdict JudgeServiceReply(const CServiceReplyHead& head, int64_t maxBytes, int32_t redirectsSoFar);
