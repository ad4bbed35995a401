// Importing with attachments: files of unknown kinds become attachments with
// a link object, a package's stored attachments are added and their
// references rewritten, and whole documents come in as pages with their
// links and page names fixed up.
#include "libVantricaDocument/StagingImport.h"
#include "libVantricaDocument/AttachmentsController.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"
#include "libVantricaDocument/PackageManifestFile.h"
#include "libVantricaDocument/TempFileManager.h"
#include "libVantricaDocument/TemplateInfo.h"

#include "libVantricaDocument/TestSupport/RecordingDocumentServices.h"

#include "HandMadeArchive.h"
#include "TestSupport/ScratchFolder.h"
#include "annotations/AnnProp.h"
#include "annotations/AnnotationArray.h"
#include "annotations/AnnotationTypes.h"
#include "annotations/IAnnotation4Base.h"
#include "drawing/KXImage.h"
#include "foundation/ComPtr.h"
#include "foundation/FilePathText.h"
#include "foundation/ResultCodes.h"
#include "foundation/ZipHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Logs every duplicate-attachment question with the file's name and returns duplicateAnswer. A
// test can then check whether the question came and choose its answer. The default 6 is the answer
// the tests treat as yes; 2 is used to skip.
class AnsweringServices : public CRecordingDocumentServices
{
public:
    int MessageBoxDuplicateAttachment(const CAtlString& name, bool) override
    {
        log.push_back("Duplicate " + FilePathText::ToUtf8(name));
        return duplicateAnswer;
    }
    int duplicateAnswer = 6;
};

// One file of a package: its name inside the package and its SVG text.
struct Page
{
    std::string name;
    std::string xml;
};

class StagingImportTest : public ::testing::Test
{
protected:
    // The controller is built over doc and hands back its model through made, which the fixture
    // then owns separately. The manager gets the controller and empty player paths. The staging
    // folder doc/scratch is created here.
    void SetUp() override
    {
        ASSERT_TRUE(scratch.IsReady());
        std::filesystem::create_directories(scratch.U8("doc"));
        const COrvelDirectoryPath folder(CAtlString(scratch.U16("doc").c_str()));
        IAttachmentsModel* made = nullptr;
        attachments = std::make_unique<CAttachmentsController>(&services, folder, &made);
        model.reset(made);
        manager = std::make_unique<CTempFileManager>(attachments.get(), folder, COrvelFilePath(), COrvelFilePath());
        std::filesystem::create_directories(scratch.U8("doc/scratch"));
    }
    void TearDown() override
    {
        // The manager holds a raw pointer to the controller, so it is released first, then the
        // controller, then the model.
        manager.reset();
        attachments.reset();
        model.reset();
    }

    COrvelFilePath Staged(const std::string& name) const
    {
        return COrvelFilePath(CAtlString(scratch.U16("doc/scratch/" + name).c_str()));
    }
    // Attachment ids in the order the model gives them, as UTF-8, so whole lists can be compared.
    std::vector<std::string> IDs() const
    {
        CAtlArray<tagATTACHMENT_ID> ids;
        model->GetAttachmentIDs(ids);
        std::vector<std::string> out;
        for (UINT i = 0; i < ids.GetCount(); i++)
            out.push_back(FilePathText::ToUtf8(ids[i]));
        return out;
    }
    static std::string Link(IAnnotation4Base* object)
    {
        CStringProp link(PROP_LINK, CAtlString());
        EXPECT_EQ(object->GetProperty(&link), S_OK);
        return FilePathText::ToUtf8(link.m_value);
    }

