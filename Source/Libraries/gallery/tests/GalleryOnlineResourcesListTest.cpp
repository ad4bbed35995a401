// The text half of the online-resources page: the placeholder comments of
// the template, the reader of the RSS link list and the page made from both.
#include "gallery/install/GalleryOnlineResourcesList.h"
#include "gallery/model/Gallery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the ATL narrow string by pointer and explicit length, so any embedded null bytes are
// kept. The result then compares directly with std::string literals and vectors in the
// expectations.
std::string LinkListText(const CAtlStringA& text)
{
    return std::string(text.GetString(), size_t(text.GetLength()));
}

// Outcome of one read: the HRESULT from the SAX reader, the links the helper accepted in document
// order, and the time-to-live the helper reports afterwards, which the tests compare in seconds.
struct ReadList
{
    HRESULT m_result;
    std::vector<std::pair<std::string, std::string>> m_links; // (link, title)
    long m_ttl;
};

// Runs the SAX reader over the whole text with a fresh helper and then copies out every link the
// helper kept. A failing read therefore still returns the links finished before the failure, next
// to its HRESULT.
ReadList ReadLinkList(const std::string& xml)
{
    _GetOnlineResourcesXmlHelper helper;
    // The braced initializer is evaluated left to right, so ReadXml has finished before
    // GetTimeToLive is asked for the channel's value.
    ReadList read{ORVELSax::ReadXml(xml.data(), (unsigned long)xml.size(), &helper), {}, helper.GetTimeToLive()};
    for (UINT i = 0; i < helper.GetLinks().GetCount(); ++i)
        read.m_links.emplace_back(LinkListText(helper.GetLinks()[i].m_link),
                                  LinkListText(helper.GetLinks()[i].m_title));
    return read;
}

// The version attribute defaults to 2.0. OnlyRssTwoIsRead shows that every other value makes the
// reader fail.
std::string RssList(const std::string& channel, const char* version = "2.0")
{
    return std::string("<?xml version=\"1.0\"?><rss version=\"") + version + "\"><channel>" + channel +
           "</channel></rss>";
}

std::string RssItem(const std::string& inner)
{
    return "<item>" + inner + "</item>";
}

} // namespace

// Each case pairs a text and a placeholder name with the expected found flag and number.
TEST(GalleryOnlineResourcesPlaceholders, FindsTheNumberAfterTheName)
{
    struct Case
    {
        const char* text;
        const char* name;
        bool found;
        int number;
    };
    // The name must come right after "<!-- " with one space, so "<!--INSERT_SUBTITLE_HERE" is not
    // found. Whitespace and a sign may come before the digits. A word instead of digits fails the
    // search.
    const Case cases[] = {
        {"<p><!-- INSERT_SUBTITLE_HERE 5 --></p>", "INSERT_SUBTITLE_HERE", true, 5},
        {"<!-- INSERT_SUBTITLE_HERE\t -12 -->", "INSERT_SUBTITLE_HERE", true, -12},
        {"<!-- INSERT_SUBTITLE_HERE+7 -->", "INSERT_SUBTITLE_HERE", true, 7},
        // Cut to the range of int, as no count can be larger.
        {"<!-- INSERT_SUBTITLE_HERE 99999999999999999999 -->", "INSERT_SUBTITLE_HERE", true, 2147483647},
        {"<!-- INSERT_SUBTITLE_HERE -99999999999999999999 -->", "INSERT_SUBTITLE_HERE", true, -2147483647 - 1},
        {"<!-- INSERT_SUBTITLE_HERE five -->", "INSERT_SUBTITLE_HERE", false, 0},
        {"<!--INSERT_SUBTITLE_HERE 5 -->", "INSERT_SUBTITLE_HERE", false, 0},
        {"<!-- OTHER 5 -->", "INSERT_SUBTITLE_HERE", false, 0},
        // The first comment of that name counts, even without a number.
        {"<!-- N x --><!-- N 3 -->", "N", false, 0},
        // The text must go on for two characters after the name.
        {"<!-- N1", "N", false, 0},
        {"<!-- N1 ", "N", true, 1},
        {"<!-- N", "N", false, 0},
        {"", "N", false, 0},
    };
    for (const Case& c : cases) {
        // Starts at 0 so that every failing case can expect number to still be 0 afterwards.
        int number = 0;
        EXPECT_EQ(FindCommentedNumber(c.text, c.name, number), c.found) << c.text;
        EXPECT_EQ(number, c.number) << c.text;
    }
}

