// The attachments tab over a real document: what the list shows, its keys
// and mouse, adding, deleting, opening, the clipboard and drops.
#include "docwindow/FilePageView.h"
#include "docwindow/AppHelp.h"

#include "DocumentWindowFixture.h"

#include "annotations/AnnProp.h"
#include "annotations/AnnotationFactory.h"
#include "libVantricaDocument/AttachmentsController.h"
#include "libVantricaDocument/AttachmentsModel.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/PrivateAttachmentInfo.h"
#include "libVantricaDocument/UndoRedoManager.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "pageengine/AttachmentEntries.h"
#include "shell/QtText.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <fstream>

namespace {

// One attachment as the list reads it.
class CFakeInfo : public IPublicAttachmentInfo
{
public:
    // Each getter returns what the constructor was given; the icon and stream are null, saving is
    // not implemented, and the href also serves as the raw file path.
    CFakeInfo(ATTACHMENT_TYPE type, DWORD size, CAtlString href = CAtlString(), CAtlString name = u"name")
        : m_type(type), m_size(size), m_href(std::move(href)), m_name(std::move(name))
    {}
    ATTACHMENT_TYPE GetAttachmentType() const override { return m_type; }
    CAtlString GetDisplayName() const override { return m_name; }
    CAtlString GetHREF() const override { return m_href; }
    DWORD GetSize() const override { return m_size; }
    HICON GetIcon() const override { return nullptr; }
    COrvelFilePath GetRawFilePath() const override { return COrvelFilePath(m_href); }
    HRESULT SaveToXML(IORVELXMLWriter*, XSAVE) override { return E_NOTIMPL; }
    IStream* GetStream() override { return nullptr; }

private:
    ATTACHMENT_TYPE m_type;
    DWORD m_size;
    CAtlString m_href;
    CAtlString m_name;
};

TEST(FormatSizeTest, KilobytesAroundTheEdgesAndTheLinks)
{
    // Sizes are expected as size/1024 + 1 kilobytes, except that zero shows 0 K: 1023 gives 1 K,
    // 1024 gives 2 K, and 0xFFFFFFFF gives 4194303 + 1 = 4194304 K without wrapping. Shortcuts and
    // URLs show a word instead of a size.
    const struct
    {
        ATTACHMENT_TYPE type;
        DWORD size;
        const char* shown;
    } cases[] = {
        {ATTACHMENT_FILE_COPY, 0, "0 K"},
        {ATTACHMENT_FILE_COPY, 1, "1 K"},
        {ATTACHMENT_FILE_COPY, 1023, "1 K"},
        {ATTACHMENT_FILE_COPY, 1024, "2 K"},
        {ATTACHMENT_FILE_COPY, 2047, "2 K"},
        {ATTACHMENT_FILE_COPY, 2048, "3 K"},
        {ATTACHMENT_FILE_COPY, 0xFFFFFFFF, "4194304 K"},
        {ATTACHMENT_SHORTCUT, 5000, "alias"},
        {ATTACHMENT_URL, 0, "URL"},
    };
    for (const auto& c : cases) {
        CFakeInfo info(c.type, c.size);
        EXPECT_EQ(FormatSize(&info), QString::fromLatin1(c.shown)) << c.size;
    }
    CFakeInfo info(ATTACHMENT_FILE_COPY, 1);
    // The icon column's picture for a file copy is 32 by 32.
    EXPECT_EQ(FormatImage(&info).size(), QSize(32, 32));
}

class FilePageViewTest : public DocumentWindowFixture
{
protected:
    void SetUp() override
    {
        DocumentWindowFixture::SetUp();
        window = OpenWindow(&macDocument);
        ASSERT_NE(window, nullptr);
        view = window->sidePanelTabs().filePageView();
        ASSERT_NE(view, nullptr);
        // The view's prompts and opener are replaced by the fixture's recorders, so alerts and
        // opened links can be checked.
        view->setPrompts(&prompts);
        view->setLinkOpener(&opener);
        document = window->GetDocument();
        controller = document->GetAttachmentsController();
        model = document->GetAttachmentsModel();
        // Shows the attachments tab so the view is the docked panel's current page.
        window->dockedWnd()->setCurrentIndex(CDockedWnd::kAttachmentsTab);
        // Each test starts with an empty clipboard, since the clipboard outlives single tests.
        QGuiApplication::clipboard()->clear();
    }

