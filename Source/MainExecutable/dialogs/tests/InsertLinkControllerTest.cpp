// The insert-link dialog on a real document: the panel it opens for each
// kind of current link, the launch choice, what OK, Remove and Cancel apply
// to the page object, the copy into the attachments, and the undo step
// each change makes.
#include "dialogs/InsertLinkController.h"
#include "dialogs/LinkListPanels.h"
#include "dialogs/LinkPanels.h"
#include "dialogs/PageListDataSource.h"
#include "LinkDialogDoubles.h"

#include "libVantricaDocument/AttachmentsController.h"
#include "libVantricaDocument/AttachmentsModel.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "TestSupport/PreferenceFolders.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// The fixture builds a three-page document over preference folders and points the page double's
// undo at the document's undo manager, so every change the controller applies lands in the history
// that UndoCount reads.
class InsertLinkControllerTest : public PreferenceFoldersTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so the preference folders exist before the document and the
        // scratch files are used.
        PreferenceFoldersTest::SetUp();
        ASSERT_TRUE(m_files.IsReady());
        // m_parent is the document's parent double; tests set its attachProgramAnswer and
        // duplicateAnswer to answer the questions asked while a file is copied into the
        // attachments.
        m_document = MakeLinkTestDocument(&m_parent, 3);
        ASSERT_NE(m_document, nullptr);
        m_page.undo = m_document->GetUndoRedoManager();
        m_controller = std::make_unique<InsertLinkController>(&m_prompts, [this](int id) { m_help.push_back(id); });
        m_window.resize(800, 600);
    }

    // A launch type of 0 is the default, which the launch test shows opens with the corner-icon
    // choice checked.
    void Open(const char16_t* link, int launchType = 0)
    {
        m_controller->activateInsertLink(&m_window, CAtlString(link), launchType, m_document.get(), &m_page);
    }
    // The page at a display index, as a page link names it.
    CAtlString PageID(UINT index) const { return m_document->GetPageListModel()->GetIDFromIndex(index); }
    // Sets the current page by display index; the relative page rows are previewed from this page.
    void SetCurrentPage(UINT index) { m_document->GetDocUIState()->SetCurrentPage(PageID(index), false); }
    // The full path of a scratch file, as the controller and the attachments code take it.
    CAtlString Path(const std::string& name) const { return CAtlString(m_files.U16(name).c_str()); }
    std::string U8(const CAtlString& text) const { return FilePathText::ToUtf8(text); }
    bool SheetOpen() const { return m_controller->dialog()->isVisible(); }
    UINT UndoCount() const { return m_document->GetUndoRedoManager()->GetUndoCount(); }

    ScratchFolder m_files;
    CLinkTestDocumentParent m_parent;
    DocumentPtr m_document;
    CRecordingLinkPage m_page;
    CRecordingPrompts m_prompts;
    std::vector<int> m_help;
    QWidget m_window;
    std::unique_ptr<InsertLinkController> m_controller;
};

// ------------------------------------------------------------ opening

