// Saving and opening documents as ".vantrica" packages (what a document
// puts in and what it loads back), the older single-file form and crash
// recovery, checked with unzip and xmllint and by reading back. The
// package's own work (building, extracting, failed and killed writes, the
// lock) is tested without a document in VantricaPackageTest.
#include "libVantricaDocument/AttachmentsController.h"
#include "libVantricaDocument/CrashRecovery.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/TempFileManager.h"
#include "libVantricaDocument/TemplateInfo.h"
#include "libVantricaDocument/VantricaDocument.h"

#include "PackageFixtures.h"
#include "RecordingDocumentParent.h"
#include "TestSupport/ProcessGuards.h"
#include "TestSupport/ScratchFolder.h"
#include "TestSupport/WaitingChild.h"
#include "annotations/AnnotationArray.h"
#include "annotations/TestSupport/PictureFiles.h"
#include "drawing/TestSupport/JpegPictures.h"
#include "foundation/CompressedFile.h"
#include "foundation/ResultCodes.h"
#include "foundation/TestSupport/StoredMember.h"
#include "foundation/XMLElementReader.h"
#include "foundation/ZipHelper.h"
#include "libVantricaDocument/TestSupport/DocumentPtr.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Returns the working folder as UTF-8 with trailing slashes cut off, so callers can append "/name"
// without doubling the slash; "/tmp/w//" becomes "/tmp/w", while a lone "/" is kept because the
// loop stops at one character.
std::string FolderOf(CVantricaDocument* document)
{
    std::string folder = FilePathText::ToUtf8(document->GetWorkingFolder().GetDirectoryPathString());
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// Replaces what the page holds with what the XML describes.
void FillPage(CVantricaDocument* document, const tagPAGEID& page, const std::string& xml)
{
    // The ASSERT_ macros return from this void function on failure, so a parse error or a missing
    // page model stops here before any page is touched.
    TiXmlDocument parsed;
    ASSERT_EQ(InitializeTiXmlDocumentFromText(&parsed, xml.c_str()), S_OK);
    // GetPageModel is what makes a page readable here; the null check below keeps the following
    // call from running on a page ID the list does not hold.
    CNotePageModel* model = document->GetPageListModel()->GetPageModel(page);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->ReadPageFromXML(parsed.RootElement()), S_OK);
}

// A host that converts older files by handing out a prepared package.
class CPackageHost : public CRecordingDocumentParent
{
public:
    // The source path is ignored: with no prepared package the conversion reports failure, and
    // otherwise the prepared package is copied over whatever already sits at the destination. A
    // copy error comes back as false through the error code, not as an exception.
    bool ConvertFile(const COrvelFilePath&, const COrvelFilePath& destination) override
    {
        if (converted.empty())
            return false;
        std::error_code ec;
        std::filesystem::copy_file(converted, FilePathText::ToUtf8(destination.GetFilePathString()),
                                   std::filesystem::copy_options::overwrite_existing, ec);
        return !ec;
    }
    std::string converted;
};

// Fixture for every package test: a scratch folder per test, a cache folder inside it for the
// recovery data, and helpers that build, unpack, repack and describe documents.
class PackageTest : public ::testing::Test
{
protected:
    // XDG_CACHE_HOME is pointed into the scratch folder so the crash-recovery base folder lands
    // there; RecoveryFolderIsPrivateToTheUser checks that its path starts with this "cache"
    // folder.
    void SetUp() override
    {
        ASSERT_TRUE(scratch.IsReady());
        std::filesystem::create_directories(scratch.U8("cache"));
        environment.Set("XDG_CACHE_HOME", scratch.U8("cache"));
        // The write limit is set back to 0 both here and in TearDown, so the 16 that
        // AFailedWriteReachesTheCallerAndLeavesTheOldDocument sets cannot reach another test, all
        // of which expect their saves to succeed with 0.
        SetPackageWriteLimitForTesting(0);
    }
    void TearDown() override { SetPackageWriteLimitForTesting(0); }

    DocumentPtr NewDocument(IDocumentParent* parent)
    {
        // The two trailing paths are left empty for every document these tests create.
        return DocumentPtr(CreateVantricaDocument(u"Untitled", parent, COrvelFilePath(), COrvelFilePath()));
    }

    // The two-page document saved as "good.vantrica" and unpacked into
    // "tree", for a test to change before packing it again.
    void UnpackGoodPackage(CRecordingDocumentParent& parent)
    {
        {
            // The inner block ends the source document before the package is unpacked, so only the
            // package file remains from it.
            DocumentPtr source = TwoPageDocument(parent);
            ASSERT_EQ(source->SaveToVantricaFile(PathOf(scratch.U8("good.vantrica")), nullptr, false), S_OK);
        }
        // The whole package goes into "tree", which the tests edit and pack again with PackTree.
        ASSERT_EQ(RunQuietly("unzip -q " + Quote(scratch.U8("good.vantrica")) + " -d " + Quote(scratch.U8("tree"))), 0);
    }
    // "tree" packed again under the name, beside it.
    void PackTree(const std::string& name)
    {
        // Zipping from inside "tree" keeps member names relative to its root ("page0.svg", not
        // "tree/page0.svg"), and "../" puts the new package beside "tree" in the scratch folder.
        ASSERT_EQ(RunQuietly("cd " + Quote(scratch.U8("tree")) + " && zip -qr ../" + name + " ."), 0);
    }
    // Puts the objects' XML at the end of the first group of the first page
    // in "tree".
    void AddToFirstPage(const std::string& objects)
    {
        // The first "</g>" closes the foreground group of the first page as TwoPageDocument writes
        // it, so inserting before it puts the new objects inside that group; the assertion keeps
        // npos from reaching insert.
        std::string page = ReadAll(scratch.U8("tree/page0.svg"));
        const size_t end = page.find("</g>");
        ASSERT_NE(end, std::string::npos);
        page.insert(end, objects);
        ASSERT_TRUE(scratch.Write("tree/page0.svg", page));
    }
    // "tree" packed again as "case.vantrica" and opened in document.
    void OpenRepacked(CRecordingDocumentParent& parent, DocumentPtr& document)
    {
        // ASSERT_NO_FATAL_FAILURE makes a failed pack end this helper, and the caller's own
        // wrapper then ends the test.
        ASSERT_NO_FATAL_FAILURE(PackTree("case.vantrica"));
        document = NewDocument(&parent);
        ASSERT_EQ(document->OpenFile(PathOf(scratch.U8("case.vantrica")), nullptr, false), S_OK);
    }

    // A two-page document: a rectangle and a picture on the first page, a
    // movie and a line on the second, every page written to the folder.
    DocumentPtr TwoPageDocument(CRecordingDocumentParent& parent)
    {
        // A new empty document has one page; the AddPage call below appends a second, and the
        // count is checked to be 2 before the pages are filled.
        DocumentPtr document = NewDocument(&parent);
        EXPECT_EQ(document->CreateNewEmptyVantrica(), S_OK);
        document->GetPageListController()->AddPage(0xFFFFFFFFu);
        CAtlArray<tagPAGEID> pages;
        document->GetPageListModel()->GetPageIDs(pages);
        EXPECT_EQ(pages.GetCount(), 2u);

        // An 8 x 6 PNG and a 68-byte movie file (four header bytes and 64 zero bytes) are copied
        // into the working set; each copy hands back the reference the page XML then uses in
        // xlink:href.
        WritePng(scratch, "photo.png", 8, 6);
        scratch.Write("quiz.swf", std::string("FWS\x09", 4) + std::string(64, '\0'));
        CAtlString picture, movie;
        EXPECT_EQ(document->GetTempFileManager()->CopyFileToWorkingSet(PathOf(scratch.U8("photo.png")),
                                                                       CAtlString(u"photo"), picture),
                  S_OK);
        EXPECT_EQ(document->GetTempFileManager()->CopyFileToWorkingSet(PathOf(scratch.U8("quiz.swf")),
                                                                       CAtlString(u"quiz"), movie),
                  S_OK);
        // The first page is 700 high; the preview check in SavedPackageListsItsMembersInOrder
        // relies on that height.
        Fill(document.get(), pages[0],
             "<svg height=\"700\"><title>First</title><g class=\"foreground\"><rect x=\"10\" y=\"20\" width=\"100\" "
             "height=\"50\" "
             "fill=\"#ff0000\"/><image x=\"1\" y=\"2\" width=\"8\" height=\"6\" xlink:href=\"" +
                 FilePathText::ToUtf8(picture) + "\"/></g></svg>");
        Fill(document.get(), pages[1],
             "<svg><title>Second</title><g class=\"foreground\"><flash x=\"5\" y=\"5\" width=\"40\" height=\"30\" "
             "xlink:href=\"" +
                 FilePathText::ToUtf8(movie) +
                 "\"/><line x1=\"500\" y1=\"100\" x2=\"700\" y2=\"150\" stroke=\"#00ff00\"/></g></svg>");
        // AutoSavePage writes each page into the working folder, which is what makes this document
        // "every page written to the folder".
        for (UINT i = 0; i < pages.GetCount(); i++)
            document->AutoSavePage(pages[i]);
        // The host reports the first page as current; tests that reopen a document set the current
        // page of their own host in the same way before saving.
        parent.current = pages[0];
        return document;
    }