    std::string MakeFile(const std::string& name, const std::string& bytes = "content")
    {
        const std::string path = temp.File(name);
        // The temporary stream is flushed and closed at the end of the statement, so the file is
        // complete when its path is returned.
        std::ofstream(path) << bytes;
        return path;
    }
    void AddAlias(const std::string& path)
    {
        CAtlArray<COrvelFilePath> paths;
        paths.Add(COrvelFilePath(AtlStringFromQ(QString::fromStdString(path))));
        controller->AddThesePaths(paths, true);
    }
    int Rows() const { return view->dataSource()->rowCount(); }
    // Column 0 holds the icon, column 1 the name and column 2 the size.
    QString NameAt(int row) const { return view->dataSource()->data(view->dataSource()->index(row, 1)).toString(); }
    void AddLinks(int count)
    {
        for (int i = 0; i < count; ++i) {
            // Names are zero-padded to two digits; for example, i = 7 gives link07.
            const QString name = QStringLiteral("link%1").arg(i, 2, 10, QLatin1Char('0'));
            ASSERT_FALSE(controller->AddURL(AtlStringFromQ(name), u"https://example.org/").IsEmpty());
        }
        // Tells the view that the count changed, once all the links are in.
        view->OnNumberOfAttachmentsChanged();
    }
    void Select(std::initializer_list<int> rows)
    {
        // Clears first so the selection is exactly the rows given, and each row is selected whole.
        view->clearSelection();
        for (const int row : rows)
            view->selectionModel()->select(view->dataSource()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QList<int> Selected() const { return view->selectedRowList(); }
    void Key(Qt::Key key, bool repeat = false)
    {
        // Sent straight to the view regardless of focus; repeat marks the event as auto-repeated,
        // as when a key is held down.
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(view, &event);
    }

    CMacOSXVantricaDocument* macDocument = nullptr;
    CDocumentWindow* window = nullptr;
    CFilePageView* view = nullptr;
    IVantricaDocument* document = nullptr;
    CAttachmentsController* controller = nullptr;
    IAttachmentsModel* model = nullptr;
};

TEST_F(FilePageViewTest, ListAsksTheModelOnEveryQuery)
{
    EXPECT_EQ(Rows(), 0);
    const std::string file = MakeFile("notes.txt", std::string(1024, 'x'));
    ASSERT_FALSE(controller->AddThisPath(COrvelFilePath(AtlStringFromQ(QString::fromStdString(file))), true).IsEmpty());
    // No reload: the row count and the cells come from the model itself.
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(NameAt(0), QStringLiteral("notes.txt"));
    // 1024 bytes show as 2 K, as in the FormatSize table.
    EXPECT_EQ(view->dataSource()->data(view->dataSource()->index(0, 2)).toString(), QStringLiteral("2 K"));
    EXPECT_EQ(view->dataSource()->data(view->dataSource()->index(0, 0), Qt::DecorationRole).value<QPixmap>().size(),
              QSize(32, 32));
    // The header names the columns instead of numbering them.
    const QAbstractItemModel* columns = view->dataSource();
    EXPECT_EQ(columns->headerData(0, Qt::Horizontal).toString(), QString());
    EXPECT_EQ(columns->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Name"));
    EXPECT_EQ(columns->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Size"));
}

TEST_F(FilePageViewTest, PageKeysFromTheEdgesHomeAndEnd)
{
    AddLinks(40);
    // A small view holds fewer than 40 rows, so the page keys have room to move; processEvents
    // lets the layout settle first.
    view->resize(200, 200);
    QCoreApplication::processEvents();
    Key(Qt::Key_Home);
    EXPECT_EQ(Selected(), QList<int>{0});
    Key(Qt::Key_End);
    EXPECT_EQ(Selected(), QList<int>{39});
    Key(Qt::Key_Home);
    // Page Down from the top row goes to the bottom row in view, then a page on.
    Key(Qt::Key_PageDown);
    ASSERT_EQ(Selected().size(), 1);
    const int bottom = Selected().first();
    EXPECT_GT(bottom, 0);
    Key(Qt::Key_PageDown);
    ASSERT_EQ(Selected().size(), 1);
    // The second press must land at least two rows past the bottom row reached first.
    EXPECT_GT(Selected().first(), bottom + 1);
    Key(Qt::Key_End);
    // Page Up from the last row goes to the top row in view, then a page up.
    Key(Qt::Key_PageUp);
    ASSERT_EQ(Selected().size(), 1);
    const int top = Selected().first();
    EXPECT_LT(top, 39);
    Key(Qt::Key_PageUp);
    EXPECT_LT(Selected().first(), top - 1);
    // Ten more presses run past the top and stay at row 0; the Page Down loop below does the same
    // at row 39.
    for (int i = 0; i < 10; ++i)
        Key(Qt::Key_PageUp);
    EXPECT_EQ(Selected(), QList<int>{0});
    for (int i = 0; i < 10; ++i)
        Key(Qt::Key_PageDown);
    EXPECT_EQ(Selected(), QList<int>{39});
}

TEST_F(FilePageViewTest, HeldDeleteOrReturnActsOnceAndNothingWithoutSelection)
{
    AddLinks(3);
    // With no selection, Delete and Return do nothing.
    Key(Qt::Key_Delete);
    Key(Qt::Key_Return);
    EXPECT_EQ(Rows(), 3);
    EXPECT_TRUE(opener.opened.empty());

    Select({0});
    Key(Qt::Key_Return);
    // The auto-repeated Return is ignored, so holding the key opens the link only once.
    Key(Qt::Key_Return, true);
    EXPECT_EQ(opener.opened.size(), 1u);

    Select({0});
    Key(Qt::Key_Delete);
    Select({0});
    // Repeated Delete and Backspace are ignored even with a row selected, so only the first Delete
    // removes a row: 3 rows become 2.
    Key(Qt::Key_Delete, true);
    Key(Qt::Key_Backspace, true);
    EXPECT_EQ(Rows(), 2);
}

TEST_F(FilePageViewTest, RightClickSelectsOrKeepsOrClears)
{
    AddLinks(3);
    view->resize(300, 400);
    QCoreApplication::processEvents();
    const auto rightClick = [&](int row, Qt::KeyboardModifiers modifiers) {
        // A negative row clicks near the bottom of the viewport, below the three rows, on no item.
        const QPoint point = row >= 0 ? view->visualRect(view->dataSource()->index(row, 1)).center()
                                      : QPoint(10, view->viewport()->height() - 5);
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, view->viewport()->mapToGlobal(point), modifiers);
        QApplication::sendEvent(view->viewport(), &event);
        // The menu is hidden after each click so the next click starts with it closed.
        view->contextMenu()->hide();
    };
    Select({0});
    // A Shift right-click on another row leaves the selection alone.
    rightClick(2, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), QList<int>{0});
    rightClick(2, Qt::NoModifier);
    EXPECT_EQ(Selected(), QList<int>{2});
    // A click on empty space clears the selection.
    rightClick(-1, Qt::NoModifier);
    EXPECT_TRUE(Selected().isEmpty());
}

TEST_F(FilePageViewTest, ValidationOfEachItem)
{
    // Select All needs at least one row.
    EXPECT_FALSE(view->validateCommand(QStringLiteral("selectAll")));
    AddLinks(2);
    EXPECT_TRUE(view->validateCommand(QStringLiteral("selectAll")));
    // Cut, Copy, Delete and Deselect All need a selection.
    for (const char* action : {"cut", "copy", "delete", "deselectAll"})
        EXPECT_FALSE(view->validateCommand(QLatin1String(action))) << action;
    Select({1});
    for (const char* action : {"cut", "copy", "delete", "deselectAll"})
        EXPECT_TRUE(view->validateCommand(QLatin1String(action))) << action;
    // Print is never enabled in this list.
    EXPECT_FALSE(view->validateCommand(QStringLiteral("print")));

    // The clipboard takes ownership of each QMimeData set on it.
    auto* text = new QMimeData;
    text->setText(QStringLiteral("plain words"));
    QGuiApplication::clipboard()->setMimeData(text);
    // Plain text cannot be pasted; local file URLs and web addresses can.
    EXPECT_FALSE(view->validateCommand(QStringLiteral("paste")));
    auto* files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile(QString::fromStdString(MakeFile("a.txt")))});
    QGuiApplication::clipboard()->setMimeData(files);
    EXPECT_TRUE(view->validateCommand(QStringLiteral("paste")));
    auto* address = new QMimeData;
    address->setUrls({QUrl(QStringLiteral("https://example.org/page"))});
    QGuiApplication::clipboard()->setMimeData(address);
    EXPECT_TRUE(view->validateCommand(QStringLiteral("paste")));
}

TEST_F(FilePageViewTest, AddingFilesTakesTheChoiceMadeInThePanelAndSkipsVanishedFiles)
{
    const QString kept = QString::fromStdString(MakeFile("kept.txt"));
    const QString gone = QString::fromStdString(MakeFile("gone.txt"));
    // The runner takes the place of the dialog's own event loop: it works the panel and returns
    // the result the dialog would.
    view->inserter().setDialogRunner([&](QDialog& dialog) {
        auto* panel = qobject_cast<QFileDialog*>(&dialog);
        EXPECT_NE(panel, nullptr);
        auto* copy = dialog.findChild<QRadioButton*>(QStringLiteral("insertCopy"));
        auto* alias = dialog.findChild<QRadioButton*>(QStringLiteral("insertAlias"));
        // Copy is the checked choice when the panel opens.
        EXPECT_TRUE(copy != nullptr && copy->isChecked());
        // The user switches to aliases inside the panel.
        alias->setChecked(true);
        panel->selectFile(QStringLiteral("\"kept.txt\" \"gone.txt\""));
        panel->setDirectory(QString::fromStdString(temp.Path()));
        panel->selectFile(QStringLiteral("\"kept.txt\" \"gone.txt\""));
        // gone.txt disappears after it has been chosen, so only kept.txt is added.
        QFile::remove(gone);
        return int(QDialog::Accepted);
    });
    view->insertFile();
    ASSERT_EQ(Rows(), 1);
    IPublicAttachmentInfo* info = view->dataSource()->infoAt(0);
    ASSERT_NE(info, nullptr);
    // The alias choice made in the panel decides the kind of attachment added.
    EXPECT_EQ(info->GetAttachmentType(), ATTACHMENT_SHORTCUT);
    EXPECT_EQ(QStringFromAtl(info->GetHREF()), kept);
}

TEST_F(FilePageViewTest, AddingAWebLinkWithAndWithoutAName)
{
    // Each call installs a runner that fills the sheet and presses OK, then runs Insert Hyperlink.
    const auto add = [&](const QString& address, const QString& name) {
        view->inserter().setDialogRunner([&](QDialog& dialog) {
            auto* sheet = qobject_cast<CInsertHyperlinkSheet*>(&dialog);
            sheet->hyperlinkField()->setText(address);
            sheet->displayNameField()->setText(name);
            sheet->onOK();
            return sheet->result();
        });
        view->insertHyperlink();
    };
    add(QStringLiteral("www.example.org"), QString());
    add(QStringLiteral("https://example.org/b"), QStringLiteral("Lesson page"));
    ASSERT_EQ(Rows(), 2);
    EXPECT_EQ(NameAt(0), QStringLiteral("http://www.example.org"));
    EXPECT_EQ(NameAt(1), QStringLiteral("Lesson page"));
    EXPECT_EQ(QStringFromAtl(view->dataSource()->infoAt(0)->GetHREF()), QStringLiteral("http://www.example.org"));
}

TEST_F(FilePageViewTest, TheSheetsHelpButtonOpensThePageOnAttachingAWebLink)
{
    QUrl redirect;
    QString redirectText;
    view->inserter().setDialogRunner([&](QDialog& dialog) {
        auto* sheet = qobject_cast<CInsertHyperlinkSheet*>(&dialog);
        // Help answers the standard help shortcut and is not the default button, so Return in the
        // sheet does not press it.
        EXPECT_EQ(sheet->helpButton()->shortcut(), QKeySequence(QKeySequence::HelpContents));
        EXPECT_FALSE(sheet->helpButton()->autoDefault());
        sheet->helpButton()->click();
        // The page is read while it is there: the launcher rewrites it.
        if (!opener.opened.empty()) {
            redirect = opener.opened.back();
            QFile page(redirect.toLocalFile());
            if (page.open(QIODevice::ReadOnly)) {
                const QByteArray bytes = page.readAll();
                // Skips the two leading bytes and reads the rest as UTF-16 code units.
                redirectText = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                                  (bytes.size() - 2) / 2);
            }
        }
        // Help leaves the sheet as it was: the address still goes in.
        sheet->hyperlinkField()->setText(QStringLiteral("https://example.org/help"));
        sheet->onOK();
        return sheet->result();
    });
    view->insertHyperlink();
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_TRUE(redirect.isLocalFile());
    // The page written for the launcher must point at the anchor of the attaching-a-web-link
    // topic.
    EXPECT_TRUE(redirectText.contains(QLatin1Char('#') + AppHelp_PageForID(kHelpAttachingWebLink)))
        << redirectText.toStdString();
    EXPECT_EQ(AppHelp_PageForID(kHelpAttachingWebLink), QStringLiteral("Vantrica/VQAttaching_a_Web_Link_Mac.htm"));
    // Only the help page was opened; the link itself is added, not opened.
    EXPECT_EQ(Rows(), 1);
}