TEST_F(InsertLinkControllerTest, TheCurrentLinkChoosesThePanelAndWhatItShows)
{
    // Copies notes.txt into the attachments and keeps the identifier that is returned; if the
    // write fails the ternary yields an empty string, which the assertion below stops on.
    const CAtlString copied = m_files.Write("notes.txt", "n")
                                  ? m_document->GetAttachmentsController()->AddThisPath(COrvelFilePath(Path("notes.txt")), true)
                                  : CAtlString();
    ASSERT_FALSE(copied.IsEmpty());
    struct tagCASE
    {
        CAtlString link;
        int item;         // the pop-up's item, which names the panel
        QString field;    // web and file panels: the field's text
        int row;          // attachments and page panels: the selected row
        bool remove;
    };
    const tagCASE cases[] = {
        {u"", InsertLinkController::LinkWeb, QString(), -1, false},
        {u"http://www.x.org/a", InsertLinkController::LinkWeb, QStringLiteral("http://www.x.org/a"), -1, true},
        {CAtlString(u"file://") + copied, InsertLinkController::LinkAttachment, QString(), 0, true},
        // The prefix is recognised in any case; the identifier after it is
        // compared with case, so nothing is selected.
        {CAtlString(u"FILE://Attachments/") + copied.Mid(12), InsertLinkController::LinkAttachment, QString(), -1, true},
        {u"file:///home/t/plan.pdf", InsertLinkController::LinkFile, QStringLiteral("/home/t/plan.pdf"), -1, true},
        {CAtlString(u"Page://") + PageID(1), InsertLinkController::LinkWeb, QStringLiteral("Page://") + QStringFromAtl(PageID(1)), -1, true},
        {u"firstPage();", InsertLinkController::LinkPage, QString(), CPageLinkCWnd::RowFirst, true},
        {u"lastPage();", InsertLinkController::LinkPage, QString(), CPageLinkCWnd::RowLast, true},
        {u"nextPage();", InsertLinkController::LinkPage, QString(), CPageLinkCWnd::RowNext, true},
        {u"previousPage();", InsertLinkController::LinkPage, QString(), CPageLinkCWnd::RowPrevious, true},
        {CAtlString(u"page://") + PageID(1), InsertLinkController::LinkPage, QString(), CPageLinkCWnd::RowFirstPage + 1, true},
    };
    // Each case opens, checks and cancels, so no case writes to the page; the check after the loop
    // confirms it.
    for (const tagCASE& c : cases) {
        SCOPED_TRACE(U8(c.link));
        Open(c.link.GetString());
        EXPECT_TRUE(SheetOpen());
        // The pop-up's current item is what decides which panel is shown.
        EXPECT_EQ(m_controller->typeOfLink()->currentIndex(), c.item);
        // Remove is enabled only when there is a current link; of these cases only the empty one
        // disables it.
        EXPECT_EQ(m_controller->removeButton()->isEnabled(), c.remove);
        switch (c.item) {
        case InsertLinkController::LinkWeb:
            EXPECT_EQ(m_controller->shownPanel(), m_controller->webPanel());
            EXPECT_EQ(m_controller->webPanel()->addressField()->text(), c.field);
            // On the web panel OK follows the field: empty text leaves it disabled.
            EXPECT_EQ(m_controller->okButton()->isEnabled(), !c.field.isEmpty());
            EXPECT_EQ(m_controller->dialog()->height(), InsertLinkController::kShortSheetHeight);
            break;
        case InsertLinkController::LinkFile:
            EXPECT_EQ(m_controller->shownPanel(), m_controller->filePanel());
            EXPECT_EQ(m_controller->filePanel()->fileField()->text(), c.field);
            // An existing plain file link reopens as a shortcut, not as a copy; a new file link
            // starts as a copy, as the pop-up test shows.
            EXPECT_TRUE(m_controller->filePanel()->shortcutCell()->isChecked());
            EXPECT_FALSE(m_controller->filePanel()->IsAttachment());
            break;
        case InsertLinkController::LinkAttachment:
            EXPECT_EQ(m_controller->shownPanel(), m_controller->attachmentsPanel());
            EXPECT_EQ(m_controller->attachmentsPanel()->selectedRow(), c.row);
            // On the attachments panel OK is enabled only when a row is selected.
            EXPECT_EQ(m_controller->okButton()->isEnabled(), c.row >= 0);
            EXPECT_EQ(m_controller->dialog()->height(), InsertLinkController::kTallSheetHeight);
            break;
        case InsertLinkController::LinkPage:
            EXPECT_EQ(m_controller->shownPanel(), m_controller->pagePanel());
            EXPECT_EQ(m_controller->pagePanel()->selectedRow(), c.row);
            EXPECT_TRUE(m_controller->okButton()->isEnabled());
            break;
        default:
            ADD_FAILURE();
        }
        m_controller->DoCancel();
        EXPECT_FALSE(SheetOpen());
    }
    EXPECT_TRUE(m_page.puts.empty());
}

// Text typed into the web panel during one opening, and the page row chosen then, must not survive
// into the next opening.
TEST_F(InsertLinkControllerTest, EveryOpeningStartsFromEmptyPanels)
{
    Open(u"nextPage();");
    m_controller->webPanel()->addressField()->setText(QStringLiteral("www.left.org"));
    m_controller->DoCancel();
    Open(u"");
    EXPECT_TRUE(m_controller->webPanel()->addressField()->text().isEmpty());
    EXPECT_EQ(m_controller->pagePanel()->selectedRow(), -1);
    EXPECT_FALSE(m_controller->okButton()->isEnabled());
}

