// The document window's commands, its key equivalents and the validation of
// its menu items, on a real window over an engine document.
#include "DocumentWindowFixture.h"

#include "annotations/AnnotationPen.h"
#include "dialogs/ToolMenuFactory.h"
#include "foundation/ResourceManagerMac.h"
#include "docwindow/DockedWnd.h"
#include "docwindow/ExportDialog.h"
#include "docwindow/ScreenCaptureLauncher.h"
#include "docwindow/sorter/PageSorter.h"
#include "docwindow/WindowCommands.h"
#include "docwindow/WindowMenus.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/UndoRedoManager.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "pageengine/IPageSelectionCommands.h"
#include "pageengine/ToolManager.h"
#include "pageview/PropertiesDialog.h"
#include "pageview/WhiteboardView.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

#include <vector>

namespace {

// Counts the properties windows it is asked for and confirms none.
class CountingPropertiesDialog : public IPropertiesDialog
{
public:
    // Records the title and object count of each request. Returning false confirms nothing, so no
    // properties are changed.
    bool DoAnnotationPropertyDialog(const CRect&, const CAtlString& title, CAnnotationArray& objects,
                                    std::vector<std::unique_ptr<CAnnProp>>&, ITempFileManager*) override
    {
        titles.push_back(title);
        objectCounts.push_back(objects.GetCount());
        return false;
    }
    std::vector<CAtlString> titles;
    std::vector<size_t> objectCounts;
};

class WindowCommandsTest : public DocumentWindowFixture
{
protected:
    void SetUp() override
    {
        // The base fixture sets up first; the tools and services below are built on it.
        DocumentWindowFixture::SetUp();
        ASSERT_TRUE(toolFolder.IsReady());
        CAtlMap<int, CAtlString> names;
        CAtlString customise(u"Customize...");
        CAtlArray<KXBitmap*> erasers;
        // The tool manager reads ToolsMenu.xml from the scratch folder and starts with an empty
        // name map and no eraser images.
        tools = std::make_unique<CToolManager>(COrvelFilePath(CAtlString(toolFolder.U16("ToolsMenu.xml").c_str())),
                                               names, customise, nullptr, nullptr, erasers);
        services.toolManager = tools.get();
        services.commands = &app;
        services.view.propertiesDialog = &propertiesDialog;
        services.view.tools = tools.get();
        // Counts the times the view asks for the ink preferences prompt, instead of opening one.
        services.view.inkPreferences = [this] { inkPrompts++; };
        // The fixture's existing controller is dropped, and a new one is made with a factory built
        // from the services filled above. The services must be filled before the factory is made
        // from them.
        controller.reset();
        factory = std::make_unique<CDocumentWindowFactory>(services);
        controller = std::make_unique<VantricaDocumentController>(&application, &prompts, &opener, factory.get());
        window = OpenWindow(&document);
        ASSERT_NE(window, nullptr);
        commands = window->windowCommands();
        menus = window->windowMenus();
        ASSERT_NE(commands, nullptr);
        ASSERT_NE(menus, nullptr);
    }
    // The controller is reset before the tool manager, because the windows it opened were given
    // the tools through the services.
    void TearDown() override
    {
        controller.reset();
        tools.reset();
        DocumentWindowFixture::TearDown();
    }

    // Finds a menu item by action name and tag. EXPECT rather than ASSERT reports a missing item
    // and returns null; callers that go on to use the item ASSERT on it.
    QAction* Item(const char* action, int tag = 0)
    {
        QAction* item = menus->findAction(QLatin1String(action), tag);
        EXPECT_NE(item, nullptr) << action;
        return item;
    }
    IDocumentUIState* State() { return window->GetDocument()->GetDocUIState(); }
    // Sends a key press with Control by default, straight to the window's commands. The result
    // tells whether they consumed it.
    bool Key(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        const QKeyEvent event(QEvent::KeyPress, key, modifiers);
        return commands->performKeyEquivalent(event);
    }

    // A stroke on the page shown, selected.
    void SelectAStroke()
    {
        // Attach takes the new object without another reference, so the CComPtr owns the only one.
        CComPtr<CoAnnotationPen> pen;
        pen.Attach(new CoAnnotationPen(nullptr));
        CAtlArray<PointF> points;
        // Eleven points, from x = 100 to x = 300 in steps of 20, all at y = 100: a straight
        // horizontal stroke.
        for (float x = 100.0f; x <= 300.0f; x += 20.0f)
            points.Add(PointF(x, 100.0f));
        ASSERT_EQ(pen->InitializeAnnotationFromVectorList(points), S_OK);
        INotePageController* page =
            window->GetDocument()->GetPageListController()->GetPageController(State()->GetCurrentPage());
        ASSERT_NE(page, nullptr);
        // Registers the stroke and places it on top of the page, as with any object, before
        // selecting it in the view.
        const tagANNOTATION_ID id = page->AddToMasterList(pen);
        ASSERT_EQ(page->AddToForeground(id, kTopOfPage), S_OK);
        CAtlArray<tagANNOTATION_ID> ids;
        ids.Add(id);
        window->getWhiteboardView()->currentPage()->SelectionCommands().Select(ids);
    }