TEST_F(FilePageViewTest, InvalidAddressKeepsTheSheetOpenAndReturnInTheNameActsAsOK)
{
    // The sheet is built directly, outside the dialog runner, so its visibility after OK can be
    // checked.
    CInsertHyperlinkSheet sheet(&prompts, window);
    sheet.show();
    sheet.hyperlinkField()->setText(QStringLiteral("not a link"));
    sheet.onOK();
    EXPECT_TRUE(sheet.isVisible());
    ASSERT_EQ(prompts.alerts.size(), 1u);
    EXPECT_EQ(prompts.alerts[0].message,
              QStringLiteral("Please enter a valid URL.  URLs should have the format http://address."));
    sheet.hyperlinkField()->clear();
    // An empty address is rejected the same way, with a second alert.
    sheet.onOK();
    EXPECT_EQ(prompts.alerts.size(), 2u);
    EXPECT_TRUE(sheet.isVisible());

    sheet.hyperlinkField()->setText(QStringLiteral("https://example.org/"));
    sheet.displayNameField()->setFocus();
    // Return in the name field acts as OK.
    QTest::keyClick(sheet.displayNameField(), Qt::Key_Return);
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_FALSE(sheet.isVisible());
}

TEST_F(FilePageViewTest, AliasesAndLinksAreDeletedWithoutAskingAsOneUndoStep)
{
    AddAlias(MakeFile("target.txt"));
    AddLinks(2);
    ASSERT_EQ(Rows(), 3);
    // Rows 0 and 2 are the alias and link01; neither kind asks first, and link00 is left.
    Select({0, 2});
    view->onDelete();
    EXPECT_TRUE(prompts.alerts.empty());
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(NameAt(0), QStringLiteral("link00"));
    // A single Undo brings back both rows.
    document->GetUndoRedoManager()->Undo();
    EXPECT_EQ(Rows(), 3);
}

