/*
 * Exercises the document object through its public calls: naming and file-name rules, dirty and
 * auto-export flags, pages kept as files in a working folder per document, link activation, and
 * the calls it makes to its host. A recording parent stands in for the host, logging each call it
 * receives and returning the open result and answer the test sets, so tests compare its log with
 * the exact calls expected. Every test points the cache location into a scratch folder of its own
 * before the document is made. Further checks cover autosave on a full disk, distinct working
 * folders for documents made in parallel, and the order in which a closing document releases its
 * undo history and its working folder.
 */
#include "libVantricaDocument/VantricaDocument.h"
#include "libVantricaDocument/CrashRecovery.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/PageListModel.h"

#include "RecordingDocumentParent.h"

#include "TestSupport/ProcessGuards.h"
#include "TestSupport/ScratchFolder.h"
#include "TestSupport/SmallDisk.h"
#include "foundation/FilePathText.h"
#include "foundation/ResultCodes.h"
#include "foundation/WholeFile.h"
#include "libVantricaDocument/TestSupport/DocumentPtr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Every document made here starts with the default name Untitled and empty file paths; a null
// parent gives a document with no host.
DocumentPtr MakeDocument(IDocumentParent* parent)
{
    return DocumentPtr(CreateVantricaDocument(u"Untitled", parent, COrvelFilePath(), COrvelFilePath()));
}

// A do-nothing record that makes the undo stack count.
class CEmptyRecord : public CUndoRedoRecord
{
public:
    // Its only use is to make the undo stack non-empty, which is what the dirty checks read.
    CEmptyRecord() : CUndoRedoRecord(UNDOTYPE_MOVE) {}
    void Undo() override {}
    void Redo() override {}
};

class VantricaDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Working folders of this program's own: other test programs make
        // and close documents beside it, and one may take a closed
        // document's freed folder name at once.
        ASSERT_TRUE(scratch.IsReady());
        // Set before the document is made, so anything the document places under the cache
        // location goes into the scratch folder.
        environment.Set("XDG_CACHE_HOME", scratch.U8("cache"));
        document = MakeDocument(&host);
        ASSERT_NE(document, nullptr);
    }
    // A filled document with n pages, shown from its first page.
    void Fill(int pages)
    {
        // A new empty document already has one page, so the loop adds pages - 1 more.
        ASSERT_EQ(document->CreateNewEmptyVantrica(), S_OK);
        for (int i = 1; i < pages; i++)
            document->GetPageListController()->AddPage(0xFFFFFFFFu);
        document->GetDocUIState()->ResetForNewDocument(document.get(), -1);
        // Clearing the log leaves the host's log with only the calls a test makes after filling.
        host.log.clear();
    }
    CAtlString CurrentViewPage() { return document->GetDocUIState()->GetCurrentPage(); }

    // Declaration order sets teardown order: the document goes first, while the host, the
    // environment setting and the scratch folder still exist.
    ScratchFolder scratch;
    EnvironmentGuard environment;
    CRecordingDocumentParent host;
    DocumentPtr document;
};

// The id counter belongs to each document: the first document's three ids leave the new document
// still starting at 0.
TEST_F(VantricaDocumentTest, ObjectIdsRestartPerDocument)
{
    EXPECT_EQ(document->GetNextUniqueObjectID(), 0u);
    EXPECT_EQ(document->GetNextUniqueObjectID(), 1u);
    EXPECT_EQ(document->GetNextUniqueObjectID(), 2u);
    DocumentPtr second = MakeDocument(&host);
    EXPECT_EQ(second->GetNextUniqueObjectID(), 0u);
}

