/*
 * Tests the URL helpers: classifying text by its leading protocol, choosing the prefix that
 * completes a link, validating URLs, and rewriting typed text into a usable hyperlink. The cases
 * are table-driven and compare results as UTF-16 through Text.
 */
#include "foundation/UrlHelpers.h"
#include "StringText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(UrlHelpersTest, RecognisesProtocols)
{
    struct Case
    {
        const char16_t* text;
        tagURLPROTOCOLS protocol;
    } cases[] = {
        {u"HTTPS://EXAMPLE.COM", URL_PROTOCOL_HTTPS},
        {u"http://a", URL_PROTOCOL_HTTP},
        {u"mailto:ann@example.com", URL_PROTOCOL_MAILTO},
        {u"www.example.com", URL_PROTOCOL_UNKNOWN},
        {u"ftp://x", URL_PROTOCOL_FTP},
        {u"file:///tmp", URL_PROTOCOL_FILE},
        {u"gopher://x", URL_PROTOCOL_GOPHER},
        {u"nntp://x", URL_PROTOCOL_NNTP},
        {u"telnet://x", URL_PROTOCOL_TELNET},
        {u"news:comp", URL_PROTOCOL_NEWS},
        {u"wais://x", URL_PROTOCOL_WAIS},
        {u"Prospero://x", URL_PROTOCOL_PROSPERO},
        {u"", URL_PROTOCOL_UNKNOWN},
        {u" http://x", URL_PROTOCOL_UNKNOWN},
    };
    // Matching ignores case but needs the protocol at the very start: a leading space, a bare host
    // or empty text gives URL_PROTOCOL_UNKNOWN.
    for (const auto& c : cases)
        EXPECT_EQ(GetUrlProtocol(c.text), c.protocol);
}

TEST(UrlHelpersTest, CompletionPrefixes)
{
    EXPECT_EQ(Text(GetAppropriateProtocol(URL_PROTOCOL_MAILTO)), u"mailto://");
    EXPECT_EQ(Text(GetAppropriateProtocol(URL_PROTOCOL_UNKNOWN)), u"http://");
    EXPECT_EQ(Text(GetAppropriateProtocol(URL_PROTOCOL_NEWS)), u"news:");
    EXPECT_EQ(Text(GetAppropriateProtocol(URL_PROTOCOL_PROSPERO)), u"prospero://");
    EXPECT_EQ(Text(GetAppropriateProtocol(42)), u"http://");
    EXPECT_EQ(Text(GetAppropriateProtocol(-1)), u"http://");
}

TEST(UrlHelpersTest, ValidUrls)
{
    EXPECT_TRUE(IsValidURL(u"http://example.com"));
    // A protocol with nothing after it is not a valid URL.
    EXPECT_FALSE(IsValidURL(u"HTTP://"));
    EXPECT_FALSE(IsValidURL(u""));
    EXPECT_FALSE(IsValidURL(u"www.example.com"));
}

TEST(UrlHelpersTest, MakeValidHyperlink)
{
    struct Case
    {
        const char16_t* in;
        bool usable;
        const char16_t* out;
    } cases[] = {
        {u"www.example.com", true, u"http://www.example.com"},
        {u"  WWW.EXAMPLE.COM\t", true, u"http://WWW.EXAMPLE.COM"},
        {u"ftp://files.example.com", true, u"ftp://files.example.com"},
        {u"example.com/page", true, u"http://example.com/page"},
        {u"http:\\\\example.com\\a", true, u"http://example.com/a"},
        {u"http://", false, u"http://"},
        {u"word", false, u"word"},
        {u"skype://call", false, u"skype://call"},
        {u"", false, u""},
    };
    for (const auto& c : cases) {
        CAtlString text(c.in);
        // The input length is printed with a failure to identify the case.
        EXPECT_EQ(MakeValidHyperlink(text), c.usable) << std::u16string(c.in).size();
        EXPECT_EQ(Text(text), c.out);
    }
}

} // namespace