TEST_F(FilePageViewTest, CopiesThatPagesLinkToAskBeforeDeleting)
{
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        const std::string file = MakeFile(name);
        ASSERT_FALSE(
            controller->AddThisPath(COrvelFilePath(AtlStringFromQ(QString::fromStdString(file))), true).IsEmpty());
    }
    view->OnNumberOfAttachmentsChanged();
    ASSERT_EQ(Rows(), 3);
    // A shape on the first page links to "b.txt".
    CPageListModel* pages = document->GetPageListModel();
    CNotePageController* page = document->GetPageListController()->GetPageController(pages->GetIDFromIndex(0));
    ASSERT_NE(page, nullptr);
    CComPtr<IAnnotation4Base> shape = CreateAnnotationObject(ANNOTATION_SHAPE, document->GetTempFileManager());
    ASSERT_NE(shape, nullptr);
    // The shape on the first page links to b.txt among the attachments, so deleting that copy must
    // ask first.
    ASSERT_EQ(shape->PutProperty(CStringProp(PROP_LINK, u"file://attachments/b.txt")), S_OK);
    ASSERT_EQ(page->AddToForeground(page->AddToMasterList(shape), 0xFFFFFFFFu), S_OK);

    // No keeps everything; a cut answered No leaves its copy on the clipboard.
    Select({1});
    // Answers are button indexes, so 1 is No.
    prompts.answers = {1};
    view->onCut();
    ASSERT_EQ(prompts.alerts.size(), 1u);
    EXPECT_EQ(prompts.alerts[0].buttons, (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
    EXPECT_TRUE(prompts.alerts[0].message.startsWith(QStringLiteral("There is a link to the selected attachments.")));
    EXPECT_EQ(Rows(), 3);
    // The copy half of the cut still took place.
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(QString::fromLatin1(kOrvelAttachmentsTabMimeType)));

    // Yes deletes the rows selected when the answer is given, as one step.
    Select({0, 1});
    prompts.answers = {0};
    view->onDelete();
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(NameAt(0), QStringLiteral("c.txt"));
    // One Undo restores both deleted copies.
    document->GetUndoRedoManager()->Undo();
    EXPECT_EQ(Rows(), 3);
}