TEST_F(VantricaDocumentTest, SecondParentIsIgnored)
{
    CRecordingDocumentParent other;
    // The parent given at creation stays; the later parent receives nothing, and the host logs the
    // 10x20 size of the redraw rectangle.
    document->SetDocumentParent(&other);
    document->RedrawPage(tagRECT{0, 0, 10, 20});
    EXPECT_EQ(host.log, (std::vector<std::string>{"RedrawPage 10x20"}));
    EXPECT_TRUE(other.log.empty());

    DocumentPtr orphan = MakeDocument(nullptr);
    // A document made without a parent takes the first one offered and ignores the next.
    orphan->SetDocumentParent(&other);
    orphan->SetDocumentParent(&host);
    orphan->OnPageSizeChanged();
    EXPECT_EQ(other.log, (std::vector<std::string>{"OnPageSizeChanged"}));
}

TEST_F(VantricaDocumentTest, NameComesFromDefaultThenFileName)
{
    EXPECT_EQ(document->GetVantricaName(), CAtlString(u"Untitled"));
    document->SetSuggestedSaveAsName(COrvelFilePath(u"/tmp/folder/Fractions.vantrica"));
    EXPECT_EQ(document->GetSuggestedSaveAsName(), CAtlString(u"Fractions.vantrica"));
    EXPECT_EQ(document->GetDisplayableVantricaName(), CAtlString(u"Fractions"));
    // Once a save-as name exists, a new default name from ResetCurrentLanguage no longer changes
    // the document's name.
    document->ResetCurrentLanguage(u"Sans titre");
    EXPECT_EQ(document->GetVantricaName(), CAtlString(u"Fractions"));
}

// One file-name case: the path given, the path the document should store, and the name it should
// then report.
struct FileNameCase
{
    const char16_t* path;
    const char16_t* stored;
    const char16_t* name;
};

class DocumentFileNameTest : public VantricaDocumentTest, public ::testing::WithParamInterface<FileNameCase>
{};