    // A document package in the staging folder: the pages (listed in the
    // manifest in this order unless listed is false), one stored attachment
    // notes.txt, and the manifest's attachment references.
    COrvelFilePath MakeDocument(const std::string& name, const std::vector<Page>& pages,
                                const std::vector<std::pair<std::string, std::string>>& references = {},
                                bool listed = true, const std::string& manifest = "")
    {
        // Every package holds attachments/notes.txt with "incoming notes". The manifest is the
        // given text when there is one, otherwise it is generated from the pages and references
        // when listed is true, otherwise the package has none. The none arrays are empty lists for
        // the manifest sections these tests do not fill.
        ScratchFolder package;
        std::filesystem::create_directories(package.U8("attachments"));
        package.Write("attachments/notes.txt", "incoming notes");
        CAtlArray<COrvelFilePath> pageFiles, none[6];
        CAtlArray<CAtlString> hrefs, descriptions;
        for (const Page& page : pages) {
            package.Write(page.name, page.xml);
            pageFiles.Add(COrvelFilePath(CAtlString(package.U16(page.name).c_str())));
        }
        for (const auto& [href, description] : references) {
            hrefs.Add(CAtlString(href.c_str()));
            descriptions.Add(CAtlString(description.c_str()));
        }
        if (!manifest.empty())
            package.Write("imsmanifest.xml", manifest);
        else if (listed)
            package.Write("imsmanifest.xml", CPackageManifestFile::Text(pageFiles, none[0], none[1], hrefs,
                                                                        descriptions, none[2], none[3], none[4]));
        const COrvelFilePath file = Staged(name);
        EXPECT_EQ(CZipHelper::ZipFolderToFile(COrvelDirectoryPath(CAtlString(package.U16().c_str())), file), S_OK);
        return file;
    }

    ScratchFolder scratch;
    AnsweringServices services;
    std::unique_ptr<CAttachmentsController> attachments;
    std::unique_ptr<IAttachmentsModel> model;
    std::unique_ptr<CTempFileManager> manager;
};

// A page with one rectangle in its foreground group. PageLinkingTo gives the same page with a
// shortcut on the rectangle.
const std::string kPage = "<?xml version=\"1.0\"?><svg width=\"800\" height=\"600\"><g class=\"foreground\">"
                          "<rect x=\"1\" y=\"2\" width=\"30\" height=\"40\"/></g></svg>";

std::string PageLinkingTo(const std::string& link)
{
    return "<?xml version=\"1.0\"?><svg width=\"800\" height=\"600\"><g class=\"foreground\">"
           "<rect x=\"1\" y=\"2\" width=\"30\" height=\"40\" stroke-width=\"1\" shortcut=\"" +
           link + "\"/></g></svg>";
}

TEST_F(StagingImportTest, UnknownFilesBecomeAttachmentsWithALinkObject)
{
    ASSERT_TRUE(scratch.Write("doc/scratch/report.pdf", "%PDF"));
    CAtlArray<COrvelFilePath> files;
    files.Add(Staged("report.pdf"));
    CAnnotationArray objects;
    manager->GetStagingImport().CreateAnnotationsOnFilesInStagingArea(files, objects);
    ASSERT_EQ(objects.GetCount(), 1u);
    EXPECT_EQ(Link(objects[0]), "file://attachments/report.pdf");
    EXPECT_EQ(IDs(), std::vector<std::string>{"attachments/report.pdf"});
    EXPECT_EQ(scratch.Read("doc/attachments/report.pdf"), "%PDF");
    EXPECT_EQ(services.undo.GetUndoType(), UNDOTYPE_ADD_ATTACHMENT);

    // The same file again is the attachment already there: a second link
    // object, no second copy.
    CAnnotationArray again;
    // Importing the same file again finds the attachment already held: one more link object, still
    // one id, and no duplicate question logged.
    manager->GetStagingImport().CreateAnnotationsOnFilesInStagingArea(files, again);
    ASSERT_EQ(again.GetCount(), 1u);
    EXPECT_EQ(Link(again[0]), "file://attachments/report.pdf");
    EXPECT_EQ(IDs().size(), 1u);
    EXPECT_TRUE(services.log.empty());
}

