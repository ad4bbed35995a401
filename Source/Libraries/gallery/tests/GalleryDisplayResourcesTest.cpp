// The texts of the gallery's displays: the English table, the values
// outside it, the introduction page's address, and a program's own
// resources taking over, translated through the shipped catalogue.
#include "gallery/display/GalleryDisplayResources.h"
#include "TestSupport/ProcessGuards.h"
#include "TestSupport/ScratchFolder.h"
#include "foundation/FilePathText.h"
#include "foundation/ResourceManagerMac.h"
#include "foundation/TestSupport/ScopedResourceBundle.h"
#include "gallery/model/Gallery.h"
#include "gallery/display/GalleryPlatformDisplayResources.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <string>

// Each listed value is compared with its English text, including eGalleryStringNone and the values
// outside the table (34 and -1), which all give an empty string; then each value from 1 to 33 must
// have some text, apart from the introduction page, whose address is checked in its own tests.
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
    // Streaming c.value after the check names the enum value whose text differed when an
    // expectation fails.
    for (const TextCase& c : cases)
        EXPECT_EQ(resources.GetString(c.value), CAtlString(c.text)) << c.value;
    // The loop stops at 33 because 34 is already shown above to fall outside the table and give an
    // empty string.
    for (int value = 1; value <= 33; ++value)
        if (value != eGalleryStringIntroductionPage) {
            EXPECT_FALSE(resources.GetString(eGalleryString(value)).IsEmpty()) << value;
        }
}

// Pointing CGallery::DisplayResources at an object makes GetDisplayResources hand out that object
// in place of the default resources, so its virtual GetString overrides the shipped texts.
TEST(GalleryDisplayResources, TheProgramsOwnResourcesTakeOver)
{
    class Shouting : public CGalleryDisplayResources
    {
    public:
        // Takes the base class's text and upper-cases it, so "Untitled" comes back as "UNTITLED";
        // that is how the test tells the two objects apart.
        CAtlString GetString(eGalleryString value) override
        {
            CAtlString text = CGalleryDisplayResources::GetString(value);
            text.MakeUpper();
            return text;
        }
    } shouting;
    // The guard's callback clears the global pointer again, so it does not keep pointing at the
    // local shouting object once the test is over.
    ProcessStateGuard resources([] { CGallery::DisplayResources = nullptr; });
    // Checked before the assignment: with no object installed, the default English text is
    // returned.
    EXPECT_EQ(CGallery::GetDisplayResources().GetString(eGalleryStringUntitled), CAtlString(u"Untitled"));
    CGallery::DisplayResources = &shouting;
    EXPECT_EQ(CGallery::GetDisplayResources().GetString(eGalleryStringUntitled), CAtlString(u"UNTITLED"));
    // Members that are not overridden still reach the base class through the installed object;
    // with an empty cache, a null activity only has to return.
    CGallery::GetDisplayResources().DeleteActivityThumbnails(nullptr); // nothing cached yet
}

namespace {

// The program's bundle: the catalogue's domain, with the folders given.
tagRESOURCE_BUNDLE Bundle(const std::string& resources, const std::string& locale = std::string())
{
    // Only the resource folder is needed for the introduction page; the locale folder stays empty
    // unless one is passed in.
    tagRESOURCE_BUNDLE bundle;
    bundle.textDomain = "vantrica";
    bundle.localeFolder = locale;
    bundle.resourceFolder = resources;
    return bundle;
}

} // namespace

// The address is the same whether or not the help page exists on disk, and it is always a file
// URI.
TEST(GalleryDisplayResources, IntroductionPageIsAFileAddressEitherWay)
{
    ScratchFolder installation;
    ASSERT_TRUE(installation.IsReady());
    const ScopedResourceBundle bundle(Bundle(installation.U8()));
    CGalleryDisplayResources resources;
    const std::string page = installation.U8() + "/Help/Vantrica/VQIntroGallery.htm";
    // The expected address is built the way the page's path is handled: the path is standardized,
    // then encoded as a file URI, then converted to UTF-8 for comparison.
    const std::string expected = FilePathText::ToUtf8(CGalleryEncoding::EncodeFileURI(
        CGallery::StandardizePath(COrvelFilePath(CAtlString(FilePathText::FromUtf8(page).c_str())))
            .GetFilePathString()
            .GetString()));
    ASSERT_EQ(expected.rfind("file://", 0), 0u) << expected;
    // Missing here and in the default installation: this one's address.
    EXPECT_EQ(FilePathText::ToUtf8(resources.GetString(eGalleryStringIntroductionPage)), expected);
    // Creating the page now shows that its existence does not change the address computed above.
    std::filesystem::create_directories(installation.U8() + "/Help/Vantrica");
    ASSERT_TRUE(installation.Write("Help/Vantrica/VQIntroGallery.htm", "<html></html>"));
    EXPECT_EQ(FilePathText::ToUtf8(resources.GetString(eGalleryStringIntroductionPage)), expected);
}

// LANGUAGE=fr chooses the catalogue even though LC_ALL names German, because gettext only looks at
// LANGUAGE when the locale is not "C"; that is why a real non-C locale has to be active, and why
// the test is skipped without one.
TEST(GalleryDisplayResources, TheProgramsResourcesSpeakFrench)
{
    const std::string share = VANTRICA_TEST_SHARE_DIR;
    LocaleGuard locale(LC_ALL, "de_DE.UTF-8");
    if (!locale.IsActive())
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (scripts/install-deps generates it)";
    EnvironmentGuard language;
    language.Set("LANGUAGE", "fr");
    // The bundle points at the shipped resource folder and the shipped locale folder, where the
    // French catalogue is looked up.
    const ScopedResourceBundle bundle(Bundle(share + "/vantrica", share + "/locale"));
    CGalleryPlatformDisplayResources resources;
    struct FrenchCase
    {
        eGalleryString value;
        const char* text;
    };
    const FrenchCase cases[] = {
        {eGalleryStringMyContent, "Mon contenu"},
        {eGalleryStringSearchResultsFor, "Résultats de la recherche de %s"},
        {eGalleryStringItems, "%d éléments"},
        {eGalleryStringAttachmentsLost,
         "Les pièces jointes ne sont pas conservées dans la Galerie.\nVotre pièce jointe sera perdue."},
        {eGalleryStringNotConnected, "Non connecté"},
        {eGalleryStringNone, ""},
        {eGalleryString(34), ""},
    };
    for (const FrenchCase& c : cases)
        EXPECT_EQ(FilePathText::ToUtf8(resources.GetString(c.value)), c.text) << c.value;
    // Every text has its translation; the page's address has none.
    for (int value = 1; value <= 33; ++value) {
        // The introduction page is an address and the OK text is not compared, so neither needs to
        // differ from the English.
        if (value == eGalleryStringIntroductionPage || value == eGalleryStringOK)
            continue;
        // The qualified call skips virtual dispatch and returns the English base text, so each
        // translation has to differ from it.
        EXPECT_NE(resources.GetString(eGalleryString(value)),
                  resources.CGalleryDisplayResources::GetString(eGalleryString(value)))
            << value;
    }
    EXPECT_EQ(FilePathText::ToUtf8(resources.GetString(eGalleryStringIntroductionPage)).rfind("file://", 0), 0u);
    // The pictures came from the bundle's folder.
    EXPECT_NE(resources.m_pFolderSmall, nullptr);
    EXPECT_NE(resources.m_pFolderSmallOpen, nullptr);
    EXPECT_NE(resources.m_pHeadingBrush, nullptr);
}