TEST_P(DocumentFileNameTest, OlderExtensionsBecomePwlExactly)
{
    document->SetNewFileName(COrvelFilePath(GetParam().path));
    EXPECT_EQ(document->GetFileName().GetFilePathString(), CAtlString(GetParam().stored));
    EXPECT_EQ(document->GetVantricaName(), CAtlString(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Extensions, DocumentFileNameTest,
                         ::testing::Values(FileNameCase{u"/nowhere/Lesson.zrk", u"/nowhere/Lesson.pwl", u"Lesson"},
                                           FileNameCase{u"/nowhere/Lesson.pwr", u"/nowhere/Lesson.pwl", u"Lesson"},
                                           // The comparison counts letter case.
                                           FileNameCase{u"/nowhere/Lesson.ZRK", u"/nowhere/Lesson.ZRK", u"Lesson"},
                                           FileNameCase{u"/nowhere/Lesson.vantrica", u"/nowhere/Lesson.vantrica",
                                                        u"Lesson"},
                                           FileNameCase{u"/nowhere/a.b.pwl", u"/nowhere/a.b.pwl", u"a.b"}));

TEST_F(VantricaDocumentTest, ReadOnlyFollowsWhetherFileCanBeWritten)
{
    document->SetNewFileName(COrvelFilePath(u"/nowhere/Lesson.vantrica"));
    // A path with no file behind it does not count as read-only.
    EXPECT_FALSE(document->IsAccessReadOnly());
    // A process with effective user 0 can write a 0444 file, so the read-only check below would
    // not hold.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes every file";
    // The file is made read-only with mode 0444 inside the recovery base path, under the scratch
    // cache, and removed when the test ends.
    const COrvelFilePath locked = GetCrashRecoveryBasePath().CreateFilePath(u"locked.vantrica");
    const std::string path(locked.GetFilePathStringA().GetString());
    FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    document->SetNewFileName(locked);
    EXPECT_TRUE(document->IsAccessReadOnly());
    std::remove(path.c_str());
}

// Dirty follows the undo stack: one pushed record makes the document dirty, undoing it clears
// that, and SetDirty(true) marks it dirty with no records at all.
TEST_F(VantricaDocumentTest, DirtyFromFlagOrUndoRecords)
{
    EXPECT_FALSE(document->IsDirty());
    (void)document->PushUndoRecord(new CEmptyRecord);
    EXPECT_TRUE(document->IsDirty());
    document->GetUndoRedoManager()->Undo();
    EXPECT_FALSE(document->IsDirty());
    document->SetDirty(true);
    EXPECT_TRUE(document->IsDirty());
}

// A new document starts export-dirty; an undo record, the export type and the export time mark it,
// while the image width and the export path do not.
TEST_F(VantricaDocumentTest, AutoExportDirtyFollowsMark)
{
    EXPECT_TRUE(document->IsAutoExportDirty());
    document->ClearAutoExportDirty();
    EXPECT_FALSE(document->IsAutoExportDirty());
    (void)document->PushUndoRecord(new CEmptyRecord);
    EXPECT_TRUE(document->IsAutoExportDirty());
    document->ClearAutoExportDirty();
    document->SetAutoExportImageWidth(1024);
    document->SetAutoExportPath(COrvelFilePath(u"/tmp/export"));
    EXPECT_FALSE(document->IsAutoExportDirty());
    document->SetAutoExportType(AEXP_PNG);
    EXPECT_TRUE(document->IsAutoExportDirty());
    document->ClearAutoExportDirty();
    document->SetAutoExportTime(-1);
    EXPECT_TRUE(document->IsAutoExportDirty());
    EXPECT_EQ(document->GetAutoExportType(), AEXP_PNG);
    EXPECT_EQ(document->GetAutoExportTime(), -1);
    EXPECT_EQ(document->GetAutoExportImageWidth(), 1024);
}

// The temp file manager exists only after CreateNewEmptyVantrica, which leaves one page with id
// page0.svg and no undo history.
TEST_F(VantricaDocumentTest, NewEmptyDocumentHasOnePageAndNoHistory)
{
    EXPECT_EQ(document->GetTempFileManager(), nullptr);
    ASSERT_EQ(document->CreateNewEmptyVantrica(), S_OK);
    EXPECT_NE(document->GetTempFileManager(), nullptr);
    EXPECT_NE(document->GetAttachmentsModel(), nullptr);
    EXPECT_NE(document->GetAttachmentsController(), nullptr);
    EXPECT_NE(document->GetDocUIState(), nullptr);
    EXPECT_EQ(document->GetPageListModel()->GetNumberOfPages(), 1u);
    EXPECT_EQ(document->GetPageListModel()->GetIDFromIndex(0), CAtlString(u"page0.svg"));
    EXPECT_FALSE(document->IsDirty());
    EXPECT_FALSE(document->IsAccessReadOnly());
}

// Page ids run page0.svg, page1.svg, page2.svg, each backed by a file in the working folder, so
// the next free id is page3.svg.
TEST_F(VantricaDocumentTest, PagesTakeFreeFileNamesOfWorkingFolder)
{
    Fill(3);
    CAtlArray<tagPAGEID> pages;
    document->GetPageListModel()->GetPageIDs(pages);
    ASSERT_EQ(pages.GetCount(), 3u);
    EXPECT_EQ(pages[2], CAtlString(u"page2.svg"));
    EXPECT_TRUE(document->GetWorkingFolder().CreateFilePath(u"page2.svg").FileExists());
    EXPECT_EQ(document->GetNextUniquePageID(), CAtlString(u"page3.svg"));
}

// Adding one page after Fill reaches the host as exactly one OnPageListChanged call.
TEST_F(VantricaDocumentTest, AddedPageIsSavedThenListChangeReported)
{
    Fill(1);
    document->GetPageListController()->AddPage(0xFFFFFFFFu);
    EXPECT_EQ(host.log, (std::vector<std::string>{"OnPageListChanged"}));
}

// The working folder exists from creation and its name starts with the nine characters VQQuorvia;
// a second document gets a different folder, and releasing the first removes its own.
TEST_F(VantricaDocumentTest, DeleteRemovesWorkingFolder)
{
    const COrvelDirectoryPath folder = document->GetWorkingFolder();
    EXPECT_TRUE(folder.DirectoryExists());
    EXPECT_EQ(folder.GetLastDirectoryName().Left(9), CAtlString(u"VQQuorvia"));
    DocumentPtr second = MakeDocument(&host);
    EXPECT_FALSE(second->GetWorkingFolder().IsEqualPath(folder));
    document.reset();
    EXPECT_FALSE(folder.DirectoryExists());
}

// An autosave that meets a full disk says so with the disk-full code, as a
// package save does, and the page written before stays whole.
TEST_F(VantricaDocumentTest, AutosaveOnAFullDiskReportsTheDiskFull)
{
    Fill(1);
    // This local scratch folder hides the fixture's member and holds a 256k disk made only for
    // this test.
    ScratchFolder scratch;
    SmallDisk disk(scratch.U8("disk"), "256k");
    CCrashRecovery recovery(document.get(), COrvelDirectoryPath(CAtlString(scratch.U16("disk").c_str())));
    CAtlArray<tagPAGEID> ids;
    document->GetPageListModel()->GetPageIDs(ids);
    ASSERT_EQ(ids.GetCount(), 1u);
    // The first write, with room on the disk, must succeed so there is a page file to compare
    // against later.
    ASSERT_EQ(recovery.WriteRecoveryPage(ids[0]), S_OK);
    const std::string path = recovery.GetNameOfPageFile(ids[0]).GetFilePathStringA().GetString();
    std::vector<BYTE> before;
    ASSERT_EQ(WholeFile::Read(path, before), S_OK);
    ASSERT_FALSE(before.empty());
    disk.Fill();
    // Once the disk is filled, both writes fail with E_DISK_FULL and the earlier page file is read
    // back byte for byte unchanged.
    EXPECT_EQ(recovery.WriteRecoveryPage(ids[0]), E_DISK_FULL);
    EXPECT_EQ(recovery.WriteOutPage(ids[0]), E_DISK_FULL);
    std::vector<BYTE> after;
    ASSERT_EQ(WholeFile::Read(path, after), S_OK);
    EXPECT_EQ(after, before);
}

// Documents made at the same moment (other threads here, other programs in
// use) never share a working folder: each removes its own when it closes.
TEST_F(VantricaDocumentTest, DocumentsMadeAtOnceGetFoldersOfTheirOwn)
{
    // Eight threads each make six documents, so 48 distinct folders are expected.
    constexpr int kThreads = 8, kEach = 6;
    // Every document stays alive in this vector until the comparison, so no folder is removed and
    // its name freed for reuse before it is counted.
    std::vector<std::vector<DocumentPtr>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&made, t] {
            for (int i = 0; i < kEach; ++i)
                made[t].push_back(MakeDocument(nullptr));
        });
    for (std::thread& thread : threads)
        thread.join();
    std::set<std::u16string> folders;
    for (const auto& documents : made)
        for (const DocumentPtr& document : documents) {
            ASSERT_NE(document, nullptr);
            folders.insert(document->GetWorkingFolder().GetDirectoryPathString().GetString());
        }
    // The set keeps one entry per distinct path, so a size of 48 means no two documents shared a
    // folder.
    EXPECT_EQ(folders.size(), static_cast<size_t>(kThreads * kEach));
}