// Only the first comment holding the name is replaced, from its "<!--" through the first "-->"
// after it. If the name or the closing is missing, the text comes back unchanged.
TEST(GalleryOnlineResourcesPlaceholders, ReplacesTheWholeCommentOnce)
{
    struct Case
    {
        const char* text;
        const char* name;
        const char* replacement;
        const char* expected;
    };
    const Case cases[] = {
        {"a<!-- N 5 -->b<!-- N 6 -->c", "N", "X", "aXb<!-- N 6 -->c"},
        {"a<!-- N -->b", "N", "", "ab"},
        {"a<!-- START -->b", "START", "<!-- ", "a<!-- b"},
        // No closing: unchanged.
        {"a<!-- N 5 --b", "N", "X", "a<!-- N 5 --b"},
        // Not found: unchanged.
        {"a<!-- M -->b", "N", "X", "a<!-- M -->b"},
        // The first closing after the name ends the comment.
        {"<!-- N a --> b -->", "N", "X", "X b -->"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinkListText(ReplaceComment(c.text, c.name, c.replacement)), c.expected) << c.text;
}

// Only items with both a title and a link count. Entities are decoded and the link is trimmed of
// surrounding whitespace. Only http and https pass, and the scheme check ignores case, since HTTPS
// is kept. A link nested in another element of the item is ignored, and the channel's own title
// and link are not taken as an item.
TEST(GalleryOnlineResourcesList, ReadsItemsWithTitleAndWebLink)
{
    const ReadList read =
        ReadLinkList(RssList("<title>Channel</title><link>http://channel/</link>" +
                             RssItem("<title>First</title><link>http://one.example/a?b=1&amp;c=2</link>") +
                             RssItem("<link>http://no-title.example/</link>") + RssItem("<title>No link</title>") +
                             RssItem("<title>Second &amp; last</title><link>\n  HTTPS://two.example/  \n</link>") +
                             RssItem("<title>Mail</title><link>mailto:a@b</link>") +
                             RssItem("<title>Script</title><link>javascript:alert(1)</link>") +
                             RssItem("<title>File</title><link>file:///etc/passwd</link>") +
                             RssItem("<title>Nested</title><x><link>http://nested/</link></x>")));
    EXPECT_EQ(read.m_result, S_OK);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"http://one.example/a?b=1&c=2", "First"},
        {"HTTPS://two.example/", "Second & last"},
    };
    EXPECT_EQ(read.m_links, expected);
    // The channel has no ttl, so the helper keeps DEFAULT_TTL.
    EXPECT_EQ(read.m_ttl, DEFAULT_TTL);
}

TEST(GalleryOnlineResourcesList, TimeToLiveIsClampedMinutes)
{
    struct Case
    {
        std::string channel;
        long seconds;
    };
    // The ttl is read as minutes and turned into seconds clamped to 60..86400. For example, 30
    // gives 1800, while 0, -5 and 1 all give 60, and 1441 gives 86400. Text without a number gives
    // 60. A leading number followed by words is used, so " 45 minutes" gives 2700.
    const Case cases[] = {
        {"<ttl>30</ttl>", 1800},
        {"<ttl>0</ttl>", 60},
        {"<ttl>-5</ttl>", 60},
        {"<ttl>1</ttl>", 60},
        {"<ttl>1440</ttl>", 86400},
        {"<ttl>1441</ttl>", 86400},
        {"<ttl>5000</ttl>", 86400},
        {"<ttl>99999999999999999999999</ttl>", 86400},
        {"<ttl>soon</ttl>", 60},
        {"<ttl> 45 minutes</ttl>", 2700},
        // Below the channel's direct children too.
        {RssItem("<title>T</title><link>http://l/</link><ttl>10</ttl>"), 600},
        {"<image><x><ttl>2</ttl></x></image>", 120},
        {"", DEFAULT_TTL},
    };
    // Each channel text is wrapped in a version 2.0 rss root before reading.
    for (const Case& c : cases)
        EXPECT_EQ(ReadLinkList(RssList(c.channel)).m_ttl, c.seconds) << c.channel;
    // Outside the channel it is not read.
    EXPECT_EQ(ReadLinkList("<rss version=\"2.0\"><ttl>5</ttl><channel/></rss>").m_ttl, DEFAULT_TTL);
}

// Any version other than "2.0", including a missing attribute, gives E_INVALIDARG and no links. A
// root other than rss is not an error but yields nothing.
TEST(GalleryOnlineResourcesList, OnlyRssTwoIsRead)
{
    const std::string items = RssItem("<title>A</title><link>http://a/</link>");
    EXPECT_EQ(ReadLinkList(RssList(items, "0.91")).m_result, E_INVALIDARG);
    EXPECT_TRUE(ReadLinkList(RssList(items, "0.91")).m_links.empty());
    EXPECT_EQ(ReadLinkList("<rss><channel>" + items + "</channel></rss>").m_result, E_INVALIDARG);
    // Another root is read without finding anything.
    const ReadList feed = ReadLinkList("<feed><channel>" + items + "</channel></feed>");
    EXPECT_EQ(feed.m_result, S_OK);
    EXPECT_TRUE(feed.m_links.empty());
    // Links read before an error are kept.
    const ReadList broken = ReadLinkList("<rss version=\"2.0\"><channel>" + items + "<item><title>");
    EXPECT_TRUE(FAILED(broken.m_result));
    // Only the one complete item is kept; the unfinished item at the end adds nothing.
    EXPECT_EQ(broken.m_links.size(), 1u);
}