TEST_F(StagingImportTest, OnlyALowerCaseDocumentExtensionIsLeftToThePages)
{
    const COrvelFilePath lower = MakeDocument("lesson.vantrica", {{"page0.svg", kPage}, {"page1.svg", kPage}});
    std::filesystem::copy_file(scratch.U8("doc/scratch/lesson.vantrica"), scratch.U8("doc/scratch/Report.VANTRICA"));
    CAtlArray<COrvelFilePath> files;
    files.Add(lower);
    files.Add(Staged("Report.VANTRICA"));

    CAnnotationArray objects;
    // Object import leaves the lower-case .vantrica to page import. The upper-case copy is treated
    // like any other file and becomes an attachment with a link object.
    manager->GetStagingImport().CreateAnnotationsOnFilesInStagingArea(files, objects);
    ASSERT_EQ(objects.GetCount(), 1u);
    EXPECT_EQ(Link(objects[0]), "file://attachments/Report.VANTRICA");

    CAtlArray<CTemplateInfo*> pages;
    // Page import takes both documents, two pages each, so four pages come back. The second
    // document's page0 and page1 move on to page2 and page3 because the first document took those
    // names.
    manager->GetStagingImport().CreatePagesOnFilesInStagingArea(files, pages);
    std::vector<std::unique_ptr<CTemplateInfo>> owned;
    for (UINT i = 0; i < pages.GetCount(); i++)
        owned.emplace_back(pages[i]);
    ASSERT_EQ(owned.size(), 4u);
    // Pages of two documents dropped together never share a name.
    std::vector<std::string> ids;
    for (const auto& page : owned)
        ids.push_back(FilePathText::ToUtf8(page->m_PageID));
    EXPECT_EQ(ids, (std::vector<std::string>{"page0.svg", "page1.svg", "page2.svg", "page3.svg"}));
}

// The working folder already holds page0 to page2, so the incoming pages become page3 and page4.
// The first page's link to page1 is rewritten to page4, the new name of the page it pointed at.
TEST_F(StagingImportTest, ImportedPagesTakeFreeNamesAndTheirLinksFollow)
{
    for (const char* name : {"doc/page0.svg", "doc/page1.svg", "doc/page2.svg"})
        ASSERT_TRUE(scratch.Write(name, kPage));
    CAtlArray<COrvelFilePath> files;
    files.Add(MakeDocument("in.vantrica", {{"page0.svg", PageLinkingTo("page://page1.svg")}, {"page1.svg", kPage}}));
    CAtlArray<CTemplateInfo*> pages;
    manager->GetStagingImport().CreatePagesOnFilesInStagingArea(files, pages);
    ASSERT_EQ(pages.GetCount(), 2u);
    std::unique_ptr<CTemplateInfo> first(pages[0]);
    std::unique_ptr<CTemplateInfo> second(pages[1]);
    EXPECT_EQ(FilePathText::ToUtf8(first->m_PageID), "page3.svg");
    EXPECT_EQ(FilePathText::ToUtf8(second->m_PageID), "page4.svg");
    ASSERT_EQ(first->m_Annotations.GetCount(), 1u);
    EXPECT_EQ(Link(first->m_Annotations[0]), "page://page4.svg");
    EXPECT_EQ(first->m_pTempFileManager, manager.get());
}

// Names are given in manifest order. page2 is free and keeps its name; page0 is taken, and the
// next free name after page2 is page3.
TEST_F(StagingImportTest, PageNamesAreGivenInManifestOrder)
{
    for (const char* name : {"doc/page0.svg", "doc/page1.svg"})
        ASSERT_TRUE(scratch.Write(name, kPage));
    CAtlArray<COrvelFilePath> files;
    files.Add(MakeDocument("in.vantrica", {{"page2.svg", kPage}, {"page0.svg", kPage}}));
    CAtlArray<CTemplateInfo*> pages;
    ASSERT_EQ(manager->GetStagingImport().LoadPagesFromVantricaFile(files[0], pages), S_OK);
    ASSERT_EQ(pages.GetCount(), 2u);
    std::unique_ptr<CTemplateInfo> first(pages[0]);
    std::unique_ptr<CTemplateInfo> second(pages[1]);
    EXPECT_EQ(FilePathText::ToUtf8(first->m_PageID), "page2.svg");
    EXPECT_EQ(FilePathText::ToUtf8(second->m_PageID), "page3.svg");
}

