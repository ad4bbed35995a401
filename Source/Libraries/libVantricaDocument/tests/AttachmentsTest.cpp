/*
 * Tests drive CAttachmentsController on a scratch "doc" folder, adding files and links made in a
 * second scratch folder, with AttachmentServices standing in for every message box. Each test
 * reads back the attachment IDs, the stored bytes under doc/attachments, the logged messages, the
 * count of list-change notifications and the undo entries. The duplicate question is run once per
 * scripted answer through DuplicateAnswerTest. Later tests cover the older XML form written by
 * SaveToXML and the reading of manifest entries through LoadFromManifest and
 * MergeLinksOnlyFromManifest. Every path is built by the fixture's helpers, so no test touches a
 * fixed location.
 */
#include "libVantricaDocument/AttachmentsController.h"

#include "libVantricaDocument/AttachmentFileManager.h"

#include "ChecksumTwin.h"
#include "libVantricaDocument/TestSupport/RecordingDocumentServices.h"

#include "TestSupport/ScratchFolder.h"
#include "foundation/ComPtr.h"
#include "foundation/Crc32.h"
#include "foundation/FileManipulator.h"
#include "foundation/FilePathText.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Services that answer the attachment questions from a script and log them.
class AttachmentServices : public CRecordingDocumentServices
{
public:
    // Logs the name and the several flag exactly as the controller passed them, so a test can tell
    // which question was asked and in what form, then answers from the script.
    int MessageBoxDuplicateAttachment(const CAtlString& name, bool several) override
    {
        log.push_back("Duplicate " + FilePathText::ToUtf8(name) + (several ? " several" : " one"));
        return Next();
    }
    int MessageBoxAttachEXE(const CAtlString& name) override
    {
        log.push_back("EXE " + FilePathText::ToUtf8(name));
        return Next();
    }
    // These only log: they return nothing the controller could act on.
    void MessageBoxAttachBadShortcut() override { log.push_back("BadShortcut"); }
    void MessageBoxAttachmentNameTooLong() override { log.push_back("NameTooLong"); }
    void MessageBoxAttachmentFailed() override { log.push_back("Failed"); }
    // Counts the notifications instead of acting on them; tests compare the count before and after
    // a call to see whether the list was reported as changed.
    HRESULT OnNumberOfAttachmentsChanged() override
    {
        ++notifications;
        return S_OK;
    }
    // Hands out the scripted answers front first. Once the script is used up it answers 6, which
    // the cases below show both replaces a duplicate and attaches a program, so a question nobody
    // scripted goes on with the add.
    int Next()
    {
        if (answers.empty())
            return 6;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }

    // Set by a test just before the call that should ask; answers left over are never checked.
    std::deque<int> answers;
    int notifications = 0;
};

class AttachmentsTest : public ::testing::Test
{
protected:
    // The controller gives back a model through made; the fixture takes ownership of it, while
    // Model() reaches the controller's own model for queries.
    void SetUp() override
    {
        ASSERT_TRUE(scratch.IsReady());
        ASSERT_TRUE(std::filesystem::create_directory(scratch.U8("doc")));
        IAttachmentsModel* made = nullptr;
        controller = std::make_unique<CAttachmentsController>(&services, Folder(scratch.U16("doc")), &made);
        model.reset(made);
    }
    // Destroys the controller first, while the model it handed out still exists.
    void TearDown() override
    {
        controller.reset();
        model.reset();
    }

    static COrvelDirectoryPath Folder(const std::u16string& path)
    {
        return COrvelDirectoryPath(CAtlString(path.c_str()));
    }
    static COrvelFilePath Path(const std::u16string& path) { return COrvelFilePath(CAtlString(path.c_str())); }
    // Sources live in a second scratch folder, so every add brings a file from outside the
    // document's folder.
    COrvelFilePath Outside(const std::string& name) const { return Path(outside.U16(name)); }
    // The absolute path a stored copy gets, which is what GetHREF answers for copies.
    std::string Stored(const std::string& name) const { return scratch.U8("doc/attachments/" + name); }
    CAttachmentsModel& Model() const { return *controller->GetModel(); }

    // The IDs in the model's own order, as UTF-8, so whole lists can be compared in one
    // expectation.
    std::vector<std::string> IDs() const
    {
        CAtlArray<tagATTACHMENT_ID> ids;
        Model().GetAttachmentIDs(ids);
        std::vector<std::string> out;
        for (UINT i = 0; i < ids.GetCount(); i++)
            out.push_back(FilePathText::ToUtf8(ids[i]));
        return out;
    }
    // Fails the test, tagged with the id, when the lookup does not answer S_OK; the pointer is
    // returned either way.
    IPublicAttachmentInfo* Info(const std::string& id) const
    {
        IPublicAttachmentInfo* info = nullptr;
        EXPECT_EQ(Model().GetAttachmentInfo(CAtlString(id.c_str()), &info), S_OK) << id;
        return info;
    }
    // One AddThesePaths call for all the names; asShortcuts is passed through unchanged.
    void AddBatch(std::initializer_list<std::string> names, bool asShortcuts)
    {
        CAtlArray<COrvelFilePath> paths;
        for (const std::string& name : names)
            paths.Add(Outside(name));
        controller->AddThesePaths(paths, asShortcuts);
    }
    size_t UndoCount() { return services.undo.GetUndoCount(); }

    ScratchFolder scratch;
    ScratchFolder outside;
    AttachmentServices services;
    std::unique_ptr<CAttachmentsController> controller;
    std::unique_ptr<IAttachmentsModel> model;
};