TEST_F(InsertLinkControllerTest, TheLaunchChoiceFollowsTheLaunchType)
{
    // Only type 1 checks launch-by-object; 0, 5 and -1 all fall back to the corner icon, and OK
    // writes 1 or 0 to match the choice shown.
    for (const auto& [type, byObject] : {std::pair{0, false}, std::pair{1, true}, std::pair{5, false}, std::pair{-1, false}}) {
        SCOPED_TRACE(type);
        Open(u"http://www.x.org", type);
        EXPECT_EQ(m_controller->launchByObject()->isChecked(), byObject);
        EXPECT_EQ(m_controller->launchByCornerIcon()->isChecked(), !byObject);
        m_controller->DoOK();
        ASSERT_FALSE(m_page.puts.empty());
        EXPECT_EQ(m_page.puts.back().launch, byObject ? 1 : 0);
    }
}

TEST_F(InsertLinkControllerTest, VideoOrAClickedSoundInTheSelectionDisablesLaunchByObject)
{
    // video and clickedSound describe the page's selection and selected counts the selected
    // objects; enabled is what launch-by-object is expected to be.
    struct tagCASE
    {
        bool video;
        UINT selected;
        bool sound;
        bool enabled;
    } const cases[] = {{false, 1, false, true}, {true, 1, false, false}, {true, 0, false, true}, {false, 1, true, false}};
    for (const tagCASE& c : cases) {
        m_page.video = c.video;
        m_page.selected = c.selected;
        m_page.clickedSound = c.sound;
        // The state is left alone: a link started by the object stays so.
        Open(u"http://www.x.org", 1);
        EXPECT_EQ(m_controller->launchByObject()->isEnabled(), c.enabled);
        EXPECT_TRUE(m_controller->launchByObject()->isChecked());
        m_controller->DoCancel();
    }
}

TEST_F(InsertLinkControllerTest, ThePopUpSwitchesPanelsAndTheirHeights)
{
    Open(u"");
    // setCurrentIndex does not emit activated, so the test emits it by hand to drive the panel
    // switch the user's choice would cause.
    m_controller->typeOfLink()->setCurrentIndex(InsertLinkController::LinkPage);
    emit m_controller->typeOfLink()->activated(InsertLinkController::LinkPage);
    EXPECT_EQ(m_controller->shownPanel(), m_controller->pagePanel());
    // Page and attachments panels use the tall sheet height; web and file panels use the short
    // one.
    EXPECT_EQ(m_controller->dialog()->height(), InsertLinkController::kTallSheetHeight);
    emit m_controller->typeOfLink()->activated(InsertLinkController::LinkFile);
    EXPECT_EQ(m_controller->shownPanel(), m_controller->filePanel());
    EXPECT_EQ(m_controller->dialog()->height(), InsertLinkController::kShortSheetHeight);
    // A new file link starts as a copy into the attachments.
    EXPECT_TRUE(m_controller->filePanel()->IsAttachment());
}

TEST_F(InsertLinkControllerTest, HelpOpensTheTopicOnLinks)
{
    Open(u"");
    // Help passes topic 3 for links.
    m_controller->DoHelp();
    EXPECT_EQ(m_help, std::vector<int>{3});
}

// ---------------------------------------------------------------- web

TEST_F(InsertLinkControllerTest, WebAddressesAreMadeValidOrRefused)
{
    Open(u"");
    // keyClicks types one character at a time through the field's edit signals, which is what
    // enables OK here rather than a direct setText.
    QTest::keyClicks(m_controller->webPanel()->addressField(), QStringLiteral("www.x.org"));
    EXPECT_TRUE(m_controller->okButton()->isEnabled());
    QTest::mouseClick(m_controller->okButton(), Qt::LeftButton);
    ASSERT_EQ(m_page.puts.size(), 1u);
    EXPECT_EQ(m_page.puts[0].link, "http://www.x.org");
    EXPECT_EQ(m_page.puts[0].text, "http://www.x.org");
    EXPECT_FALSE(SheetOpen());

    // A bare scheme and words with a space are both refused with an alert that is not attached to
    // the window, and the sheet stays open.
    for (const char* refused : {"http://", "just words"}) {
        SCOPED_TRACE(refused);
        Open(u"");
        m_controller->webPanel()->addressField()->setText(QString::fromLatin1(refused));
        m_controller->DoOK();
        EXPECT_TRUE(SheetOpen());
        ASSERT_FALSE(m_prompts.alerts.empty());
        EXPECT_FALSE(m_prompts.alerts.back().onWindow);
        EXPECT_EQ(m_prompts.alerts.back().title, QStringLiteral("There is a problem with the link."));
        EXPECT_EQ(m_prompts.alerts.back().message,
                  QStringLiteral("Please enter a valid URL.  URLs should have the format http://address."));
        m_controller->DoCancel();
    }
    // Only the write from the first part reached the page.
    EXPECT_EQ(m_page.puts.size(), 1u);
}