TEST_F(FilePageViewTest, OpeningEachKind)
{
    const std::string copyFile = MakeFile("copy.txt");
    const std::string program = MakeFile("run.sh", "#!/bin/sh\n");
    ::chmod(program.c_str(), 0755);
    const std::string launcher = MakeFile("app.desktop", "[Desktop Entry]\n");
    // Each case says whether the opener should be called and, when not, the alert's title and
    // message: Windows drive and network paths, a missing alias target, a file URL, a type outside
    // the known ones, an executable, a launcher and a missing copy.
    const struct
    {
        ATTACHMENT_TYPE type;
        std::string href;
        bool opened;
        const char* title;
        const char* message;
    } cases[] = {
        {ATTACHMENT_FILE_COPY, copyFile, true, nullptr, nullptr},
        {ATTACHMENT_SHORTCUT, copyFile, true, nullptr, nullptr},
        {ATTACHMENT_SHORTCUT, "C:\\Lessons\\a.doc", false,
         "Cannot open the link, because the original item cannot be found.",
         "This file link works only with Microsoft Windows."},
        {ATTACHMENT_SHORTCUT, "\\\\server\\share\\a.doc", false,
         "Cannot open the link, because the original item cannot be found.",
         "This file link works only with Microsoft Windows."},
        {ATTACHMENT_SHORTCUT, temp.File("missing.doc"), false,
         "Cannot open the link, because the original item cannot be found.",
         "The alias could not be opened because the original item cannot be found"},
        {ATTACHMENT_URL, "https://example.org/x", true, nullptr, nullptr},
        {ATTACHMENT_URL, "file:///etc/passwd", false, "Cannot open the URL.",
         "Please make sure that a Web browser is installed on this computer."},
        {static_cast<ATTACHMENT_TYPE>(7), copyFile, false, "The file type is not recognized.",
         "This attachment may have been created with a more recent version of ORVEL Vantrica software."},
        {ATTACHMENT_FILE_COPY, program, false, "Cannot open the file.",
         "There are no applications on this computer that can open this type of file."},
        {ATTACHMENT_FILE_COPY, launcher, false, "Cannot open the file.",
         "There are no applications on this computer that can open this type of file."},
        {ATTACHMENT_FILE_COPY, temp.File("missing.txt"), false, "Cannot open the file.",
         "There are no applications on this computer that can open this type of file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.href);
        opener.opened.clear();
        prompts.alerts.clear();
        CFakeInfo info(c.type, 1, AtlStringFromQ(QString::fromStdString(c.href)));
        // The result tells whether the attachment was handed to the opener.
        EXPECT_EQ(RunSelectedAttachment(&info, window, &opener, &prompts), c.opened);
        EXPECT_EQ(opener.opened.size(), c.opened ? 1u : 0u);
        if (c.title != nullptr) {
            ASSERT_EQ(prompts.alerts.size(), 1u);
            EXPECT_EQ(prompts.alerts[0].title, QLatin1String(c.title));
            EXPECT_EQ(prompts.alerts[0].message, QLatin1String(c.message));
            EXPECT_EQ(prompts.alerts[0].window, window);
        } else {
            EXPECT_TRUE(prompts.alerts.empty());
        }
    }
    prompts.alerts.clear();
    // A null attachment is refused with its own message.
    EXPECT_FALSE(RunSelectedAttachment(nullptr, window, &opener, &prompts));
    ASSERT_EQ(prompts.alerts.size(), 1u);
    EXPECT_EQ(prompts.alerts[0].message, QStringLiteral("Cannot find the linked file."));
}

TEST_F(FilePageViewTest, ShiftDoubleClickOpensEverySelectedRow)
{
    AddLinks(3);
    view->resize(300, 400);
    QCoreApplication::processEvents();
    Select({0, 2});
    const QPoint onRow1 = view->visualRect(view->dataSource()->index(1, 1)).center();
    // The Shift double-click on row 1 opens the two selected rows rather than the clicked one.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, onRow1);
    EXPECT_EQ(opener.opened.size(), 2u);
}

TEST_F(FilePageViewTest, CopyWritesTheThreeFormsAndClosingWithdrawsIt)
{
    ASSERT_FALSE(controller->AddURL(u"one", u"https://example.org/one").IsEmpty());
    ASSERT_FALSE(controller->AddURL(u"two", u"https://example.org/two").IsEmpty());
    const std::string target = MakeFile("target.txt");
    AddAlias(target);
    view->OnNumberOfAttachmentsChanged();
    ASSERT_EQ(Rows(), 3);

    Select({0});
    view->onCopy();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->hasFormat(QString::fromLatin1(kOrvelAttachmentsTabMimeType)));
    // A single web link yields the attachments-tab format plus two URLs: the address itself and a
    // local file.
    ASSERT_EQ(data->urls().size(), 2);
    EXPECT_EQ(data->urls()[0], QUrl(QStringLiteral("https://example.org/one")));
    EXPECT_TRUE(data->urls()[1].isLocalFile());

    Select({0, 1});
    view->onCopy();
    data = QGuiApplication::clipboard()->mimeData();
    // With two links selected, every URL is a local file.
    for (const QUrl& url : data->urls())
        EXPECT_TRUE(url.isLocalFile()) << url.toString().toStdString();

    // An alias whose target is gone: its entry only.
    QFile::remove(QString::fromStdString(target));
    Select({2});
    view->onCopy();
    data = QGuiApplication::clipboard()->mimeData();
    EXPECT_TRUE(data->urls().isEmpty());
    std::vector<tagATTACHMENTENTRY> entries;
    const QByteArray bytes = data->data(QString::fromLatin1(kOrvelAttachmentsTabMimeType));
    // The private format still parses back to exactly one entry.
    ASSERT_TRUE(ReadAttachmentEntries(std::string_view(bytes.constData(), size_t(bytes.size())), entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].attachmentType, 1);

    // Closing withdraws what the view put on the clipboard.
    view->parentWillClose();
    const QMimeData* left = QGuiApplication::clipboard()->mimeData();
    EXPECT_TRUE(left == nullptr || left->formats().isEmpty());
}

