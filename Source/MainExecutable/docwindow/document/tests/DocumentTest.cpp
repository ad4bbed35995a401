/*
 * Tests CMacOSXVantricaDocument as VantricaDocumentController drives it, using the fake
 * application, prompts, opener and window factory that the test base and this fixture provide.
 * Each test starts from an untitled document or from a package that MakePackage saved and closed.
 * It then checks the ZRKTemp working copies in the private temp folder, the lines in the log, the
 * alerts and panels recorded by prompts, and the bytes written to the scratch folder. Close must
 * deliver deferred deletes before TempNames is read, because tests expect a closed document's
 * working copy to be gone already. The save tests use a hard link, forked and killed children, and
 * a small full disk to show that a save replaces the file whole or leaves it untouched.
 */
#include "docwindow/document/MacOSXVantricaDocument.h"

#include "docwindow/document/DocumentTempFiles.h"
#include "docwindow/document/DocumentTypeNames.h"
#include "docwindow/document/VantricaDocumentController.h"
#include "shell/Settings.h"

#include "docwindow/tests/DocWindowFakes.h"
#include "docwindow/tests/DocumentTestBase.h"

#include "TestSupport/PreferenceFolders.h"
#include "TestSupport/ScratchFolder.h"
#include "TestSupport/SmallDisk.h"

