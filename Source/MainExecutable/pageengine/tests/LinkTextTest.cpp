// The link dialogs' reading of link texts.
#include "pageengine/LinkText.h"

#include "foundation/FilePathText.h"

#include <gtest/gtest.h>

namespace {

using LinkText::eLinkPanel;

TEST(LinkTextTest, ACurrentLinkOpensItsPanel)
{
    const std::pair<const char16_t*, eLinkPanel> cases[] = {
        {u"", eLinkPanel::Web},
        {u"http://www.x.org", eLinkPanel::Web},
        {u"MAILTO:a@b.org", eLinkPanel::Web},
        {u"just words", eLinkPanel::Web},
        {u"Page://p.svg", eLinkPanel::Web},
        {u"NextPage();", eLinkPanel::Web},
        {u"file://attachments/a.txt", eLinkPanel::Attachments},
        {u"FILE://Attachments/a.txt", eLinkPanel::Attachments},
        {u"file://attachmentsX", eLinkPanel::Attachments},
        {u"file:///home/a.txt", eLinkPanel::File},
        {u"File://attach", eLinkPanel::File},
        {u"firstPage();", eLinkPanel::Page},
        {u"lastPage();", eLinkPanel::Page},
        {u"nextPage();", eLinkPanel::Page},
        {u"previousPage();", eLinkPanel::Page},
        {u"page://p.svg", eLinkPanel::Page},
    };
    for (const auto& [link, panel] : cases)
        EXPECT_EQ(LinkText::InitialPanel(CAtlString(link)), panel) << FilePathText::ToUtf8(link);
}

TEST(LinkTextTest, ATypedFileFieldStandsForOnePath)
{
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"/home/t/a.pdf", u"/home/t/a.pdf"},
        {u"  \\home\\t\\a b.pdf \t", u"/home/t/a b.pdf"},
        {u"file:///home/t/a.pdf", u"/home/t/a.pdf"},
        {u"FILE:///home/t/a.pdf", u"/home/t/a.pdf"},
        // Only one prefix goes.
        {u"file://file:///x", u"file:///x"},
        {u"", u""},
    };
    for (const auto& [typed, path] : cases)
        EXPECT_EQ(FilePathText::ToUtf8(LinkText::TypedFilePath(CAtlString(typed))), FilePathText::ToUtf8(path))
            << FilePathText::ToUtf8(typed);
}

// Only the first %s is replaced, and the inserted text goes in as it is, with its own % signs left
// alone; a text without %s comes back unchanged.
TEST(LinkTextTest, ThePlaceholderTakesTheTextAsItStands)
{
    EXPECT_EQ(FilePathText::ToUtf8(LinkText::WithPlaceholder(CAtlString(u"No %s here; %s stays."), CAtlString(u"%s%n%d"))),
              "No %s%n%d here; %s stays.");
    EXPECT_EQ(FilePathText::ToUtf8(LinkText::WithPlaceholder(CAtlString(u"No marker."), CAtlString(u"x"))), "No marker.");
}

// A third argument of true compares ASCII letters without case. A text shorter than the prefix
// never has it, and WithoutPrefix returns its text unchanged when the prefix is absent.
TEST(LinkTextTest, PrefixesCompareAsciiWithOrWithoutCase)
{
    EXPECT_TRUE(LinkText::HasPrefix(CAtlString(u"FiLe://x"), u"file://", true));
    EXPECT_FALSE(LinkText::HasPrefix(CAtlString(u"FiLe://x"), u"file://", false));
    EXPECT_FALSE(LinkText::HasPrefix(CAtlString(u"fil"), u"file://", true));
    EXPECT_EQ(FilePathText::ToUtf8(LinkText::WithoutPrefix(CAtlString(u"FILE://x"), u"file://", false)), "FILE://x");
    EXPECT_EQ(FilePathText::ToUtf8(LinkText::WithoutPrefix(CAtlString(u"FILE://x"), u"file://", true)), "x");
}

} // namespace
