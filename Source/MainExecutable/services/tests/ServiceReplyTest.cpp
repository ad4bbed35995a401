// The update check's verdict on the service's answers: which addresses and
// redirects it takes, and which heads it reads a body after.
#include "services/ServiceReply.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// Each row pairs a scheme and a host with its verdict. Lower-case https takes any non-empty host.
// Plain http is allowed only for a literal loopback address: any dotted 127 address, ::1 in short
// or full form, or ::1's IPv4-mapped form of a 127 address. Names such as localhost, short forms
// such as 127.1, empty hosts, other schemes and upper-case schemes are refused.
TEST(ServiceAddress, SecureOrLiteralLoopback)
{
    // The host is a string_view so that a row can carry an embedded NUL. A literal with an
    // explicit length keeps it: the 22-byte host is the 9-byte loopback address, the NUL and a
    // 12-byte name. A plain literal would stop at the NUL and read as an allowed loopback address.
    const struct
    {
        const char* scheme;
        std::string_view host;
        bool allowed;
    } cases[] = {
        {"https", "updates.example", true},
        {"https", "192.0.2.1", true},
        {"http", "127.0.0.1", true},
        {"http", "127.255.0.9", true},
        {"http", "::1", true},
        {"http", "0:0:0:0:0:0:0:1", true},
        {"http", "::ffff:127.0.0.1", true},
        {"http", "localhost", false}, // a name, however it resolves
        {"http", "128.0.0.1", false},
        {"http", "192.0.2.1", false},
        {"http", "::2", false},
        {"http", "::ffff:192.0.2.1", false},
        {"http", "127.0.0.1.example", false},
        {"http", "127.1", false}, // not the dotted form a parser gives
        {"http", "", false},
        {"https", "", false},
        {"ftp", "127.0.0.1", false},
        {"file", "", false},
        {"HTTPS", "updates.example", false}, // parsers give small letters
        // No host name holds a control character: a NUL would end the
        // loopback address early for a C string reader.
        {"http", std::string_view("127.0.0.1\0evil.example", 22), false},
        {"http", std::string_view("::1\0evil.example", 16), false},
        {"http", std::string_view("127.0.0.1\0", 10), false},
        {"https", std::string_view("updates.example\0evil.example", 28), false},
        {"http", "127.0.0.1\t", false},
        {"https", "updates\t.example", false},
        {"https", "updates.example\r\nX-Injected: 1", false},
        {"https", "updates\x7f.example", false},
        {"https", "\x1f", false},
        {"https", "updates.example\x80", true}, // bytes above DEL are a parser's to judge
    };
    for (const auto& test : cases) {
        // The failure message gets a copy with every control character and DEL shown as '?', so a
        // NUL, tab or CR LF cannot cut or break the printed line; the call itself still gets the
        // raw bytes.
        std::string shown(test.host);
        for (char& c : shown)
            c = static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
        EXPECT_EQ(IsAllowedServiceAddress(test.scheme, test.host), test.allowed) << test.scheme << "://" << shown;
    }
}

TEST(ServiceAddress, RedirectsNeverLeaveHttps)
{
    EXPECT_TRUE(IsAllowedRedirect("https", "https", "mirror.example"));
    EXPECT_TRUE(IsAllowedRedirect("http", "https", "mirror.example"));
    EXPECT_TRUE(IsAllowedRedirect("http", "http", "127.0.0.1"));
    EXPECT_FALSE(IsAllowedRedirect("https", "http", "127.0.0.1"));
    EXPECT_FALSE(IsAllowedRedirect("http", "http", "mirror.example"));
    EXPECT_FALSE(IsAllowedRedirect("https", "file", ""));
}

// announced is the length a Read verdict must report, -1 where the head gives none. location is
// the trimmed target a Follow verdict must carry. Rows leave both at their defaults where they go
// unchecked.
struct HeadCase
{
    const char* name;
    CServiceReplyHead head;
    eServiceReplyAction action;
    int64_t announced = -1;
    std::string location = {};
};