// A record that checks, when the history lets it go, that the working
// folder its files would lie in is still there.
class CFolderWatchingRecord : public CUndoRedoRecord
{
public:
    CFolderWatchingRecord(COrvelDirectoryPath folder, bool& present)
        : CUndoRedoRecord(UNDOTYPE_MOVE), m_folder(std::move(folder)), m_present(present)
    {}
    // Reads whether the folder exists at the moment the history destroys the record, not when the
    // test checks.
    ~CFolderWatchingRecord() override { m_present = m_folder.DirectoryExists(); }
    void Undo() override {}
    void Redo() override {}

private:
    COrvelDirectoryPath m_folder;
    bool& m_present;
};

TEST_F(VantricaDocumentTest, UndoHistoryGoesBeforeTheWorkingFolder)
{
    Fill(1);
    const COrvelDirectoryPath folder = document->GetWorkingFolder();
    bool present = false;
    (void)document->PushUndoRecord(new CFolderWatchingRecord(folder, present));
    document.reset();
    // The record saw the folder still there, so the undo history was destroyed before the working
    // folder was removed.
    EXPECT_TRUE(present);
    EXPECT_FALSE(folder.DirectoryExists());
}

TEST_F(VantricaDocumentTest, WithoutHostQuestionsAnswerThemselves)
{
    DocumentPtr orphan = MakeDocument(nullptr);
    // With no host, file drops fail with E_UNEXPECTED, every question is answered kAnswerYes, a
    // link open returns 1, and the current page is empty.
    EXPECT_EQ(orphan->HandlePWLFileDrop(COrvelFilePath(u"/x.pwl")), E_UNEXPECTED);
    EXPECT_EQ(orphan->HandlePWGFileDrop(CAtlArray<COrvelFilePath>()), E_UNEXPECTED);
    EXPECT_EQ(orphan->MessageBoxAttachEXE(u"x.exe"), kAnswerYes);
    EXPECT_EQ(orphan->MessageBoxDuplicateAttachment(u"x", true), kAnswerYes);
    EXPECT_EQ(orphan->MessageBoxCantOpenFileLink(), kAnswerYes);
    EXPECT_EQ(orphan->MessageBoxCantOpenPageLink(), kAnswerYes);
    EXPECT_EQ(orphan->OpenVQFileLink(u"http://example.org"), 1);
    EXPECT_TRUE(orphan->GetCurrentPage().IsEmpty());
}

