// Dragging page objects in the view, through the real page engine: a press
// of the selection tool on a selected object held past the drag time starts
// the engine's drag, which the view runs with its own data; the drop events
// are made here as Qt's drag loop would send them.
#include "InputTestDoubles.h"
#include "ViewFixture.h"

#include "annotations/AnnProp.h"
#include "annotations/AnnotationPen.h"
#include "libVantricaDocument/INotePageController.h"
#include "libVantricaDocument/UndoRedoManager.h"
#include "libVantricaDocument/UndoRedoRecord.h"
#include "pageengine/TestSupport/FakeToolManager.h"
#include "pageview/PageFactory.h"
#include "pageview/PasteboardTypes.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMouseEvent>

namespace {

// The time the view's input reads through FakeClock; tests move it forward by hand so the drag
// delay passes without waiting. It is never reset, so tests rely only on steps from its current
// value.
DWORD g_now = 50000;
DWORD FakeClock() { return g_now; }

class ViewDragDropTest : public ViewFixture
{
protected:
    // The select tool and the tool manager are set before Open so the view receives them; the
    // engine factory makes real pages, and zoom 100 makes the 200-pixel move from (200, 100) to
    // (400, 300) show as 200 page units.
    void SetUp() override
    {
        toolManager.SetTool(0, TOOL_SELECT);
        tools = &toolManager;
        Open(1, false, QSize(800, 600), &engine);
        ASSERT_NE(view->currentPage(), nullptr);
        State()->SetGlobalZoomRatio(100);
        view->input().setEventClock(FakeClock);
        // Routes the drag the view starts to RunDrop instead of Qt's drag loop.
        view->dragRunner = [this](QMimeData* data, Qt::DropActions actions) { return RunDrop(data, actions); };
    }
    // Destroys the view first: base members go last, so without this the view would outlive
    // toolManager and engine, which it still uses.
    void TearDown() override { view.reset(); }

    CNotePageController* Controller() { return document->GetPageListController()->GetPageController(document->Page(1)); }
    UINT ObjectCount() { return Controller()->GetPageModel()->GetForegroundAnnotationCount(); }
    CUndoRedoManager* Undo() { return document->GetUndoRedoManager(); }

    // A selected pen stroke from (100, 100) to (300, 100).
    CComPtr<IAnnotation4Base> AddSelectedStroke(bool cloner)
    {
        const CComPtr<CoAnnotationPen> pen = StrokeAcrossPage();
        const tagANNOTATION_ID id = Controller()->AddToMasterList(pen);
        EXPECT_EQ(Controller()->AddToForeground(id, kTopOfPage), S_OK);
        // Set once shown: an object put on a page arrives as no cloner.
        if (cloner) {
            EXPECT_EQ(pen->PutProperty(CBoolProp(PROP_CLONER, true)), S_OK);
        }
        // Selects just this stroke through the current page, so that a press of the selection tool
        // on it starts a drag.
        CAtlArray<tagANNOTATION_ID> ids;
        ids.Add(id);
        view->currentPage()->SelectionCommands().Select(ids);
        return CComPtr<IAnnotation4Base>(pen.p());
    }

    void Mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
    {
        // The button that changed is always the left one; buttons says what is held after the
        // event.
        QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &event);
    }
    // Presses on the object and holds the button past the drag time.
    void HoldAndDrag(QPointF at)
    {
        // The press must start drag detection; moving the clock 301 forward and firing the timer
        // by hand takes the hold past the drag time before the release.
        Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        ASSERT_TRUE(view->input().isDetectingDrag());
        g_now += 301;
        view->input().dragDetectTimerFired();
        Mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    }

    // Records what the drag offers, then plays enter, move and drop; a refused enter returns
    // IgnoreAction at once, and the drop's action counts only when the drop is accepted.
    Qt::DropAction RunDrop(QMimeData* data, Qt::DropActions actions)
    {
        offered = actions;
        dragFormats = data->formats();
        QDragEnterEvent enter(dropAt, actions, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &enter);
        if (!enter.isAccepted())
            return Qt::IgnoreAction;
        entered = enter.dropAction();
        QDragMoveEvent move(dropAt, actions, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &move);
        QDropEvent drop(QPointF(dropAt), actions, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &drop);
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }

    CFakeToolManager toolManager;
    CEnginePageFactory engine;
    // The centre of the 800 by 600 view.
    QPoint dropAt{400, 300};
    Qt::DropActions offered;
    Qt::DropAction entered = Qt::IgnoreAction;
    QStringList dragFormats;
};

TEST_F(ViewDragDropTest, AnOrdinarySelectionIsMovedWithOneUndoRecord)
{
    const CComPtr<IAnnotation4Base> stroke = AddSelectedStroke(false);
    const CRect before = stroke->get_RedrawRect(false, 1.0f);
    const UINT records = Undo()->GetUndoCount();
    HoldAndDrag(QPointF(200, 100));

    // An ordinary object offers copy and move, the view enters as a move, and the data carries
    // only the annotation pasteboard type.
    EXPECT_EQ(offered, Qt::CopyAction | Qt::MoveAction);
    EXPECT_EQ(entered, Qt::MoveAction);
    EXPECT_EQ(dragFormats, QStringList{MimeTypeForPboardType(NSOrvelAnnotationPboardType)});
    EXPECT_EQ(ObjectCount(), 1u);
    const CRect after = stroke->get_RedrawRect(false, 1.0f);
    // Grabbed at (200, 100) and dropped at (400, 300), so the stroke moves 200 right and 200 down.
    EXPECT_EQ(after.left - before.left, 200);
    EXPECT_EQ(after.top - before.top, 200);
    EXPECT_EQ(Undo()->GetUndoCount(), records + 1);
    EXPECT_EQ(view->dragDrop().currentlyDraggingAnnotations()->GetCount(), 1u);
}

