// The host services of a conversion without a window: the document parent
// that answers every question with a fixed value, and the page objects'
// services with their stock Flash picture.
#include "converter/MockDocumentParent.h"

#include "annotations/AnnotationResource.h"
#include "drawing/KXImage.h"
#include "drawing/OrvelDrawImageHelper.h"
#include "libVantricaDocument/VantricaDocument.h"

#include "TestSupport/ProcessGuards.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// ConvertFile must report failure even though the source file exists and has content, and the
// destination must never be created on disk.
TEST(MockDocumentParent, ConvertsNothingAndCreatesNothing)
{
    ScratchFolder folder;
    ASSERT_TRUE(folder.IsReady());
    ASSERT_TRUE(folder.Write("old.pwl", "<pwf/>"));
    CMockDocumentParent parent;
    const COrvelFilePath destination(CAtlString(folder.U16("new.vantrica").c_str()));
    EXPECT_FALSE(parent.ConvertFile(COrvelFilePath(CAtlString(folder.U16("old.pwl").c_str())), destination));
    EXPECT_FALSE(folder.Exists("new.vantrica"));
}

// The mock never acts: both kinds of file drop return E_NOTIMPL, and every message box and the
// file-link opener return the same value, 3, whatever their arguments.
TEST(MockDocumentParent, AnswersEveryQuestionWithItsFixedValue)
{
    CMockDocumentParent parent;
    EXPECT_EQ(parent.HandlePWLFileDrop(COrvelFilePath(CAtlString(u"/tmp/a.pwl"))), E_NOTIMPL);
    EXPECT_EQ(parent.HandlePWGFileDrop(CAtlArray<COrvelFilePath>()), E_NOTIMPL);
    EXPECT_EQ(parent.MessageBoxAttachEXE(CAtlString(u"tool.exe")), 3);
    EXPECT_EQ(parent.MessageBoxDuplicateAttachment(CAtlString(u"a.txt"), true), 3);
    EXPECT_EQ(parent.MessageBoxCantOpenFileLink(), 3);
    EXPECT_EQ(parent.MessageBoxCantOpenPageLink(), 3);
    EXPECT_EQ(parent.OpenVQFileLink(CAtlString(u"file:///x")), 3);
    EXPECT_EQ(parent.MessageBoxCrashRecovery(), 3);
}

// Before any SetCurrentPage the current page is the empty page ID, and afterwards it is the exact
// string that was set.
TEST(MockDocumentParent, KeepsTheCurrentPageFromAnEmptyOne)
{
    CMockDocumentParent parent;
    EXPECT_EQ(parent.GetCurrentPage(), GetEmptyPageID());
    parent.SetCurrentPage(CAtlString(u"page3.svg"));
    EXPECT_EQ(parent.GetCurrentPage(), CAtlString(u"page3.svg"));
}

// A document whose older file is handed to this parent fails cleanly: the
// parent converted nothing, and the document does not open a package that
// is not there.
TEST(MockDocumentParent, ADocumentOpeningAnOlderFileThroughItFails)
{
    ScratchFolder folder;
    ASSERT_TRUE(folder.IsReady());
    ASSERT_TRUE(folder.Write("old.pwl", "<pwf/>"));
    std::filesystem::create_directories(folder.U8("cache"));
    // The guard points XDG_CACHE_HOME at a folder inside the scratch folder for the rest of the
    // test, so a cache that follows that variable is kept inside the scratch folder.
    const EnvironmentGuard cache({{"XDG_CACHE_HOME", folder.U8("cache").c_str()}});
    CMockDocumentParent parent;
    CVantricaDocument* document =
        CreateVantricaDocument(u"Untitled", &parent, COrvelFilePath(), COrvelFilePath());
    ASSERT_NE(document, nullptr);
    // Because the parent converts nothing, OpenFile has no package to open and returns
    // E_INVALIDARG instead of opening the file.
    EXPECT_EQ(document->OpenFile(COrvelFilePath(CAtlString(folder.U16("old.pwl").c_str())), nullptr, false),
              E_INVALIDARG);
    // The document came from CreateVantricaDocument, so it is freed through its own Delete rather
    // than through delete.
    document->Delete();
}

