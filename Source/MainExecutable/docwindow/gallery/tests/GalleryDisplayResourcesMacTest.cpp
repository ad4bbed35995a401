// The program's display resources of the gallery: the pictures in their
// slots (a blank one for a missing file), names matched without regard to
// case, the texts and the address of the introduction page.
#include "docwindow/gallery/GalleryDisplayResources_Mac.h"

#include "TestSupport/ScratchFolder.h"
#include "drawing/KXBrush.h"
#include "drawing/KXFont.h"
#include "drawing/KXImage.h"
#include "foundation/FilePathText.h"
#include "foundation/TestSupport/GermanTestCatalogue.h"
#include "foundation/TestSupport/ScopedResourceBundle.h"
#include "gallery/model/Gallery.h"

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Wraps a UTF-8 path as the directory path the resource class takes. It converts through
// FilePathText, so folder names with capitals and spaces, such as "Shared Pictures/Gallery", reach
// the class as written.
COrvelDirectoryPath GalleryResourcesFolder(const std::string& path)
{
    return COrvelDirectoryPath(CAtlString(FilePathText::FromUtf8(path).c_str()));
}

// Writes a solid red PNG of the given size, creating any missing parent folders first so that
// nested folders can be used. The size lets a test tell which file filled a slot, for example 3 by
// 2 for the small folder picture and 5 by 4 for the large one.
void WriteGalleryPicture(const std::string& path, int width, int height)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    // An ASSERT in a void helper only returns from the helper, so the calling test goes on; the
    // failed save is still recorded as a failure.
    ASSERT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
}

// Turns a returned string back into UTF-8 so it can be compared with std::string literals and
// printed after << in failure messages.
std::string GalleryResourcesText(const CAtlString& text)
{
    return FilePathText::ToUtf8(text);
}

} // namespace

// The scratch folder holds no pictures, so every file-backed slot must still hold a bitmap, and
// the test expects each to be a 100 by 100 blank one. The loop goes over sixteen slots.
TEST(GalleryDisplayResourcesMac, MissingPicturesGiveBlankPicturesInEverySlot)
{
    ScratchFolder scratch;
    CGalleryDisplayResources_Mac resources(GalleryResourcesFolder(scratch.Path()));
    for (KXBitmap* slot : {resources.m_pFolderSmall, resources.m_pFolderSmallOpen, resources.m_pOnlineSmall,
                           resources.m_pMyContentSmall, resources.m_pSearchSmall, resources.m_pOptionsImage,
                           resources.m_pBackImage, resources.m_pBackHotImage, resources.m_pSeeAlso,
                           resources.m_pFolderLarge, resources.m_pRepositoryDisplay, resources.m_pConvertLarge,
                           resources.m_pTemplateBackdropMask, resources.m_pExpandWidget,
                           resources.m_pFallbackThumbnail, resources.m_pSoundFile}) {
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->GetWidth(), 100u);
        EXPECT_EQ(slot->GetHeight(), 100u);
    }
    // Of the slots checked here, m_pRepositorySmall is the one that stays null when its file is
    // missing. Code that draws it must check for null instead of relying on a blank bitmap.
    EXPECT_EQ(resources.m_pRepositorySmall, nullptr);
    // The heading brush and the four fonts are expected to exist even when the folder has no
    // pictures.
    EXPECT_NE(resources.m_pHeadingBrush, nullptr);
    for (KXFont* font : {resources.m_pRegularFont, resources.m_pBoldFont, resources.m_pUnderlineFont,
                         resources.m_pItalicFont})
        ASSERT_NE(font, nullptr);
}