// With no manifest the package's page files are taken sorted by name, so page0 comes before page1
// although page1 was written first.
TEST_F(StagingImportTest, WithoutAManifestThePageFilesAreThePages)
{
    CAtlArray<CTemplateInfo*> pages;
    ASSERT_EQ(manager->GetStagingImport().LoadPagesFromVantricaFile(
                  MakeDocument("bare.vantrica", {{"page1.svg", kPage}, {"page0.svg", kPage}}, {}, false), pages),
              S_OK);
    std::vector<std::unique_ptr<CTemplateInfo>> owned;
    for (UINT i = 0; i < pages.GetCount(); i++)
        owned.emplace_back(pages[i]);
    ASSERT_EQ(owned.size(), 2u);
    EXPECT_EQ(FilePathText::ToUtf8(owned[0]->m_PageID), "page0.svg");
    EXPECT_EQ(FilePathText::ToUtf8(owned[1]->m_PageID), "page1.svg");
    // No manifest, no attachment links; the stored file still comes in.
    EXPECT_EQ(IDs(), std::vector<std::string>{"attachments/notes.txt"});
}

// The manifest lists three files and only page5.svg becomes a page. The test still expects S_OK
// and no page from the file written outside the package.
TEST_F(StagingImportTest, ManifestPagesThatAreNotPageFilesAreSkipped)
{
    ASSERT_TRUE(scratch.Write("secret.svg", kPage));
    CAtlArray<CTemplateInfo*> pages;
    // The manifest names a file outside the package, a file that is not a
    // page file, and one page.
    const std::string manifest = "<?xml version=\"1.0\"?><manifest><resources><resource identifier=\"pages\">"
                                 "<file href=\"../secret.svg\"/><file href=\"notes.svg\"/><file href=\"page5.svg\"/>"
                                 "</resource></resources></manifest>";
    const COrvelFilePath file =
        MakeDocument("odd.vantrica", {{"notes.svg", kPage}, {"page5.svg", kPage}}, {}, true, manifest);
    ASSERT_EQ(manager->GetStagingImport().LoadPagesFromVantricaFile(file, pages), S_OK);
    ASSERT_EQ(pages.GetCount(), 1u);
    std::unique_ptr<CTemplateInfo> only(pages[0]);
    EXPECT_EQ(FilePathText::ToUtf8(only->m_PageID), "page5.svg");
}

TEST_F(StagingImportTest, ImportedDocumentBringsItsAttachments)
{
    ASSERT_TRUE(scratch.Write("notes.txt", "our own notes"));
    ASSERT_FALSE(
        attachments->AddThisPath(COrvelFilePath(CAtlString(scratch.U16("notes.txt").c_str())), true).IsEmpty());
    const COrvelFilePath file = MakeDocument(
        "in.vantrica", {{"page0.svg", PageLinkingTo("file://attachments/notes.txt")}},
        {{"attachments/notes.txt", "notes.txt"}, {"https://example.org/", "Example"}, {"file:///srv/plan.txt", "x"}});
    CAtlArray<CTemplateInfo*> pages;
    ASSERT_EQ(manager->GetStagingImport().LoadPagesFromVantricaFile(file, pages), S_OK);
    ASSERT_EQ(pages.GetCount(), 1u);
    std::unique_ptr<CTemplateInfo> page(pages[0]);
    // The incoming copy replaced ours in the list (the user said yes); the
    // links were merged without questions.
    EXPECT_EQ(services.log, std::vector<std::string>{"Duplicate notes.txt"});
    EXPECT_EQ(IDs(), (std::vector<std::string>{"attachments/notes(3).txt", "attachments/Example.url",
                                               "attachments/plan.txt.lnk"}));
    EXPECT_EQ(scratch.Read("doc/attachments/notes(3).txt"), "incoming notes");
    // Our own notes.txt is still on disk; the incoming one was written under the new name.
    EXPECT_EQ(scratch.Read("doc/attachments/notes.txt"), "our own notes");
}