// The window's Edit menu holds Ctrl+C, Ctrl+X, Ctrl+V and Ctrl+A as well:
// with the list focused in the active window those keys act on the list
// (a key held by two shortcuts would do nothing at all).
TEST_F(FilePageViewTest, EditingKeysActOnTheFocusedListBesideTheWindowsMenu)
{
    AddLinks(2);
    window->show();
    window->activateWindow();
    // Shortcuts reach the list only in the active window and with focus, so both are awaited.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    view->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->hasFocus(); }));

    view->clearSelection();
    // Ctrl+A selects every row.
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Selected(), (QList<int>{0, 1}));

    Select({1});
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(QString::fromLatin1(kOrvelAttachmentsTabMimeType)));
    ASSERT_FALSE(data->urls().isEmpty());
    EXPECT_EQ(data->urls().front(), QUrl(QStringLiteral("https://example.org/")));

    Select({0});
    // Ctrl+X removes the selected row.
    QTest::keyClick(view, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Rows(), 1);

    auto* address = new QMimeData;
    address->setUrls({QUrl(QStringLiteral("https://example.org/pasted"))});
    QGuiApplication::clipboard()->setMimeData(address);
    // Pasting a web address with Ctrl+V adds it as a link.
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Rows(), 2);
}

TEST_F(FilePageViewTest, ClosingLeavesAClipboardSomebodyElseWrote)
{
    AddLinks(1);
    Select({0});
    view->onCopy();
    // Another writer replaces the clipboard after the copy.
    QGuiApplication::clipboard()->setText(QStringLiteral("later"));
    view->parentWillClose();
    // parentWillClose withdraws only the view's own data, so the newer text remains.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("later"));
}