TEST_F(InsertLinkControllerTest, BlanksEnableOkAndRemoveTheLink)
{
    // Opened with launch type 1; a field holding only spaces still counts as text, so OK is
    // enabled and the trimmed result is applied as an empty link.
    Open(u"http://www.x.org", 1);
    m_controller->webPanel()->addressField()->setText(QStringLiteral("   "));
    EXPECT_TRUE(m_controller->okButton()->isEnabled());
    m_controller->DoOK();
    EXPECT_FALSE(SheetOpen());
    ASSERT_EQ(m_page.puts.size(), 1u);
    EXPECT_EQ(m_page.puts[0].link, "");
    // OK keeps the launch choice; Remove does not.
    EXPECT_EQ(m_page.puts[0].launch, 1);
    EXPECT_TRUE(m_prompts.alerts.empty());
}

// --------------------------------------------------------------- file

TEST_F(InsertLinkControllerTest, ATypedPathIsLinkedWithSlashesWhenTheFileExists)
{
    ASSERT_TRUE(m_files.Write("plan.pdf", "%PDF"));
    QString typed = QStringFromAtl(Path("plan.pdf"));
    // The path is rewritten with backslashes to show that they are turned back into slashes before
    // the file is looked for.
    typed.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // A backslashed path names the file only once its slashes are back.
    Open(u"file:///nowhere/old.pdf");
    // Spaces around the path are trimmed as well.
    m_controller->filePanel()->fileField()->setText(QStringLiteral("  ") + typed + QStringLiteral(" "));
    m_controller->DoOK();
    ASSERT_EQ(m_page.puts.size(), 1u);
    EXPECT_EQ(m_page.puts[0].link, "file://" + m_files.U8("plan.pdf"));
    EXPECT_EQ(m_page.puts[0].text, "plan.pdf");

    // One "file://" typed in front is the same file.
    Open(u"file:///nowhere/old.pdf");
    m_controller->filePanel()->fileField()->setText(QStringLiteral("file://") + QStringFromAtl(Path("plan.pdf")));
    m_controller->DoOK();
    ASSERT_EQ(m_page.puts.size(), 2u);
    EXPECT_EQ(m_page.puts[1].link, "file://" + m_files.U8("plan.pdf"));
}

TEST_F(InsertLinkControllerTest, AMissingFileIsRefusedNamingWhatWasTyped)
{
    Open(u"file:///nowhere/old.pdf");
    // Typed text is shown as it stands, never read as a format.
    const QString typed = QStringLiteral("/nowhere/%s%d%n.pdf");
    m_controller->filePanel()->fileField()->setText(typed);
    m_controller->DoOK();
    EXPECT_TRUE(SheetOpen());
    EXPECT_TRUE(m_page.puts.empty());
    ASSERT_EQ(m_prompts.alerts.size(), 1u);
    // The message carries the typed text unchanged, format characters included.
    EXPECT_EQ(m_prompts.alerts[0].message,
              QStringLiteral("Cannot find the file ") + typed + QStringLiteral(". Please verify the file name and try again."));
}