TEST_F(VantricaDocumentTest, MoveAnnotationsToProtectedLayerOfEveryPage)
{
    // Moving annotations succeeds both on a document never filled and on one with two pages.
    EXPECT_EQ(document->MoveAnnotationsToProtectedLayer(), S_OK);
    Fill(2);
    EXPECT_EQ(document->MoveAnnotationsToProtectedLayer(), S_OK);
}

TEST_F(VantricaDocumentTest, ForceRedrawAsksHostForWholePage)
{
    Fill(1);
    document->ForceRedraw(u"page0.svg");
    // A known page brings a whole-page redraw, which the host logs as 800x600, plus a thumbnail
    // update; an unknown page id adds nothing to the log.
    document->ForceRedraw(u"page9.svg");
    EXPECT_EQ(host.log, (std::vector<std::string>{"RedrawPage 800x600", "OnThumbnailChanged page0.svg"}));
}

// ActivateLink: the link, the host's answers, and what must follow.
struct LinkCase
{
    const char16_t* link;
    int openResult;
    int answer;
    int result;
    bool answeredYes;
    std::vector<std::string> log;
    const char16_t* viewPage; // the view's current page afterwards
};

class ActivateLinkTest : public VantricaDocumentTest, public ::testing::WithParamInterface<LinkCase>
{};

TEST_P(ActivateLinkTest, FollowsLinkThroughHostAndView)
{
    const LinkCase& c = GetParam();
    Fill(3);
    // Starting on the middle page lets each of the first, last, next and previous commands move
    // the view.
    document->GetDocUIState()->SetCurrentPage(u"page1.svg", false);
    host.openResult = c.openResult;
    host.answer = c.answer;
    // Starting from the opposite of the expected value shows that ActivateLink wrote the flag.
    bool answeredYes = !c.answeredYes;
    EXPECT_EQ(document->ActivateLink(c.link, answeredYes), c.result);
    EXPECT_EQ(answeredYes, c.answeredYes);
    EXPECT_EQ(host.log, c.log);
    EXPECT_EQ(CurrentViewPage(), CAtlString(c.viewPage));
}