// The reported size is the body's byte count: "%PDF-1.4 body" is 13 bytes. Undo and redo remove
// and restore the entry without asking anything.
TEST_F(AttachmentsTest, CopyIsStoredWithItsNameSizeAndUndoEntry)
{
    ASSERT_TRUE(outside.Write("report.pdf", "%PDF-1.4 body"));
    const tagATTACHMENT_ID id = controller->AddThisPath(Outside("report.pdf"), true);
    EXPECT_EQ(FilePathText::ToUtf8(id), "attachments/report.pdf");
    EXPECT_EQ(IDs(), std::vector<std::string>{"attachments/report.pdf"});
    IPublicAttachmentInfo* info = Info("attachments/report.pdf");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetAttachmentType(), ATTACHMENT_FILE_COPY);
    EXPECT_EQ(FilePathText::ToUtf8(info->GetDisplayName()), "report.pdf");
    EXPECT_EQ(FilePathText::ToUtf8(info->GetHREF()), Stored("report.pdf"));
    EXPECT_EQ(info->GetSize(), 13u);
    EXPECT_EQ(info->GetIcon(), nullptr); // icons are the host's
    EXPECT_EQ(scratch.Read("doc/attachments/report.pdf"), "%PDF-1.4 body");
    EXPECT_EQ(UndoCount(), 1u);
    EXPECT_EQ(services.undo.GetUndoType(), UNDOTYPE_ADD_ATTACHMENT);
    EXPECT_EQ(services.notifications, 1);
    EXPECT_TRUE(services.log.empty());

    services.undo.Undo();
    EXPECT_TRUE(IDs().empty());
    services.undo.Redo();
    EXPECT_EQ(IDs(), std::vector<std::string>{"attachments/report.pdf"});
}

// One scripted answer to the duplicate question and what the list, the folder and the undo stack
// must look like afterwards.
struct DuplicateCase
{
    const char* label;
    int answer;
    std::vector<std::string> ids; // the list after the second add
    bool newFile;                 // the second copy is in the folder
    size_t undoEntries;           // after both adds
};

class DuplicateAnswerTest : public AttachmentsTest, public ::testing::WithParamInterface<DuplicateCase>
{};

// The file is rewritten with other bytes before the second add, so it is not reused as an
// identical file and the question must be asked.
TEST_P(DuplicateAnswerTest, SecondAddOfTheSameFile)
{
    const DuplicateCase& c = GetParam();
    ASSERT_TRUE(outside.Write("report.pdf", "first"));
    ASSERT_EQ(FilePathText::ToUtf8(controller->AddThisPath(Outside("report.pdf"), true)), "attachments/report.pdf");
    ASSERT_TRUE(outside.Write("report.pdf", "second"));
    // Exactly one answer: a second question would fall back to the default answer.
    services.answers = {c.answer};

    const tagATTACHMENT_ID id = controller->AddThisPath(Outside("report.pdf"), true);

    EXPECT_EQ(services.log, std::vector<std::string>{"Duplicate report.pdf one"});
    EXPECT_EQ(IDs(), c.ids);
    // The counter was 1, then 2 for the first add, 3 for this one.
    EXPECT_EQ(scratch.Exists("doc/attachments/report(3).pdf"), c.newFile);
    EXPECT_EQ(scratch.Read("doc/attachments/report.pdf"), "first"); // kept for undo
    EXPECT_EQ(FilePathText::ToUtf8(id), c.newFile ? "attachments/report(3).pdf" : "");
    EXPECT_EQ(UndoCount(), c.undoEntries);
    // A replacement keeps the original display name, and undoing it brings back the attachment it
    // replaced.
    if (c.newFile) {
        EXPECT_EQ(scratch.Read("doc/attachments/report(3).pdf"), "second");
        EXPECT_EQ(FilePathText::ToUtf8(Info("attachments/report(3).pdf")->GetDisplayName()), "report.pdf");
        services.undo.Undo(); // the replaced attachment comes back
        EXPECT_EQ(IDs(), std::vector<std::string>{"attachments/report.pdf"});
    }
}

// Answers 6 and 7 replace, and 1, not a known answer here, replaces as well; 2 skips and 3 stops,
// and for a single add both leave the list and the single undo entry as they were. Each case is
// named by its label.
INSTANTIATE_TEST_SUITE_P(
    Answers, DuplicateAnswerTest,
    ::testing::Values(DuplicateCase{"replace", 6, {"attachments/report(3).pdf"}, true, 2},
                      DuplicateCase{"replace_all", 7, {"attachments/report(3).pdf"}, true, 2},
                      DuplicateCase{"other_answer_replaces", 1, {"attachments/report(3).pdf"}, true, 2},
                      DuplicateCase{"skip", 2, {"attachments/report.pdf"}, false, 1},
                      DuplicateCase{"stop", 3, {"attachments/report.pdf"}, false, 1}),
    [](const ::testing::TestParamInfo<DuplicateCase>& info) { return std::string(info.param.label); });

TEST_F(AttachmentsTest, BothCopiesOfOneNameAreKeptWhenTheyAreLinks)
{
    // A copy and a shortcut of one name are different attachments: no
    // question, both listed.
    ASSERT_TRUE(outside.Write("notes.txt", "n"));
    ASSERT_FALSE(controller->AddThisPath(Outside("notes.txt"), true).IsEmpty());
    // With asShortcuts set the batch makes a shortcut, stored as the same name with ".lnk" added.
    AddBatch({"notes.txt"}, true);
    EXPECT_EQ(IDs(), (std::vector<std::string>{"attachments/notes.txt", "attachments/notes.txt.lnk"}));
    EXPECT_TRUE(services.log.empty());
    IPublicAttachmentInfo* shortcut = Info("attachments/notes.txt.lnk");
    EXPECT_EQ(shortcut->GetAttachmentType(), ATTACHMENT_SHORTCUT);
    EXPECT_EQ(FilePathText::ToUtf8(shortcut->GetHREF()), outside.U8("notes.txt"));
    EXPECT_EQ(shortcut->GetSize(), 0u);
    // The link file's bytes are the target's absolute path.
    EXPECT_EQ(scratch.Read("doc/attachments/notes.txt.lnk"), outside.U8("notes.txt"));
}

