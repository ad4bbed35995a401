// The link and sound of a page object on their own: which badges show and
// what a click on the body opens.
#include "annotations/AnnotationLinks.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: the link text and its launch type, the sound text and its launch type,
// then the expected link badge, sound badge and what a click on the body hits.
struct BadgeCase
{
    const char16_t* link;
    LONG linkLaunch;
    const char16_t* sound;
    LONG soundLaunch;
    bool linkBadge;
    bool soundBadge;
    HITTEST body;
};

TEST(AnnotationLinks, BadgesAndTheBodyByLaunch)
{
    // A non-empty link or sound with launch type 0 shows its badge and leaves the body plain;
    // launch type 1 removes that badge and gives the body to it instead.
    const BadgeCase cases[] = {
        {u"", 0, u"", 0, false, false, HITTEST_BODY},
        {u"http://a.org", 0, u"", 0, true, false, HITTEST_BODY},
        {u"http://a.org", 1, u"", 0, false, false, HITTEST_LINK},
        {u"", 0, u"s.wav", 0, false, true, HITTEST_BODY},
        {u"", 0, u"s.wav", 1, false, false, HITTEST_SOUND},
        // A whole-object link wins the body; the sound keeps its badge.
        {u"http://a.org", 1, u"s.wav", 1, false, true, HITTEST_LINK},
        {u"http://a.org", 0, u"s.wav", 1, true, false, HITTEST_SOUND},
    };
    for (const BadgeCase& c : cases) {
        // Each row builds a fresh object, so no value set for an earlier row carries into the
        // next.
        CAnnotationLinks links;
        links.SetShortcutValue(CAtlString(c.link));
        links.SetLinkLaunchTypeValue(c.linkLaunch, ANNOTATION_SHAPE);
        links.SetSoundValue(CAtlString(c.sound));
        links.SetSoundLaunchTypeValue(c.soundLaunch, ANNOTATION_SHAPE);
        // Failures are labelled by the launch pair only, which tells apart the cases where a
        // launch type moves the click to the body.
        const std::string name = std::to_string(c.linkLaunch) + "/" + std::to_string(c.soundLaunch);
        EXPECT_EQ(links.HasLinkBadge(), c.linkBadge) << name;
        EXPECT_EQ(links.HasSoundBadge(), c.soundBadge) << name;
        EXPECT_EQ(links.BodyHit(), c.body) << name;
    }
}

TEST(AnnotationLinks, AWordThatIsNoLinkClearsTheLink)
{
    CAnnotationLinks links;
    // "lastPage();" is kept as the link text and classified as the last-page link type.
    links.SetShortcutValue(CAtlString(u"lastPage();"));
    EXPECT_EQ(links.GetLink(), u"lastPage();");
    EXPECT_EQ(links.GetLinkType(), LINK_TYPE_LAST_PAGE);
    // A plain word is not taken as a link, so setting it empties the link rather than keeping the
    // previous one.
    links.SetShortcutValue(CAtlString(u"word"));
    EXPECT_TRUE(links.GetLink().IsEmpty());
}

TEST(AnnotationLinks, ThePathsAreReadOnlyAndWrongRecordsRefused)
{
    CAnnotationLinks links;
    // The path properties can only be read, so writing either one returns E_NOTIMPL.
    EXPECT_EQ(links.PutProperty(CStringProp(PROP_LINK_PATH, CAtlString(u"x")), ANNOTATION_SHAPE), E_NOTIMPL);
    EXPECT_EQ(links.PutProperty(CStringProp(PROP_SOUND_PATH, CAtlString(u"x")), ANNOTATION_SHAPE), E_NOTIMPL);
    // A record of the wrong kind, a long for the link or a string for the sound launch type, is
    // refused with E_INVALIDARG.
    EXPECT_EQ(links.PutProperty(CLongProp(PROP_LINK, 1), ANNOTATION_SHAPE), E_INVALIDARG);
    EXPECT_EQ(links.PutProperty(CStringProp(PROP_SOUND_LAUNCH, CAtlString(u"1")), ANNOTATION_SHAPE), E_INVALIDARG);
    // Without a working folder the sound token is taken as the path.
    ASSERT_EQ(links.PutProperty(CStringProp(PROP_SOUND, CAtlString(u"s.wav")), ANNOTATION_SHAPE), S_OK);
    EXPECT_EQ(links.GetPathToSoundFile(nullptr).GetFilePathString(), u"s.wav");
}

} // namespace