TEST_F(StagingImportTest, StoredAttachmentReferencesAreMappedToTheirNewNames)
{
    ASSERT_TRUE(scratch.Write("a.txt", "ours"));
    ASSERT_FALSE(attachments->AddThisPath(COrvelFilePath(CAtlString(scratch.U16("a.txt").c_str())), true).IsEmpty());
    std::filesystem::create_directories(scratch.U8("incoming"));
    ASSERT_TRUE(scratch.Write("incoming/a.txt", "theirs"));
    ASSERT_TRUE(scratch.Write("incoming/b.txt", "new"));
    const COrvelDirectoryPath folder(CAtlString(scratch.U16("incoming").c_str()));

    services.duplicateAnswer = 2; // skip: a.txt keeps its references
    CAtlMap<CAtlString, CAtlString> skipped;
    // With skip as the answer, a.txt is not added. b.txt is new and keeps its name, so nothing
    // needs rewriting and the map stays empty.
    ASSERT_EQ(manager->GetStagingImport().AddAttachmentsAndCalculateFixups(folder, skipped), S_OK);
    EXPECT_TRUE(skipped.IsEmpty());

    services.duplicateAnswer = 6;
    ASSERT_TRUE(scratch.Write("incoming/b.txt", "newer"));
    CAtlMap<CAtlString, CAtlString> fixups;
    ASSERT_EQ(manager->GetStagingImport().AddAttachmentsAndCalculateFixups(folder, fixups), S_OK);
    CAtlString mapped;
    ASSERT_TRUE(fixups.Lookup(CAtlString(u"file://attachments/a.txt"), mapped));
    EXPECT_EQ(FilePathText::ToUtf8(mapped), "file://attachments/a(4).txt");
    ASSERT_TRUE(fixups.Lookup(CAtlString(u"file://attachments/b.txt"), mapped));
    EXPECT_EQ(FilePathText::ToUtf8(mapped), "file://attachments/b(5).txt");
    EXPECT_EQ(fixups.GetCount(), 2u);
}

// Metadata for a picture item, used when archives are built by hand below.
const std::string kPictureItemMetadata = "<?xml version=\"1.0\"?><lom:lom><lom:technical><lom:format>"
                                         "application/x-quelbrix-galleryitem;x-original-type=image/png"
                                         "</lom:format></lom:technical></lom:lom>";