    // Static wrapper around FillPage, usable by the fixture's own helpers.
    static void Fill(CVantricaDocument* document, const tagPAGEID& page, const std::string& xml)
    {
        FillPage(document, page, xml);
    }

    // Each page's name and its objects' types, in page order.
    static std::vector<std::string> Outline(CVantricaDocument* document)
    {
        // A line per page: page ID, page name, page height, then the type number of each object in
        // order, such as "page0.svg First 700" followed by two types. Comparing outlines thus
        // checks order, names, heights and object types, but not positions or colours.
        std::vector<std::string> outline;
        CAtlArray<tagPAGEID> pages;
        document->GetPageListModel()->GetPageIDs(pages);
        for (UINT i = 0; i < pages.GetCount(); i++) {
            CNotePageModel* model = document->GetPageListModel()->GetPageModel(pages[i]);
            std::string line = FilePathText::ToUtf8(pages[i]) + " " + FilePathText::ToUtf8(model->GetPageName()) + " " +
                               std::to_string(model->GetPageHeight());
            CAnnotationArray objects;
            model->Objects().GetAnnotationArray(objects);
            for (UINT j = 0; j < objects.GetCount(); j++)
                line += " " + std::to_string(objects[j]->GetAnnotationType());
            outline.push_back(line);
        }
        return outline;
    }

    // A copy of a working folder, as a crash leaves it, opened again.
    DocumentPtr RecoverCopyOf(const std::string& folder, IDocumentParent& host)
    {
        // The live document keeps its own working folder, so recovery is run on a copy named
        // "left-over", as a crash would leave it; the directory path is given with a trailing
        // slash, as FolderPath does.
        const std::string copy = scratch.U8("left-over");
        std::filesystem::copy(folder, copy, std::filesystem::copy_options::recursive);
        return DocumentPtr(OpenCrashRecoveryDocument(
            COrvelDirectoryPath(MakeWideStringFromUTF8String(CAtlStringA((copy + "/").c_str()))), u"Untitled", &host,
            COrvelFilePath(), COrvelFilePath()));
    }

    // A fresh scratch folder per test; every file a test writes or reads lives under it.
    ScratchFolder scratch;
    // Holds the XDG_CACHE_HOME setting made in SetUp for the length of the test.
    EnvironmentGuard environment;
};

TEST_F(PackageTest, SavedPackageListsItsMembersInOrder)
{
    CPackageHost host;
    DocumentPtr document = TwoPageDocument(host);
    ASSERT_TRUE(scratch.Write("notes.txt", "attached notes"));
    // An attachment added as a stored copy, so the package must carry it under "attachments/".
    ASSERT_FALSE(document->GetAttachmentsController()->AddThisPath(PathOf(scratch.U8("notes.txt")), true).IsEmpty());
    const std::string target = scratch.U8("lesson.vantrica");
    ASSERT_EQ(document->SaveToVantricaFile(PathOf(target), nullptr, false), S_OK);

    const std::vector<Member> members = Members(target);
    const std::vector<std::string> names = Names(members);
    // At least six members: the manifest, metadata, preview, two pages and the attachment, with
    // the picture and the movie's folder on top of those.
    ASSERT_GE(names.size(), 6u);
    // Media files first, then the manifest, metadata, preview and the
    // pages, then the movie's folder with what it holds.
    const auto manifest = std::find(names.begin(), names.end(), "imsmanifest.xml");
    ASSERT_NE(manifest, names.end());
    // The manifest must be followed by at least six members for the fixed run checked below to
    // fit.
    ASSERT_GE(names.end() - manifest, 6);
    // Everything before the manifest must be under "images/", and the picture must be among those
    // members.
    for (auto it = names.begin(); it != manifest; ++it)
        EXPECT_EQ(it->rfind("images/", 0), 0u) << *it;
    EXPECT_NE(std::find(names.begin(), manifest, "images/photo.png"), manifest);
    // The stored attachments follow the pages.
    const std::vector<std::string> middle(manifest, manifest + 6);
    EXPECT_EQ(middle, (std::vector<std::string>{"imsmanifest.xml", "metadata.xml", "preview.png", "page0.svg",
                                                "page1.svg", "attachments/notes.txt"}));
    // What follows the fixed run of six must all sit under "flash/", and at least one of those
    // members must end in ".swf".
    const std::vector<std::string> folders(manifest + 6, names.end());
    ASSERT_FALSE(folders.empty());
    for (const std::string& name : folders)
        EXPECT_EQ(name.rfind("flash/", 0), 0u) << name;
    EXPECT_TRUE(std::any_of(folders.begin(), folders.end(),
                            [](const std::string& n) { return n.size() > 4 && n.substr(n.size() - 4) == ".swf"; }));
    // Every member deflated with a UTF-8 name, and unzip -t must accept the archive.
    ExpectDeflatedUtf8Archive(target, members);

    const std::string unpacked = scratch.U8("unpacked");
    ASSERT_EQ(RunQuietly("unzip -q " + Quote(target) + " -d " + Quote(unpacked)), 0);
    // The XML members are checked to be well formed by xmllint, outside the program's own reader.
    for (const char* name : {"imsmanifest.xml", "metadata.xml", "page0.svg", "page1.svg"})
        EXPECT_EQ(RunQuietly("xmllint --noout " + Quote(unpacked + "/" + name)), 0) << name;
    EXPECT_EQ(ReadAll(unpacked + "/attachments/notes.txt"), "attached notes");
    // The attachment's resource entry must appear exactly so in the manifest; the whole manifest
    // is printed on failure.
    EXPECT_NE(ReadAll(unpacked + "/imsmanifest.xml")
                  .find("<resource identifier=\"attachments\"><file href=\"attachments/notes.txt\" "
                        "orvelvantrica:description=\"notes.txt\"/></resource>"),
              std::string::npos)
        << ReadAll(unpacked + "/imsmanifest.xml");
    // Settings stay out of the package; RecoveredSettingsComeFromTheWorkingFolder shows they are
    // written to the working folder instead.
    EXPECT_FALSE(std::filesystem::exists(unpacked + "/settings.xml"));
    // A PNG that fits in 200 x 200 keeping the page's proportions (the
    // first page is 800 by 700).
    const std::string png = ReadAll(unpacked + "/preview.png");
    // The 800 x 700 first page scales by 200 / 800, so width 200 and height 700 * 200 / 800 = 175.
    unsigned width = 0;
    unsigned height = 0;
    ASSERT_TRUE(PngSize(png, width, height));
    EXPECT_EQ(width, 200u);
    EXPECT_EQ(height, 175u);
}

TEST_F(PackageTest, ReopenedPackageHasTheSamePages)
{
    CPackageHost host;
    DocumentPtr document = TwoPageDocument(host);
    const std::vector<std::string> before = Outline(document.get());
    const std::string target = scratch.U8("lesson.vantrica");
    ASSERT_EQ(document->SaveToVantricaFile(PathOf(target), nullptr, false), S_OK);

    CPackageHost other;
    DocumentPtr reopened = NewDocument(&other);
    // Opened with true as the last argument: the document then holds the write lock and is not
    // read-only, unlike the opens with false elsewhere.
    ASSERT_EQ(reopened->OpenFile(PathOf(target), nullptr, true), S_OK);
    EXPECT_EQ(Outline(reopened.get()), before);
    EXPECT_FALSE(reopened->IsAccessReadOnly());
    EXPECT_TRUE(reopened->Storage().HoldsWriteLock());
    EXPECT_EQ(FilePathText::ToUtf8(reopened->GetFileName().GetFilePathString()), target);
    const std::string folder = FolderOf(reopened.get());
    // Opening unpacks the package's media into the new document's working folder.
    EXPECT_TRUE(std::filesystem::exists(folder + "/images/photo.png"));

    // Saved again from the reopened document, the same members come out.
    other.current = reopened->GetPageListModel()->GetIDFromIndex(0);
    // Saved again from the reopened document, the member names must come out in the same order,
    // and that package must reopen to the original outline.
    const std::string again = scratch.U8("again.vantrica");
    ASSERT_EQ(reopened->SaveToVantricaFile(PathOf(again), nullptr, false), S_OK);
    EXPECT_EQ(Names(Members(again)), Names(Members(target)));
    DocumentPtr third = NewDocument(&other);
    ASSERT_EQ(third->OpenFile(PathOf(again), nullptr, false), S_OK);
    EXPECT_EQ(Outline(third.get()), before);
}