// Answer 7 to the first duplicate, a.txt, replaces b.txt and c.txt too with no further question;
// d.txt and e.txt are new. The batch is one undo entry, and undoing it brings back the original
// three.
TEST_F(AttachmentsTest, YesToAllReplacesTheRestOfTheBatchWithoutAsking)
{
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        ASSERT_TRUE(outside.Write(name, "old"));
    AddBatch({"a.txt", "b.txt", "c.txt"}, false);
    ASSERT_EQ(IDs().size(), 3u);
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"})
        ASSERT_TRUE(outside.Write(name, "new"));
    services.log.clear();
    services.answers = {7};

    AddBatch({"d.txt", "a.txt", "b.txt", "e.txt", "c.txt"}, false);

    EXPECT_EQ(services.log, std::vector<std::string>{"Duplicate a.txt several"});
    const std::vector<std::string> ids = IDs();
    ASSERT_EQ(ids.size(), 5u);
    for (const std::string& id : ids)
        EXPECT_EQ(FilePathText::ToUtf8(Info(id)->GetHREF()).substr(0, scratch.U8("doc").size()), scratch.U8("doc"));
    EXPECT_EQ(FilePathText::ToUtf8(Info(ids[0])->GetDisplayName()), "d.txt");
    // Every stored file, replaced or new, holds the new bytes; an ID is a path relative to doc.
    for (const std::string& id : ids)
        EXPECT_EQ(scratch.Read("doc/" + id), "new") << id;
    EXPECT_EQ(UndoCount(), 2u);
    services.undo.Undo();
    EXPECT_EQ(IDs(), (std::vector<std::string>{"attachments/a.txt", "attachments/b.txt", "attachments/c.txt"}));
}

// c.txt is attached beforehand, so the batch meets it third; answering 3 stops the batch there.
TEST_F(AttachmentsTest, StoppedBatchKeepsWhatWasAlreadyAdded)
{
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
        ASSERT_TRUE(outside.Write(name, name));
    ASSERT_FALSE(controller->AddThisPath(Outside("c.txt"), true).IsEmpty());
    services.answers = {3};

    AddBatch({"a.txt", "b.txt", "c.txt", "d.txt"}, false);

    EXPECT_EQ(services.log, std::vector<std::string>{"Duplicate c.txt several"});
    // The attachment added before the batch stays first, and the two batch copies made before the
    // stop are kept.
    EXPECT_EQ(IDs(), (std::vector<std::string>{"attachments/c.txt", "attachments/a.txt", "attachments/b.txt"}));
    EXPECT_FALSE(scratch.Exists("doc/attachments/d.txt"));
    EXPECT_EQ(UndoCount(), 2u);
    // The batch state ends with the batch: the next duplicate is asked again.
    services.log.clear();
    services.answers = {2};
    EXPECT_TRUE(controller->AddThisPath(Outside("a.txt"), true).IsEmpty());
    EXPECT_EQ(services.log, std::vector<std::string>{"Duplicate a.txt one"});
}

// Two skips, a missing path and a folder: nothing is added, so the batch leaves no undo entry. The
// missing path and the folder are passed over without a message.
TEST_F(AttachmentsTest, BatchThatAddsNothingLeavesNoUndoEntry)
{
    ASSERT_TRUE(outside.Write("a.txt", "a"));
    ASSERT_TRUE(outside.Write("b.txt", "b"));
    AddBatch({"a.txt", "b.txt"}, false);
    ASSERT_EQ(UndoCount(), 1u);
    services.answers = {2, 2};
    std::filesystem::create_directory(outside.U8("folder"));

    AddBatch({"a.txt", "missing.txt", "folder", "b.txt"}, false);
    EXPECT_EQ(UndoCount(), 1u);
    EXPECT_EQ(services.log, (std::vector<std::string>{"Duplicate a.txt several", "Duplicate b.txt several"}));

    // A missing path as a shortcut is reported, yet still adds no undo entry.
    AddBatch({"missing.txt"}, true);
    EXPECT_EQ(UndoCount(), 1u);
    EXPECT_EQ(services.log.back(), "BadShortcut");
    EXPECT_EQ(IDs().size(), 2u);
}

// 96 letters plus ".txt" make the 100-character name that is accepted; 97 plus ".txt" make 101,
// refused before anything is copied.
TEST_F(AttachmentsTest, NameLengthLimitIsOneHundredCharacters)
{
    const std::string hundred = std::string(96, 'n') + ".txt";
    const std::string longer = std::string(97, 'n') + ".txt";
    ASSERT_EQ(hundred.size(), 100u);
    ASSERT_TRUE(outside.Write(hundred, "x"));
    ASSERT_TRUE(outside.Write(longer, "y"));
    EXPECT_EQ(FilePathText::ToUtf8(controller->AddThisPath(Outside(hundred), true)), "attachments/" + hundred);
    EXPECT_TRUE(services.log.empty());
    EXPECT_TRUE(controller->AddThisPath(Outside(longer), true).IsEmpty());
    EXPECT_EQ(services.log, std::vector<std::string>{"NameTooLong"});
    EXPECT_FALSE(scratch.Exists("doc/attachments/" + longer));
    EXPECT_EQ(UndoCount(), 1u);

    services.log.clear();
    // The same limit holds for the name of a web address: 100 characters are accepted, 101 refused
    // with the same message.
    EXPECT_FALSE(controller->AddURL(CAtlString(std::string(100, 'w').c_str()), u"https://example.org/").IsEmpty());
    EXPECT_TRUE(controller->AddURL(CAtlString(std::string(101, 'w').c_str()), u"https://example.org/").IsEmpty());
    EXPECT_EQ(services.log, std::vector<std::string>{"NameTooLong"});
}