INSTANTIATE_TEST_SUITE_P(
    Links, ActivateLinkTest,
    ::testing::Values(
        LinkCase{u"", 0, 6, 0, false, {}, u"page1.svg"}, LinkCase{u"nonsense", 0, 6, 0, false, {}, u"page1.svg"},
        LinkCase{u"http://example.org/a", 0, 6, 0, false, {"OpenVQFileLink http://example.org/a"}, u"page1.svg"},
        LinkCase{u"HTTPS://example.org",
                 1,
                 6,
                 1,
                 false,
                 {"OpenVQFileLink HTTPS://example.org", "MessageBoxCantOpenWebLink HTTPS://example.org"},
                 u"page1.svg"},
        // Any failure but 1 counts as opened for a web address.
        LinkCase{u"mailto:a@b.org", 5, 6, 0, false, {"OpenVQFileLink mailto:a@b.org"}, u"page1.svg"},
        LinkCase{u"file:///home/t/sheet.pdf", 0, 6, 0, false, {"OpenVQFileLink /home/t/sheet.pdf"}, u"page1.svg"},
        LinkCase{u"file:///gone.pdf",
                 1,
                 6,
                 0,
                 true,
                 {"OpenVQFileLink /gone.pdf", "MessageBoxCantOpenFileLink"},
                 u"page1.svg"},
        LinkCase{u"file:///gone.pdf",
                 1,
                 2,
                 1,
                 false,
                 {"OpenVQFileLink /gone.pdf", "MessageBoxCantOpenFileLink"},
                 u"page1.svg"},
        LinkCase{
            u"FILE://Attachments\\notes.txt", 0, 6, 0, false, {"OpenVQFileLink Attachments/notes.txt"}, u"page1.svg"},
        // An attachment link that climbs out of its folder is not opened.
        LinkCase{u"file://attachments/../../etc/passwd", 0, 2, 1, false, {"MessageBoxCantOpenFileLink"}, u"page1.svg"},
        LinkCase{u"page://page2.svg", 0, 6, 0, false, {}, u"page2.svg"},
        LinkCase{u"page://page7.svg", 0, 6, 0, true, {"MessageBoxCantOpenPageLink"}, u"page1.svg"},
        LinkCase{u"page://page7.svg", 0, 3, 1, false, {"MessageBoxCantOpenPageLink"}, u"page1.svg"},
        LinkCase{u"firstPage();", 0, 6, 0, false, {}, u"page0.svg"},
        LinkCase{u"lastPage();", 0, 6, 0, false, {}, u"page2.svg"},
        LinkCase{u"nextPage();", 0, 6, 0, false, {}, u"page2.svg"},
        LinkCase{u"previousPage();", 0, 6, 0, false, {}, u"page0.svg"}));

class CRecordingPageObserver : public ICurrentPageChangedNotifier
{
public:
    void OnCurrentPageChanged(const tagPAGEID& oldPage, const tagPAGEID& newPage) override
    {
        // Each change is logged as old page, then ">", then new page.
        changes.push_back(FilePathText::ToUtf8(oldPage) + ">" + FilePathText::ToUtf8(newPage));
    }
    std::vector<std::string> changes;
};

TEST_F(VantricaDocumentTest, PageLinksNotifyTheView)
{
    Fill(2);
    CRecordingPageObserver observer;
    document->GetDocUIState()->SetObservers(nullptr, nullptr, &observer, nullptr, nullptr, nullptr);
    bool answeredYes = false;
    // Trace: the link moves page0 to page1; nextPage on the last page moves nothing; the first
    // previousPage moves page1 to page0; the two calls made on page0 log one page0>page0 change
    // between them.
    EXPECT_EQ(document->ActivateLink(u"page://page1.svg", answeredYes), 0);
    EXPECT_EQ(document->ActivateLink(u"nextPage();", answeredYes), 0);
    EXPECT_EQ(document->ActivateLink(u"previousPage();", answeredYes), 0);
    EXPECT_EQ(document->ActivateLink(u"previousPage();", answeredYes), 0);
    EXPECT_EQ(document->ActivateLink(u"firstPage();", answeredYes), 0);
    // The last page is empty, so nextPage() there adds nothing.
    EXPECT_EQ(observer.changes,
              (std::vector<std::string>{"page0.svg>page1.svg", "page1.svg>page0.svg", "page0.svg>page0.svg"}));
    // nextPage on the last page must not add a page, so the count stays at 2.
    EXPECT_EQ(document->GetPageListModel()->GetNumberOfPages(), 2u);
}

} // namespace
