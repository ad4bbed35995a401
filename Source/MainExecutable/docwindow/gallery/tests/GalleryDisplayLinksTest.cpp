// The links of the gallery display area: targets open through the link
// policy, and the online resources' page opens once while its entry stays
// shown.
#include "docwindow/gallery/GalleryDisplayLinks.h"

#include "docwindow/tests/DocWindowFakes.h"
#include "docwindow/LinkOpener.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(GalleryDisplayLinksTest, TheOnlinePageOpensOnceUntilAnotherEntryIsShown)
{
    CRecordingOpener opener;
    CGalleryDisplayLinks links(&opener);
    const CAtlString page(u"https://example.com/resources");
    links.openOnlinePageOnce(page);
    links.openOnlinePageOnce(page);
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], QUrl(QStringLiteral("https://example.com/resources")));
    links.forgetOnlinePage();
    links.openOnlinePageOnce(page);
    EXPECT_EQ(opener.opened.size(), 2u);
}

TEST(GalleryDisplayLinksTest, OnlyWhatThePolicyAllowsOpens)
{
    CRecordingOpener opener;
    CGalleryDisplayLinks links(&opener);
    links.open(CAtlString(u"https://example.com/"));
    links.open(CAtlString(u"/no/such/folder/lesson.vantrica"));
    links.open(CAtlString());
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0].scheme(), QStringLiteral("https"));
    // Without an opener nothing opens, and nothing fails.
    CGalleryDisplayLinks none(nullptr);
    none.open(CAtlString(u"https://example.com/"));
}

} // namespace