// A Windows internet shortcut and a desktop entry of type Link, whose extension is in upper case,
// are both stored as web addresses, named after the source file with ".url" added.
TEST_F(AttachmentsTest, InternetShortcutsBecomeWebAddresses)
{
    ASSERT_TRUE(outside.Write("site.url", "[InternetShortcut]\r\nURL=https://example.org/a?b=1\r\n"));
    ASSERT_TRUE(outside.Write("Link.DESKTOP",
                              "[Desktop Entry]\nVersion=1.0\nType=Link\nName=Example\nURL=https://example.org/b\n"));
    AddBatch({"site.url", "Link.DESKTOP"}, false);
    ASSERT_EQ(IDs(), (std::vector<std::string>{"attachments/site.url.url", "attachments/Link.DESKTOP.url"}));
    IPublicAttachmentInfo* url = Info("attachments/site.url.url");
    EXPECT_EQ(url->GetAttachmentType(), ATTACHMENT_URL);
    // The display name is the source file's name; the address comes from its URL line.
    EXPECT_EQ(FilePathText::ToUtf8(url->GetDisplayName()), "site.url");
    EXPECT_EQ(FilePathText::ToUtf8(url->GetHREF()), "https://example.org/a?b=1");
    EXPECT_EQ(FilePathText::ToUtf8(Info("attachments/Link.DESKTOP.url")->GetHREF()), "https://example.org/b");
    // The stored file is written anew, with plain line ends and only the URL line, not copied from
    // the source.
    EXPECT_EQ(scratch.Read("doc/attachments/site.url.url"), "[InternetShortcut]\nURL=https://example.org/a?b=1\n");
    EXPECT_EQ(UndoCount(), 1u);

    // As shortcuts they are web addresses too; the second time they are
    // duplicates.
    services.answers = {2, 2};
    AddBatch({"site.url", "Link.DESKTOP"}, true);
    EXPECT_EQ(services.log, (std::vector<std::string>{"Duplicate site.url several", "Duplicate Link.DESKTOP several"}));
    EXPECT_EQ(UndoCount(), 1u);
}

// A desktop entry of type Application is treated as a program and put to the program question,
// which answer 2 refuses; one of type Directory is stored as a plain copy.
TEST_F(AttachmentsTest, DesktopEntriesOfOtherKinds)
{
    ASSERT_TRUE(outside.Write("app.desktop", "[Desktop Entry]\nType=Application\nExec=/bin/true\n"));
    ASSERT_TRUE(outside.Write("dir.desktop", "[Desktop Entry]\nType=Directory\nName=Folder\n"));
    services.answers = {2};
    EXPECT_TRUE(controller->AddThisPath(Outside("app.desktop"), true).IsEmpty());
    EXPECT_EQ(services.log, std::vector<std::string>{"EXE app.desktop"});
    EXPECT_EQ(FilePathText::ToUtf8(controller->AddThisPath(Outside("dir.desktop"), true)), "attachments/dir.desktop");
    EXPECT_EQ(Info("attachments/dir.desktop")->GetAttachmentType(), ATTACHMENT_FILE_COPY);
}

// A .url file without a readable address fails with a message and leaves neither an attachment nor
// an undo entry.
TEST_F(AttachmentsTest, UnreadableUrlFileFailsWithAMessage)
{
    ASSERT_TRUE(outside.Write("broken.url", "not a shortcut"));
    EXPECT_TRUE(controller->AddThisPath(Outside("broken.url"), true).IsEmpty());
    EXPECT_EQ(services.log, std::vector<std::string>{"Failed"});
    EXPECT_TRUE(IDs().empty());
    EXPECT_EQ(UndoCount(), 0u);
}

// A folder and a symbolic link to it are each tried as a single add and as a batch in both modes;
// none adds anything or shows a message.
TEST_F(AttachmentsTest, FoldersAndLinksToFoldersAreNotAdded)
{
    std::filesystem::create_directory(outside.U8("folder"));
    std::filesystem::create_directory_symlink(outside.U8("folder"), outside.U8("to-folder"));
    for (const char* name : {"folder", "to-folder"}) {
        EXPECT_TRUE(controller->AddThisPath(Outside(name), true).IsEmpty()) << name;
        AddBatch({name}, true);
        AddBatch({name}, false);
    }
    EXPECT_TRUE(IDs().empty());
    EXPECT_TRUE(services.log.empty());
    EXPECT_EQ(UndoCount(), 0u);
}

TEST_F(AttachmentsTest, SymbolicLinksAreFileShortcuts)
{
    ASSERT_TRUE(outside.Write("target.txt", "target bytes"));
    std::filesystem::create_symlink(outside.U8("target.txt"), outside.U8("alias"));
    // A relative link target, resolved against the link's folder.
    std::filesystem::create_symlink("target.txt", outside.U8("relative"));

    // As a copy: the target's bytes under the target's name.
    EXPECT_EQ(FilePathText::ToUtf8(controller->AddThisPath(Outside("alias"), true)), "attachments/target.txt");
    EXPECT_EQ(scratch.Read("doc/attachments/target.txt"), "target bytes");
    EXPECT_EQ(FilePathText::ToUtf8(Info("attachments/target.txt")->GetDisplayName()), "target.txt");

    // As a shortcut: a link to the target, the link file holding its path.
    AddBatch({"relative"}, true);
    IPublicAttachmentInfo* link = Info("attachments/target.txt.lnk");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetAttachmentType(), ATTACHMENT_SHORTCUT);
    EXPECT_EQ(FilePathText::ToUtf8(link->GetDisplayName()), "target.txt");
    // The relative link's HREF is the target's absolute path.
    EXPECT_EQ(FilePathText::ToUtf8(link->GetHREF()), outside.U8("target.txt"));
    EXPECT_TRUE(services.log.empty());
}