// A member's bytes as the package file stores them, or "<none>".
std::string StoredBytes(const std::string& package, const std::string& name)
{
    // Compares the bytes as compressed in the file, so a member deflated anew differs from one
    // copied even when the uncompressed content is the same.
    return StoredMemberBytes(ReadAll(package), name);
}

// One resave case: a change to the reopened document, and which members must come out unchanged or
// newly written.
struct ResaveCase
{
    const char* name;
    // Changes the reopened two-page document (pages page0 and page1).
    std::function<void(CVantricaDocument*, CPackageHost&)> change;
    // The members that go into the new package as the opened one stored them.
    std::vector<std::string> copied;
    // The members deflated anew from what changed.
    std::vector<std::string> written;
};

// Runs each ResaveCase through the fixture of PackageTest.
class PackageResaveTest : public PackageTest, public ::testing::WithParamInterface<ResaveCase>
{};

// A package opened and saved again: what did not change goes in as it was
// compressed (the opened package was deflated at level 1, the program
// deflates at 6, so a copy shows), what changed is written anew, and the
// saved package, checked by unzip and xmllint, reopens as the document was.
TEST_P(PackageResaveTest, CopiesWhatDidNotChangeAndWritesWhatDid)
{
    CPackageHost host;
    DocumentPtr document = TwoPageDocument(host);
    const std::string first = scratch.U8("lesson.vantrica");
    ASSERT_EQ(document->SaveToVantricaFile(PathOf(first), nullptr, false), S_OK);
    const std::string tree = scratch.U8("tree");
    const std::string fast = scratch.U8("fast.vantrica");
    // The saved package is unpacked and zipped again at level 1, so every member of
    // "fast.vantrica" carries bytes that a member deflated anew at level 6 does not match.
    ASSERT_EQ(RunQuietly("unzip -q " + Quote(first) + " -d " + Quote(tree)), 0);
    ASSERT_EQ(RunQuietly("cd " + Quote(tree) + " && zip -q -1 -r " + Quote(fast) + " ."), 0);

    CPackageHost other;
    DocumentPtr reopened = NewDocument(&other);
    ASSERT_EQ(reopened->OpenFile(PathOf(fast), nullptr, false), S_OK);
    // The change runs on the document opened from the level-1 package, and the expected outline is
    // taken after it, before saving.
    GetParam().change(reopened.get(), other);
    const std::vector<std::string> expected = Outline(reopened.get());
    const std::string again = scratch.U8("again.vantrica");
    ASSERT_EQ(reopened->SaveToVantricaFile(PathOf(again), nullptr, false), S_OK);

    // A copied member must exist in the level-1 package and keep its stored bytes exactly; a
    // written member must exist in the new package with different stored bytes.
    for (const std::string& name : GetParam().copied) {
        EXPECT_NE(StoredBytes(fast, name), "<none>") << name;
        EXPECT_EQ(StoredBytes(again, name), StoredBytes(fast, name)) << name;
    }
    for (const std::string& name : GetParam().written) {
        EXPECT_NE(StoredBytes(again, name), "<none>") << name;
        EXPECT_NE(StoredBytes(again, name), StoredBytes(fast, name)) << name;
    }
    EXPECT_EQ(RunQuietly("unzip -tq " + Quote(again)), 0);
    const std::string unpacked = scratch.U8("unpacked");
    ASSERT_EQ(RunQuietly("unzip -q " + Quote(again) + " -d " + Quote(unpacked)), 0);
    // Only the top-level ".svg" and ".xml" files are checked by xmllint; the directory iterator
    // does not go into "images/" or "flash/".
    for (const auto& entry : std::filesystem::directory_iterator(unpacked)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 4 && (name.substr(name.size() - 4) == ".svg" || name.substr(name.size() - 4) == ".xml")) {
            EXPECT_EQ(RunQuietly("xmllint --noout " + Quote(entry.path().string())), 0) << name;
        }
    }
    // A third document opens the new package and must match the outline taken after the change.
    CPackageHost third;
    DocumentPtr again3 = NewDocument(&third);
    ASSERT_EQ(again3->OpenFile(PathOf(again), nullptr, false), S_OK);
    EXPECT_EQ(Outline(again3.get()), expected);
}

// Six changes, from none at all to a page added, each naming the members that must be copied and
// those that must be written.
INSTANTIATE_TEST_SUITE_P(
    Changes, PackageResaveTest,
    ::testing::Values(
        ResaveCase{
            "Nothing", [](CVantricaDocument*, CPackageHost&) {}, {"page0.svg", "page1.svg", "images/photo.png"}, {}},
        ResaveCase{"ObjectsOfTheCurrentPage",
                   [](CVantricaDocument* document, CPackageHost& host) {
                       // The page is made current and changed without AutoSavePage, so its new
                       // content must reach the save from the open page itself.
                       host.current = u"page1.svg";
                       FillPage(document, u"page1.svg",
                                "<svg><title>Changed</title><g class=\"foreground\"><rect x=\"1\" y=\"2\" "
                                "width=\"3\" height=\"4\" fill=\"#0000ff\"/></g></svg>");
                   },
                   {"page0.svg", "images/photo.png"},
                   {"page1.svg"}},
        ResaveCase{"ObjectsOfAnotherPage",
                   [](CVantricaDocument* document, CPackageHost&) {
                       // A page that is not current is changed and then written to the working
                       // folder with AutoSavePage; the save must deflate it anew.
                       FillPage(document, u"page0.svg",
                                "<svg><title>Changed</title><g class=\"foreground\"><line x1=\"1\" y1=\"2\" "
                                "x2=\"30\" y2=\"40\" stroke=\"#0000ff\"/></g></svg>");
                       document->AutoSavePage(u"page0.svg");
                   },
                   {"page1.svg"},
                   {"page0.svg"}},
        ResaveCase{"PageOrder",
                   [](CVantricaDocument* document, CPackageHost&) {
                       // Moving a page changes only the order in the manifest; both page files
                       // must still go in as they were.
                       document->GetPageListController()->MovePage(u"page1.svg", 0);
                   },
                   {"page0.svg", "page1.svg"},
                   {"imsmanifest.xml"}},
        ResaveCase{"PageDeleted",
                   [](CVantricaDocument* document, CPackageHost&) {
                       // An ASSERT inside the lambda ends only the lambda, not the test; the
                       // deleted page's removal must rewrite the manifest.
                       ASSERT_EQ(document->GetPageListController()->DeletePage(u"page0.svg"), S_OK);
                   },
                   {"page1.svg"},
                   {"imsmanifest.xml"}},
        ResaveCase{
            "PageAdded",
            [](CVantricaDocument* document, CPackageHost&) { document->GetPageListController()->AddPage(0xFFFFFFFFu); },
            {"page0.svg", "page1.svg"},
            {"imsmanifest.xml", "page2.svg"}}),
    [](const ::testing::TestParamInfo<ResaveCase>& info) { return std::string(info.param.name); });