TEST_F(ViewDragDropTest, AClonerOffersCopyOnlyAndItsCopyLandsOffsetWithAnInsertRecord)
{
    const CComPtr<IAnnotation4Base> cloner = AddSelectedStroke(true);
    CAnnotationArray dragged;
    dragged.Add(cloner);
    const CRect grabbed = dragged.GetArrayBoundingRect(1.0f);
    const CRect before = cloner->get_RedrawRect(false, 1.0f);
    const UINT records = Undo()->GetUndoCount();
    // With true the cloner offers copy alone; with false it offers nothing.
    EXPECT_EQ(view->dragDrop().draggingSourceOperationMask(true), kDragOperationCopy);
    EXPECT_EQ(view->dragDrop().draggingSourceOperationMask(false), kDragOperationNone);
    HoldAndDrag(QPointF(200, 100));

    EXPECT_EQ(offered, Qt::DropActions(Qt::CopyAction));
    EXPECT_EQ(entered, Qt::CopyAction);
    ASSERT_EQ(ObjectCount(), 2u);
    // The cloner stays where it was.
    EXPECT_EQ(cloner->get_RedrawRect(false, 1.0f), before);
    CComPtr<IAnnotation4Base> copy = Controller()->GetPageModel()->GetForegroundAnnotationByIndex(1);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy.p(), cloner.p());
    CAnnotationArray copies;
    copies.Add(copy);
    const CRect placed = copies.GetTightArrayBoundingRect();
    // The drop point less the grab offset, moved by 11 each way.
    EXPECT_EQ(placed.left, dropAt.x() - (200 - grabbed.left) + 11);
    EXPECT_EQ(placed.top, dropAt.y() - (100 - grabbed.top) + 11);
    // The copy is a plain object.
    CBoolProp isCloner(PROP_CLONER, true);
    ASSERT_EQ(copy->GetProperty(&isCloner), S_OK);
    EXPECT_FALSE(isCloner.m_value);
    // One record, an insert: the drag's own record went when it ended as a copy.
    EXPECT_EQ(Undo()->GetUndoCount(), records + 1);
    EXPECT_EQ(Undo()->GetUndoType(), UNDOTYPE_INSERT);
}

TEST_F(ViewDragDropTest, ContentFromElsewhereIsRefusedUntilThePasteboardBridgeReadsIt)
{
    QMimeData data;
    data.setText(QStringLiteral("some text"));
    QDragEnterEvent enter(dropAt, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_EQ(view->dragDrop().dragType(), eViewDragKind::None);
    EXPECT_EQ(view->dragDrop().allowedDragOperation(), kDragOperationNone);
    // Called directly, the update and perform steps refuse the text as well.
    EXPECT_EQ(view->dragDrop().draggingUpdated(&data, QPointF(dropAt), kDragOperationCopy), kDragOperationNone);
    EXPECT_FALSE(view->dragDrop().performDragOperation(&data, QPointF(dropAt), kDragOperationCopy));
    QDropEvent drop(QPointF(dropAt), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_EQ(ObjectCount(), 0u);
}

TEST_F(ViewDragDropTest, ADragThatEndsNowhereLeavesTheObjectAndTheHistory)
{
    const CComPtr<IAnnotation4Base> stroke = AddSelectedStroke(false);
    const CRect before = stroke->get_RedrawRect(false, 1.0f);
    const UINT records = Undo()->GetUndoCount();
    // With no runner the wrapper in CGeometryTestView returns IgnoreAction at once, so the drag
    // ends nowhere.
    view->dragRunner = nullptr;
    HoldAndDrag(QPointF(200, 100));
    EXPECT_EQ(stroke->get_RedrawRect(false, 1.0f), before);
    EXPECT_EQ(Undo()->GetUndoCount(), records);
}

TEST_F(ViewDragDropTest, LeavingTheViewResetsTheMediatorAndTheDragState)
{
    CTestMediation mediation;
    view->input().setEventStreamMediation(&mediation);
    (void)AddSelectedStroke(false);
    // Enters, checks that the view marks an object drag, then leaves instead of dropping.
    view->dragRunner = [this](QMimeData* data, Qt::DropActions actions) {
        QDragEnterEvent enter(dropAt, actions, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        EXPECT_EQ(view->dragDrop().dragType(), eViewDragKind::Objects);
        QDragLeaveEvent leave;
        QApplication::sendEvent(view.get(), &leave);
        return Qt::IgnoreAction;
    };
    HoldAndDrag(QPointF(200, 100));
    // Leaving resets the mediator once and clears the drag kind and the allowed operation.
    EXPECT_EQ(mediation.resets, 1);
    EXPECT_EQ(view->dragDrop().dragType(), eViewDragKind::None);
    EXPECT_EQ(view->dragDrop().allowedDragOperation(), kDragOperationNone);
}

} // namespace