// The link to a link is put to the program question under the name of the link it points to; the
// shell script and the file that starts as an ELF binary, made executable, are asked about under
// their own names. Answers 2 and 7 refuse; only prog, answered 6, is attached, making the single
// undo entry.
TEST_F(AttachmentsTest, LinkToALinkAndProgramsAskFirst)
{
    ASSERT_TRUE(outside.Write("data.bin", "d"));
    std::filesystem::create_symlink(outside.U8("data.bin"), outside.U8("first"));
    std::filesystem::create_symlink(outside.U8("first"), outside.U8("second"));
    ASSERT_TRUE(outside.Write("tool", "#!/bin/sh\nexit 0\n"));
    ASSERT_TRUE(outside.Write("prog", std::string("\x7f"
                                                  "ELF",
                                                  4)));
    ::chmod(outside.U8("prog").c_str(), 0755);

    services.answers = {2, 7, 6};
    EXPECT_TRUE(controller->AddThisPath(Outside("second"), true).IsEmpty());
    EXPECT_TRUE(controller->AddThisPath(Outside("tool"), true).IsEmpty()); // only 6 attaches
    EXPECT_EQ(FilePathText::ToUtf8(controller->AddThisPath(Outside("prog"), true)), "attachments/prog");
    EXPECT_EQ(services.log, (std::vector<std::string>{"EXE first", "EXE tool", "EXE prog"}));
    EXPECT_EQ(UndoCount(), 1u);
}

TEST_F(AttachmentsTest, MissingShortcutTargetIsReported)
{
    std::filesystem::create_symlink(outside.U8("gone.txt"), outside.U8("dangling"));
    // A dangling link and a path that never existed are each reported as a bad shortcut, and
    // nothing is listed.
    AddBatch({"dangling", "never.txt"}, true);
    EXPECT_EQ(services.log, (std::vector<std::string>{"BadShortcut", "BadShortcut"}));
    EXPECT_TRUE(IDs().empty());
    // As a copy a missing path adds nothing and says nothing.
    services.log.clear();
    EXPECT_TRUE(controller->AddThisPath(Outside("dangling"), true).IsEmpty());
    EXPECT_TRUE(services.log.empty());
}

// Two different 64-byte strings with the same CRC32 check that reuse compares the bytes, not only
// the checksum.
TEST_F(AttachmentsTest, IdenticalFileIsReusedOnlyWhenTheBytesAgree)
{
    const std::string first(64, 'a');
    const std::string second = ChecksumTwinOf(first);
    ASSERT_EQ(CalculateCRC32(first.data(), first.size()), CalculateCRC32(second.data(), second.size()));

    std::filesystem::create_directory(outside.U8("one"));
    std::filesystem::create_directory(outside.U8("two"));
    std::filesystem::create_directory(outside.U8("three"));
    ASSERT_TRUE(outside.Write("one/Data.bin", first));
    // The same bytes as the first file under a name that differs only in case.
    ASSERT_TRUE(outside.Write("two/data.BIN", first));
    ASSERT_TRUE(outside.Write("three/data.bin", second));
    const tagATTACHMENT_ID id = controller->AddThisPath(Outside("one/Data.bin"), false);
    ASSERT_EQ(FilePathText::ToUtf8(id), "attachments/Data.bin");

    // Same name ignoring case, same bytes: the attachment already there.
    EXPECT_EQ(controller->AddThisPath(Outside("two/data.BIN"), false), id);
    EXPECT_TRUE(services.log.empty());
    EXPECT_EQ(UndoCount(), 1u);
    EXPECT_EQ(IDs().size(), 1u);

    // Same size and checksum but other bytes: a different file, so the
    // duplicate question is asked.
    services.answers = {2};
    EXPECT_TRUE(controller->AddThisPath(Outside("three/data.bin"), false).IsEmpty());
    EXPECT_EQ(services.log, std::vector<std::string>{"Duplicate data.bin one"});
    EXPECT_TRUE(Model().AlreadyHaveIdenticalFile(Outside("three/data.bin")).IsEmpty());
}

// Answer 6 asks for a replacement; the planted report(3).pdf stops the copy, which reports a
// failure and leaves the list, the planted file and the undo stack as they were.
TEST_F(AttachmentsTest, RefusedReplacementKeepsTheOldAttachment)
{
    ASSERT_TRUE(outside.Write("report.pdf", "first"));
    ASSERT_FALSE(controller->AddThisPath(Outside("report.pdf"), true).IsEmpty());
    // Both names the new copy could take are taken: the copy fails.
    ASSERT_TRUE(scratch.Write("doc/attachments/report(3).pdf", "someone else's"));
    services.answers = {6};

    AddBatch({"report.pdf"}, false);

    EXPECT_EQ(services.log, (std::vector<std::string>{"Duplicate report.pdf one", "Failed"}));
    EXPECT_EQ(IDs(), std::vector<std::string>{"attachments/report.pdf"});
    EXPECT_EQ(scratch.Read("doc/attachments/report(3).pdf"), "someone else's");
    EXPECT_EQ(UndoCount(), 1u);
}