// Opening reads no page: each is read the first time it is asked for. A
// page whose content cannot be read opens empty and, left unchanged, goes
// into the next save as it came.
TEST_F(PackageTest, PagesAreReadWhenFirstAskedFor)
{
    CPackageHost host;
    {
        DocumentPtr source = TwoPageDocument(host);
        ASSERT_EQ(source->SaveToVantricaFile(PathOf(scratch.U8("good.vantrica")), nullptr, false), S_OK);
    }
    CPackageHost other;
    DocumentPtr document = NewDocument(&other);
    ASSERT_EQ(document->OpenFile(PathOf(scratch.U8("good.vantrica")), nullptr, false), S_OK);
    // Right after opening, neither page has been read.
    CPageListModel* pages = document->GetPageListModel();
    ASSERT_EQ(pages->GetNumberOfPages(), 2u);
    EXPECT_FALSE(pages->IsPageRead(u"page0.svg"));
    EXPECT_FALSE(pages->IsPageRead(u"page1.svg"));
    // Asking for the second page reads only that one; the first stays unread.
    ASSERT_NE(pages->GetPageModel(u"page1.svg"), nullptr);
    EXPECT_TRUE(pages->IsPageRead(u"page1.svg"));
    EXPECT_FALSE(pages->IsPageRead(u"page0.svg"));
    EXPECT_EQ(pages->GetPageModel(u"page1.svg")->GetPageName(), CAtlString(u"Second"));

    ASSERT_EQ(RunQuietly("unzip -q " + Quote(scratch.U8("good.vantrica")) + " -d " + Quote(scratch.U8("tree"))), 0);
    // Truncated XML that no reader can parse, written over the second page of a repacked package.
    const std::string broken = "<svg><title>Broken</title><g class=\"foreground\"><rect";
    ASSERT_TRUE(scratch.Write("tree/page1.svg", broken));
    ASSERT_NO_FATAL_FAILURE(PackTree("broken.vantrica"));
    DocumentPtr damaged = NewDocument(&other);
    ASSERT_EQ(damaged->OpenFile(PathOf(scratch.U8("broken.vantrica")), nullptr, false), S_OK);
    ASSERT_EQ(damaged->GetPageListModel()->GetNumberOfPages(), 2u);
    // The damaged page still exists and opens with no objects.
    CNotePageModel* empty = damaged->GetPageListModel()->GetPageModel(u"page1.svg");
    ASSERT_NE(empty, nullptr);
    CAnnotationArray objects;
    empty->Objects().GetAnnotationArray(objects);
    EXPECT_EQ(objects.GetCount(), 0u);
    const std::string again = scratch.U8("again.vantrica");
    ASSERT_EQ(damaged->SaveToVantricaFile(PathOf(again), nullptr, false), S_OK);
    ASSERT_EQ(RunQuietly("unzip -q " + Quote(again) + " -d " + Quote(scratch.U8("again"))), 0);
    // The unread, unchanged page goes into the next save with its bytes as they came, damaged XML
    // included.
    EXPECT_EQ(ReadAll(scratch.U8("again/page1.svg")), broken);
}

// Each attachment as kind, display name, reference and (for a stored copy)
// its bytes, in list order.
std::vector<std::string> AttachmentOutline(CVantricaDocument* document)
{
    // Lines such as "0 report.pdf attachments/report(5).pdf %PDF second" for a stored copy, where
    // the ID is the name in the package and the HREF is the file read for its bytes; links and
    // URLs show their reference instead. Lookups that fail are skipped.
    std::vector<std::string> outline;
    IAttachmentsModel* model = document->GetAttachmentsModel();
    CAtlArray<tagATTACHMENT_ID> ids;
    model->GetAttachmentIDs(ids);
    for (UINT i = 0; i < ids.GetCount(); i++) {
        IPublicAttachmentInfo* info = nullptr;
        if (FAILED(model->GetAttachmentInfo(ids[i], &info)))
            continue;
        std::string line =
            std::to_string(info->GetAttachmentType()) + " " + FilePathText::ToUtf8(info->GetDisplayName()) + " ";
        // A link file's name may be numbered anew when a folder is reopened.
        if (info->GetAttachmentType() == ATTACHMENT_FILE_COPY)
            line += FilePathText::ToUtf8(ids[i]) + " " + ReadAll(FilePathText::ToUtf8(info->GetHREF()));
        else
            line += FilePathText::ToUtf8(info->GetHREF());
        outline.push_back(line);
    }
    return outline;
}

TEST_F(PackageTest, AttachmentsOfEveryKindRoundTrip)
{
    // A document with a stored copy, a link to a file outside, a URL and a second copy under the
    // same name as the first.
    CPackageHost host;
    DocumentPtr document = TwoPageDocument(host);
    ASSERT_TRUE(scratch.Write("report.pdf", "%PDF report"));
    std::filesystem::create_directories(scratch.U8("far"));
    ASSERT_TRUE(scratch.Write("far/plan.txt", "plan"));
    CAttachmentsController* attachments = document->GetAttachmentsController();
    ASSERT_FALSE(attachments->AddThisPath(PathOf(scratch.U8("report.pdf")), true).IsEmpty());
    CAtlArray<COrvelFilePath> shortcuts;
    shortcuts.Add(PathOf(scratch.U8("far/plan.txt")));
    attachments->AddThesePaths(shortcuts, true);
    ASSERT_FALSE(attachments->AddURL(u"Example site", u"https://example.org/a?b=1&c=2").IsEmpty());
    // A second copy of the same name is stored under its numbered name.
    ASSERT_TRUE(scratch.Write("report.pdf", "%PDF second"));
    // After this second copy the outline holds three entries, not four; the newer copy is the one
    // listed, with its numbered name.
    ASSERT_FALSE(attachments->AddThisPath(PathOf(scratch.U8("report.pdf")), true).IsEmpty());
    const std::vector<std::string> before = AttachmentOutline(document.get());
    ASSERT_EQ(before.size(), 3u);
    // As these expectations show, kind 1 is the link, 2 the URL and 0 the stored copy, listed in
    // that order.
    EXPECT_EQ(before[0], "1 plan.txt " + scratch.U8("far/plan.txt"));
    EXPECT_EQ(before[1], "2 Example site https://example.org/a?b=1&c=2");
    EXPECT_EQ(before[2], "0 report.pdf attachments/report(5).pdf %PDF second");

    const std::string target = scratch.U8("attached.vantrica");
    ASSERT_EQ(document->SaveToVantricaFile(PathOf(target), nullptr, false), S_OK);
    EXPECT_EQ(RunQuietly("unzip -t " + Quote(target)), 0);
    const std::vector<std::string> names = Names(Members(target));
    // The numbered copy is the only member under "attachments/": the link and the replaced copy
    // never enter the package.
    EXPECT_NE(std::find(names.begin(), names.end(), "attachments/report(5).pdf"), names.end());
    // Link files and the replaced copy stay out of the package.
    for (const std::string& name : names) {
        if (name.rfind("attachments/", 0) == 0) {
            EXPECT_EQ(name, "attachments/report(5).pdf");
        }
    }

    CPackageHost other;
    DocumentPtr reopened = NewDocument(&other);
    ASSERT_EQ(reopened->OpenFile(PathOf(target), nullptr, false), S_OK);
    EXPECT_EQ(AttachmentOutline(reopened.get()), before);
    // Opening a package leaves no undo steps.
    EXPECT_EQ(reopened->GetUndoRedoManager()->GetUndoCount(), 0u);

    other.current = reopened->GetPageListModel()->GetIDFromIndex(0);
    const std::string again = scratch.U8("again.vantrica");
    ASSERT_EQ(reopened->SaveToVantricaFile(PathOf(again), nullptr, false), S_OK);
    // A second save of the reopened document gives the same member names, and a third document
    // opened from it shows the same attachments.
    EXPECT_EQ(Names(Members(again)), names);
    DocumentPtr third = NewDocument(&other);
    ASSERT_EQ(third->OpenFile(PathOf(again), nullptr, false), S_OK);
    EXPECT_EQ(AttachmentOutline(third.get()), before);
}

TEST_F(PackageTest, AttachmentChangesRewriteTheRecoveryManifest)
{
    CPackageHost host;
    DocumentPtr document = TwoPageDocument(host);
    const std::string folder = FolderOf(document.get());
    // Adding a URL rewrites the manifest in the working folder at once, without a save, and the
    // manifest must stay well formed.
    ASSERT_FALSE(document->GetAttachmentsController()->AddURL(u"Site", u"https://example.org/").IsEmpty());
    const std::string manifest = ReadAll(folder + "/imsmanifest.xml");
    EXPECT_NE(manifest.find("<resource identifier=\"attachments\"><file href=\"https://example.org/\" "
                            "orvelvantrica:description=\"Site\"/></resource>"),
              std::string::npos)
        << manifest;
    EXPECT_EQ(RunQuietly("xmllint --noout " + Quote(folder + "/imsmanifest.xml")), 0);
    ASSERT_TRUE(scratch.Write("kept.txt", "kept"));
    ASSERT_FALSE(document->GetAttachmentsController()->AddThisPath(PathOf(scratch.U8("kept.txt")), true).IsEmpty());

    // The folder left behind reopens with its attachments.
    const std::vector<std::string> before = AttachmentOutline(document.get());
    // A copy of the working folder, opened as recovery data, must show the same attachments, the
    // stored copy's bytes included.
    DocumentPtr recovered = RecoverCopyOf(folder, host);
    ASSERT_NE(recovered, nullptr);
    EXPECT_EQ(AttachmentOutline(recovered.get()), before);
}