// Runs the test in its own current folder: the stock picture is looked for
// relative to it.
class CurrentFolder
{
public:
    // The current folder is saved before it is changed, so the destructor can put it back even
    // when an assertion ends the test early.
    explicit CurrentFolder(const std::string& path) : m_saved(std::filesystem::current_path())
    {
        std::filesystem::current_path(path);
    }
    ~CurrentFolder() { std::filesystem::current_path(m_saved); }
    // Copying is disabled so that the saved folder is restored exactly once.
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::filesystem::path m_saved;
};

// With no picture in reach, GetFlashBitmap still returns a 100 by 100 image. A second call returns
// the same pointer, so the services keep the image. GetNoFlashImage stays null.
TEST(HeadlessFlashPicture, IsABlankHundredByHundredWithoutTheStockPicture)
{
    ScratchFolder folder;
    ASSERT_TRUE(folder.IsReady());
    // The folder sits four levels deep, the distance the next test climbs to reach the source
    // tree's picture, so every relative place looked up still lands inside the scratch folder,
    // where no picture exists.
    std::filesystem::create_directories(folder.U8("a/b/c/d"));
    const CurrentFolder inside(folder.U8("a/b/c/d"));
    CMockPlatformServicesForLibraries services;
    KXImage* picture = services.GetFlashBitmap();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetWidth(), 100u);
    EXPECT_EQ(picture->GetHeight(), 100u);
    EXPECT_EQ(services.GetFlashBitmap(), picture);
    EXPECT_EQ(services.GetNoFlashImage(), nullptr);
}

// The installed place wins over the source tree's.
TEST(HeadlessFlashPicture, IsTheStockPictureBesideTheProgram)
{
    ScratchFolder folder;
    ASSERT_TRUE(folder.IsReady());
    std::filesystem::create_directories(folder.U8("Contents/Resources"));
    std::filesystem::create_directories(folder.U8("Main Executable/Mac/images"));
    std::filesystem::create_directories(folder.U8("x/y/z/MacOS"));
    // The two pictures have different sizes, 7 by 5 and 9 by 3, so the size of the loaded image
    // shows which file was found.
    KXBitmap installed(7, 5);
    KXBitmap source(9, 3);
    ASSERT_EQ(OrvelDrawImageHelper::OrvelDrawImageSave(&installed, CAtlString(folder.U16("Contents/Resources/flash.PNG").c_str()),
                                                       nullptr),
              S_OK);
    ASSERT_EQ(OrvelDrawImageHelper::OrvelDrawImageSave(
                  &source, CAtlString(folder.U16("Main Executable/Mac/images/flash.PNG").c_str()), nullptr),
              S_OK);
    {
        // From x/y/z/MacOS there is no Contents/Resources one level up, so only the source tree's
        // copy, four levels up, can be found, and the 9 by 3 picture is expected.
        const CurrentFolder inside(folder.U8("x/y/z/MacOS"));
        CMockPlatformServicesForLibraries services;
        KXImage* picture = services.GetFlashBitmap();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->GetWidth(), 9u);
        EXPECT_EQ(picture->GetHeight(), 3u);
    }
    {
        // From a MacOS folder directly in the scratch folder, ../Contents/Resources holds the 7 by
        // 5 picture, and that picture is the one loaded. Each block uses new services, so nothing
        // kept by the first block carries over.
        std::filesystem::create_directories(folder.U8("MacOS"));
        const CurrentFolder inside(folder.U8("MacOS"));
        CMockPlatformServicesForLibraries services;
        KXImage* picture = services.GetFlashBitmap();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->GetWidth(), 7u);
        EXPECT_EQ(picture->GetHeight(), 5u);
    }
}

} // namespace