// The two files differ from the asked names in the case of both the name and the extension. Only
// the file name is matched loosely; the folder part, with its capitals and space, must be kept
// exactly.
TEST(GalleryDisplayResourcesMac, NamesAreMatchedWithoutRegardToCaseUnderAFolderWithCapitals)
{
    ScratchFolder scratch;
    const std::string folder = scratch.Path() + "/Shared Pictures/Gallery";
    WriteGalleryPicture(folder + "/GALLERY_FolderIcon_Small.PNG", 3, 2);
    WriteGalleryPicture(folder + "/gallery_foldericon_large.png", 5, 4);
    // Only two of the pictures exist here, so the other slots get blank pictures as in the first
    // test.
    CGalleryDisplayResources_Mac resources(GalleryResourcesFolder(folder));
    ASSERT_NE(resources.m_pFolderSmall, nullptr);
    EXPECT_EQ(resources.m_pFolderSmall->GetWidth(), 3u);
    EXPECT_EQ(resources.m_pFolderSmall->GetHeight(), 2u);
    // The large folder picture fills the repository's display slot too, as
    // a picture of its own.
    ASSERT_NE(resources.m_pRepositoryDisplay, resources.m_pFolderLarge);
    // Widths of 5 in both slots show that the 5 by 4 large file was loaded into each of the two
    // separate bitmaps.
    EXPECT_EQ(resources.m_pFolderLarge->GetWidth(), 5u);
    EXPECT_EQ(resources.m_pRepositoryDisplay->GetWidth(), 5u);
    // FindPicture returns the file's own spelling, "GALLERY_FolderIcon_Small.PNG", rather than the
    // asked "Gallery_FolderIcon_Small". That gives callers a path that opens on a case-sensitive
    // file system.
    EXPECT_EQ(GalleryResourcesText(CGalleryDisplayResources_Mac::FindPicture(GalleryResourcesFolder(folder),
                                                                           CAtlString(u"Gallery_FolderIcon_Small"))
                                       .GetFilePathString()),
              folder + "/GALLERY_FolderIcon_Small.PNG");
    // A name with no matching file gives an empty path, not a guessed file name.
    EXPECT_TRUE(CGalleryDisplayResources_Mac::FindPicture(GalleryResourcesFolder(folder), CAtlString(u"gallery_none"))
                    .IsEmptyPath());
}

// Checks the shipped picture folder rather than a scratch one, so a renamed or removed shipped
// file fails here, with its name printed after <<.
TEST(GalleryDisplayResourcesMac, ShippedPicturesCoverTheNamesOfThePanel)
{
    const COrvelDirectoryPath shipped = GalleryResourcesFolder(VANTRICA_TEST_PICTURES_DIR);
    for (const char16_t* name :
         {u"gallery_backbutton", u"gallery_backbutton_hot", u"gallery_categoryheading_texture", u"gallery_soundfile",
          u"gallery_foldericon_small", u"gallery_mycontenticon_small", u"gallery_searchicon_small",
          u"gallery_onlineresourcesicon_small", u"gallery_optionsbuttonicon", u"gallery_peninputbuttonicon",
          u"gallery_searchbuttonicon"})
        EXPECT_FALSE(CGalleryDisplayResources_Mac::FindPicture(shipped, CAtlString(name)).IsEmptyPath())
            << GalleryResourcesText(CAtlString(name));
}

// Covers both ends of the string table: eGalleryStringNone gives an empty string, and the first
// and last real entries give their texts. A text with an embedded newline comes back with the
// newline kept.
TEST(GalleryDisplayResourcesMac, StringsAtTheEndsOfTheTableAndBeyond)
{
    ScratchFolder scratch;
    CGalleryDisplayResources_Mac resources(GalleryResourcesFolder(scratch.Path()));
    EXPECT_TRUE(resources.GetString(eGalleryStringNone).IsEmpty());
    EXPECT_EQ(GalleryResourcesText(resources.GetString(eGalleryStringDidYouMean)), "Did you mean:");
    EXPECT_EQ(GalleryResourcesText(resources.GetString(eGalleryStringMyContent)), "My Content");
    EXPECT_EQ(GalleryResourcesText(resources.GetString(eGalleryStringAttachmentsLost)),
              "File attachments are not preserved in the Gallery.\nYour file attachment will be lost.");
    EXPECT_EQ(GalleryResourcesText(resources.GetString(eGalleryStringNotConnected)), "Not Connected");
    // The test expects 34, 35, a far value and a negative one, each cast into the enum, to give an
    // empty string rather than an entry.
    for (const int beyond : {34, 35, 1000, -1})
        EXPECT_TRUE(resources.GetString(eGalleryString(beyond)).IsEmpty()) << beyond;
}