TEST_F(FilePageViewTest, PasteOfFilesIsOneUndoStepAndAddressesBecomeLinks)
{
    auto* files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile(QString::fromStdString(MakeFile("a.txt"))),
                    QUrl::fromLocalFile(QString::fromStdString(MakeFile("b.txt")))});
    QGuiApplication::clipboard()->setMimeData(files);
    // Two files pasted at once become two rows.
    view->onPaste();
    EXPECT_EQ(Rows(), 2);
    EXPECT_TRUE(prompts.alerts.empty());
    // One Undo removes both files.
    document->GetUndoRedoManager()->Undo();
    EXPECT_EQ(Rows(), 0);

    auto* address = new QMimeData;
    address->setUrls({QUrl(QStringLiteral("https://example.org/a/b?c=1"))});
    QGuiApplication::clipboard()->setMimeData(address);
    view->onPaste();
    ASSERT_EQ(Rows(), 1);
    // A pasted web address becomes a link named by the whole address.
    EXPECT_EQ(NameAt(0), QStringLiteral("https://example.org/a/b?c=1"));

    auto* objects = new QMimeData;
    objects->setData(QString::fromLatin1(kOrvelAnnotationMimeType), "<svg/>");
    objects->setUrls({QUrl(QStringLiteral("https://example.org/z"))});
    QGuiApplication::clipboard()->setMimeData(objects);
    // Clipboard data carrying the annotation format is not attached even when a URL is present:
    // the row count stays at 1 and one alert reports it.
    view->onPaste();
    EXPECT_EQ(Rows(), 1);
    ASSERT_EQ(prompts.alerts.size(), 1u);
    EXPECT_EQ(prompts.alerts[0].title, QStringLiteral("Could not attach some of the files."));
}

} // namespace