// A package that names a place outside the folder it is unpacked into is
// refused whole: nothing of it is written, inside or out.
TEST_F(StagingImportTest, MembersNamingPlacesOutsideWriteNothingAndFail)
{
    ASSERT_TRUE(scratch.Write("doc/canary.txt", "original"));
    const std::string outside = scratch.U8("outside.txt");
    // Three member names that lead out of the unpacking folder: one climbing to the parent, an
    // absolute path into scratch, and one climbing out through images. For each, the gallery item
    // and the document must both fail and hand back nothing.
    for (const std::string& hostile : {std::string("../canary.txt"), outside, std::string("images/../../canary.txt")}) {
        SCOPED_TRACE(hostile);
        const std::vector<std::pair<std::string, std::string>> members = {
            {"page0.svg", "<svg><image x=\"0\" y=\"0\" width=\"4\" height=\"4\" xlink:href=\"images/a.png\"/></svg>"},
            {"metadata.xml", kPictureItemMetadata},
            {"images/a.png", "not really a picture"},
            {hostile, "overwritten"},
        };
        ASSERT_TRUE(WriteArchive(scratch.U8("doc/scratch/bad.galleryitem"), members));
        CComPtr<IAnnotation4Base> object;
        EXPECT_EQ(manager->GetStagingImport().ProcessGalleryItemFile(Staged("bad.galleryitem"), &object), E_INVALIDARG);
        EXPECT_EQ(object, nullptr);
        CTemplateInfo* page = nullptr;
        EXPECT_TRUE(FAILED(manager->GetStagingImport().LoadPageFromGalleryItemFile(Staged("bad.galleryitem"), &page)));
        EXPECT_EQ(page, nullptr);

        ASSERT_TRUE(WriteArchive(scratch.U8("doc/scratch/bad.vantrica"),
                                 {{"page0.svg", kPage}, {"attachments/x.txt", "x"}, {hostile, "overwritten"}}));
        CAtlArray<CTemplateInfo*> pages;
        EXPECT_TRUE(FAILED(manager->GetStagingImport().LoadPagesFromVantricaFile(Staged("bad.vantrica"), pages)));
        EXPECT_EQ(pages.GetCount(), 0u);

        // Nothing is written anywhere: the canary and the outside path are untouched, and even
        // images/a.png, listed before the bad member, is absent. No attachment was added and
        // doc/fixupscratch holds nothing.
        EXPECT_EQ(scratch.Read("doc/canary.txt"), "original");
        EXPECT_FALSE(scratch.Exists("outside.txt"));
        EXPECT_FALSE(scratch.Exists("doc/images/a.png"));
        EXPECT_TRUE(IDs().empty());
        EXPECT_TRUE(std::filesystem::is_empty(scratch.U8("doc/fixupscratch")));
    }
}

// A picture item with no page, with two objects or with none all fail with E_INVALIDARG and leave
// the out pointer null.
TEST_F(StagingImportTest, ItemsThatDoNotHoldWhatTheyMustGiveTheCode)
{
    const std::string rect = "<rect x=\"1\" y=\"1\" width=\"5\" height=\"5\" fill=\"#ff0000\"/>";
    const struct
    {
        const char* name;
        std::vector<std::pair<std::string, std::string>> members;
    } cases[] = {
        {"no page", {{"metadata.xml", kPictureItemMetadata}}},
        {"two objects", {{"metadata.xml", kPictureItemMetadata}, {"page0.svg", "<svg>" + rect + rect + "</svg>"}}},
        {"no object", {{"metadata.xml", kPictureItemMetadata}, {"page0.svg", "<svg/>"}}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteArchive(scratch.U8("doc/scratch/item.galleryitem"), c.members)) << c.name;
        CComPtr<IAnnotation4Base> object;
        EXPECT_EQ(manager->GetStagingImport().ProcessGalleryItemFile(Staged("item.galleryitem"), &object), E_INVALIDARG)
            << c.name;
        EXPECT_EQ(object, nullptr) << c.name;
    }
}

// A file that could not be staged is reported and left out; the others
// still give their objects.
TEST_F(StagingImportTest, AFailedCopyIntoTheStagingFolderIsReported)
{
    ScratchFolder outside;
    ASSERT_TRUE(outside.Write("plan.pdf", "%PDF"));
    CAtlArray<COrvelFilePath> files;
    files.Add(COrvelFilePath(CAtlString(outside.U16("gone.pdf").c_str())));
    files.Add(COrvelFilePath(CAtlString(outside.U16("plan.pdf").c_str())));
    CAnnotationArray objects;
    // The missing gone.pdf makes the call return E_FILE_NOT_FOUND, yet plan.pdf still becomes an
    // attachment with its link object.
    EXPECT_EQ(manager->CreateAnnotationsOnFiles(files, objects), E_FILE_NOT_FOUND);
    ASSERT_EQ(objects.GetCount(), 1u);
    EXPECT_EQ(Link(objects[0]), "file://attachments/plan.pdf");
    EXPECT_EQ(IDs(), std::vector<std::string>{"attachments/plan.pdf"});

    CAtlArray<COrvelFilePath> good;
    good.Add(COrvelFilePath(CAtlString(outside.U16("plan.pdf").c_str())));
    CAnnotationArray more;
    // The same file alone gives S_OK and another link object.
    EXPECT_EQ(manager->CreateAnnotationsOnFiles(good, more), S_OK);
    EXPECT_EQ(more.GetCount(), 1u);
}