TEST_F(PackageTest, SavingOverItsOwnFileKeepsTheName)
{
    CPackageHost host;
    DocumentPtr document = TwoPageDocument(host);
    const std::string target = scratch.U8("lesson.vantrica");
    ASSERT_EQ(document->SaveToVantricaFile(PathOf(target), nullptr, false), S_OK);
    DocumentPtr reopened = NewDocument(&host);
    ASSERT_EQ(reopened->OpenFile(PathOf(target), nullptr, true), S_OK);
    host.current = reopened->GetPageListModel()->GetIDFromIndex(0);
    reopened->GetPageListController()->AddPage(0xFFFFFFFFu);
    // An empty path saves over the file the document was opened from, here with the write lock
    // held; the third document reads the three pages back from that same file.
    EXPECT_EQ(reopened->SaveToVantricaFile(COrvelFilePath(), nullptr, true), S_OK);
    // The save leaves no undo steps.
    EXPECT_EQ(reopened->GetUndoRedoManager()->GetUndoCount(), 0u);
    DocumentPtr third = NewDocument(&host);
    ASSERT_EQ(third->OpenFile(PathOf(target), nullptr, false), S_OK);
    EXPECT_EQ(third->GetPageListModel()->GetNumberOfPages(), 3u);
}

TEST_F(PackageTest, SavingNeedsAName)
{
    CPackageHost host;
    DocumentPtr document = NewDocument(&host);
    ASSERT_EQ(document->CreateNewEmptyVantrica(), S_OK);
    // A new document with no file name of its own cannot save to an empty path.
    EXPECT_EQ(document->SaveToVantricaFile(COrvelFilePath(), nullptr, false), E_INVALIDARG);
    // With a save format value that the save does not handle, the save fails with E_UNEXPECTED and
    // no file is created.
    document->SetShouldSaveFormat(static_cast<XSAVE>(7));
    EXPECT_EQ(document->SaveToVantricaFile(PathOf(scratch.U8("x.vantrica")), nullptr, false), E_UNEXPECTED);
    EXPECT_FALSE(scratch.Exists("x.vantrica"));
}

TEST_F(PackageTest, AnotherProgramsLockRefusesTheSave)
{
    CPackageHost host;
    DocumentPtr holder = TwoPageDocument(host);
    const std::string target = scratch.U8("held.vantrica");
    ASSERT_EQ(holder->SaveToVantricaFile(PathOf(target), nullptr, false), S_OK);
    // The child process locks the package; Holds only returns once the child has reported it holds
    // the lock.
    const CLockingProcess locker(PathOf(target));
    ASSERT_TRUE(locker.Holds());
    const bool held = FAILED(IsFileWriteable(PathOf(target).GetFilePathString()));
    EXPECT_TRUE(held);
    DocumentPtr other = TwoPageDocument(host);
    // Another document saving over the locked file is refused with E_ACCESSDENIED.
    EXPECT_EQ(other->SaveToVantricaFile(PathOf(target), nullptr, false), E_ACCESSDENIED);
    DocumentPtr opened = NewDocument(&host);
    // Opening with the lock asked for still succeeds, but read-only and without the lock.
    EXPECT_EQ(opened->OpenFile(PathOf(target), nullptr, true), S_OK);
    EXPECT_TRUE(opened->IsAccessReadOnly());
    EXPECT_FALSE(opened->Storage().HoldsWriteLock());
}

TEST_F(PackageTest, AFailedWriteReachesTheCallerAndLeavesTheOldDocument)
{
    CPackageHost host;
    DocumentPtr document = TwoPageDocument(host);
    const std::string target = scratch.U8("lesson.vantrica");
    ASSERT_EQ(document->SaveToVantricaFile(PathOf(target), nullptr, false), S_OK);
    const std::string before = ReadAll(target);
    document->GetPageListController()->AddPage(0xFFFFFFFFu);
    // With a write limit of 16, both the package save and the older single-file save fail with the
    // same result code, and the file saved before keeps every byte.
    SetPackageWriteLimitForTesting(16);
    EXPECT_EQ(document->SaveToVantricaFile(PathOf(target), nullptr, false), MakeHResult(0x80070070u));
    document->SetShouldSaveFormat(XSAVE_VERSION_90);
    EXPECT_EQ(document->SaveToVantricaFile(PathOf(target), nullptr, false), MakeHResult(0x80070070u));
    EXPECT_TRUE(ReadAll(target) == before) << "the old document changed";
}

TEST_F(PackageTest, OlderSingleFileFormsAreOneXmlFile)
{
    CPackageHost host;
    DocumentPtr document = TwoPageDocument(host);
    for (XSAVE mode : {XSAVE_VERSION_90, XSAVE_VERSION_8X}) {
        document->SetShouldSaveFormat(mode);
        // Each format gets its own file, named by its numeric value, such as "old" + number +
        // ".pwl".
        const std::string target = scratch.U8("old" + std::to_string(mode) + ".pwl");
        ASSERT_EQ(document->SaveToVantricaFile(PathOf(target), nullptr, false), S_OK);
        EXPECT_EQ(RunQuietly("xmllint --noout " + Quote(target)), 0);
        const std::string text = scratch.Read("old" + std::to_string(mode) + ".pwl");
        // The root element must start at byte 55, and its FileSource child must follow it
        // directly.
        EXPECT_EQ(text.find("<pwl xmlns=\"http://www.orvel.invalid/2006-01/vantrica\" "
                            "xmlns:svg=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">"
                            "<FileSource"),
                  55u);
        EXPECT_NE(text.find("<Whiteboard><svg"), std::string::npos);
        // No attachments: an empty list after the pages.
        EXPECT_NE(text.find("</Whiteboard><files/></pwl>"), std::string::npos);
    }
}

TEST_F(PackageTest, OlderSingleFileFormsCarryTheAttachments)
{
    CPackageHost host;
    DocumentPtr document = TwoPageDocument(host);
    // Eleven bytes that include a zero byte and a high byte, so the older form must carry them
    // base64-encoded.
    ASSERT_TRUE(scratch.Write("data.bin", std::string("\0\x01\x02 bytes \xff", 11)));
    ASSERT_FALSE(document->GetAttachmentsController()->AddThisPath(PathOf(scratch.U8("data.bin")), true).IsEmpty());
    document->SetShouldSaveFormat(XSAVE_VERSION_90);
    const std::string target = scratch.U8("old.pwl");
    ASSERT_EQ(document->SaveToVantricaFile(PathOf(target), nullptr, false), S_OK);
    EXPECT_EQ(RunQuietly("xmllint --noout " + Quote(target)), 0);
    const std::string text = ReadAll(target);
    // The attachment appears after the pages as an "att" element with its bytes in a data URL with
    // an empty media type.
    EXPECT_NE(text.find("</Whiteboard><files><att Name=\"data.bin\" Description=\"data.bin\" "
                        "data=\"data:;base64,AAECIGJ5dGVzIP8=\"/></files></pwl>"),
              std::string::npos)
        << text.substr(text.find("</Whiteboard>"));

    // A stored copy that cannot be read fails the save and leaves no file.
    IPublicAttachmentInfo* info = nullptr;
    CAtlArray<tagATTACHMENT_ID> ids;
    document->GetAttachmentsModel()->GetAttachmentIDs(ids);
    ASSERT_EQ(document->GetAttachmentsModel()->GetAttachmentInfo(ids[0], &info), S_OK);
    // The stored copy's file is deleted behind the document's back; the save must then fail with
    // E_FAIL and not leave "lost.pwl".
    ASSERT_TRUE(std::filesystem::remove(FilePathText::ToUtf8(info->GetHREF())));
    EXPECT_EQ(document->SaveToVantricaFile(PathOf(scratch.U8("lost.pwl")), nullptr, false), E_FAIL);
    EXPECT_FALSE(scratch.Exists("lost.pwl"));
}

// ------------------------------------------------------------ opening

enum class eFixture {
    // The ways a file to open can be prepared, one per OpenCase.
    ZeroBytes,
    NotZip,
    Missing,
    NoManifest,
    OlderNoConverter,
    OlderConverted,
    ZipOfFolder,
    ClimbingMember,
    BadPageNames
};

struct OpenCase
{
    const char* name;
    eFixture fixture;
    HRESULT result;
    int pages; // -1: not checked
};

class PackageOpenTest : public PackageTest, public ::testing::WithParamInterface<OpenCase>
{};