#include "foundation/ResultCodes.h"
#include "foundation/XMLElementReader.h"
#include "foundation/ZipHelper.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/TestSupport/StrokePages.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/VantricaDocument.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class DocumentTest : public DocumentTestBase
{
protected:
    // Stops each test before it starts if the scratch folder for saved packages could not be made,
    // since every path below lives in it.
    void SetUpTest() override { ASSERT_TRUE(files.IsReady()); }

    // A saved package of the given number of pages, made through a
    // document that is gone again (with its temporary files).
    QString MakePackage(const std::string& name, int pages)
    {
        // An untitled document already has one page, so the loop adds pages - 1 more;
        // MakePackage("x", 2) adds a single page.
        CMacOSXVantricaDocument* source = controller.openUntitledDocument(false);
        for (int i = 1; i < pages; i++)
            source->GetDocument()->GetPageListController()->AddPage(0);
        const QString path = QString::fromStdString(files.File(name));
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return void and this helper
        // returns the path.
        EXPECT_TRUE(source->writeToFile(path, DocumentTypes::kVantricaFile));
        // Closing here makes the package the only trace of the source document, so tests start
        // with an empty temp folder.
        Close(source);
        return path;
    }
    void Close(CMacOSXVantricaDocument* document)
    {
        document->close();
        // Delivers the posted deferred deletes at once, so objects that close handed to
        // deleteLater are destroyed, and their working copies removed, before the test looks at
        // the temp folder.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    CMacOSXVantricaDocument* Open(const QString& path)
    {
        QString error;
        // qobject_cast yields nullptr when the open fails or returns another kind of document, and
        // callers assert on that; the error text is dropped.
        return qobject_cast<CMacOSXVantricaDocument*>(controller.openDocumentWithContentsOfFile(path, false, &error));
    }
    std::vector<std::string> TempNames() const
    {
        std::vector<std::string> names;
        // rfind with position 0 is a prefix test, so only names beginning with ZRKTemp count and
        // other files in temp are ignored.
        for (const auto& entry : std::filesystem::directory_iterator(temp.Path()))
            if (entry.path().filename().string().rfind("ZRKTemp", 0) == 0)
                names.push_back(entry.path().filename().string());
        // Sorted so comparisons with expected vectors do not depend on the order the directory
        // lists its entries.
        std::sort(names.begin(), names.end());
        return names;
    }

    ScratchFolder files;
    CFakeWindowFactory windows;
    // Members are built in declaration order, so windows exists before the controller receives its
    // address.
    VantricaDocumentController controller{&application, &prompts, &opener, &windows};
};

TEST_F(DocumentTest, LoadingWorksOnNumberedTemporaryCopiesThatCloseRemoves)
{
    const QString package = MakePackage("lesson.vantrica", 2);
    EXPECT_TRUE(TempNames().empty());

    CMacOSXVantricaDocument* first = Open(package);
    // A second open of the same package while the first is open must take a new working copy; the
    // number in brackets keeps the two apart.
    CMacOSXVantricaDocument* second = Open(package);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(QStringFromAtl(first->GetDocument()->GetFileName().GetFilePathString()).toStdString(),
              temp.File("ZRKTemp.vantrica"));
    EXPECT_EQ(QStringFromAtl(second->GetDocument()->GetFileName().GetFilePathString()).toStdString(),
              temp.File("ZRKTemp(1).vantrica"));
    EXPECT_EQ(second->GetDocument()->GetPageListModel()->GetNumberOfPages(), 2u);
    // The engine works on the copy, but the window-level document keeps the package's own path and
    // type.
    EXPECT_EQ(first->fileName(), package);
    EXPECT_EQ(first->fileType(), DocumentTypes::kVantricaFile);

    Close(first);
    // Closing one document removes only its own copy.
    EXPECT_EQ(TempNames(), std::vector<std::string>{"ZRKTemp(1).vantrica"});
    Close(second);
    EXPECT_TRUE(TempNames().empty());
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST_F(DocumentTest, RevertReplacesTheEngineDocumentAndItsTemporaryCopy)
{
    const QString package = MakePackage("lesson.vantrica", 1);
    CMacOSXVantricaDocument* document = Open(package);
    ASSERT_NE(document, nullptr);
    IVantricaDocument* before = document->GetDocument();
    before->GetPageListController()->AddPage(0);
    before->SetDirty(true);
    // Called directly so the edited flag follows the engine now, without waiting for the
    // one-second timer checked in AnEngineChangeShowsAsEditedWithinASecond.
    document->editedState().OnUpdateDirtyStatus();
    ASSERT_TRUE(document->isDocumentEdited());

    ASSERT_TRUE(document->revertDocumentToSaved());
    EXPECT_NE(document->GetDocument(), before);
    EXPECT_EQ(document->GetDocument()->GetPageListModel()->GetNumberOfPages(), 1u);
    EXPECT_FALSE(document->isDocumentEdited());
    // The reloaded working copy is numbered (1), which shows it was made while the first copy
    // still existed; the first copy is gone afterwards.
    EXPECT_EQ(TempNames(), std::vector<std::string>{"ZRKTemp(1).vantrica"});
    Close(document);
    EXPECT_TRUE(TempNames().empty());
}

TEST_F(DocumentTest, SaveAsInTheOlderFormatCancelledWritesNothing)
{
    CMacOSXVantricaDocument* document = controller.openUntitledDocument(false);
    // Asking for the older format is what makes the save raise the compatibility alert.
    document->GetDocument()->SetShouldSaveFormat(XSAVE_VERSION_8X);
    prompts.savePath = QString::fromStdString(files.File("old.pwl"));
    prompts.saveType = DocumentTypes::kPWLFile;
    // Answers index the alert's buttons, so 1 picks Cancel from {"Save Anyway", "Cancel"}.
    prompts.answers = {1}; // Cancel

    EXPECT_FALSE(document->saveDocumentAs());
    EXPECT_FALSE(files.Exists("old.pwl"));
    // A cancelled save also puts the wanted format back to the current one.
    EXPECT_EQ(document->GetDocument()->GetShouldSaveFormat(), XSAVE_CURRENT);
    ASSERT_EQ(prompts.alerts.size(), 1u);
    // The document was opened without a window (false), so the alert has no parent; with a window,
    // TheCloseCheckSeesTheEngineAtOnce expects the window's widget.
    EXPECT_EQ(prompts.alerts[0].window, nullptr);
    EXPECT_EQ(prompts.alerts[0].title, QStringLiteral("This Vantrica file may contain features that are not "
                                                      "compatible with older versions of the software"));
    EXPECT_EQ(prompts.alerts[0].message,
              QStringLiteral("Are you sure you want to save the document in the older format?"));
    EXPECT_EQ(prompts.alerts[0].buttons, (QStringList{"Save Anyway", "Cancel"}));
    EXPECT_TRUE(document->fileName().isEmpty());
    // The save panel offers both the package type and the older type.
    EXPECT_EQ(prompts.offeredTypes, (QStringList{DocumentTypes::kVantricaFile, DocumentTypes::kPWLFile}));
}

TEST_F(DocumentTest, SavingInTheOlderFormatLeavesNoTemporaryCopy)
{
    CMacOSXVantricaDocument* document = controller.openUntitledDocument(false);
    prompts.answers = {0}; // Save Anyway
    const QString path = QString::fromStdString(files.File("old.pwl"));
    // On failure the log is printed with the assertion message to show why.
    ASSERT_TRUE(document->writeToFile(path, DocumentTypes::kPWLFile)) << log.lines.join('\n').toStdString();
    EXPECT_FALSE(files.Read("old.pwl").empty());
    // A package is a zip archive and starts with the "PK" signature; the older format must not.
    EXPECT_NE(files.Read("old.pwl").rfind("PK", 0), 0u); // an XML document, not a package
    // The older copy is gone with the step.
    EXPECT_TRUE(TempNames().empty());
    EXPECT_EQ(application.saveProgressTitles, QStringList{"Saving Vantrica File"});
}

TEST_F(DocumentTest, AnEngineChangeShowsAsEditedWithinASecond)
{
    CMacOSXVantricaDocument* document = controller.openUntitledDocument(false);
    QSignalSpy edited(document, &CMacOSXVantricaDocument::editedChanged);
    // The edited state is polled by a one-second timer that runs from the start.
    EXPECT_EQ(document->editedState().mainTimer()->interval(), 1000);
    EXPECT_TRUE(document->editedState().mainTimer()->isActive());
    EXPECT_FALSE(document->isDocumentEdited());

    QElapsedTimer clock;
    clock.start();
    document->GetDocument()->SetDirty(true);
    // One timer period, with room for a busy machine's event loop.
    QTRY_VERIFY_WITH_TIMEOUT(document->isDocumentEdited(), 3000);
    // The signal fires exactly once for one change.
    EXPECT_EQ(edited.count(), 1);
}

TEST_F(DocumentTest, TheCloseCheckSeesTheEngineAtOnce)
{
    CMacOSXVantricaDocument* document = controller.openUntitledDocument(true);
    document->GetDocument()->SetDirty(true);
    prompts.answers = {1}; // Cancel
    // No OnUpdateDirtyStatus call comes before this: the close check reads the engine's dirty flag
    // itself, and Cancel keeps the document open and edited.
    EXPECT_FALSE(document->canCloseDocument());
    EXPECT_TRUE(document->isDocumentEdited());
    ASSERT_EQ(prompts.alerts.size(), 1u);
    EXPECT_EQ(prompts.alerts[0].window, &windows.last->widget);

    // Index 2 picks "Don't Save", which lets the close go on.
    prompts.answers = {2}; // Don't Save
    EXPECT_TRUE(document->canCloseDocument());
}

TEST_F(DocumentTest, AfterASaveTheDocumentIsNotEditedAndHasNoUndo)
{
    CMacOSXVantricaDocument* document = controller.openUntitledDocument(false);
    IVantricaDocument* engine = document->GetDocument();
    // The undo state is pushed before the change, so there is something to undo until the save
    // clears it.
    engine->GetPageListController()->PushPageListforUndo(UNDOTYPE_ADD_PAGE);
    engine->GetPageListController()->AddPage(0);
    document->editedState().OnUpdateDirtyStatus();
    ASSERT_TRUE(document->isDocumentEdited());
    ASSERT_TRUE(engine->GetUndoRedoManager()->CanUndo());

    prompts.savePath = QString::fromStdString(files.File("new.vantrica"));
    // An untitled document has no file yet, so the first save asks for a path through the panel.
    ASSERT_TRUE(document->saveDocument());
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(engine->GetUndoRedoManager()->CanUndo());
    EXPECT_EQ(files.Read("new.vantrica").rfind("PK", 0), 0u);
    EXPECT_EQ(document->fileName(), prompts.savePath);
    // The panel's name gets the type's extension when it has none.
    prompts.savePath = QString::fromStdString(files.File("lesson"));
    ASSERT_TRUE(document->saveDocumentAs());
    EXPECT_EQ(document->fileName().toStdString(), files.File("lesson.vantrica"));
    EXPECT_TRUE(files.Exists("lesson.vantrica"));
    // Kept under a name, the lesson is the first of the recent ones.
    ASSERT_FALSE(controller.recentDocumentPaths().isEmpty());
    EXPECT_EQ(controller.recentDocumentPaths().front().toStdString(), files.File("lesson.vantrica"));
    // Save again goes to the same file without asking.
    ASSERT_TRUE(document->saveDocument());
    // Only the first save and the Save As opened the panel; the last save used the stored name.
    EXPECT_EQ(prompts.suggestedPaths.size(), 2);
}

TEST_F(DocumentTest, AnUnknownTypeLogsBothLinesAndFails)
{
    CMacOSXVantricaDocument* document = controller.openUntitledDocument(false);
    // The extension hint is taken from this name in lower case: "TXT" gives "txt".
    document->setFileName("/lessons/Notes.TXT");
    EXPECT_FALSE(document->loadDataRepresentation("data", "Plain Text"));
    EXPECT_EQ(log.lines, (QStringList{
                             "Unknown file type detected 'Plain Text', extension hint 'txt' will be used",
                             "'/lessons/Notes.TXT' failed to open: unrecognized file type 'Plain Text' with "
                             "extension hint 'txt'",
                         }));
    EXPECT_TRUE(TempNames().empty());
}

TEST_F(DocumentTest, APackageThatIsNoZipFailsAndKeepsThePreviousDocument)
{
    CMacOSXVantricaDocument* document = controller.openUntitledDocument(false);
    IVantricaDocument* before = document->GetDocument();
    document->setFileName("/lessons/broken.vantrica");
    // The data is not a zip archive, so unpacking the working copy fails. The engine document
    // stays the same object, and the copy named in the second log line is removed.
    EXPECT_FALSE(document->loadDataRepresentation("this is not a zip archive", DocumentTypes::kVantricaFile));
    EXPECT_EQ(document->GetDocument(), before);
    ASSERT_EQ(log.lines.size(), 2);
    EXPECT_EQ(log.lines[0], "'/lessons/broken.vantrica' failed to open: file could not be opened from temp "
                            "directory, return code 80070057");
    EXPECT_EQ(log.lines[1].toStdString(), "where temporary file is located at '" + temp.File("ZRKTemp.vantrica") + "'");
    EXPECT_TRUE(TempNames().empty());
}

TEST_F(DocumentTest, AnOlderBinaryDocumentThatCannotBeConvertedFails)
{
    CMacOSXVantricaDocument* document = controller.openUntitledDocument(false);
    document->setFileName("/lessons/old.zrk");
    // With convertAnswer false the fake application reports a failed conversion. The test then
    // checks the source and destination paths it was given inside temp.
    application.convertAnswer = false;
    EXPECT_FALSE(document->loadDataRepresentation("binary", DocumentTypes::kZRKFile));
    EXPECT_EQ(application.zrkSource.toStdString(), temp.File("ZRKTemp.zrk"));
    EXPECT_EQ(application.zrkDestination.toStdString(), temp.File("ZRKTemp.vantrica"));
    EXPECT_EQ(log.lines, (QStringList{
                             "'/lessons/old.zrk' failed to open: file could not be converted from ZRK",
                             QString("where source file is located at '%1' and destination '%2'")
                                 .arg(application.zrkSource, application.zrkDestination),
                         }));
    EXPECT_TRUE(TempNames().empty());
}

TEST_F(DocumentTest, AFailedWriteIsLogged)
{
    CMacOSXVantricaDocument* document = controller.openUntitledDocument(false);
    // A file in a folder that does not exist cannot be written.
    const QString path = QString::fromStdString(files.File("gone/lesson.vantrica"));
    EXPECT_FALSE(document->writeToFile(path, DocumentTypes::kVantricaFile));
    ASSERT_EQ(log.lines.size(), 1);
    // Only the prefix is compared, since the return code depends on the system.
    EXPECT_TRUE(log.lines[0].startsWith(QStringLiteral("ERROR SAVING VANTRICA FILE: Failed to write '%1', return code ")
                                            .arg(path)))
        << log.lines[0].toStdString();
    // A failed write leaves the document without a file name.
    EXPECT_TRUE(document->fileName().isEmpty());
}

// The document is written once, straight to its place: a new file renamed
// over the old one (a link to the old file keeps the old bytes), with no
// temporary file left beside it or in the private folder.
TEST_F(DocumentTest, ASaveReplacesTheFileWholeAndLeavesNoTemporaryFile)
{
    const QString path = MakePackage("lesson.vantrica", 1);
    CMacOSXVantricaDocument* document = Open(path);
    ASSERT_NE(document, nullptr);
    const std::string before = files.Read("lesson.vantrica");
    // A hard link shares the file's data. A save that wrote into the existing file would change
    // what before.vantrica reads; a new file renamed over the name leaves the link with the old
    // bytes.
    ASSERT_EQ(::link(files.File("lesson.vantrica").c_str(), files.File("before.vantrica").c_str()), 0);
    // The working copy made by Open is noted here, so any extra copy the save made would show up
    // in the comparison below.
    const std::vector<std::string> temporary = TempNames();

    document->GetDocument()->GetPageListController()->AddPage(0);
    ASSERT_TRUE(document->saveDocument()) << log.lines.join('\n').toStdString();
    EXPECT_EQ(files.Read("before.vantrica"), before) << "the old file was written over in place";
    EXPECT_NE(files.Read("lesson.vantrica"), before);
    std::vector<std::string> beside;
    for (const auto& entry : std::filesystem::directory_iterator(files.Path()))
        beside.push_back(entry.path().filename().string());
    std::sort(beside.begin(), beside.end());
    // Only the link and the saved file may be in the folder, so no temporary sibling is left.
    EXPECT_EQ(beside, (std::vector<std::string>{"before.vantrica", "lesson.vantrica"}));
    EXPECT_EQ(TempNames(), temporary) << "saving makes no temporary copy";
    Close(document);
    CMacOSXVantricaDocument* reopened = Open(path);
    ASSERT_NE(reopened, nullptr);
    // One page from MakePackage plus the one added before the save.
    EXPECT_EQ(reopened->GetDocument()->GetPageListModel()->GetNumberOfPages(), 2u);
}

// A save killed at any moment leaves the old document or the new one,
// whole; the next save leaves nothing of the killed ones behind.
TEST_F(DocumentTest, AKilledSaveLeavesTheOldOrTheNewFileWhole)
{
    const QString path = MakePackage("killed.vantrica", 1);
    CMacOSXVantricaDocument* document = Open(path);
    ASSERT_NE(document, nullptr);
    // Pages of many strokes, so that a save takes a while.
    const std::string page = PageOfManyStrokes(400);
    constexpr UINT kLargePages = 12;
    IVantricaDocument* engine = document->GetDocument();
    for (UINT i = 1; i < kLargePages; i++)
        engine->GetPageListController()->AddPage(0xFFFFFFFFu);
    CAtlArray<tagPAGEID> ids;
    engine->GetPageListModel()->GetPageIDs(ids);
    // Every page, the first included, is read from the large page text.
    for (UINT i = 0; i < ids.GetCount(); i++) {
        TiXmlDocument parsed;
        ASSERT_EQ(InitializeTiXmlDocumentFromText(&parsed, page.c_str()), S_OK);
        ASSERT_EQ(engine->GetPageListModel()->GetPageModel(ids[i])->ReadPageFromXML(parsed.RootElement()), S_OK);
    }
    // The one-page package on disk, kept to put back before even runs.
    const std::string old = files.Read("killed.vantrica");
    // The page files of the package the file holds, every member read back
    // whole (with its checksum); 0 when any is not.
    int check = 0;
    const auto pagesIn = [&]() -> UINT {
        // A fresh folder per call (check0, check1, ...), so files unpacked by an earlier check
        // cannot be counted again.
        const std::string folder = "check" + std::to_string(check++);
        if (!CZipHelper::UnzipToFolder(COrvelFilePath(AtlStringFromQ(path)),
                                       COrvelDirectoryPath(AtlStringFromQ(QString::fromStdString(temp.File(folder))))))
            return 0;
        UINT pages = 0;
        for (const auto& entry : std::filesystem::directory_iterator(temp.File(folder)))
            pages += entry.path().filename().string().rfind("page", 0) == 0 ? 1 : 0;
        return pages;
    };
    ASSERT_EQ(pagesIn(), 1u);
    // The child ends with _exit, so the forked copy of the test process runs no exit handlers or
    // gtest teardown; it exits with 0 when the write succeeded.
    const auto save = [&]() { ::_exit(document->writeToFile(path, DocumentTypes::kVantricaFile) ? 0 : 1); };

    // How long a child takes for the whole save; kills land anywhere from
    // the start to a little past it, the range following what the runs
    // see (as the package's own kill test does).
    long long micros = 0;
    {
        // Times one save that is not killed, to give the first range of kill delays.
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = ::fork();
        if (child == 0)
            save();
        ASSERT_GT(child, 0);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        micros = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    }
    // A fixed seed, so the kill times repeat from run to run.
    std::mt19937 random(20261217);
    int sawOld = 0;
    int sawNew = 0;
    // Runs at least 20 times and at most 120; after 20 it stops as soon as both the old and the
    // new file have been seen.
    for (int run = 0; run < 120 && (run < 20 || sawOld == 0 || sawNew == 0); run++) {
        // Even runs put the old file back, so a killed save can find either the old or the new
        // file in place.
        if (run % 2 == 0)
            ASSERT_TRUE(files.Write("killed.vantrica", old));
        // The delay falls between 0 and 1.25 × micros + 1; with micros = 8000 that is 0 to 10001
        // µs.
        std::uniform_int_distribution<long long> when(0, micros + micros / 4 + 1);
        const pid_t child = ::fork();
        if (child == 0)
            save();
        ASSERT_GT(child, 0);
        ::usleep(static_cast<useconds_t>(when(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child that finished before the kill narrows the range by an eighth (8000 → 7000). A
        // killed child widens it by an eighth plus one (8000 → 9001), which keeps kills near the
        // length of a save.
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0) << "run " << run;
            micros -= micros / 8;
        } else {
            micros += micros / 8 + 1;
        }
        const UINT pages = pagesIn();
        // 1 page is the old file and 12 the new one. Any other count fails, and that includes 0
        // from an archive that cannot be unpacked.
        EXPECT_TRUE(pages == 1 || pages == kLargePages) << "run " << run << ": " << pages << " pages";
        (pages == 1 ? sawOld : sawNew)++;
    }
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
    // A complete save must clear whatever the killed saves left beside the file.
    ASSERT_TRUE(document->writeToFile(path, DocumentTypes::kVantricaFile));
    std::vector<std::string> beside;
    for (const auto& entry : std::filesystem::directory_iterator(files.Path()))
        beside.push_back(entry.path().filename().string());
    std::sort(beside.begin(), beside.end());
    EXPECT_EQ(beside, std::vector<std::string>{"killed.vantrica"});
}

// A save that meets a full disk tells the user on the document's window and
// leaves the file it was to replace as it was.
TEST_F(DocumentTest, ASaveOnAFullDiskShowsTheFailureAndKeepsTheFile)
{
    // A disk of 4m at the scratch folder's "disk" folder, so filling it affects only files saved
    // there.
    SmallDisk disk(files.U8("disk"), "4m");
    CMacOSXVantricaDocument* document = controller.openUntitledDocument(false);
    const QString path = QString::fromStdString(files.File("disk/lesson.vantrica"));
    prompts.savePath = path;
    prompts.saveType = DocumentTypes::kVantricaFile;
    // The first save goes to an empty disk and must succeed without an alert.
    ASSERT_TRUE(document->saveDocumentAs()) << log.lines.join('\n').toStdString();
    const std::string saved = files.Read("disk/lesson.vantrica");
    ASSERT_FALSE(saved.empty());
    ASSERT_TRUE(prompts.alerts.empty());

    document->GetDocument()->GetPageListController()->AddPage(0);
    // After Fill the next save has no room, and a failed save must not harm the file already
    // there.
    disk.Fill();
    EXPECT_FALSE(document->saveDocument());
    ASSERT_EQ(prompts.alerts.size(), 1u);
    // The alert names the file by its name, not its full path.
    EXPECT_EQ(prompts.alerts[0].title, QStringLiteral("The document \"lesson.vantrica\" could not be saved."));
    EXPECT_EQ(prompts.alerts[0].buttons, QStringList{"OK"});
    EXPECT_EQ(files.Read("disk/lesson.vantrica"), saved);
    // The document keeps the path of its last good save.
    EXPECT_EQ(document->fileName(), path);

    // Save As to a new name fails the same way and leaves no file.
    prompts.savePath = QString::fromStdString(files.File("disk/other.vantrica"));
    EXPECT_FALSE(document->saveDocumentAs());
    EXPECT_EQ(prompts.alerts.size(), 2u);
    EXPECT_FALSE(files.Exists("disk/other.vantrica"));
    EXPECT_EQ(document->fileName(), path);
    // A failed Save As does not add the new name to the recent documents.
    EXPECT_FALSE(controller.recentDocumentPaths().contains(prompts.savePath));
}

// Opening copies the document into the temporary folder first; when that
// write meets a full disk the open fails with the open's failure message.
TEST_F(DocumentTest, AFullDiskAtTheWorkingCopyFailsTheOpenWithItsMessage)
{
    const QString package = MakePackage("lesson.vantrica", 2);
    // A smaller disk, 64k, inside the temp folder; the open's working copy is written there.
    SmallDisk disk(temp.U8("disk"), "64k");
    // The test relies on this guard making the disk folder the place for working copies while it
    // lives.
    CTempFolderGuard onTheDisk(temp.U16("disk"));
    disk.Fill();
    // As every writer reports it.
    EXPECT_EQ(DocumentTempFiles::Write(COrvelFilePath(AtlStringFromQ(QString::fromStdString(temp.File("disk/copy")))),
                                       QByteArray(256 * 1024, 'x')),
              E_DISK_FULL);
    prompts.openPaths = {package};
    // openDocument takes its path from prompts.openPaths and reports the failure as an alert
    // titled with the file name.
    controller.openDocument();
    ASSERT_EQ(prompts.alerts.size(), 1u);
    EXPECT_EQ(prompts.alerts[0].title, QStringLiteral("The document \"lesson.vantrica\" could not be opened."));
    ASSERT_FALSE(log.lines.isEmpty());
    EXPECT_TRUE(log.lines[0].startsWith(QStringLiteral("'%1' failed to open: file could not be written in temp dir")
                                            .arg(package)))
        << log.lines.join('\n').toStdString();
}

TEST_F(DocumentTest, AGalleryItemGivesAFreshEmptyDocument)
{
    CMacOSXVantricaDocument* document = controller.openUntitledDocument(false);
    IVantricaDocument* before = document->GetDocument();
    document->setFileName("/content/River.galleryitem");
    // Loading a gallery item puts a fresh one-page engine document in place of the old one.
    ASSERT_TRUE(document->loadDataRepresentation("item", DocumentTypes::kGalleryItemFile));
    EXPECT_NE(document->GetDocument(), before);
    EXPECT_EQ(document->GetDocument()->GetPageListModel()->GetNumberOfPages(), 1u);
    document->showWindows();
    // Showing the windows inserts the item's file into the new document.
    EXPECT_EQ(windows.last->calls.back(), "InsertFilesFromFilenameArray /content/River.galleryitem");
    EXPECT_TRUE(document->fileName().isEmpty());
    // The document has no file name and the package type.
    EXPECT_EQ(document->fileType(), DocumentTypes::kVantricaFile);
}

TEST_F(DocumentTest, WindowResizesDuringSetUpAreNotStored)
{
    // The fake window resizes itself while it is set up; that size must not reach the stored
    // settings.
    windows.resizeDuringSetUp = true;
    CMacOSXVantricaDocument* document = controller.openUntitledDocument(true);
    ASSERT_NE(document->GetDocSettings(), nullptr);
    // The stored size stays at the one the settings held before set-up.
    EXPECT_EQ(document->GetDocSettings()->m_windowSize, QSizeF(806, 481));
    EXPECT_EQ(windows.last->calls,
              (std::vector<std::string>{"SetupToolbar", "UpdateToolbar", "ResetDocumentWindow"}));

    // A resize after set-up is stored at once.
    windows.last->widget.resize(700, 400);
    EXPECT_EQ(document->GetDocSettings()->m_windowSize, QSizeF(700, 400));
    Close(document);

    // The closed window's size is the next window's.
    CSettings settings;
    // Settings read back from the preferences show the size the closed window had.
    settings.LoadDocSettings();
    EXPECT_EQ(settings.m_windowSize, QSizeF(700, 400));
}

TEST_F(DocumentTest, SetUpTellsRecognitionAndTakesAPendingCapture)
{
    application.inkRecognizer = true;
    application.captureFlag = true;
    CMacOSXVantricaDocument* document = controller.openUntitledDocument(true);
    ASSERT_NE(document->GetDocument()->GetDocUIState(), nullptr);
    EXPECT_TRUE(document->GetDocument()->GetDocUIState()->AllowRecognition());
    // A pending capture is taken into a new page, and the application's flag is cleared so it is
    // taken only once.
    EXPECT_EQ(windows.last->calls.back(), "GetScreenCapture new page");
    EXPECT_FALSE(application.captureFlag);
}

TEST_F(DocumentTest, PrintingUsesAndRemembersTheCopies)
{
    CSettings appSettings;
    appSettings.m_nPrintCopies = 2;
    // The global settings are swapped for a local copy here and put back at the end of the test.
    CSettings* previous = pSettings_G;
    pSettings_G = &appSettings;

    CMacOSXVantricaDocument* document = controller.openUntitledDocument(true);
    prompts.copiesChosen = 3;
    document->printDocument();
    // The panel starts at the remembered 2; the view prints the 3 chosen, and 3 is remembered.
    EXPECT_EQ(prompts.printPanelCopies, std::vector<int>{2});
    EXPECT_EQ(windows.last->view.printedCopies, std::vector<int>{3});
    EXPECT_EQ(appSettings.m_nPrintCopies, 3);

    // A cancelled panel prints nothing but keeps the choice.
    prompts.copiesChosen = 5;
    prompts.printAccepted = false;
    document->printDocument();
    // The cancelled panel printed nothing more, but its 5 is remembered.
    EXPECT_EQ(windows.last->view.printedCopies, std::vector<int>{3});
    EXPECT_EQ(appSettings.m_nPrintCopies, 5);
    pSettings_G = previous;
}

TEST_F(DocumentTest, MinimisingHidesTheTextToolbarAndRestoringShowsIt)
{
    QWidget toolbar;
    // The toolbar starts visible, so the first minimise has something to hide.
    toolbar.show();
    application.richEditToolBar = &toolbar;
    controller.openUntitledDocument(true);
    QWidget& window = windows.last->widget;

    window.setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(toolbar.isVisible());
    window.setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(toolbar.isVisible());

    // A toolbar hidden before minimising stays hidden.
    toolbar.hide();
    window.setWindowState(Qt::WindowMinimized);
    window.setWindowState(Qt::WindowNoState);
    EXPECT_FALSE(toolbar.isVisible());
}

TEST_F(DocumentTest, TheWindowOfTheCurrentDocumentFollowsActivation)
{
    CMacOSXVantricaDocument* document = controller.openUntitledDocument(true);
    // Activating the window makes its document current, and deactivating clears the current
    // document.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&windows.last->widget, &activate);
    EXPECT_EQ(controller.currentDocument(), document);
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(&windows.last->widget, &deactivate);
    EXPECT_EQ(controller.currentDocument(), nullptr);
}

} // namespace