TEST_F(InsertLinkControllerTest, AfterBrowsingTheEditedFieldDecides)
{
    ASSERT_TRUE(m_files.Write("browsed.txt", "b"));
    ASSERT_TRUE(m_files.Write("typed.txt", "t"));
    Open(u"file:///nowhere/old.pdf");
    // The chooser stands in for the open panel; whatever it returns is put into the field.
    m_controller->filePanel()->setFileChooser([this](QWidget*) { return QStringFromAtl(Path("browsed.txt")); });
    QTest::mouseClick(m_controller->filePanel()->browseButton(), Qt::LeftButton);
    EXPECT_EQ(m_controller->filePanel()->fileField()->text(), QStringFromAtl(Path("browsed.txt")));
    // The field is edited after browsing, and OK links the edited path, not the browsed one.
    m_controller->filePanel()->fileField()->setText(QStringFromAtl(Path("typed.txt")));
    m_controller->DoOK();
    ASSERT_EQ(m_page.puts.size(), 1u);
    EXPECT_EQ(m_page.puts[0].link, "file://" + m_files.U8("typed.txt"));

    // A cancelled open panel changes nothing.
    Open(u"file:///nowhere/old.pdf");
    m_controller->filePanel()->setFileChooser([](QWidget*) { return QString(); });
    QTest::mouseClick(m_controller->filePanel()->browseButton(), Qt::LeftButton);
    EXPECT_EQ(m_controller->filePanel()->fileField()->text(), QStringLiteral("/nowhere/old.pdf"));
}

TEST_F(InsertLinkControllerTest, TheCopyChoiceLinksTheStoredCopy)
{
    ASSERT_TRUE(m_files.Write("sheet.txt", "copied"));
    Open(u"");
    emit m_controller->typeOfLink()->activated(InsertLinkController::LinkFile);
    // Checking the copy cell makes OK store a copy of the file in the attachments and link to that
    // copy.
    m_controller->filePanel()->copyCell()->setChecked(true);
    m_controller->filePanel()->fileField()->setText(QStringFromAtl(Path("sheet.txt")));
    m_controller->DoOK();
    IAttachmentsModel* model = m_document->GetAttachmentsModel();
    ASSERT_EQ(model->GetNumberOfAttachments(), 1u);
    CAtlArray<tagATTACHMENT_ID> ids;
    model->GetAttachmentIDs(ids);
    IPublicAttachmentInfo* info = nullptr;
    ASSERT_EQ(model->GetAttachmentInfo(ids[0], &info), S_OK);
    EXPECT_TRUE(info->GetRawFilePath().FileExists());
    ASSERT_EQ(m_page.puts.size(), 1u);
    EXPECT_EQ(m_page.puts[0].link, "file://attachments/" + U8(info->GetRawFilePath().GetFileName()));
    // The text is still the chosen file's name.
    EXPECT_EQ(m_page.puts[0].text, "sheet.txt");
    EXPECT_TRUE(m_prompts.alerts.empty());
}