TEST_P(PackageOpenTest, OpensAsTheTableSays)
{
    const OpenCase& c = GetParam();
    CPackageHost host;
    std::string path = scratch.U8("case.vantrica");
    // Every case starts from the good package unpacked into "tree", even those that never repack
    // it.
    ASSERT_NO_FATAL_FAILURE(UnpackGoodPackage(host));
    switch (c.fixture) {
    case eFixture::ZeroBytes:
        // A zero-byte file opens as a new document with one page and keeps its file name.
        scratch.Write("case.vantrica", "");
        break;
    case eFixture::NotZip:
        scratch.Write("case.vantrica", "This is not an archive at all.");
        break;
    // Nothing is written at "case.vantrica", so the open must report the path not found.
    case eFixture::Missing:
        break;
    case eFixture::NoManifest:
        std::filesystem::remove(scratch.U8("tree/imsmanifest.xml"));
        ASSERT_NO_FATAL_FAILURE(PackTree("case.vantrica"));
        break;
    case eFixture::OlderNoConverter:
        // An older ".pwl" file with no prepared package: the host's conversion fails and the open
        // returns E_INVALIDARG.
        path = scratch.U8("old.pwl");
        scratch.Write("old.pwl", "<pwl/>");
        break;
    case eFixture::OlderConverted:
        // An upper-case extension is still taken as an older file; the host hands out the good
        // package, which opens with its two pages.
        path = scratch.U8("old.PWL");
        scratch.Write("old.PWL", "<pwl/>");
        host.converted = scratch.U8("good.vantrica");
        break;
    case eFixture::ZipOfFolder:
        path = scratch.U8("case.VANTRICA");
        ASSERT_NO_FATAL_FAILURE(PackTree("case.VANTRICA"));
        break;
    case eFixture::ClimbingMember: {
        scratch.Write("evil.txt", "evil");
        // The package holds the whole tree plus a member whose name starts with "../"; the open
        // must refuse it.
        ASSERT_EQ(RunQuietly("cd " + Quote(scratch.U8("tree")) +
                             " && zip -qr ../case.vantrica . && zip -q ../case.vantrica "
                             "../evil.txt"),
                  0);
        break;
    }
    case eFixture::BadPageNames: {
        // The manifest names files that are not page files: ignored, the
        // page files found in the folder are the pages.
        const std::string manifest =
            "<manifest><resources><resource identifier=\"pages\"><file href=\"../../escape.svg\"/>"
            "<file href=\"imsmanifest.xml\"/></resource></resources></manifest>";
        scratch.Write("tree/imsmanifest.xml", manifest);
        ASSERT_NO_FATAL_FAILURE(PackTree("case.vantrica"));
        break;
    }
    }
    DocumentPtr document = NewDocument(&host);
    // The working folder is read before opening, so its contents can be checked after a refused
    // open.
    const std::string folder = FolderOf(document.get());
    EXPECT_EQ(document->OpenFile(PathOf(path), nullptr, true), c.result);
    if (c.pages >= 0) {
        EXPECT_EQ(document->GetPageListModel()->GetNumberOfPages(), static_cast<UINT>(c.pages));
    }
    if (c.fixture == eFixture::ClimbingMember) {
        // Nothing may be extracted: neither a page in the working folder nor the climbing file
        // beside it.
        EXPECT_FALSE(std::filesystem::exists(folder + "/page0.svg")) << "nothing may be extracted";
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder).parent_path() / "evil.txt"));
    }
    if (c.fixture == eFixture::OlderConverted) {
        // A converted file opens with LoadedZRK set and no file name, and suggests "old.vantrica",
        // made from "old.PWL", as the name to save under.
        EXPECT_TRUE(document->LoadedZRK());
        EXPECT_TRUE(document->GetFileName().IsEmptyPath());
        EXPECT_EQ(FilePathText::ToUtf8(document->GetSuggestedSaveAsName()), "old.vantrica");
    }
    if (c.fixture == eFixture::ZeroBytes) {
        EXPECT_EQ(FilePathText::ToUtf8(document->GetFileName().GetFilePathString()), path);
    }
}