// From a file dropped from elsewhere to the page that shows it: pictures
// the engine does not keep as they are become PNG files in "images", and
// the page written names a file the working folder holds.
TEST_F(StagingImportTest, DroppedPicturesReachThePageAsPngFiles)
{
    ScratchFolder outside;
    KXBitmap bitmap(20, 10);
    ASSERT_EQ(bitmap.Save(CAtlString(outside.U16("drawing.bmp").c_str()), &CLSID_ImageBMP), S_OK);
    ASSERT_EQ(bitmap.Save(CAtlString(outside.U16("scan.tif").c_str()), &CLSID_ImageTIF), S_OK);
    // A binary PPM, 3 wide and 2 high, whose 18 pixel bytes are 3 × 2 pixels of 3 bytes each.
    ASSERT_TRUE(outside.Write("grey.ppm", std::string("P6\n3 2\n255\n") + std::string(18, '\x7f')));
    ASSERT_TRUE(outside.Write("mark.xbm", "#define mark_width 6\n#define mark_height 4\n"
                                          "static unsigned char mark_bits[] = {\n0x01, 0x02, 0x04, 0x08 };\n"));
    const struct
    {
        const char* file;
        const char* token;
        float width, height;
    } cases[] = {
        {"drawing.bmp", "images/drawing.png", 20, 10},
        {"scan.tif", "images/scan.png", 20, 10},
        {"grey.ppm", "images/grey.png", 3, 2},
        {"mark.xbm", "images/mark.png", 6, 4},
    };
    // Each format must become a raster object with a PNG token under images, sized to the
    // picture's own width and height.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CAtlArray<COrvelFilePath> files;
        files.Add(COrvelFilePath(CAtlString(outside.U16(c.file).c_str())));
        CAnnotationArray objects;
        ASSERT_EQ(manager->CreateAnnotationsOnFiles(files, objects), S_OK);
        ASSERT_EQ(objects.GetCount(), 1u);
        ASSERT_EQ(objects[0]->GetAnnotationType(), ANNOTATION_RASTER_IMAGE);
        CStringProp token(PROP_FILE_TOKEN, CAtlString());
        ASSERT_EQ(objects[0]->GetProperty(&token), S_OK);
        EXPECT_EQ(FilePathText::ToUtf8(token.m_value), c.token);
        float l = -1, t = -1, r = -1, b = -1;
        ASSERT_EQ(objects[0]->get_RawPosition(&l, &t, &r, &b), S_OK);
        EXPECT_FLOAT_EQ(r - l, c.width);
        EXPECT_FLOAT_EQ(b - t, c.height);
        // Nothing of the drop is left staged; the original stays where it was.
        EXPECT_TRUE(std::filesystem::is_empty(scratch.U8("doc/scratch")));
        EXPECT_TRUE(outside.Exists(c.file));

        // A page written from the object must reference the same token. The file it names must
        // begin with the eight-byte PNG signature, so the content was converted and not only
        // renamed.
        CTemplateInfo page(manager.get());
        page.m_Annotations.Add(objects[0]);
        ASSERT_EQ(
            page.WritePageToSVGFile(COrvelFilePath(CAtlString(scratch.U16("doc/page0.svg").c_str())), XSAVE_CURRENT, 1),
            S_OK);
        EXPECT_NE(scratch.Read("doc/page0.svg").find(std::string("xlink:href=\"") + c.token + "\""), std::string::npos);
        EXPECT_EQ(scratch.Read(std::string("doc/") + c.token).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    }
}

} // namespace
