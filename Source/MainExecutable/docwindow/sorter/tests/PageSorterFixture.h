// A page sorter of its own size over the document of a real document window:
// the window's document gives the pages, a recording window link answers
// the sorter's questions about the window, and the sorter's context menu is
// recorded instead of shown.
#pragma once

#include "docwindow/tests/DocumentWindowFixture.h"

#include "annotations/AnnProp.h"
#include "annotations/AnnotationFactory.h"
#include "docwindow/sorter/PageSorter.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/UndoRedoManager.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "shell/QtText.h"

#include <QAction>
#include <QMimeData>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The sorter's link to its window. It answers from settable fields and records every validation
// and action the sorter asks for.
class CRecordingSorterWindow : public IPageSorterWindow
{
public:
    CRecordingSorterWindow(QWidget* window, IDocumentPrompts* prompts) : m_window(window), m_prompts(prompts) {}
    QWidget* GetWindow() override { return m_window; }
    bool hasAttachedSheet() override { return sheet; }
    IDocumentPrompts* prompts() override { return m_prompts; }
    // Each validation name is recorded before answering. When `pageViewValidates` is false, the
    // item is left untouched and false is returned. Otherwise the item's enabled state comes from
    // `pageViewEnables` and the answer is true.
    bool validatePageViewMenuItem(const char* validation, QAction* item) override
    {
        validations.push_back(validation);
        if (!pageViewValidates)
            return false;
        item->setEnabled(pageViewEnables);
        return true;
    }
    void sendAction(const char* action) override { actions.push_back(action); }

    // hasAttachedSheet answers from this flag.
    bool sheet = false;
    bool pageViewValidates = true;
    bool pageViewEnables = true;
    std::vector<std::string> validations;
    std::vector<std::string> actions;

private:
    QWidget* m_window;
    IDocumentPrompts* m_prompts;
};

// The sorter with its context menu counted instead of shown, and its drag loop replaced by the
// runner.
class CTestPageSorter : public CVantricaSidePageSorter
{
public:
    int menusShown = 0;
    // Plays a page drag instead of the drag loop; the data is the drag's.
    std::function<void(QMimeData*)> dragRunner;
    int dragsStarted = 0;

protected:
    void popUpContextMenu(QPoint) override { menusShown++; }
    // Takes ownership of the drag data and deletes it on return, so the runner must not keep the
    // pointer. The answer is a move whether or not a runner ran.
    Qt::DropAction execPageDrag(QMimeData* data) override
    {
        dragsStarted++;
        std::unique_ptr<QMimeData> owned(data);
        if (dragRunner)
            dragRunner(data);
        return Qt::MoveAction;
    }
};

class PageSorterFixture : public DocumentWindowFixture
{
protected:
    void SetUp() override
    {
        DocumentWindowFixture::SetUp();
        window = OpenWindow(&opened);
        ASSERT_NE(window, nullptr);
        document = opened->GetDocument();
        ASSERT_NE(document, nullptr);
        // The sorter takes ownership of the link. The fixture keeps a raw pointer to it so tests
        // can set its fields.
        auto link = std::make_unique<CRecordingSorterWindow>(window, &prompts);
        sorterWindow = link.get();
        sorter.setWindowLink(std::move(link));
        // Lets show() lay out and paint without putting the sorter on the screen.
        sorter.setAttribute(Qt::WA_DontShowOnScreen);
        // 90 wide gives one column; 400 tall shows five 80-point rows.
        sorter.resize(90, 400);
        sorter.show();
    }

    CPageListModel& Model() { return *document->GetPageListModel(); }
    CPageListController& Controller() { return *document->GetPageListController(); }
    IDocumentUIState& State() { return *document->GetDocUIState(); }
    CUndoRedoManager& Undo() { return *document->GetUndoRedoManager(); }

    // Gives the document `count` pages named "P0", "P1"... with no undo
    // history, binds the sorter and makes page `current` current.
    void MakePages(int count, int current = 0)
    {
        // Adds pages at the end until there are `count`. Extra pages are never removed.
        while (static_cast<int>(Model().GetNumberOfPages()) < count)
            (void)Controller().AddPage(Model().GetNumberOfPages());
        for (int i = 0; i < count; i++)
            Page(i).SetPageName(CAtlString(QStringLiteral("P%1").arg(i).toStdU16String().c_str()));
        // Clears the history so each test's undo checks see only the steps it makes itself.
        Undo().EmptyUndoRedoHistory();
        // Binds the sorter only after the pages and names exist.
        sorter.OnDocumentChanged(document);
        State().SetCurrentPage(Id(current), true);
    }
    tagPAGEID Id(int index) { return Model().GetIDFromIndex(static_cast<UINT>(index)); }
    CNotePageController& Page(int index) { return *Controller().GetPageController(Id(index)); }
    CNotePageModel& PageModel(int index) { return *Model().GetPageModel(Id(index)); }
    int Count() { return static_cast<int>(Model().GetNumberOfPages()); }
    // Display index of the document's current page.
    int CurrentIndex() { return Model().GetPageDisplayIndex(State().GetCurrentPage()); }
    std::string Name(int index) { return QStringFromAtl(PageModel(index).GetPageName()).toStdString(); }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (int i = 0; i < Count(); i++)
            names.push_back(Name(i));
        return names;
    }

    // A rectangle shape on a page; locked when asked, linking where asked.
    tagANNOTATION_ID AddShape(int index, bool locked = false, const CAtlString& link = CAtlString())
    {
        CComPtr<IAnnotation4Base> shape = CreateAnnotationObject(ANNOTATION_SHAPE, document->GetTempFileManager());
        EXPECT_NE(shape, nullptr);
        // A failed creation has already failed the test. kNoAnnotationID is returned so the caller
        // can go on.
        if (shape == nullptr)
            return kNoAnnotationID;
        if (locked) {
            EXPECT_EQ(shape->PutProperty(CLongProp(PROP_LOCK_FLAGS, LOCK_MODE_IN_PLACE)), S_OK);
        }
        if (!link.IsEmpty()) {
            EXPECT_EQ(shape->PutProperty(CStringProp(PROP_LINK, link)), S_OK);
        }
        const tagANNOTATION_ID id = Page(index).AddToMasterList(shape);
        EXPECT_EQ(Page(index).AddToForeground(id, 0xFFFFFFFFu), S_OK);
        Page(index).PutPosition(id, 0.0f, 100.0f, 100.0f, 300.0f, 200.0f);
        return id;
    }

    CMacOSXVantricaDocument* opened = nullptr;
    CDocumentWindow* window = nullptr;
    IVantricaDocument* document = nullptr;
    CTestPageSorter sorter;
    CRecordingSorterWindow* sorterWindow = nullptr;
};