// Characters not allowed in a file name are dropped for the stored name: "Home: <page>?" loses the
// colon, both angle brackets and the question mark to give "Home page", while the display name
// keeps them.
TEST_F(AttachmentsTest, WebAddressesAreNumberedAndLegalNames)
{
    const tagATTACHMENT_ID first = controller->AddURL(u"Home: <page>?", u"https://example.org/");
    EXPECT_EQ(FilePathText::ToUtf8(first), "attachments/Home page.url");
    EXPECT_EQ(FilePathText::ToUtf8(Info(FilePathText::ToUtf8(first))->GetDisplayName()), "Home: <page>?");
    EXPECT_EQ(FilePathText::ToUtf8(Info(FilePathText::ToUtf8(first))->GetHREF()), "https://example.org/");
    EXPECT_EQ(UndoCount(), 1u);
    // The same name again is a duplicate: answer 6 replaces it, and the new file takes the "(3)"
    // form, as duplicate files do.
    services.answers = {6};
    const tagATTACHMENT_ID second = controller->AddURL(u"Home: <page>?", u"https://example.net/");
    EXPECT_EQ(FilePathText::ToUtf8(second), "attachments/Home page(3).url");
    EXPECT_EQ(IDs(), std::vector<std::string>{"attachments/Home page(3).url"});
    EXPECT_EQ(UndoCount(), 2u);
    services.undo.Undo();
    EXPECT_EQ(IDs(), std::vector<std::string>{"attachments/Home page.url"});

    // An address that would break the link file's line is refused.
    services.log.clear();
    // The newline in the address is what is refused; a message is shown and no undo entry is
    // added.
    EXPECT_TRUE(controller->AddURL(u"evil", u"https://example.org/\nURL=file:///etc/passwd").IsEmpty());
    EXPECT_EQ(services.log, std::vector<std::string>{"Failed"});
    EXPECT_EQ(UndoCount(), 1u);
}

// Deleting an ID that is not listed, and the empty ID, each fail with the same HRESULT, and
// neither notifies nor changes the list.
TEST_F(AttachmentsTest, DeleteOfAnUnlistedIdChangesNothing)
{
    ASSERT_TRUE(outside.Write("a.txt", "a"));
    ASSERT_FALSE(controller->AddThisPath(Outside("a.txt"), true).IsEmpty());
    const int before = services.notifications;
    EXPECT_EQ(controller->DeleteAttachment(u"attachments/b.txt"), static_cast<HRESULT>(0x80070057));
    EXPECT_EQ(controller->DeleteAttachment(GetEmptyAttachmentID()), static_cast<HRESULT>(0x80070057));
    EXPECT_EQ(services.notifications, before);
    EXPECT_EQ(IDs().size(), 1u);
}

// 5000 bytes of i*7: since 7 is odd, every byte value occurs, so the round trip is checked on all
// of them.
TEST_F(AttachmentsTest, DeleteAndUndoBringTheFileBackUnchanged)
{
    std::string bytes;
    for (int i = 0; i < 5000; i++)
        bytes.push_back(static_cast<char>(i * 7));
    ASSERT_TRUE(outside.Write("blob.bin", bytes));
    const tagATTACHMENT_ID id = controller->AddThisPath(Outside("blob.bin"), true);
    ASSERT_FALSE(id.IsEmpty());
    const int before = services.notifications;

    (void)controller->PushAttachmentListforUndo(UNDOTYPE_DELETE_ATTACHMENT);
    ASSERT_EQ(controller->DeleteAttachment(id), S_OK);
    EXPECT_TRUE(IDs().empty());
    EXPECT_EQ(services.notifications, before + 1);
    // Deleted, but still known and still on disk.
    ASSERT_NE(Info(FilePathText::ToUtf8(id)), nullptr);
    EXPECT_EQ(services.undo.GetUndoType(), UNDOTYPE_DELETE_ATTACHMENT);

    services.undo.Undo();
    EXPECT_EQ(IDs(), std::vector<std::string>{FilePathText::ToUtf8(id)});
    EXPECT_EQ(services.notifications, before + 2);
    EXPECT_EQ(scratch.Read("doc/" + FilePathText::ToUtf8(id)), bytes);
    // The stream reads the restored file: asked for 10 bytes more than the file holds, it returns
    // exactly the file's length.
    IStream* stream = Model().GetFileStream(id);
    ASSERT_NE(stream, nullptr);
    std::string read(bytes.size() + 10, '\0');
    ULONG got = 0;
    EXPECT_EQ(stream->Read(read.data(), static_cast<ULONG>(read.size()), &got), S_OK);
    read.resize(got);
    EXPECT_EQ(read, bytes);
    stream->Release();

    // Redo deletes the attachment again.
    services.undo.Redo();
    EXPECT_TRUE(IDs().empty());
}

TEST_F(AttachmentsTest, QueriesOnTheList)
{
    // An empty list counts as holding only shortcuts; a shortcut keeps that true, a web address
    // makes it false.
    EXPECT_TRUE(Model().HasOnlyShortcutAttachments());
    ASSERT_TRUE(outside.Write("Plan.odt", "p"));
    AddBatch({"Plan.odt"}, true);
    EXPECT_TRUE(Model().HasOnlyShortcutAttachments());
    (void)controller->AddURL(u"plan.odt", u"https://example.org/plan");
    EXPECT_FALSE(Model().HasOnlyShortcutAttachments());
    EXPECT_EQ(Model().GetNumberOfAttachments(), 2u);

    // FindFile matches display names ignoring case and may be limited to one kind of attachment.
    EXPECT_EQ(FilePathText::ToUtf8(Model().FindFile(u"PLAN.ODT")), "attachments/Plan.odt.lnk");
    EXPECT_EQ(FilePathText::ToUtf8(Model().FindFile(u"plan.odt", ATTACHMENT_URL)), "attachments/plan.odt.url");
    EXPECT_TRUE(Model().FindFile(u"plan.odt", ATTACHMENT_FILE_COPY).IsEmpty());
    // Display names, not paths.
    EXPECT_EQ(FilePathText::ToUtf8(Model().FindShortcutByPath(u"Plan.odt")), "attachments/Plan.odt.lnk");
    EXPECT_TRUE(Model().FindShortcutByPath(CAtlString(outside.U16("Plan.odt").c_str())).IsEmpty());
    EXPECT_EQ(FilePathText::ToUtf8(Model().GetAttachmentsFolder().GetDirectoryPathString()),
              scratch.U8("doc/attachments"));

    // The out pointer starts as a dummy non-null value, so the check proves a failed lookup clears
    // it.
    IPublicAttachmentInfo* info = reinterpret_cast<IPublicAttachmentInfo*>(1);
    EXPECT_EQ(Model().GetAttachmentInfo(u"attachments/none", &info), E_FAIL);
    EXPECT_EQ(info, nullptr);
    EXPECT_EQ(Model().GetFileStream(u"attachments/none"), nullptr);
}