// Nine open cases with the result and page count each must give; ZeroBytes alone gives one page.
INSTANTIATE_TEST_SUITE_P(
    Cases, PackageOpenTest,
    ::testing::Values(OpenCase{"ZeroBytesIsANewDocument", eFixture::ZeroBytes, S_OK, 1},
                      OpenCase{"NotAZip", eFixture::NotZip, E_INVALIDARG, 0},
                      OpenCase{"Missing", eFixture::Missing, STG_E_PATHNOTFOUND, 0},
                      OpenCase{"WithoutManifestThePageFilesCount", eFixture::NoManifest, S_OK, 2},
                      OpenCase{"OlderFileWithoutConverter", eFixture::OlderNoConverter, E_INVALIDARG, 0},
                      OpenCase{"OlderFileConverted", eFixture::OlderConverted, S_OK, 2},
                      OpenCase{"ZipOfAnUnpackedFolder", eFixture::ZipOfFolder, S_OK, 2},
                      OpenCase{"MemberClimbingOutIsRefused", eFixture::ClimbingMember, E_INVALIDARG, 0},
                      OpenCase{"ManifestNamingOtherFiles", eFixture::BadPageNames, S_OK, 2}),
    [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

// A page file of a package that is a link (to a page outside, or up out of
// the package), a pipe, or not there at all: the page is left out and the
// others open, with their own titles. The packages are written by Python's
// zipfile, the odd member typed by the Unix mode of its external attributes.
struct OddPageCase
{
    const char* name;
    // The mode of "page1.svg" and its bytes (a link's target); no mode:
    // the package has no such member.
    int mode;
    // A link's target: with the link mode and empty bytes the test uses the full path of
    // "outside.svg" instead.
    const char* bytes;
};

class PackageOddPageTest : public PackageTest, public ::testing::WithParamInterface<OddPageCase>
{};

TEST_P(PackageOddPageTest, ThePageIsLeftOutAsAMissingPageIs)
{
    const OddPageCase& c = GetParam();
    ASSERT_TRUE(scratch.Write("outside.svg", "<svg><title>Outside</title></svg>"));
    // For "LinkToAPageOutside" the link points at the absolute path of "outside.svg"; every other
    // case passes its bytes as they stand.
    const std::string target = c.mode == 0120777 && std::string(c.bytes).empty() ? scratch.U8("outside.svg") : c.bytes;
    // The script writes a manifest that lists three pages, then the first and third pages; the
    // second is written only when a mode is given, marked as made on Unix with the mode in the
    // high 16 bits of its external attributes.
    const std::string script = R"(
import sys, zipfile
mode, link = int(sys.argv[2]), sys.argv[3]
pages = ["page0.svg", "page1.svg", "page2.svg"]
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as archive:
    archive.writestr("imsmanifest.xml", '<manifest><resources><resource identifier="pages">' +
                     "".join('<file href="%s"/>' % page for page in pages) + "</resource></resources></manifest>")
    archive.writestr("metadata.xml", "<lom/>")
    archive.writestr("page0.svg", "<svg><title>First</title></svg>")
    if mode:
        info = zipfile.ZipInfo("page1.svg")
        info.create_system = 3
        info.external_attr = mode << 16
        archive.writestr(info, link)
    archive.writestr("page2.svg", "<svg><title>Third</title></svg>")
)";
    ASSERT_TRUE(scratch.Write("make.py", script));
    // The script's arguments are the package path, the mode as a decimal number and the link
    // target.
    if (RunQuietly("python3 " + Quote(scratch.U8("make.py")) + " " + Quote(scratch.U8("odd.vantrica")) + " " +
                   std::to_string(c.mode) + " " + Quote(target)) != 0)
        GTEST_SKIP() << "python3 cannot be run: no outside package";

    CPackageHost host;
    DocumentPtr document = NewDocument(&host);
    ASSERT_EQ(document->OpenFile(PathOf(scratch.U8("odd.vantrica")), nullptr, false), S_OK);
    std::vector<std::string> titles;
    for (const std::string& line : Outline(document.get()))
        titles.push_back(line.substr(0, line.rfind(' ')));
    EXPECT_EQ(titles, (std::vector<std::string>{"page0.svg First", "page2.svg Third"}));
    const std::string folder = FolderOf(document.get());
    std::error_code ignored;
    // symlink_status sees a link even when its target is missing, so a dangling link left in the
    // folder would also fail the check.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(folder + "/page1.svg", ignored)))
        << "nothing is written for the member";
}

// Mode 0 writes no member at all; the link and pipe cases must end the same way as that missing
// page.
INSTANTIATE_TEST_SUITE_P(Cases, PackageOddPageTest,
                         ::testing::Values(OddPageCase{"Missing", 0, ""},
                                           OddPageCase{"LinkToAPageOutside", 0120777, ""},
                                           OddPageCase{"LinkUpOutOfThePackage", 0120777, "../../outside.svg"},
                                           OddPageCase{"Pipe", 0010644, ""}),
                         [](const ::testing::TestParamInfo<OddPageCase>& info) { return std::string(info.param.name); });

TEST_F(PackageTest, OlderFileWithoutAHostIsUnexpected)
{
    scratch.Write("old.pwl", "<pwl/>");
    // With no host to convert it, an older file fails to open with E_UNEXPECTED.
    DocumentPtr document = NewDocument(nullptr);
    EXPECT_EQ(document->OpenFile(PathOf(scratch.U8("old.pwl")), nullptr, false), E_UNEXPECTED);
}

TEST_F(PackageTest, FallbackPagesGoByPageNumber)
{
    CPackageHost host;
    DocumentPtr document = NewDocument(&host);
    const std::string folder = FolderOf(document.get());
    // Page files go straight into the working folder with no manifest; ProcessUnzippedFolder must
    // then order them by number, 1, 2, 10, not by text, which would give 1, 10, 2.
    for (int n : {10, 2, 1}) {
        std::string page = "<svg><title>P" + std::to_string(n) + "</title></svg>";
        FILE* f = std::fopen((folder + "/page" + std::to_string(n) + ".svg").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(page.c_str(), f);
        std::fclose(f);
    }
    ASSERT_EQ(document->Storage().ProcessUnzippedFolder(document->GetWorkingFolder(), nullptr), S_OK);
    std::vector<std::string> names;
    for (const std::string& line : Outline(document.get()))
        names.push_back(line.substr(0, line.find(' ', line.find(' ') + 1)));
    EXPECT_EQ(names, (std::vector<std::string>{"page1.svg P1", "page2.svg P2", "page10.svg P10"}));
}

TEST_F(PackageTest, SettingsInsideAPackageAreNotRead)
{
    CPackageHost host;
    ASSERT_NO_FATAL_FAILURE(UnpackGoodPackage(host));
    // A settings file inside the package must be neither read nor extracted: auto-export stays off
    // with time 0.
    scratch.Write("tree/settings.xml", "<AutoExport time=\"OnPageChange\" type=\"HTML\" path=\"/tmp/anywhere\"/>");
    DocumentPtr document;
    ASSERT_NO_FATAL_FAILURE(OpenRepacked(host, document));
    EXPECT_EQ(document->GetAutoExportType(), AEXP_NONE);
    EXPECT_EQ(document->GetAutoExportTime(), 0);
    EXPECT_FALSE(std::filesystem::exists(FolderOf(document.get()) + "/settings.xml"));
}

// A damaged picture is no picture: the page that shows it and every other
// page still open, at once.
TEST_F(PackageTest, ADamagedPictureDoesNotStopTheOpening)
{
    CPackageHost host;
    ASSERT_NO_FATAL_FAILURE(UnpackGoodPackage(host));
    // A JPEG that ends in its first scan, placed on the first page.
    ASSERT_TRUE(scratch.Write("tree/images/damaged.jpg", ProgressiveJpegEndingInItsFirstScan()));
    ASSERT_NO_FATAL_FAILURE(
        AddToFirstPage("<image x=\"1\" y=\"1\" width=\"16\" height=\"16\" xlink:href=\"images/damaged.jpg\"/>"));

    DocumentPtr document;
    ASSERT_NO_FATAL_FAILURE(OpenRepacked(host, document));
    const std::vector<std::string> outline = Outline(document.get());
    ASSERT_EQ(outline.size(), 2u);
    // Both pages still open, and the damaged picture yields no image.
    EXPECT_EQ(document->GetTempFileManager()->GetImage(CAtlString(u"images/damaged.jpg")), nullptr);
}

// A member inflating beyond the archive readers' limit and a page over the
// page reader's limit are left out; the rest of the package opens.
TEST_F(PackageTest, MembersAndPagesOverTheLimitsAreLeftOut)
{
    // The guard sets the decompression limit back to kMaxDecompressedFileSize when the test ends,
    // whatever the outcome.
    ProcessStateGuard limit([] { nMaxDecompressedFileSize_G = kMaxDecompressedFileSize; });
    CPackageHost host;
    ASSERT_NO_FATAL_FAILURE(UnpackGoodPackage(host));
    std::string page = ReadAll(scratch.U8("tree/page1.svg"));
    // The second page is padded to one byte over the page reader's limit.
    page.resize(kMaxPageFileSize + 1, ' ');
    ASSERT_TRUE(scratch.Write("tree/page1.svg", page));
    // Two bytes over the page limit, this picture is one byte over the archive limit set below;
    // the second page, at exactly that limit, passes the archive check and fails only the page
    // check.
    ASSERT_TRUE(scratch.Write("tree/images/huge.png", std::string(kMaxPageFileSize + 2, '\0')));
    ASSERT_NO_FATAL_FAILURE(PackTree("case.vantrica"));
    // The limit is lowered only after packing, so the zip run above is not affected by it.
    nMaxDecompressedFileSize_G = kMaxPageFileSize + 1;

    DocumentPtr document = NewDocument(&host);
    ASSERT_EQ(document->OpenFile(PathOf(scratch.U8("case.vantrica")), nullptr, false), S_OK);
    const std::vector<std::string> outline = Outline(document.get());
    // Only the first page opens, the picture over the limit is not extracted, and the ordinary
    // picture still is.
    ASSERT_EQ(outline.size(), 1u);
    EXPECT_EQ(outline[0].rfind("page0.svg First", 0), 0u) << outline[0];
    const std::string folder = FolderOf(document.get());
    EXPECT_FALSE(std::filesystem::exists(folder + "/images/huge.png"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/images/photo.png"));
}

TEST_F(PackageTest, ReferencesOutOfThePackageAreNotFollowed)
{
    CPackageHost host;
    ASSERT_NO_FATAL_FAILURE(UnpackGoodPackage(host));
    // The file beside the unpacked tree is what "../outside.png" names from
    // inside the working folder of a careless reader.
    WritePng(scratch, "outside.png", 5, 3, 0xFF123456u);
    const std::string secret = ReadAll(scratch.U8("outside.png"));
    ASSERT_FALSE(secret.empty());
    // Five references that climb out of the package by different routes: picture links, a movie
    // link, a sound token and a file link under "attachments/".
    ASSERT_NO_FATAL_FAILURE(
        AddToFirstPage("<image x=\"1\" y=\"1\" width=\"5\" height=\"3\" xlink:href=\"../outside.png\"/>"
                       "<image x=\"1\" y=\"1\" width=\"5\" height=\"3\" xlink:href=\"images/../../outside.png\"/>"
                       "<flash x=\"1\" y=\"1\" width=\"5\" height=\"3\" xlink:href=\"../outside.png\"/>"
                       "<rect x=\"1\" y=\"1\" width=\"5\" height=\"3\" soundtoken=\"../outside.png\"/>"
                       "<a xlink:href=\"file://attachments/../../outside.png\"/>"));

    DocumentPtr document;
    ASSERT_NO_FATAL_FAILURE(OpenRepacked(host, document));
    const std::vector<std::string> outline = Outline(document.get());
    ASSERT_EQ(outline.size(), 2u);
    // The referring objects are read; their files show as missing.
    EXPECT_EQ(std::count(outline[0].begin(), outline[0].end(), ' '), 8) << outline[0];
    const std::string folder = FolderOf(document.get());
    // No file in the working folder may hold the outside picture's bytes.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            EXPECT_NE(ReadAll(entry.path().string()), secret) << entry.path();
        }
    }

    const std::string again = scratch.U8("again.vantrica");
    ASSERT_EQ(document->SaveToVantricaFile(PathOf(again), nullptr, false), S_OK);
    EXPECT_EQ(RunQuietly("unzip -tq " + Quote(again)), 0);
    // No member of the new package may name a path with ".." or the outside file, and nothing
    // unpacked from it may hold that file's bytes.
    for (const std::string& name : Names(Members(again))) {
        EXPECT_EQ(name.find(".."), std::string::npos) << name;
        EXPECT_EQ(name.find("outside"), std::string::npos) << name;
    }
    ASSERT_EQ(RunQuietly("unzip -q " + Quote(again) + " -d " + Quote(scratch.U8("again"))), 0);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch.U8("again"))) {
        if (entry.is_regular_file()) {
            EXPECT_NE(ReadAll(entry.path().string()), secret) << entry.path();
        }
    }
    // The outside file itself is left as it was.
    EXPECT_EQ(ReadAll(scratch.U8("outside.png")), secret);
}