TEST_F(InsertLinkControllerTest, AFailedCopyIsReportedAndKeepsTheOldLink)
{
    // An executable script: with attachProgramAnswer set to No, the question asked before copying
    // a program is answered No and the copy fails.
    ASSERT_TRUE(m_files.Write("tool.sh", "#!/bin/sh\n"));
    std::filesystem::permissions(m_files.U8("tool.sh"), std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
    m_parent.attachProgramAnswer = kAnswerNo;
    const UINT before = UndoCount();
    Open(u"");
    emit m_controller->typeOfLink()->activated(InsertLinkController::LinkFile);
    m_controller->filePanel()->fileField()->setText(QStringFromAtl(Path("tool.sh")));
    m_controller->DoOK();
    EXPECT_FALSE(SheetOpen());
    EXPECT_TRUE(m_page.puts.empty());
    ASSERT_EQ(m_prompts.alerts.size(), 1u);
    // This alert is attached to the window, unlike the invalid-URL alert, and the sheet has
    // already closed.
    EXPECT_TRUE(m_prompts.alerts[0].onWindow);
    EXPECT_EQ(m_prompts.alerts[0].title, QStringLiteral("The file cannot be copied into the Attachments tab."));
    // The group opened for the change is closed: a later change is a step
    // of its own.
    m_document->GetUndoRedoManager()->PushUndoRecord(new CRecordedUndo());
    // If the undo group opened for the change were still open, these two records would merge into
    // one step and the count would rise by only 1.
    m_document->GetUndoRedoManager()->PushUndoRecord(new CRecordedUndo());
    EXPECT_EQ(UndoCount(), before + 2);
}

TEST_F(InsertLinkControllerTest, ACopyRefusedForAnAttachmentOfThatNameShowsNothing)
{
    ASSERT_TRUE(m_files.Write("dup.txt", "first"));
    ASSERT_FALSE(m_document->GetAttachmentsController()->AddThisPath(COrvelFilePath(Path("dup.txt")), true).IsEmpty());
    // The second write changes the content under the same name, so the copy meets an existing
    // attachment of that name.
    ASSERT_TRUE(m_files.Write("dup.txt", "second"));
    // With the duplicate question answered No the copy is dropped quietly: no alert, no write and
    // still one attachment.
    m_parent.duplicateAnswer = kAnswerNo;
    Open(u"");
    emit m_controller->typeOfLink()->activated(InsertLinkController::LinkFile);
    m_controller->filePanel()->fileField()->setText(QStringFromAtl(Path("dup.txt")));
    m_controller->DoOK();
    EXPECT_TRUE(m_page.puts.empty());
    EXPECT_TRUE(m_prompts.alerts.empty());
    EXPECT_EQ(m_document->GetAttachmentsModel()->GetNumberOfAttachments(), 1u);
}

// --------------------------------------------------------- attachments

TEST_F(InsertLinkControllerTest, EachKindOfAttachmentGivesItsLinkAndText)
{
    ASSERT_TRUE(m_files.Write("kept.txt", "k"));
    ASSERT_TRUE(m_files.Write("far.txt", "f"));
    CAttachmentsController* attachments = m_document->GetAttachmentsController();
    ASSERT_FALSE(attachments->AddThisPath(COrvelFilePath(Path("kept.txt")), true).IsEmpty());
    CAtlArray<COrvelFilePath> shortcut;
    shortcut.Add(COrvelFilePath(Path("far.txt")));
    attachments->AddThesePaths(shortcut, true);
    ASSERT_FALSE(attachments->AddURL(u"Our school", u"http://school.example/").IsEmpty());
    // A stored copy listed without a name of its own.
    std::filesystem::path stored(
        FilePathText::ToUtf8(m_document->GetAttachmentsModel()->GetAttachmentsFolder().GetDirectoryPathString()));
    stored /= "plain.txt";
    {
        std::ofstream out(stored);
        out << "p";
    }
    const std::u16string storedPath = stored.u16string();
    const COrvelFilePath folder(CAtlString(storedPath.c_str()));
    auto* concrete = static_cast<CAttachmentsModel*>(m_document->GetAttachmentsModel());
    // The concrete model is reached to add a file found in the attachments folder with an empty
    // display name.
    ASSERT_FALSE(concrete->AddFileFromManifest(folder, CAtlString()).IsEmpty());
    ASSERT_EQ(m_document->GetAttachmentsModel()->GetNumberOfAttachments(), 4u);

    Open(u"");
    emit m_controller->typeOfLink()->activated(InsertLinkController::LinkAttachment);
    CAttachmentsCWnd* panel = m_controller->attachmentsPanel();
    // Opening with no link selects no row, so OK starts disabled.
    EXPECT_TRUE(panel->IsPanelEmpty());
    EXPECT_FALSE(m_controller->okButton()->isEnabled());
    struct tagROW
    {
        std::string link;
        std::string text;
    };
    std::vector<tagROW> seen;
    // The expectations below assume rows appear in the order the four attachments were added.
    for (int row = 0; row < 4; row++) {
        panel->attachmentList()->setCurrentIndex(panel->attachmentList()->model()->index(row, 0));
        EXPECT_TRUE(m_controller->okButton()->isEnabled());
        seen.push_back({U8(panel->GetLink()), U8(panel->GetTextToDisplay())});
    }
    // rfind at position 0 returning 0 is a prefix test, because the copy's stored name is not
    // known in advance.
    EXPECT_EQ(seen[0].link.rfind("file://attachments/", 0), 0u) << seen[0].link;
    EXPECT_EQ(seen[0].text, "kept.txt");
    EXPECT_EQ(seen[1].link, "file://" + m_files.U8("far.txt"));
    EXPECT_EQ(seen[1].text, "far.txt");
    EXPECT_EQ(seen[2].link, "http://school.example/");
    EXPECT_EQ(seen[2].text, "Our school");
    EXPECT_EQ(seen[3].link, "file://attachments/plain.txt");
    EXPECT_EQ(seen[3].text, "plain.txt");

    // A double-click applies the row it selected.
    const QModelIndex school = panel->attachmentList()->model()->index(2, 0);
    panel->attachmentList()->setCurrentIndex(school);
    // A double-click both selects and applies: the URL row is written and the sheet closes.
    emit panel->attachmentList()->doubleClicked(school);
    ASSERT_EQ(m_page.puts.size(), 1u);
    EXPECT_EQ(m_page.puts[0].link, "http://school.example/");
}

// --------------------------------------------------------------- pages

TEST_F(InsertLinkControllerTest, RelativeRowsPreviewTheirPages)
{
    // current is the current page's index, row the row selected and previewed the index of the
    // page shown. Next from page 0 is 1, previous from page 0 stays 0, next from the last page (2)
    // stays 2, and RowFirstPage + 2 is page 2 whatever the current page.
    struct tagCASE
    {
        UINT current;
        int row;
        UINT previewed;
    } const cases[] = {
        {0, CPageLinkCWnd::RowFirst, 0},    {0, CPageLinkCWnd::RowLast, 2},     {0, CPageLinkCWnd::RowNext, 1},
        {0, CPageLinkCWnd::RowPrevious, 0}, {2, CPageLinkCWnd::RowNext, 2},     {2, CPageLinkCWnd::RowPrevious, 1},
        {1, CPageLinkCWnd::RowFirstPage + 2, 2},
    };
    for (const tagCASE& c : cases) {
        SCOPED_TRACE(c.row);
        SetCurrentPage(c.current);
        Open(u"");
        emit m_controller->typeOfLink()->activated(InsertLinkController::LinkPage);
        m_controller->pagePanel()->selectRow(c.row);
        EXPECT_EQ(U8(m_controller->pagePanel()->previewedPage()), U8(PageID(c.previewed)));
        // A preview image is drawn for every row that names a page.
        EXPECT_FALSE(m_controller->pagePanel()->preview()->pixmap().isNull());
        EXPECT_TRUE(m_controller->okButton()->isEnabled());
        m_controller->DoCancel();
    }
}

TEST_F(InsertLinkControllerTest, PageRowsGiveTheirLinksAndTexts)
{
    Open(u"");
    emit m_controller->typeOfLink()->activated(InsertLinkController::LinkPage);
    CPageLinkCWnd* panel = m_controller->pagePanel();
    // The outline lists the pages numbered with their names.
    const QModelIndex titles = panel->outline()->model()->index(CPageLinkCWnd::RowPageTitles, 0);
    EXPECT_EQ(panel->outline()->model()->rowCount(titles), 3);
    EXPECT_EQ(panel->outline()->model()->index(1, 0, titles).data().toString(), QStringLiteral("2: P2"));

    const std::pair<int, std::string> rows[] = {{CPageLinkCWnd::RowFirst, "firstPage();"},
                                                {CPageLinkCWnd::RowLast, "lastPage();"},
                                                {CPageLinkCWnd::RowNext, "nextPage();"},
                                                {CPageLinkCWnd::RowPrevious, "previousPage();"}};
    for (const auto& [row, link] : rows) {
        panel->selectRow(row);
        EXPECT_EQ(U8(panel->GetLink()), link);
    }
    // A relative row's text is a fixed label, while a page row's text is that page's name.
    panel->selectRow(CPageLinkCWnd::RowNext);
    EXPECT_EQ(U8(panel->GetTextToDisplay()), "Next Page");
    panel->selectRow(CPageLinkCWnd::RowFirstPage + 1);
    EXPECT_EQ(U8(panel->GetLink()), "page://" + U8(PageID(1)));
    EXPECT_EQ(U8(panel->GetTextToDisplay()), "P2");

    // "Page Titles" is no page.
    panel->selectRow(CPageLinkCWnd::RowPageTitles);
    EXPECT_FALSE(m_controller->okButton()->isEnabled());
    EXPECT_TRUE(panel->previewedPage().IsEmpty());
    EXPECT_TRUE(panel->preview()->pixmap().isNull());
    EXPECT_TRUE(U8(panel->GetLink()).empty());
}

TEST_F(InsertLinkControllerTest, ThePageRowsAreThePageListsRows)
{
    // A page without a name still shows its number.
    CPageListModel* pages = m_document->GetPageListModel();
    // An empty name still lists the page, as "2: " with the trailing space.
    pages->GetPageModel(PageID(1))->SetPageName(CAtlString());
    pages->GetPageModel(PageID(2))->SetPageName(CAtlString(u"Fractions: halves"));
    Open(u"");
    emit m_controller->typeOfLink()->activated(InsertLinkController::LinkPage);
    const QAbstractItemModel* outline = m_controller->pagePanel()->outline()->model();
    const QModelIndex titles = outline->index(CPageLinkCWnd::RowPageTitles, 0);
    // The outline must show exactly the page list's own rows, so both are read row by row and
    // compared.
    const PageListDataSource source(pages);
    ASSERT_EQ(outline->rowCount(titles), source.numberOfRowsInTableView());
    QStringList shown;
    QStringList listed;
    for (int row = 0; row < source.numberOfRowsInTableView(); row++) {
        shown.append(outline->index(row, 0, titles).data().toString());
        listed.append(source.objectValue(QLatin1String(PageListDataSource::kPageNameColumn), row));
    }
    EXPECT_EQ(shown, listed);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("1: P1"), QStringLiteral("2: "), QStringLiteral("3: Fractions: halves")}));
}

