// The program's build identification in what it saves: after the start-up
// initialisation that main runs, and with the application delegate's
// objects made, a lesson saved through its document, its page saved as a
// gallery item and a collection of that item record it in their manifests,
// as unzip and xmllint read them.
#include "AppControllerFixture.h"
#include "RecordingAppObjects.h"

#include "app/ProgramStart.h"
#include "docwindow/document/DocumentTypeNames.h"
#include "docwindow/document/MacOSXVantricaDocument.h"
#include "docwindow/document/VantricaDocumentController.h"
#include "gallery/model/Gallery.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/VantricaDocument.h"

#include "TestSupport/CommandOutput.h"
#include "TestSupport/PreferenceFolders.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

class ProgramVersionTest : public AppControllerFixture<>
{
protected:
    void SetUpTest() override
    {
        // As at start: no package has been written, and no version is set.
        CGalleryItemFileHelper::SetClientSoftwareVersionInfo(CAtlStringA());
    }
    void TearDownTest() override { CGalleryItemFileHelper::SetClientSoftwareVersionInfo(CAtlStringA()); }

    // The version text the manifest of the package records, as xmllint
    // reads it; the manifest's own root attribute, whatever its prefix.
    std::string RecordedVersion(const std::string& package) const
    {
        std::string text = CommandOutput("unzip -p " + Quote(temp.U8(package)) +
                                         " imsmanifest.xml | xmllint --xpath "
                                         "'string(/*[local-name()=\"manifest\"]/@*[local-name()=\"filesource\"])' -")
                               .value_or("<unreadable>");
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }
};

TEST_F(ProgramVersionTest, TheLessonTheGalleryItemAndTheCollectionRecordTheProgramsBuild)
{
    if (!HaveTool("unzip") || !HaveTool("xmllint"))
        GTEST_SKIP() << "unzip and xmllint read the packages";
    VantricaRunOnceInit();
    controller = MakeRecordingController(objects, prompts, links);
    CMacOSXVantricaDocument* document = controller->documentController()->openUntitledDocument(true);
    ASSERT_NE(document, nullptr);

    // The lesson, as Save writes it.
    ASSERT_TRUE(
        document->writeToFile(QString::fromStdString(temp.U8("Lesson.vantrica")), DocumentTypes::kVantricaFile));
    // Its page as a gallery item, as the gallery's "add the current page"
    // and a page dragged out of the sorter write it.
    IVantricaDocument* engine = document->GetDocument();
    ASSERT_NE(engine, nullptr);
    CNotePageModel* page = engine->GetPageListModel()->GetPageModel(engine->GetDocUIState()->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(std::filesystem::create_directories(temp.U8("items")));
    const COrvelFilePath item(CAtlString(temp.U16("items/Page.galleryitem").c_str()));
    ASSERT_EQ(page->SaveToGalleryItemFile(item), S_OK);
    // A collection of that item.
    CAtlArray<COrvelFilePath> items;
    items.Add(item);
    ASSERT_EQ(CGallery::ExportFilePathsAsCollection(COrvelDirectoryPath(CAtlString(temp.U16("items").c_str())), items,
                                                    COrvelFilePath(CAtlString(temp.U16("Set.gallery").c_str()))),
              S_OK);

    const std::string expected = std::string("ORVEL Vantrica Macintosh Version ") + VANTRICA_BUILD_VERSION;
    EXPECT_EQ(std::string(csBuildNumber.GetString()), expected);
    for (const char* package : {"Lesson.vantrica", "items/Page.galleryitem", "Set.gallery"})
        EXPECT_EQ(RecordedVersion(package), expected) << package;
}

} // namespace