TEST_F(PackageTest, ProgressCountsPagesThenAttachments)
{
    CRecordingProgress progress;
    CPackageHost host;
    DocumentPtr document = TwoPageDocument(host);
    // Saving reports page indices in ascending order, the last below 2.
    ASSERT_EQ(document->SaveToVantricaFile(PathOf(scratch.U8("p.vantrica")), &progress, false), S_OK);
    ASSERT_FALSE(progress.pages.empty());
    EXPECT_TRUE(std::is_sorted(progress.pages.begin(), progress.pages.end()));
    EXPECT_LT(progress.pages.back(), 2u);
    CRecordingProgress loading;
    DocumentPtr reopened = NewDocument(&host);
    ASSERT_EQ(reopened->OpenFile(PathOf(scratch.U8("p.vantrica")), &loading, false), S_OK);
    // Loading the same two-page package reports pages 1 and 2.
    EXPECT_EQ(loading.pages, (std::vector<UINT>{1, 2}));
}

// ------------------------------------------------------------ crash recovery

TEST_F(PackageTest, RecoveryFolderIsPrivateToTheUser)
{
    // The base folder lies under the cache folder set in SetUp.
    const COrvelDirectoryPath root = GetCrashRecoveryBasePath();
    const std::string path = FilePathText::ToUtf8(root.GetDirectoryPathString());
    EXPECT_EQ(path.rfind(scratch.U8("cache"), 0), 0u) << path;
    struct stat st;
    // lstat does not follow a link, so the path itself must be a directory with mode 0700.
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A folder loosened by someone is held to 0700 again.
    ::chmod(path.c_str(), 0777);
    (void)GetCrashRecoveryBasePath();
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(PackageTest, RecoveryRewritesPageAndManifest)
{
    CPackageHost host;
    DocumentPtr document = TwoPageDocument(host);
    const std::string folder = FolderOf(document.get());
    // Without any save, the working folder's manifest lists both pages and the picture, and the
    // metadata and preview are written too.
    const std::string manifest = ReadAll(folder + "/imsmanifest.xml");
    EXPECT_NE(manifest.find("<file href=\"page0.svg\"/><file href=\"page1.svg\"/>"), std::string::npos);
    EXPECT_NE(manifest.find("<resource identifier=\"images\"><file href=\"images/photo.png\"/>"), std::string::npos);
    EXPECT_EQ(RunQuietly("xmllint --noout " + Quote(folder + "/imsmanifest.xml")), 0);
    EXPECT_EQ(RunQuietly("xmllint --noout " + Quote(folder + "/metadata.xml")), 0);
    EXPECT_TRUE(std::filesystem::exists(folder + "/preview.png"));

    // A page added later: its file and a manifest listing it.
    const tagPAGEID added = document->GetPageListController()->AddPage(0xFFFFFFFFu);
    EXPECT_TRUE(std::filesystem::exists(folder + "/" + FilePathText::ToUtf8(added)));
    EXPECT_NE(ReadAll(folder + "/imsmanifest.xml").find("<file href=\"" + FilePathText::ToUtf8(added) + "\"/>"),
              std::string::npos);

    // The folder left behind reopens to the same pages.
    const std::vector<std::string> before = Outline(document.get());
    // A copy of the folder reopened as recovery data must give the same outline, the added page
    // included.
    DocumentPtr recovered = RecoverCopyOf(folder, host);
    ASSERT_NE(recovered, nullptr);
    EXPECT_EQ(Outline(recovered.get()), before);
}

// A document open in another program holds its working folder: while that
// program runs, its folder is no recovery data, cannot be opened as such
// and is not removed; once it was killed, a folder with a document is
// offered and reopens, and one without a document is removed.
TEST_F(PackageTest, OnlyFoldersNobodyHoldsAreLeftBehind)
{
    // Each child opens a document (with a page, so with a manifest, when
    // asked) and keeps it open until it is killed.
    const auto openDocument = [](bool withPage) {
        return [withPage] {
            // The static pointer keeps the child's document open until the child is killed; the
            // child reports its working folder, or an empty text when creating or filling the
            // document fails.
            static CVantricaDocument* open = nullptr;
            open = CreateVantricaDocument(u"Untitled", nullptr, COrvelFilePath(), COrvelFilePath());
            if (open == nullptr || (withPage && FAILED(open->CreateNewEmptyVantrica())))
                return std::string();
            return FolderOf(open);
        };
    };
    CWaitingChild lesson(openDocument(true));
    CWaitingChild blank(openDocument(false));
    // Both children must have reported; only the one asked for a page has a manifest in its
    // folder.
    ASSERT_TRUE(lesson.IsReady() && blank.IsReady());
    ASSERT_FALSE(lesson.Report().empty());
    ASSERT_FALSE(blank.Report().empty());
    ASSERT_TRUE(std::filesystem::exists(lesson.Report() + "/imsmanifest.xml"));
    ASSERT_FALSE(std::filesystem::exists(blank.Report() + "/imsmanifest.xml"));
    const COrvelDirectoryPath root = GetCrashRecoveryBasePath();
    const auto left = [&root] {
        std::vector<std::string> names;
        // Lists the last folder name of each working folder left behind under the base folder.
        for (const COrvelDirectoryPath& folder : FindLeftWorkingFolders(root))
            names.push_back(FilePathText::ToUtf8(folder.GetLastDirectoryName()));
        return names;
    };
    const auto name = [](const std::string& folder) { return std::filesystem::path(folder).filename().string(); };

    // This program's own open document is held too.
    CPackageHost host;
    DocumentPtr mine = TwoPageDocument(host);
    // While both children run and this process holds its own document, no folder counts as left
    // behind, and the blank child's folder still exists.
    EXPECT_TRUE(left().empty());
    EXPECT_TRUE(std::filesystem::exists(blank.Report()));
    DocumentPtr taken(OpenCrashRecoveryDocument(FolderPath(lesson.Report()), u"Untitled", &host, COrvelFilePath(),
                                                COrvelFilePath()));
    // Another process's open document cannot be taken as recovery data.
    EXPECT_EQ(taken, nullptr) << "another program's open document is no recovery data";

    lesson.Kill();
    blank.Kill();
    // Once both children are killed, only the folder with a document is offered, and the folder
    // without one is gone.
    EXPECT_EQ(left(), std::vector<std::string>{name(lesson.Report())});
    EXPECT_FALSE(std::filesystem::exists(blank.Report())) << "an abandoned folder without a document goes";
    DocumentPtr recovered(OpenCrashRecoveryDocument(FolderPath(lesson.Report()), u"Untitled", &host,
                                                    COrvelFilePath(), COrvelFilePath()));
    ASSERT_NE(recovered, nullptr);
    // The recovered document has the child's one page, and its folder is held again, so it is not
    // offered.
    EXPECT_EQ(recovered->GetPageListModel()->GetNumberOfPages(), 1u);
    EXPECT_TRUE(left().empty()) << "a recovered folder is held by its new document";
    // Closing the recovered document removes its folder.
    recovered.reset();
    EXPECT_FALSE(std::filesystem::exists(lesson.Report()));
}

TEST_F(PackageTest, RecoveredSettingsComeFromTheWorkingFolder)
{
    CPackageHost host;
    DocumentPtr document = TwoPageDocument(host);
    // Auto-export settings made on the document are written to the working folder as settings.xml
    // by the save, and they must be well formed.
    document->SetAutoExportType(AEXP_PDF);
    document->SetAutoExportTime(-1);
    document->SetAutoExportPath(PathOf("/exports"));
    ASSERT_EQ(document->SaveToVantricaFile(PathOf(scratch.U8("s.vantrica")), nullptr, false), S_OK);
    const std::string folder = FolderOf(document.get());
    EXPECT_EQ(RunQuietly("xmllint --noout " + Quote(folder + "/settings.xml")), 0);
    const std::string copy = scratch.U8("left-over");
    std::filesystem::copy(folder, copy, std::filesystem::copy_options::recursive);
    // The working folder copied as a crash would leave it must give back all three auto-export
    // settings.
    DocumentPtr recovered(
        OpenCrashRecoveryDocument(COrvelDirectoryPath(MakeWideStringFromUTF8String(CAtlStringA((copy + "/").c_str()))),
                                  u"Untitled", &host, COrvelFilePath(), COrvelFilePath()));
    EXPECT_EQ(recovered->GetAutoExportType(), AEXP_PDF);
    EXPECT_EQ(recovered->GetAutoExportTime(), -1);
    EXPECT_EQ(FilePathText::ToUtf8(recovered->GetAutoExportPath().GetFilePathString()), "/exports");
}

} // namespace