// Destroying the controller and the model empties doc/attachments but keeps the folder, and leaves
// the sources outside untouched.
TEST_F(AttachmentsTest, ClosingEmptiesTheAttachmentsFolder)
{
    ASSERT_TRUE(outside.Write("a.txt", "a"));
    ASSERT_FALSE(controller->AddThisPath(Outside("a.txt"), true).IsEmpty());
    ASSERT_TRUE(scratch.Exists("doc/attachments/a.txt"));
    controller.reset();
    model.reset();
    EXPECT_TRUE(std::filesystem::is_directory(scratch.U8("doc/attachments")));
    EXPECT_TRUE(std::filesystem::is_empty(scratch.U8("doc/attachments")));
    EXPECT_TRUE(outside.Exists("a.txt"));
}

// The "att" element's attributes in their order, as name=value.
std::vector<std::string> Attributes(const TiXmlElement* element)
{
    std::vector<std::string> out;
    // Attributes come in the order they appear in the parsed text, so their order is checked as
    // well.
    for (const TiXmlAttribute* a = element->FirstAttribute(); a != nullptr; a = a->Next())
        out.push_back(std::string(a->Name()) + "=" + a->Value());
    return out;
}

// Each mode writes one "files" element with an "att" per listed attachment, in list order: a copy,
// a shortcut and a web address. The 8X form also carries a date, taken out before the remaining
// attributes are compared.
TEST_F(AttachmentsTest, OlderXmlFormWritesCopiesShortcutsAndAddresses)
{
    std::string bytes = "binary\0\x01\xff data";
    bytes += std::string(300, 'q');
    ASSERT_TRUE(outside.Write("copy.bin", bytes));
    ASSERT_TRUE(outside.Write("far.txt", "far"));
    ASSERT_FALSE(controller->AddThisPath(Outside("copy.bin"), true).IsEmpty());
    AddBatch({"far.txt"}, true);
    ASSERT_FALSE(controller->AddURL(u"Example", u"https://example.org/x?a=1&b=2").IsEmpty());
    // A deleted attachment is not written.
    ASSERT_TRUE(outside.Write("gone.txt", "g"));
    // Added and then deleted, so it is known to the model but not listed; it must not appear among
    // the three elements.
    const tagATTACHMENT_ID gone = controller->AddThisPath(Outside("gone.txt"), true);
    ASSERT_EQ(controller->DeleteAttachment(gone), S_OK);

    for (XSAVE mode : {XSAVE_VERSION_90, XSAVE_VERSION_8X}) {
        CComPtr<IORVELXMLWriter> writer;
        ASSERT_EQ(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer), S_OK);
        ASSERT_EQ(controller->SaveToXML(writer, mode), S_OK);
        const CAtlStringA text = writer->get_output();
        TiXmlDocument document;
        document.Parse(text.GetString());
        ASSERT_FALSE(document.Error()) << text.GetString();
        const TiXmlElement* files = document.RootElement();
        ASSERT_NE(files, nullptr);
        EXPECT_STREQ(files->Value(), "files");
        std::vector<const TiXmlElement*> atts;
        for (const TiXmlElement* e = files->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
            EXPECT_STREQ(e->Value(), "att");
            atts.push_back(e);
        }
        ASSERT_EQ(atts.size(), 3u);

        std::vector<std::string> copy = Attributes(atts[0]);
        std::vector<std::string> shortcut = Attributes(atts[1]);
        std::vector<std::string> address = Attributes(atts[2]);
        if (mode == XSAVE_VERSION_8X) {
            // "date" comes third, "%d-%d-%dT%d:%d:%d" without leading zeros.
            for (std::vector<std::string>* list : {&copy, &shortcut, &address}) {
                ASSERT_GE(list->size(), 3u);
                const std::string date = (*list)[2];
                EXPECT_EQ(date.rfind("date=", 0), 0u) << date;
                int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
                EXPECT_EQ(std::sscanf(date.c_str(), "date=%d-%d-%dT%d:%d:%d", &y, &mo, &d, &h, &mi, &s), 6) << date;
                EXPECT_EQ(date.find("-0"), std::string::npos) << date;
                // With the date removed, both forms must match the same expected attributes.
                list->erase(list->begin() + 2);
            }
        }
        // A copy is written with its file name as both Name and Description, and its bytes as a
        // base64 data URI.
        ASSERT_EQ(copy.size(), 3u);
        EXPECT_EQ(copy[0], "Name=copy.bin");
        EXPECT_EQ(copy[1], "Description=copy.bin");
        const std::string prefix = "data=data:;base64,";
        ASSERT_EQ(copy[2].rfind(prefix, 0), 0u);
        const std::string encoded = copy[2].substr(prefix.size());
        // Decoded by coreutils, not by our own reader.
        ASSERT_TRUE(scratch.Write("encoded.txt", encoded));
        const std::string command =
            "base64 -d < '" + scratch.U8("encoded.txt") + "' > '" + scratch.U8("decoded.bin") + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << encoded;
        EXPECT_EQ(scratch.Read("decoded.bin"), bytes);

        // A shortcut's Name is "SHORTCUT:" and the target's absolute path; a web address's Name is
        // "URL:" and the address, with the display name as Description.
        EXPECT_EQ(shortcut,
                  (std::vector<std::string>{"Name=SHORTCUT:" + outside.U8("far.txt"), "Description=far.txt"}));
        EXPECT_EQ(address, (std::vector<std::string>{"Name=URL:https://example.org/x?a=1&b=2", "Description=Example"}));
    }
}