TEST_F(InsertLinkControllerTest, ADoubleClickAppliesAPage)
{
    Open(u"");
    emit m_controller->typeOfLink()->activated(InsertLinkController::LinkPage);
    QTreeView* outline = m_controller->pagePanel()->outline();
    const QModelIndex titles = outline->model()->index(CPageLinkCWnd::RowPageTitles, 0);
    // A double-click on "Page Titles" applies nothing.
    outline->setCurrentIndex(titles);
    emit outline->doubleClicked(titles);
    EXPECT_TRUE(m_page.puts.empty());
    EXPECT_TRUE(SheetOpen());
    const QModelIndex third = outline->model()->index(2, 0, titles);
    outline->setCurrentIndex(third);
    emit outline->doubleClicked(third);
    ASSERT_EQ(m_page.puts.size(), 1u);
    EXPECT_EQ(m_page.puts[0].link, "page://" + U8(PageID(2)));
    EXPECT_EQ(m_page.puts[0].text, "P3");
    EXPECT_FALSE(SheetOpen());
}

TEST_F(InsertLinkControllerTest, ALinkToAMissingPageSelectsNothing)
{
    // A page link to an identifier the document lacks opens the page panel with no row selected;
    // OK stays disabled, yet Remove is enabled because there is a current link.
    Open(u"page://gone.svg");
    EXPECT_EQ(m_controller->shownPanel(), m_controller->pagePanel());
    EXPECT_EQ(m_controller->pagePanel()->selectedRow(), -1);
    EXPECT_FALSE(m_controller->okButton()->isEnabled());
    EXPECT_TRUE(m_controller->removeButton()->isEnabled());
}