    ScratchFolder toolFolder;
    CountingPropertiesDialog propertiesDialog;
    std::unique_ptr<CToolManager> tools;
    int inkPrompts = 0;
    CRecordingWindowApplication app;
    CMacOSXVantricaDocument* document = nullptr;
    CDocumentWindow* window = nullptr;
    CWindowCommands* commands = nullptr;
    CWindowMenus* menus = nullptr;
};

// Checks the menu bar's titles in order, then the Draw menu's items, where the empty text is the
// separator.
TEST_F(WindowCommandsTest, MenuBarCarriesTheApplicationMenus)
{
    QStringList titles;
    for (QAction* item : window->menuBar()->actions())
        titles.append(item->text());
    EXPECT_EQ(titles, (QStringList{QStringLiteral("File"), QStringLiteral("Edit"), QStringLiteral("View"),
                                   QStringLiteral("Insert"), QStringLiteral("Draw"), QStringLiteral("Format"),
                                   QStringLiteral("Arrange"), QStringLiteral("Help")}));
    QStringList draw;
    for (QAction* item : menus->findMenu(QStringLiteral("Draw"))->actions())
        draw.append(item->text());
    EXPECT_EQ(draw,
              (QStringList{QStringLiteral("Select"), QStringLiteral("Pen"), QStringLiteral("Creative Pen"),
                           QStringLiteral("Eraser"), QStringLiteral("Line"), QStringLiteral("Shapes"),
                           QStringLiteral("Text"), QString(), QStringLiteral("Customize Pens and Highlighters..."),
                           QStringLiteral("Customize Lines..."), QStringLiteral("Customize Shapes..."),
                           QStringLiteral("Customize Text...")}));
    // The zoom levels share one action name and differ only in their tag.
    for (const int tag : {50, 75, 100, 125, 150, 200, 300})
        EXPECT_NE(menus->findAction(QStringLiteral("actionZoom:"), tag), nullptr) << tag;
}

TEST_F(WindowCommandsTest, FileMenusOpenRecentListsTheRecentDocuments)
{
    // The file is written so that a real document is listed as recent.
    const QString lesson = QString::fromStdString(toolFolder.File("Recent.vantrica"));
    ASSERT_TRUE(toolFolder.Write("Recent.vantrica", "lesson"));
    app.recent = {lesson};
    QAction* recent = Item("openRecentDocument:");
    ASSERT_NE(recent, nullptr);
    QList<QAction*> file = menus->findMenu(QStringLiteral("File"))->actions();
    // Right below Open...
    ASSERT_GT(file.indexOf(recent), 0);
    EXPECT_EQ(CWindowCommands::ActionName(file[file.indexOf(recent) - 1]), QStringLiteral("openDocument:"));
    QMenu* submenu = recent->menu<QMenu*>();
    ASSERT_NE(submenu, nullptr);
    // The submenu is filled only when it is about to show. Three entries appear for one recent
    // document, the document first.
    emit submenu->aboutToShow();
    ASSERT_EQ(submenu->actions().size(), 3);
    EXPECT_EQ(submenu->actions()[0]->text(), QStringLiteral("Recent.vantrica"));
    // Choosing the entry asks the application to open that path.
    submenu->actions()[0]->trigger();
    EXPECT_EQ(app.calls, std::vector<std::string>{"open " + lesson.toStdString()});
}

// The Edit menu's handwriting items reach the page view: the prompt's item
// is always there and runs the view's prompt, Recognize All waits for a
// selection of ink.
TEST_F(WindowCommandsTest, TheEditMenusHandwritingItemsReachThePageView)
{
    QStringList edit;
    for (QAction* item : menus->findMenu(QStringLiteral("Edit"))->actions())
        edit.append(item->text());
    ASSERT_GE(edit.size(), 3);
    // The last three Edit items: a separator, Recognize All and Handwriting Recognition....
    EXPECT_EQ(edit.mid(edit.size() - 3),
              (QStringList{QString(), QStringLiteral("Recognize All"), QStringLiteral("Handwriting Recognition...")}));

    EXPECT_TRUE(commands->validateMenuItem(Item("actionInkPreferences:")));
    Item("actionInkPreferences:")->trigger();
    EXPECT_EQ(inkPrompts, 1);
    // Recognize All is disabled without a selection. Triggered anyway, it adds no undo record.
    EXPECT_FALSE(commands->validateMenuItem(Item("actionRecognizeAll:"))) << "nothing is selected";
    // The page's Recognize All on an empty selection converts nothing.
    const UINT undone = window->GetDocument()->GetUndoRedoManager()->GetUndoCount();
    Item("actionRecognizeAll:")->trigger();
    EXPECT_EQ(window->GetDocument()->GetUndoRedoManager()->GetUndoCount(), undone);
}

TEST_F(WindowCommandsTest, WindowModalDialogDisablesActionsUndoAndRedoOnly)
{
    // A window-modal dialog on the document window counts as a sheet attached to it.
    QDialog sheet(window);
    sheet.setWindowModality(Qt::WindowModal);
    sheet.show();
    ASSERT_TRUE(window->hasAttachedSheet());
    for (const char* action : {"actionZoom:", "actionAddBlankPage:", "actionToolPen:", "actionPageSorter:", "undo:",
                               "redo:"}) {
        // Each item is enabled first, so a false result shows that validation disabled it. Zoom
        // has several items, so the one tagged 100 is used.
        QAction* item = Item(action, std::strcmp(action, "actionZoom:") == 0 ? 100 : 0);
        item->setEnabled(true);
        EXPECT_FALSE(commands->validateMenuItem(item)) << action;
        EXPECT_FALSE(item->isEnabled()) << action;
    }
    // Other items are validated as usual: the application's own are
    // enabled, the page view's give what they give without the sheet.
    for (const char* action : {"newDocument:", "saveDocument:"}) {
        QAction* item = Item(action);
        // These start disabled, so true shows that validation enabled them even under the sheet.
        item->setEnabled(false);
        EXPECT_TRUE(commands->validateMenuItem(item)) << action;
    }
    // Cut, copy and paste must give the same answers with and without the sheet.
    std::vector<bool> withSheet;
    for (const char* action : {"cut:", "copy:", "paste:"})
        withSheet.push_back(commands->validateMenuItem(Item(action)));
    sheet.hide();
    std::vector<bool> withoutSheet;
    for (const char* action : {"cut:", "copy:", "paste:"})
        withoutSheet.push_back(commands->validateMenuItem(Item(action)));
    EXPECT_EQ(withSheet, withoutSheet);
    // Once the sheet is hidden, adding a blank page is allowed again.
    EXPECT_TRUE(commands->validateMenuItem(Item("actionAddBlankPage:")));
}

TEST_F(WindowCommandsTest, MenuValidatesItsItemsWhenAboutToShow)
{
    QDialog sheet(window);
    sheet.setWindowModality(Qt::WindowModal);
    sheet.show();
    QMenu* view = menus->findMenu(QStringLiteral("View"));
    ASSERT_NE(view, nullptr);
    // Emitting aboutToShow validates the View menu's items. Under the sheet, next page and 75%
    // zoom are disabled.
    emit view->aboutToShow();
    EXPECT_FALSE(Item("actionNextPage:")->isEnabled());
    EXPECT_FALSE(Item("actionZoom:", 75)->isEnabled());
    // Every item of the window carries an Update handler.
    for (const char* title : {"File", "Edit", "View", "Insert", "Draw", "Help"}) {
        for (QAction* item : menus->findMenu(QLatin1String(title))->actions()) {
            if (!item->isSeparator()) {
                EXPECT_TRUE(menus->validation().hasUpdateHandler(item)) << item->objectName().toStdString();
            }
        }
    }
}

TEST_F(WindowCommandsTest, ShortcutIsValidatedBeforeItActs)
{
    int undone = 0;
    QAction* undo = Item("undo:");
    // The update handler runs before a shortcut acts. Here it disables the item, so the refused
    // shortcut does not trigger it.
    menus->validation().setUpdateHandler(undo, [](QAction* item) { item->setEnabled(false); });
    QObject::connect(undo, &QAction::triggered, [&undone] { undone++; });
    QShortcutEvent refused(undo->shortcut(), false);
    QCoreApplication::sendEvent(undo, &refused);
    EXPECT_EQ(undone, 0);
    // Still live for the next time.
    EXPECT_TRUE(undo->isEnabled());
    // With a handler that enables, the same shortcut triggers undo once.
    menus->validation().setUpdateHandler(undo, [](QAction* item) { item->setEnabled(true); });
    QShortcutEvent accepted(undo->shortcut(), false);
    QCoreApplication::sendEvent(undo, &accepted);
    EXPECT_EQ(undone, 1);
}

TEST_F(WindowCommandsTest, ZoomItemsSetTheirTagOnly)
{
    // Zoom is set from the tag of a menu item.
    commands->perform(QStringLiteral("actionZoom:"), Item("actionZoom:", 75));
    EXPECT_EQ(State()->GetGlobalZoomRatio(), 75);
    QAction odd;
    // An action with the right name but tag 80, which no menu item has, leaves the zoom at 75.
    CWindowCommands::SetAction(&odd, "actionZoom:", 80);
    commands->perform(QStringLiteral("actionZoom:"), &odd);
    EXPECT_EQ(State()->GetGlobalZoomRatio(), 75);
    // Entire page sets the zoom ratio to -2 and page width sets it to -1.
    Item("actionZoomEntirePage:")->trigger();
    EXPECT_EQ(State()->GetGlobalZoomRatio(), -2);
    Item("actionZoomPageWidth:")->trigger();
    EXPECT_EQ(State()->GetGlobalZoomRatio(), -1);
    Item("actionZoom:", 200)->trigger();
    EXPECT_EQ(State()->GetGlobalZoomRatio(), 200);
}

TEST_F(WindowCommandsTest, ZoomItemIsCheckedByThePageView)
{
    // Once the zoom is 150, validating the items checks the one tagged 150 and unchecks the one
    // tagged 100.
    commands->perform(QStringLiteral("actionZoom:"), Item("actionZoom:", 150));
    QAction* item150 = Item("actionZoom:", 150);
    QAction* item100 = Item("actionZoom:", 100);
    commands->validateMenuItem(item150);
    commands->validateMenuItem(item100);
    EXPECT_TRUE(item150->isChecked());
    EXPECT_FALSE(item100->isChecked());
}

TEST_F(WindowCommandsTest, CtrlDigitsSwitchToolsAndAreConsumed)
{
    struct tagKEYCASE
    {
        int key;
        TOOL tool;
    };
    // Control with 2 to 7 switches the main tool and is consumed. Control-2 comes last so each row
    // changes the tool.
    for (const tagKEYCASE& row : {tagKEYCASE{Qt::Key_3, TOOL_CREATIVE_PEN}, tagKEYCASE{Qt::Key_4, TOOL_ERASER},
                                  tagKEYCASE{Qt::Key_5, TOOL_CONNECTOR}, tagKEYCASE{Qt::Key_6, TOOL_SHAPE},
                                  tagKEYCASE{Qt::Key_7, TOOL_TEXT}, tagKEYCASE{Qt::Key_2, TOOL_PEN}}) {
        EXPECT_TRUE(Key(row.key)) << row.key;
        EXPECT_EQ(tools->GetCurrentTool(0), row.tool) << row.key;
    }
    // Starting from the eraser: Control-1 is not consumed, 3 without Control is not either, and
    // the tool stays the eraser.
    tools->SwitchMainTool(TOOL_ERASER);
    EXPECT_FALSE(Key(Qt::Key_1));
    EXPECT_FALSE(Key(Qt::Key_3, Qt::NoModifier));
    EXPECT_EQ(tools->GetCurrentTool(0), TOOL_ERASER);
}

TEST_F(WindowCommandsTest, CtrlThreeTypedInThePageViewIsConsumedByTheWindow)
{
    QWidget* focus = window->getWhiteboardView();
    ASSERT_NE(focus, nullptr);
    // Typed through Qt into the page view rather than sent to the commands, the key still reaches
    // the window and switches the tool.
    QTest::keyClick(focus, Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(tools->GetCurrentTool(0), TOOL_CREATIVE_PEN);
}

// The object menu's Properties... key works with the menu closed: typed in
// the page view, it opens the properties window of the selection, and
// without a selection it opens nothing, but is still the item's.
TEST_F(WindowCommandsTest, CtrlShiftITypedInThePageViewOpensThePropertiesWindowOfTheSelection)
{
    QWidget* focus = window->getWhiteboardView();
    ASSERT_NE(focus, nullptr);
    // With no selection the key is still consumed, but no properties window is asked for.
    EXPECT_TRUE(Key(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_TRUE(propertiesDialog.titles.empty()) << "a properties window without a selection";
    SelectAStroke();
    // SelectAStroke's ASSERTs return only from the helper, so the test stops here if one failed.
    ASSERT_FALSE(HasFatalFailure());
    QTest::keyClick(focus, Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    // With one stroke selected, the key asks for one window titled "Selection Properties" over one
    // object.
    ASSERT_EQ(propertiesDialog.titles.size(), 1u);
    EXPECT_EQ(propertiesDialog.titles[0], CAtlString(u"Selection Properties"));
    EXPECT_EQ(propertiesDialog.objectCounts[0], 1u);
    // Control-I alone is not the key.
    EXPECT_FALSE(Key(Qt::Key_I));
    EXPECT_EQ(propertiesDialog.titles.size(), 1u);
}

TEST_F(WindowCommandsTest, CtrlFLeavesFullScreenOnlyWhileInIt)
{
    // While not in full screen, Control-F is not consumed and nothing is asked of the application.
    EXPECT_FALSE(Key(Qt::Key_F));
    EXPECT_TRUE(app.calls.empty());
    app.fullScreen = true;
    EXPECT_TRUE(Key(Qt::Key_F));
    EXPECT_EQ(app.calls, (std::vector<std::string>{"exit full screen"}));
}

TEST_F(WindowCommandsTest, PenCommandWithAHighlighterVariantSelectsTheHighlighter)
{
    // Choosing pen variant 6 from the menu makes the selected index above 5, which the test takes
    // as the highlighter variant.
    tools->OnToolSelectedFromMenu(TOOL_PEN, 6);
    ASSERT_GT(tools->GetCurrentSelectedToolIndex(TOOL_PEN), 5);
    // After switching away, the Pen command restores the remembered variant, and with it the
    // highlighter tool. After variant 0 is chosen, it gives the pen.
    tools->SwitchMainTool(TOOL_ERASER);
    Item("actionToolPen:")->trigger();
    EXPECT_EQ(tools->GetCurrentTool(0), TOOL_HIGHLIGHTER);
    tools->OnToolSelectedFromMenu(TOOL_PEN, 0);
    Item("actionToolPen:")->trigger();
    EXPECT_EQ(tools->GetCurrentTool(0), TOOL_PEN);
}

// The Draw menu's tool items open the window's tool menus, whose items
// make a variant the current tool.
TEST_F(WindowCommandsTest, DrawMenuToolItemsOfferTheVariants)
{
    // The number of variant items expected in each Draw tool's submenu.
    const std::pair<const char*, int> kinds[] = {{"actionToolPen:", 9},    {"actionToolFancyPen:", 7},
                                                 {"actionToolEraser:", 3}, {"actionToolConnector:", 8},
                                                 {"actionToolShapes:", 15}, {"actionToolText:", 6}};
    for (const auto& [action, items] : kinds) {
        QMenu* variants = Item(action)->menu<QMenu*>();
        ASSERT_NE(variants, nullptr) << action;
        EXPECT_EQ(variants->actions().size(), items) << action;
    }
    QMenu* pens = Item("actionToolPen:")->menu<QMenu*>();
    // Choosing the second pen variant makes the pen current, with the colour property the test
    // expects for it, 0xFF0000.
    pens->actions()[1]->trigger();
    EXPECT_EQ(tools->GetCurrentTool(0), TOOL_PEN);
    CColorProp colour(PROP_COLOR, 0);
    ASSERT_EQ(tools->GetCurrentToolProperty(0, &colour), S_OK);
    EXPECT_EQ(colour.m_value, 0xFF0000u);
    // Before the pen submenu shows, its items are refreshed: the chosen variant is checked and has
    // an icon.
    emit pens->aboutToShow();
    EXPECT_TRUE(pens->actions()[1]->isChecked());
    EXPECT_FALSE(pens->actions()[1]->icon().isNull());
}

// Answers Cancel and remembers the title it was shown with.
class CancellingCustomizeDialog : public IToolCustomizeDialog
{
public:
    int DoCustomizeToolDialog(const CRect&, const CAtlString& title, CAnnotationArray&, CAnnotationArray&, KXImage*,
                              KXImage*, tagPROPERTYDIALOG_STRINGS&, QApplication*, CAtlArray<KXImage*>&,
                              ITempFileManager*) override
    {
        // Records the title. The test takes -1 as Cancel, so no tool is changed.
        titles.push_back(title);
        return -1;
    }
    std::vector<CAtlString> titles;
};

TEST_F(WindowCommandsTest, CustomizeItemsWaitForTheCustomizeDialog)
{
    QMenu* draw = menus->findMenu(QStringLiteral("Draw"));
    const char* const actions[] = {"penMenuCustomize:", "lineMenuCustomize:", "shapesMenuCustomize:",
                                   "textMenuCustomize:"};
    // Without a customize dialog, showing the Draw menu disables every customize item.
    emit draw->aboutToShow();
    for (const char* action : actions)
        EXPECT_FALSE(Item(action)->isEnabled()) << action;
    CancellingCustomizeDialog dialog;
    ASSERT_NE(menus->toolMenuFactory(), nullptr);
    // Once a dialog is set, the next aboutToShow enables them, and the Lines item opens it titled
    // "Customize Lines".
    menus->toolMenuFactory()->setCustomizeDialog(&dialog);
    emit draw->aboutToShow();
    for (const char* action : actions)
        EXPECT_TRUE(Item(action)->isEnabled()) << action;
    Item("lineMenuCustomize:")->trigger();
    EXPECT_EQ(dialog.titles, std::vector<CAtlString>{CAtlString(u"Customize Lines")});
    // The dialog is local to this test, so it is unset before it goes out of scope.
    menus->toolMenuFactory()->setCustomizeDialog(nullptr);
}

TEST_F(WindowCommandsTest, SelectCommandGivesTheActiveStreamTheSelectionTool)
{
    tools->SwitchMainTool(TOOL_PEN);
    Item("actionToolSelect:")->trigger();
    // The select tool is checked on whichever input stream is active, not on stream 0.
    EXPECT_EQ(tools->GetCurrentTool(tools->GetActiveInputStream()), TOOL_SELECT);
}

TEST_F(WindowCommandsTest, BlankPageIsOneUndoRecordAfterTheCurrentPage)
{
    IVantricaDocument* engine = window->GetDocument();
    CPageListModel* pages = engine->GetPageListModel();
    // Two pages, the first current.
    engine->GetPageListController()->AddPage(1);
    const tagPAGEID first = pages->GetIDFromIndex(0);
    const tagPAGEID second = pages->GetIDFromIndex(1);
    State()->SetCurrentPage(first, true);
    const UINT undoBefore = engine->GetUndoRedoManager()->GetUndoCount();

    Item("actionAddBlankPage:")->trigger();

    EXPECT_EQ(engine->GetUndoRedoManager()->GetUndoCount(), undoBefore + 1);
    ASSERT_EQ(pages->GetNumberOfPages(), 3u);
    // The new page sits at index 1, pushes the old second page to index 2 and becomes current.
    const tagPAGEID added = pages->GetIDFromIndex(1);
    EXPECT_NE(added, first);
    EXPECT_NE(added, second);
    EXPECT_EQ(pages->GetIDFromIndex(2), second);
    EXPECT_EQ(State()->GetCurrentPage(), added);
    // Undone whole.
    engine->GetUndoRedoManager()->Undo();
    EXPECT_EQ(pages->GetNumberOfPages(), 2u);
}

TEST_F(WindowCommandsTest, PageCommandsMoveBetweenPages)
{
    IVantricaDocument* engine = window->GetDocument();
    engine->GetPageListController()->AddPage(1);
    CPageListModel* pages = engine->GetPageListModel();
    // Starting on the first of two pages, next then previous returns to it.
    State()->SetCurrentPage(pages->GetIDFromIndex(0), true);
    Item("actionNextPage:")->trigger();
    EXPECT_EQ(State()->GetCurrentPage(), pages->GetIDFromIndex(1));
    Item("actionPreviousPage:")->trigger();
    EXPECT_EQ(State()->GetCurrentPage(), pages->GetIDFromIndex(0));
}

TEST_F(WindowCommandsTest, PanelCommandsSelectTheirTabs)
{
    Item("actionGallery:")->trigger();
    EXPECT_EQ(window->dockedWnd()->currentIndex(), CDockedWnd::kGalleryTab);
    Item("actionAttachments:")->trigger();
    EXPECT_EQ(window->dockedWnd()->currentIndex(), CDockedWnd::kAttachmentsTab);
    Item("actionPageSorter:")->trigger();
    EXPECT_EQ(window->dockedWnd()->currentIndex(), CDockedWnd::kPageSorterTab);
}

TEST_F(WindowCommandsTest, InsertCommandsAreEnabledAndOpenTheirPanels)
{
    QStringList offered;
    int panels = 0;
    // The open panel is replaced by a recorder that returns no files, so the test sees the offered
    // types and nothing is inserted.
    commands->setOpenPanel([&](const QStringList& types) {
        offered = types;
        panels++;
        return QStringList();
    });
    // Every insert command is an item of the Insert menu.
    for (const char* action :
         {"actionAddFromFile:", "actionAddVideoFile:", "actionAddFlashFile:", "actionAddGalleryItemFile:"}) {
        QAction* item = Item(action);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(menus->findMenu(QStringLiteral("Insert"))->actions().contains(item)) << action;
        EXPECT_TRUE(commands->validateMenuItem(item)) << action;
    }
    // Each insert command offers its own list of file extensions, in this order.
    Item("actionAddFromFile:")->trigger();
    EXPECT_EQ(offered, (QStringList{"bmp", "jpeg", "jpg", "tiff", "tif", "png", "gif", "psd", "pict", "tga", "pdf"}));
    Item("actionAddGalleryItemFile:")->trigger();
    EXPECT_EQ(offered, (QStringList{"galleryitem", "pwg", "pwt"}));
    Item("actionAddFlashFile:")->trigger();
    EXPECT_EQ(offered, QStringList{"swf"});
    // The video types are the settings' (what the converter found).
    Item("actionAddVideoFile:")->trigger();
    EXPECT_EQ(panels, 4);
    EXPECT_TRUE(commands->perform(QStringLiteral("actionAddFlashFile:")));
    EXPECT_EQ(panels, 5);
}

TEST_F(WindowCommandsTest, PageViewCommandsGoToThePageView)
{
    QStringList sent;
    // menuCommand is the view's signal for commands it passes on by name.
    QObject::connect(window->getWhiteboardView(), &CWhiteboardView::menuCommand,
                     [&sent](const QString& action) { sent.append(action); });
    // Clear page and undo are the view's own actions; what it does not
    // carry out itself it passes on by name.
    Item("actionClearPage:")->trigger();
    Item("undo:")->trigger();
    Item("actionDualPageMode:")->trigger();
    EXPECT_EQ(sent, (QStringList{QStringLiteral("enableDualPageMode:")}));
}

TEST_F(WindowCommandsTest, TheViewsOwnEditItemsReachThePageView)
{
    QStringList passedOn;
    QObject::connect(window->getWhiteboardView(), &CWhiteboardView::menuCommand,
                     [&passedOn](const QString& action) { passedOn.append(action); });
    // Each edit action is paired with the view's own validation selector.
    const std::pair<const char*, const char*> items[] = {
        {"delete:", "UpdateDelete:"},         {"actionClone:", "UpdateClone:"},
        {"selectAll:", "UpdateSelectAll:"},   {"deselectAll:", "UpdateUnselectAll:"},
        {"selectAllLocked:", "UpdateSelectAllLocked:"}, {"actionText:", "UpdateEditText:"},
    };
    for (const auto& [action, validation] : items) {
        QAction* item = Item(action);
        ASSERT_NE(item, nullptr);
        // The probe is a throwaway action that receives the view's enabled state. The window's
        // answer for the menu item must match it.
        QAction probe;
        ASSERT_TRUE(window->getWhiteboardView()->commandStates().validateMenuItem(validation, &probe)) << action;
        EXPECT_EQ(commands->validateMenuItem(item), probe.isEnabled()) << action;
        // The view carries each out itself: nothing is passed on.
        EXPECT_TRUE(commands->perform(QLatin1String(action), item)) << action;
    }
    EXPECT_TRUE(passedOn.isEmpty()) << passedOn.join(QLatin1Char(' ')).toStdString();
}

// Every command of the window and of its page view that a teacher gives
// with a menu item has one.
TEST_F(WindowCommandsTest, EveryCommandHasItsMenuItem)
{
    // Each command name that must have a menu item.
    const char* const actions[] = {
        "undo:", "redo:", "cut:", "copy:", "paste:", "delete:", "actionClone:", "selectAll:", "deselectAll:",
        "selectAllLocked:", "actionText:", "actionSavePageTemplate:", "actionClearPage:", "actionDeletePage:",
        "actionSpelling:", "actionCheckSpelling:", "actionCheckSpellingAsYouType:", "actionScreenShade:",
        "actionTogglePinnedPage:", "actionSinglePageMode:", "actionDualPageMode:", "actionShowLinksOnPage:",
        "actionAutoShowLinksOnPage:", "actionAddHyperlink:", "actionAddSoundFile:", "actionFormatBold:",
        "actionFormatItalic:", "actionFormatUnderline:", "actionItemProperties:", "actionPictureTransparency:",
        "actionUnlock:", "actionLockPosition:", "actionLockAllowMove:", "actionLockAllowMoveRotate:",
        "actionBackgroundColor:", "actionInfiniteClone:", "actionGroup:", "actionUngroup:",
        "actionMirrorHorizontal:", "actionMirrorVertical:", "actionOrderBringToFront:", "actionOrderSendToBack:",
        "actionOrderBringForward:", "actionOrderSendBackward:", "actionPageSorter:", "actionGallery:",
        "actionAttachments:", "actionPreviousPage:", "actionNextPage:", "actionAddBlankPage:",
        "actionZoomEntirePage:", "actionZoomPageWidth:", "actionFullScreen:", "actionAddFromFile:",
        "actionAddGalleryItemFile:", "actionAddFlashFile:", "actionAddVideoFile:", "actionToolSelect:",
        "actionToolPen:", "actionToolFancyPen:", "actionToolEraser:", "actionToolConnector:", "actionToolShapes:",
        "actionToolText:", "newDocument:", "openDocument:", "openRecentDocument:", "saveDocument:",
        "saveDocumentAs:", "printDocument:", "performClose:", "terminate:", "myToggleToolbarShown:",
        "toggleToolbarPosition:", "actionHelp:", "actionLearnMore:", "actionCheckForUpdates:", "activateAboutBox:",
    };
    for (const char* action : actions)
        EXPECT_NE(menus->findAction(QLatin1String(action)), nullptr) << action;
    // Export items differ only by tag: 0, 1 and 3.
    for (const int format : {0, 1, 3})
        EXPECT_NE(menus->findAction(QStringLiteral("actionExport:"), format), nullptr) << format;
    // Each action has one item.
    QStringList seen;
    for (QAction* item : menus->items()) {
        // An item's identity is its action name plus its tag, e.g. "actionZoom:100", so the zoom
        // levels do not count as duplicates.
        const QString key = CWindowCommands::ActionName(item) + QString::number(item->data().toInt());
        EXPECT_FALSE(seen.contains(key)) << key.toStdString();
        seen.append(key);
    }
}

TEST_F(WindowCommandsTest, ApplicationItemsGoToTheApplication)
{
    Item("newDocument:")->trigger();
    Item("openDocument:")->trigger();
    Item("terminate:")->trigger();
    Item("actionFullScreen:")->trigger();
    Item("activateAboutBox:")->trigger();
    Item("actionCheckForUpdates:")->trigger();
    Item("actionHelp:")->trigger();
    Item("actionLearnMore:")->trigger();
    // The application's recorder lists the calls in the order the items were triggered.
    EXPECT_EQ(app.calls, (std::vector<std::string>{"new", "open", "quit", "full screen", "about", "updates", "help",
                                                   "learn more"}));
}

TEST_F(WindowCommandsTest, ApplicationItemsStayEnabledUnderAWindowModalDialog)
{
    QDialog sheet(window);
    sheet.setWindowModality(Qt::WindowModal);
    sheet.show();
    // These items start disabled, and validation re-enables them despite the sheet.
    for (const char* action : {"actionCheckForUpdates:", "actionHelp:", "activateAboutBox:"}) {
        QAction* item = Item(action);
        item->setEnabled(false);
        EXPECT_TRUE(menus->validation().validate(item)) << action;
    }
}

TEST_F(WindowCommandsTest, ExportItemsStartTheDialogForTheirFormat)
{
    // Tag 1 exports PDF: a save panel opens with the pdf suffix and export type 1.
    QAction* pdf = menus->findAction(QStringLiteral("actionExport:"), 1);
    ASSERT_NE(pdf, nullptr);
    EXPECT_TRUE(commands->validateMenuItem(pdf));
    pdf->trigger();
    ExportController* exporter = window->exportController();
    ASSERT_NE(exporter->savePanel(), nullptr);
    EXPECT_TRUE(exporter->savePanel()->isVisible());
    EXPECT_EQ(exporter->exportType(), 1);
    EXPECT_EQ(exporter->savePanel()->defaultSuffix(), QStringLiteral("pdf"));
    // The panel is a sheet on the window: the next export waits for it.
    EXPECT_FALSE(commands->validateMenuItem(menus->findAction(QStringLiteral("actionExport:"), 3)));
    // Rejecting the panel closes it, so no sheet is left open for the next test.
    exporter->savePanel()->reject();
}

TEST_F(WindowCommandsTest, WebPageItemStartsTheHtmlDialog)
{
    // Tag 0 is the web page export, which opens its panel with the html suffix.
    QAction* html = menus->findAction(QStringLiteral("actionExport:"), 0);
    ASSERT_NE(html, nullptr);
    EXPECT_EQ(html->text(), QStringLiteral("Export as Web Page..."));
    EXPECT_TRUE(commands->validateMenuItem(html));
    html->trigger();
    ExportController* exporter = window->exportController();
    ASSERT_NE(exporter->savePanel(), nullptr);
    EXPECT_EQ(exporter->exportType(), kExportHTML);
    EXPECT_EQ(exporter->savePanel()->defaultSuffix(), QStringLiteral("html"));
    exporter->savePanel()->reject();
}

TEST_F(WindowCommandsTest, FocusedPageSorterAnswersItsOwnEditItems)
{
    CVantricaSidePageSorter* sorter = window->sidePanelTabs().pageSorter();
    ASSERT_NE(sorter, nullptr);
    // A bare action given the delete name stands for the Delete item.
    QAction remove;
    CWindowCommands::SetAction(&remove, "delete:", 0);
    // Without the focus the sorter is not asked: the page view decides.
    const auto viewAnswer = [&] {
        QAction probe;
        return window->getWhiteboardView()->commandStates().validateMenuItem("UpdateDelete:", &probe) &&
               probe.isEnabled();
    };
    EXPECT_EQ(commands->validateMenuItem(&remove), viewAnswer());
    // With focus, the sorter answers delete itself and disables it. Paste still gets the page
    // view's answer.
    sorter->becomeFirstResponder();
    EXPECT_FALSE(commands->validateMenuItem(&remove));
    EXPECT_FALSE(remove.isEnabled());
    QAction* paste = Item("paste:");
    QAction probe;
    EXPECT_EQ(commands->validateMenuItem(paste), window->getWhiteboardView()->commandStates().validateMenuItem("UpdatePaste:", &probe) &&
                                                     probe.isEnabled());
    // Once the sorter gives up the focus, the page view answers delete again.
    sorter->resignFirstResponder();
    EXPECT_EQ(commands->validateMenuItem(&remove), viewAnswer());
}

// ---------------------------------------------------------- screen capture

class ScreenCaptureCommandTest : public WindowCommandsTest
{
protected:
    void SetUp() override
    {
        WindowCommandsTest::SetUp();
        ASSERT_TRUE(programs.IsReady());
        // The resource bundle's program folder points at the scratch folder, where the capture
        // program is looked for.
        bundle.programFolder = programs.U8();
        SetMainResourceBundle(&bundle);
    }
    void TearDown() override
    {
        // The bundle is a member of this fixture, so it is unset before the fixture goes away.
        SetMainResourceBundle(nullptr);
        WindowCommandsTest::TearDown();
    }

    // A capture program that leaves a note of its start and arguments.
    void Ship(QFileDevice::Permissions permissions)
    {
        const std::string program = programs.U8(kScreenCaptureProgramName);
        // The script writes its note to a temporary file and renames it, so a reader polling for
        // "note" never sees a half-written file. $* records the arguments.
        ASSERT_TRUE(programs.Write(kScreenCaptureProgramName,
                                   "#!/bin/sh\necho \"started:$*\" > \"" + programs.U8("note.tmp") + "\"\nmv \"" +
                                       programs.U8("note.tmp") + "\" \"" + programs.U8("note") + "\"\n"));
        // The permissions decide whether the file counts as a program that can be run.
        ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(program), permissions));
    }
    // The top-level windows shown besides the document window.
    int OtherWindowsShown() const
    {
        // Counts visible top-level widgets other than the document window, so a new message window
        // would raise the count.
        int shown = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            shown += widget->isVisible() && widget != window ? 1 : 0;
        return shown;
    }

    ScratchFolder programs;
    tagRESOURCE_BUNDLE bundle;
};

TEST_F(ScreenCaptureCommandTest, InsertMenuItemStartsTheProgramShippedBesideTheMainProgram)
{
    Ship(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The path is the shipped file in the program folder.
    EXPECT_EQ(ScreenCaptureProgramPath(), QString::fromStdString(programs.U8(kScreenCaptureProgramName)));
    QAction* item = Item("actionScreenCapture:");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Screen Capture"));
    EXPECT_EQ(menus->findMenu(QStringLiteral("Insert"))->actions().back(), item) << "the Insert menu's last item";
    EXPECT_TRUE(commands->validateMenuItem(item));
    item->trigger();
    // Started without arguments.
    ASSERT_TRUE(QTest::qWaitFor([this] { return programs.Exists("note"); }, 10000)) << "the program was not started";
    EXPECT_EQ(programs.Read("note"), "started:\n");
}

TEST_F(ScreenCaptureCommandTest, MissingProgramIsNotReported)
{
    struct tagCASE
    {
        const char* name;
        bool ship;
        QFileDevice::Permissions permissions;
    };
    // Both cases run in the same folder: the first with nothing shipped, the second with a file
    // that cannot be run.
    const tagCASE cases[] = {{"missing", false, {}},
                             {"not executable", true, QFileDevice::ReadOwner | QFileDevice::WriteOwner}};
    for (const tagCASE& row : cases) {
        SCOPED_TRACE(row.name);
        if (row.ship)
            Ship(row.permissions);
        EXPECT_TRUE(ScreenCaptureProgramPath().isEmpty());
        const int shown = OtherWindowsShown();
        // The command is still taken, and no window appears once events are processed. No note
        // shows the program never ran.
        EXPECT_TRUE(commands->perform(QStringLiteral("actionScreenCapture:")));
        QCoreApplication::processEvents();
        EXPECT_EQ(OtherWindowsShown(), shown) << "the missing program was reported";
        EXPECT_FALSE(programs.Exists("note"));
    }
    // Without a program folder at all, the same.
    bundle.programFolder.clear();
    EXPECT_TRUE(ScreenCaptureProgramPath().isEmpty());
    EXPECT_TRUE(commands->perform(QStringLiteral("actionScreenCapture:")));
}

TEST_F(ScreenCaptureCommandTest, ItemIsDisabledUnderAWindowModalDialog)
{
    QDialog sheet(window);
    sheet.setWindowModality(Qt::WindowModal);
    sheet.show();
    // Under a window-modal dialog the screen capture item is disabled.
    EXPECT_FALSE(commands->validateMenuItem(Item("actionScreenCapture:")));
}

} // namespace