// The template holds all four placeholders: the subtitle with a fixed count of 5, the START/END
// section, the link count and the place for the list.
class GalleryOnlineResourcesPageText : public ::testing::Test
{
protected:
    static constexpr const char* kTemplate =
        "<p><!-- INSERT_SUBTITLE_HERE 5 --></p>"
        "<!-- MYRESOURCES_START --><h2>Links: <!-- INSERT_MYRESOURCES_COUNT_HERE --></h2><!-- MYRESOURCES_END -->"
        "<div><!-- INSERT_MYRESOURCES_HERE --></div>";

    // Turns (link, title) pairs into a LinkInfo array, renders the page and returns its text as
    // std::string.
    static std::string Page(const char* pageTemplate, const std::vector<std::pair<const char*, const char*>>& links)
    {
        CAtlArray<_GetOnlineResourcesXmlHelper::LinkInfo> list;
        for (const auto& [link, title] : links)
            list.Add({link, title});
        return LinkListText(MakeOnlineResourcesPage(pageTemplate, list));
    }
};

// Without links, the START and END comments turn the section into one comment and the count
// placeholder disappears. The list place receives the administrator notice, and the subtitle keeps
// the template's 5.
TEST_F(GalleryOnlineResourcesPageText, WithoutLinksTheSectionBecomesOneComment)
{
    EXPECT_EQ(Page(kTemplate, {}), "<p>5 items</p><!-- <h2>Links: </h2> -->"
                                   "<div>A system administrator can add links to this section.</div>");
}

TEST_F(GalleryOnlineResourcesPageText, WithLinksTheListIsWrittenAsGiven)
{
    // Two links make the subtitle 5 + 2 = 7 and the count 2. The list is a ul with CRLF line ends
    // and target _blank. The & is written as &amp; in both the href and the text.
    EXPECT_EQ(Page(kTemplate, {{"http://a.example/", "Alpha"}, {"https://b.example/x?y=1&z=2", "Beta & co"}}),
              "<p>7 items</p><!-- MYRESOURCES_START --><h2>Links: 2</h2><!-- MYRESOURCES_END -->"
              "<div><ul>\r\n"
              "<li><a href=\"http://a.example/\" target=\"_blank\">Alpha</a></li>\r\n"
              "<li><a href=\"https://b.example/x?y=1&amp;z=2\" target=\"_blank\">Beta &amp; co</a></li>\r\n"
              "</ul>\r\n</div>");
}

// The subtitle is the template's number plus the number of links. "item" is singular only when the
// total is 1: 0 + 1 gives "1 item", and 0 + 0 gives "0 items".
TEST_F(GalleryOnlineResourcesPageText, TheSubtitleCountsFixedResourcesAndLinks)
{
    struct Case
    {
        const char* subtitle;
        size_t links;
        const char* expected;
    };
    const Case cases[] = {
        {"<!-- INSERT_SUBTITLE_HERE 5 -->", 3, "8 items"},
        {"<!-- INSERT_SUBTITLE_HERE 5 -->", 0, "5 items"},
        {"<!-- INSERT_SUBTITLE_HERE 1 -->", 0, "1 item"},
        {"<!-- INSERT_SUBTITLE_HERE 0 -->", 0, "0 items"},
        {"<!-- INSERT_SUBTITLE_HERE 0 -->", 1, "1 item"},
        {"<!-- INSERT_SUBTITLE_HERE 0 -->", 2, "2 items"},
        // Without a number the placeholder stays.
        {"<!-- INSERT_SUBTITLE_HERE -->", 2, "<!-- INSERT_SUBTITLE_HERE -->"},
    };
    for (const Case& c : cases) {
        // Builds c.links copies of the same link.
        std::vector<std::pair<const char*, const char*>> links(c.links, {"http://l/", "L"});
        const std::string page = Page(c.subtitle, links);
        EXPECT_EQ(page, c.expected) << c.subtitle << " with " << c.links;
    }
}

// The quote in the link becomes &quot;, and the title's <, > and ' become &lt;, &gt; and &apos;.
// Neither text can therefore end the attribute or open an element.
TEST_F(GalleryOnlineResourcesPageText, ListTextsAreEscaped)
{
    const std::string page =
        Page("<!-- INSERT_MYRESOURCES_HERE -->", {{"http://x/\"onclick=\"alert(1)", "<script>alert('x')</script>"}});
    EXPECT_EQ(page, "<ul>\r\n<li><a href=\"http://x/&quot;onclick=&quot;alert(1)\" target=\"_blank\">"
                    "&lt;script&gt;alert(&apos;x&apos;)&lt;/script&gt;</a></li>\r\n</ul>\r\n");
}
