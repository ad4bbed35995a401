/*
 * Decides what to do with an answer's head before any body byte is read, and which addresses may
 * be asked at all. JudgeServiceReply routes a redirect status to JudgeRedirect, refuses every
 * other status but 200, and hands a 200 to JudgeBody, which checks the content and transfer
 * codings and the announced length against maxBytes. The field helpers (trimming, case-blind
 * comparison, comma-split values, length reading) are shared with the HTTP readers.
 * IsAllowedServiceAddress allows https to any host and plain http only to a literal loopback
 * address.
 */
#include "services/ServiceReply.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <charconv>

namespace {

bool IsRedirectStatus(int32_t status)
{
    // 300 and 304 are not among these, so they meet the refusal given to any status but 200.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

CServiceReplyVerdict Refuse(std::string reason)
{
    CServiceReplyVerdict verdict;
    verdict.reason = std::move(reason);
    return verdict;
}

CServiceReplyVerdict JudgeRedirect(const CServiceReplyHead& head, int32_t redirectsSoFar)
{
    // With kMaxServiceRedirects at 10, the eleventh redirect (redirectsSoFar 10) is refused.
    if (redirectsSoFar >= kMaxServiceRedirects)
        return Refuse("too many redirects");
    std::string_view location;
    int found = 0;
    for (const auto& [name, value] : head.fields)
        if (ServiceReplyTokensEqual(name, "location")) {
            location = TrimServiceReplyValue(value);
            ++found;
        }
    // Two Location fields are refused even when they are equal, and so is an empty one.
    if (found != 1 || location.empty())
        return Refuse("a redirect without one target");
    CServiceReplyVerdict verdict;
    verdict.action = eServiceReplyAction::Follow;
    // The target is handed back unresolved.
    verdict.location = std::string(location);
    return verdict;
}

CServiceReplyVerdict JudgeBody(const CServiceReplyHead& head, int64_t maxBytes)
{
    for (const std::string_view coding : ServiceReplyFieldValues(head, "content-encoding"))
        if (!ServiceReplyTokensEqual(coding, "identity"))
            return Refuse("an encoded body");
    // Chunks are undone on the way; any other transfer coding would hand on
    // bytes other than those stored.
    for (const std::string_view coding : ServiceReplyFieldValues(head, "transfer-encoding"))
        if (!ServiceReplyTokensEqual(coding, "chunked"))
            return Refuse("a transfer coding other than chunked");
    int64_t length = -1;
    if (!ReadServiceReplyLength(head, length))
        return Refuse("an unreadable length");
    // A length of -1 (none announced) passes this check.
    if (length > maxBytes)
        return Refuse("longer than allowed");
    CServiceReplyVerdict verdict;
    verdict.action = eServiceReplyAction::Read;
    verdict.announcedBytes = length;
    return verdict;
}

// No host name holds one. The loopback rule reads the host as a C string,
// so a NUL would end it early: "127.0.0.1\0evil.example" would pass as
// loopback, whatever a resolver makes of the rest.
bool HoldsControlCharacter(std::string_view host)
{
    return std::any_of(host.begin(), host.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // Below 0x20 covers NUL, tab, CR and LF; 0x7f is DEL.
        return byte < 0x20 || byte == 0x7f;
    });
}

bool IsLoopbackHost(std::string_view host)
{
    // Hosts of 64 bytes or more are refused before copying; no textual IPv4 or IPv6 literal is
    // that long.
    if (host.empty() || host.size() >= 64)
        return false;
    // inet_pton needs a NUL-terminated string, hence the copy.
    const std::string text(host);
    std::array<unsigned char, 16> address{};
    // Any 127.x.y.z is loopback. AF_INET takes dotted quads only, so "127.1" is not an address
    // here.
    if (inet_pton(AF_INET, text.c_str(), address.data()) == 1)
        return address[0] == 127;
    if (inet_pton(AF_INET6, text.c_str(), address.data()) != 1)
        return false;
    constexpr std::array<unsigned char, 12> kMappedPrefix{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::equal(kMappedPrefix.begin(), kMappedPrefix.end(), address.begin()))
        return address[12] == 127;
    // Otherwise only ::1 qualifies: fifteen zero bytes and a final 1.
    return std::all_of(address.begin(), address.end() - 1, [](unsigned char byte) { return byte == 0; }) &&
           address[15] == 1;
}

} // namespace

std::string_view TrimServiceReplyValue(std::string_view text)
{
    constexpr std::string_view kWhitespace = " \t";
    const size_t first = text.find_first_not_of(kWhitespace);
    // An all-blank input gives an empty view instead of a substr starting from npos.
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kWhitespace) - first + 1);
}

bool ServiceReplyTokensEqual(std::string_view a, std::string_view b)
{
    // This form of equal also compares the lengths, so "chunk" does not match "chunked". Only
    // ASCII letters are folded.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

std::vector<std::string_view> ServiceReplyFieldValues(const CServiceReplyHead& head, std::string_view name)
{
    std::vector<std::string_view> values;
    for (const auto& [fieldName, fieldValue] : head.fields) {
        if (!ServiceReplyTokensEqual(fieldName, name))
            continue;
        std::string_view rest = fieldValue;
        // "gzip, chunked" gives "gzip" and "chunked"; "a,,b" gives an empty middle value, and an
        // empty field gives one empty value.
        for (size_t comma = rest.find(','); comma != std::string_view::npos; comma = rest.find(',')) {
            values.push_back(TrimServiceReplyValue(rest.substr(0, comma)));
            rest.remove_prefix(comma + 1);
        }
        values.push_back(TrimServiceReplyValue(rest));
    }
    return values;
}

bool ReadServiceReplyLength(const CServiceReplyHead& head, int64_t& length)
{
    length = -1;
    for (const std::string_view value : ServiceReplyFieldValues(head, "content-length")) {
        int64_t parsed = 0;
        // An empty list element is refused too, so "5," fails, and signs and spaces never reach
        // from_chars.
        if (value.empty() || value.find_first_not_of("0123456789") != std::string_view::npos)
            return false;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
        // Repeats must agree: "10, 10" reads as 10, while "10, 12" fails. from_chars also fails on
        // a value beyond int64's range.
        if (error != std::errc() || end != value.data() + value.size() || (length >= 0 && parsed != length))
            return false;
        length = parsed;
    }
    return true;
}

bool IsAllowedServiceAddress(std::string_view scheme, std::string_view host)
{
    if (host.empty() || HoldsControlCharacter(host))
        return false;
    if (scheme == "https")
        return true;
    return scheme == "http" && IsLoopbackHost(host);
}

bool IsAllowedRedirect(std::string_view fromScheme, std::string_view toScheme, std::string_view toHost)
{
    // http to https is allowed, but https to http is not.
    return IsAllowedServiceAddress(toScheme, toHost) && !(fromScheme == "https" && toScheme != "https");
}

CServiceReplyVerdict JudgeServiceReply(const CServiceReplyHead& head, int64_t maxBytes, int32_t redirectsSoFar)
{
    if (IsRedirectStatus(head.status))
        return JudgeRedirect(head, redirectsSoFar);
    // Other 2xx statuses, such as 206, are refused too.
    if (head.status != 200)
        return Refuse("the service answered " + std::to_string(head.status));
    return JudgeBody(head, maxBytes);
}