// The stored copy is removed from disk behind the model's back, so reading its bytes for the XML
// fails and so does the whole save.
TEST_F(AttachmentsTest, OlderXmlFormFailsWhenACopyCannotBeRead)
{
    ASSERT_TRUE(outside.Write("lost.txt", "lost"));
    const tagATTACHMENT_ID id = controller->AddThisPath(Outside("lost.txt"), true);
    ASSERT_TRUE(std::filesystem::remove(scratch.U8("doc/" + FilePathText::ToUtf8(id))));
    CComPtr<IORVELXMLWriter> writer;
    ASSERT_EQ(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer), S_OK);
    EXPECT_EQ(controller->SaveToXML(writer, XSAVE_VERSION_90), E_FAIL);
}

// A manifest entry: the reference to the file or address, then its description.
SaveAttachment Entry(const std::string& href, const std::string& description)
{
    return SaveAttachment{CAtlString(href.c_str()), CAtlString(description.c_str())};
}

// A stored copy is kept with its description as display name; a file URI becomes a shortcut named
// after the file, keeping its space, with the path as HREF and the description ignored; a web
// address is named by its description. The missing copy, the reference that climbs out of
// attachments and the second entry for stored.pdf are dropped, and the first description wins.
// Loading adds no undo entry, sends no notification and shows no message.
TEST_F(AttachmentsTest, ManifestEntriesAreReadBackByKind)
{
    ASSERT_TRUE(scratch.Write("doc/attachments/stored.pdf", "stored"));
    ASSERT_TRUE(scratch.Write("doc/secret.txt", "not an attachment"));
    CAtlArray<SaveAttachment> entries;
    entries.Add(Entry("attachments/stored.pdf", "My report"));
    entries.Add(Entry("file:///home/user/far away.txt", "ignored description"));
    entries.Add(Entry("https://example.org/", "Example"));
    entries.Add(Entry("attachments/missing.pdf", "skipped"));
    entries.Add(Entry("attachments/../secret.txt", "climbs out"));
    entries.Add(Entry("attachments/stored.pdf", "named twice"));

    controller->LoadFromManifest(Model().GetAttachmentsFolder(), entries);

    EXPECT_EQ(IDs(), (std::vector<std::string>{"attachments/stored.pdf", "attachments/far away.txt.lnk",
                                               "attachments/Example.url"}));
    EXPECT_EQ(FilePathText::ToUtf8(Info("attachments/stored.pdf")->GetDisplayName()), "My report");
    EXPECT_EQ(FilePathText::ToUtf8(Info("attachments/far away.txt.lnk")->GetDisplayName()), "far away.txt");
    EXPECT_EQ(FilePathText::ToUtf8(Info("attachments/far away.txt.lnk")->GetHREF()), "/home/user/far away.txt");
    EXPECT_EQ(FilePathText::ToUtf8(Info("attachments/Example.url")->GetHREF()), "https://example.org/");
    EXPECT_EQ(UndoCount(), 0u);
    EXPECT_EQ(services.notifications, 0);
    EXPECT_TRUE(services.log.empty());
}

// Merging leaves out stored copies and takes the shortcut and the web address, sending one
// notification for the whole merge; a merge with nothing to take sends none.
TEST_F(AttachmentsTest, MergingTakesOnlyLinksAndNotifiesOnce)
{
    CAtlArray<SaveAttachment> entries;
    entries.Add(Entry("attachments/stored.pdf", "stored"));
    entries.Add(Entry("file:///srv/a.txt", "a"));
    entries.Add(Entry("https://example.org/", "Example"));
    controller->MergeLinksOnlyFromManifest(entries);
    EXPECT_EQ(IDs(), (std::vector<std::string>{"attachments/a.txt.lnk", "attachments/Example.url"}));
    EXPECT_EQ(services.notifications, 1);
    EXPECT_EQ(UndoCount(), 0u);

    CAtlArray<SaveAttachment> storedOnly;
    storedOnly.Add(Entry("attachments/stored.pdf", "stored"));
    controller->MergeLinksOnlyFromManifest(storedOnly);
    EXPECT_EQ(services.notifications, 1);
}

TEST_F(AttachmentsTest, ShortcutsWithoutALinkFileAreNotListed)
{
    // A link file name longer than the file system allows, and a shortcut
    // without a target: neither link file can be written.
    CAtlArray<SaveAttachment> entries;
    // 252 letters plus ".lnk" give a 256-character link file name.
    entries.Add(Entry("file:///srv/" + std::string(252, 'x'), "too long"));
    entries.Add(Entry("file://", "no target"));
    entries.Add(Entry("file:///srv/kept.txt", "kept"));
    controller->LoadFromManifest(Model().GetAttachmentsFolder(), entries);
    EXPECT_EQ(IDs(), std::vector<std::string>{"attachments/kept.txt.lnk"});
    // Only kept.txt.lnk is in the folder: the refused shortcuts leave no file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.U8("doc/attachments")),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(AttachmentsTest, ShortcutWhoseLinkFileCannotBeWrittenIsNotListed)
{
    // Root is not stopped by the folder's permissions, so the write would succeed and the test
    // would prove nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into a read-only folder";
    ASSERT_TRUE(outside.Write("t.txt", "t"));
    // The attachments folder is made read-only so the link file cannot be created, and its mode is
    // put back right after the add so the scratch folder can be removed.
    ASSERT_EQ(::chmod(scratch.U8("doc/attachments").c_str(), 0555), 0);
    AddBatch({"t.txt"}, true);
    ::chmod(scratch.U8("doc/attachments").c_str(), 0755);
    EXPECT_TRUE(IDs().empty());
    EXPECT_EQ(services.log, std::vector<std::string>{"Failed"});
}

} // namespace