// Only status 200 is read, and only when every Content-Length value is the same plain decimal
// within the limit, no content coding but identity is named, and chunked is the only transfer
// coding. 301, 302, 303, 307 and 308 are followed with exactly one non-blank Location. Header
// names match in any letter case.
TEST(ServiceReply, VerdictOnTheHead)
{
    // The byte limit: a length of 1000 reads, 1001 is refused, and so is a length too large for 64
    // bits.
    constexpr int64_t kMax = 1000;
    using enum eServiceReplyAction;
    const HeadCase cases[] = {
        {"plain", {200, {{"Content-Type", "application/octet-stream"}, {"Content-Length", "10"}}}, Read, 10},
        {"no length", {200, {{"Transfer-Encoding", "chunked"}}}, Read, -1},
        {"at the limit", {200, {{"content-length", "1000"}}}, Read, 1000},
        {"over the limit", {200, {{"Content-Length", "1001"}}}, Refuse},
        {"far over", {200, {{"Content-Length", "99999999999999999999999"}}}, Refuse},
        {"length with spaces", {200, {{"CONTENT-LENGTH", " \t42 "}}}, Read, 42},
        {"the same length twice", {200, {{"Content-Length", "7, 7"}}}, Read, 7},
        {"the same length in two fields", {200, {{"Content-Length", "7"}, {"content-length", "7"}}}, Read, 7},
        {"two lengths", {200, {{"Content-Length", "7, 8"}}}, Refuse},
        {"a signed length", {200, {{"Content-Length", "+7"}}}, Refuse},
        {"a negative length", {200, {{"Content-Length", "-1"}}}, Refuse},
        {"an empty length", {200, {{"Content-Length", ""}}}, Refuse},
        {"a hexadecimal length", {200, {{"Content-Length", "0x10"}}}, Refuse},
        {"identity", {200, {{"Content-Encoding", "identity"}}}, Read, -1},
        {"gzip", {200, {{"Content-Encoding", "gzip"}}}, Refuse},
        {"two codings", {200, {{"Content-Encoding", "identity, br"}}}, Refuse},
        {"chunks in capitals", {200, {{"Transfer-Encoding", "Chunked"}}}, Read, -1},
        {"a compressed transfer", {200, {{"Transfer-Encoding", "gzip, chunked"}}}, Refuse},
        {"a transfer coding in a second field",
         {200, {{"Transfer-Encoding", "chunked"}, {"transfer-encoding", "br"}}},
         Refuse},
        {"not found", {404, {{"Content-Length", "9"}}}, Refuse},
        {"server error", {503, {{"Retry-After", "120"}}}, Refuse},
        {"partial", {206, {{"Content-Range", "bytes 0-9/100"}}}, Refuse},
        {"no content", {204, {}}, Refuse},
        {"not modified", {304, {}}, Refuse},
        {"no status", {0, {}}, Refuse},
        {"moved", {301, {{"Location", "https://mirror.example/p.deb"}}}, Follow, -1, "https://mirror.example/p.deb"},
        {"found, relative", {302, {{"location", " ../p.deb "}}}, Follow, -1, "../p.deb"},
        {"see other", {303, {{"Location", "/p"}}}, Follow, -1, "/p"},
        {"temporary", {307, {{"Location", "/p"}}}, Follow, -1, "/p"},
        {"permanent", {308, {{"Location", "/p"}}}, Follow, -1, "/p"},
        {"redirect without a target", {302, {}}, Refuse},
        {"redirect with an empty target", {302, {{"Location", " "}}}, Refuse},
        {"redirect with two targets", {302, {{"Location", "/a"}, {"Location", "/b"}}}, Refuse},
        {"multiple choices", {300, {{"Location", "/a"}}}, Refuse},
        // A redirect is judged by its target, not by a length it announces.
        {"redirect with a long body", {302, {{"Location", "/a"}, {"Content-Length", "5000"}}}, Follow, -1, "/a"},
    };
    for (const HeadCase& test : cases) {
        // The third argument is the redirect count, 0 here, so no redirect row meets the redirect
        // limit.
        const CServiceReplyVerdict verdict = JudgeServiceReply(test.head, kMax, 0);
        EXPECT_EQ(verdict.action, test.action) << test.name;
        // Each verdict is checked only in the field its action uses, and every refusal must carry
        // a non-empty reason.
        if (verdict.action == Read)
            EXPECT_EQ(verdict.announcedBytes, test.announced) << test.name;
        if (verdict.action == Follow)
            EXPECT_EQ(verdict.location, test.location) << test.name;
        if (verdict.action == Refuse)
            EXPECT_FALSE(verdict.reason.empty()) << test.name;
    }
}

// The same 302 is followed at one below kMaxServiceRedirects and refused once the count reaches
// it, so a server that keeps redirecting to itself ends after that many hops.
TEST(ServiceReply, RedirectsEndAtTheirLimit)
{
    const CServiceReplyHead head{302, {{"Location", "/again"}}};
    EXPECT_EQ(JudgeServiceReply(head, 10, kMaxServiceRedirects - 1).action, eServiceReplyAction::Follow);
    EXPECT_EQ(JudgeServiceReply(head, 10, kMaxServiceRedirects).action, eServiceReplyAction::Refuse);
}

} // namespace