// ---------------------------------------------------------------- undo

TEST_F(InsertLinkControllerTest, OkAndRemoveAreOneUndoStepEachAndCancelNone)
{
    const UINT start = UndoCount();
    Open(u"");
    m_controller->webPanel()->addressField()->setText(QStringLiteral("www.x.org"));
    m_controller->DoOK();
    EXPECT_EQ(UndoCount(), start + 1);

    Open(u"http://www.x.org", 1);
    // Remove writes an empty link with launch 0, although the sheet opened with launch 1; OK on
    // blanks keeps the launch choice.
    QTest::mouseClick(m_controller->removeButton(), Qt::LeftButton);
    EXPECT_EQ(UndoCount(), start + 2);
    ASSERT_EQ(m_page.puts.size(), 2u);
    EXPECT_EQ(m_page.puts[1].link, "");
    EXPECT_EQ(m_page.puts[1].text, "");
    EXPECT_EQ(m_page.puts[1].launch, 0);

    Open(u"http://www.x.org");
    // Cancel adds no step and writes nothing.
    QTest::mouseClick(m_controller->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(m_page.puts.size(), 2u);
    // No group was left open: two records are two steps.
    m_document->GetUndoRedoManager()->PushUndoRecord(new CRecordedUndo());
    m_document->GetUndoRedoManager()->PushUndoRecord(new CRecordedUndo());
    EXPECT_EQ(UndoCount(), start + 4);
}

TEST_F(InsertLinkControllerTest, EscapeEndsTheSheetAsCancel)
{
    Open(u"http://www.x.org");
    // reject() is what a QDialog runs on Escape, and the controller treats it as Cancel: the sheet
    // closes and nothing is written.
    m_controller->dialog()->reject();
    EXPECT_FALSE(SheetOpen());
    EXPECT_TRUE(m_page.puts.empty());
}

} // namespace