// The test is skipped, not failed, when the German catalogue cannot be made active on the machine
// running it.
TEST(GalleryDisplayResourcesMac, StringsAreTranslated)
{
    GermanTestCatalogue german("docwindow_test", VANTRICA_TEST_LOCALE_DIR);
    if (!german.IsActive())
        GTEST_SKIP() << GermanTestCatalogue::kMissing;
    ScratchFolder scratch;
    // The bundle points the text domain at the test locale folder. The resource object is built
    // after it, so its strings are looked up through that catalogue.
    const ScopedResourceBundle bundle(tagRESOURCE_BUNDLE{.textDomain = "docwindow_test",
                                                         .localeFolder = VANTRICA_TEST_LOCALE_DIR,
                                                         .resourceFolder = scratch.Path(),
                                                         .programFolder = {}});
    CGalleryDisplayResources_Mac resources(GalleryResourcesFolder(scratch.Path()));
    // Both texts come back in German, so GetString translates at lookup.
    EXPECT_EQ(GalleryResourcesText(resources.GetString(eGalleryStringDidYouMean)), "Meinten Sie:");
    EXPECT_EQ(GalleryResourcesText(resources.GetString(eGalleryStringNotConnected)), "Nicht verbunden");
    // A text without translation stays English.
    EXPECT_EQ(GalleryResourcesText(resources.GetString(eGalleryStringConvertNow)), "Convert now");
}

// The application folder's name contains a space, so the expected address must carry it escaped as
// %20.
TEST(GalleryDisplayResourcesMac, IntroductionPageBelowTheApplicationFolder)
{
    ScratchFolder scratch;
    const std::string application = scratch.Path() + "/Vantrica App";
    std::filesystem::create_directories(application);
    const ScopedResourceBundle bundle(
        tagRESOURCE_BUNDLE{.textDomain = {}, .localeFolder = {}, .resourceFolder = application, .programFolder = {}});
    CGalleryDisplayResources_Mac resources(GalleryResourcesFolder(application));
    const std::string page = application + "/Help/Vantrica/VQIntroGallery.htm";
    const std::string expected =
        GalleryResourcesText(CGallery::EncodeFileURI(FilePathText::FromUtf8(page).c_str()));
    EXPECT_EQ(expected.rfind("file://", 0), 0u);
    EXPECT_NE(expected.find("Vantrica%20App/Help/Vantrica/VQIntroGallery.htm"), std::string::npos);

    const std::string installed = "/opt/Vantrica Quorvia/share/vantrica/Help/Vantrica/VQIntroGallery.htm";
    // The fallback can only be checked while no installed copy exists, since an installed page
    // could otherwise be the one returned.
    if (!std::filesystem::exists(installed)) {
        // Missing in both places: the application folder's page all the same.
        EXPECT_EQ(GalleryResourcesText(resources.GetString(eGalleryStringIntroductionPage)), expected);
    }
    // Once the page exists in the application folder, the same address is expected. The result is
    // therefore the application folder's page whether or not the file exists there.
    std::filesystem::create_directories(application + "/Help/Vantrica");
    ASSERT_TRUE(scratch.Write("Vantrica App/Help/Vantrica/VQIntroGallery.htm", "<html></html>"));
    EXPECT_EQ(GalleryResourcesText(resources.GetString(eGalleryStringIntroductionPage)), expected);
}
