// The texts of the gallery's displays: the English table, the values
// outside it, and a program's own resources taking over.
#include "TestSupport/ProcessGuards.h"
#include "gallery/Gallery.h"
#include "gallery/GalleryDisplayResources.h"

#include <gtest/gtest.h>

TEST(GalleryDisplayResources, EnglishTexts)
{
    CGalleryDisplayResources resources;
    struct TextCase
    {
        eGalleryString value;
        const char16_t* text;
    };
    const TextCase cases[] = {
        {eGalleryStringNone, u""},
        {eGalleryStringDidYouMean, u"Did you mean:"},
        {eGalleryStringSearchResultsFor, u"Search Results for %s"},
        {eGalleryStringMyContent, u"My Content"},
        {eGalleryStringItems, u"%d items"},
        {eGalleryStringOneItem, u"1 item"},
        {eGalleryStringUntitled, u"Untitled"},
        {eGalleryStringAttachmentsLost,
         u"File attachments are not preserved in the Gallery.\nYour file attachment will be lost."},
        {eGalleryStringNotConnected, u"Not Connected"},
        {eGalleryString(34), u""},
        {eGalleryString(-1), u""},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(resources.GetString(c.value), CAtlString(c.text)) << c.value;
    for (int value = 1; value <= 33; ++value)
        if (value != eGalleryStringIntroductionPage)
            EXPECT_FALSE(resources.GetString(eGalleryString(value)).IsEmpty()) << value;
}

TEST(GalleryDisplayResources, TheProgramsOwnResourcesTakeOver)
{
    class Shouting : public CGalleryDisplayResources
    {
    public:
        CAtlString GetString(eGalleryString value) override
        {
            CAtlString text = CGalleryDisplayResources::GetString(value);
            text.MakeUpper();
            return text;
        }
    } shouting;
    ProcessStateGuard resources([] { CGallery::DisplayResources = nullptr; });
    EXPECT_EQ(CGallery::GetDisplayResources().GetString(eGalleryStringUntitled), CAtlString(u"Untitled"));
    CGallery::DisplayResources = &shouting;
    EXPECT_EQ(CGallery::GetDisplayResources().GetString(eGalleryStringUntitled), CAtlString(u"UNTITLED"));
    CGallery::GetDisplayResources().DeleteActivityThumbnails(nullptr); // nothing cached yet
}
