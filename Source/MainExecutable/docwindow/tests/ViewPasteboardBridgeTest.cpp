// The page view of a document window cutting, copying and pasting through
// the real pasteboard bridge (the offscreen platform's clipboard, which
// stays inside the test program), and the lazy formats of a drag of the
// view's own objects.
#include "PasteboardFixture.h"

#include "docwindow/ViewPasteboardBridge.h"
#include "pageengine/ExternalDataProvider.h"
#include "pageview/PasteboardTypes.h"
#include "pageview/ViewPasteboard.h"
#include "pageview/WhiteboardView.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>

namespace {

// Uses PasteboardFixture's window, document and helpers (MakeShape, CurrentController,
// ObjectCount, BindOther) and adds access to the window's page view.
class ViewPasteboardBridgeTest : public PasteboardFixture
{
protected:
    // A shape on the current page, selected in the window's view.
    void AddSelectedShape()
    {
        // RectF here is x, y, width, height, so the shape spans 100–300 across and 120–200 down.
        CComPtr<IAnnotation4Base> shape = MakeShape(RectF(100, 120, 200, 80));
        ASSERT_NE(shape, nullptr);
        // The object is first registered in the page's master list and then placed on top of the
        // foreground. Only then is it one of the page's objects that ObjectCount sees and the
        // selection can hold.
        const tagANNOTATION_ID id = CurrentController()->AddToMasterList(shape);
        ASSERT_EQ(CurrentController()->AddToForeground(id, kTopOfPage), S_OK);
        CAtlArray<tagANNOTATION_ID> ids;
        ids.Add(id);
        // Selection goes through the view's current page. An ASSERT here returns only from this
        // helper.
        ASSERT_NE(View()->currentPage(), nullptr);
        View()->currentPage()->SelectionCommands().Select(ids);
    }
    CWhiteboardView* View() { return window->getWhiteboardView(); }
};

TEST_F(ViewPasteboardBridgeTest, TheWindowsViewIsGivenTheBridge)
{
    // The view's clipboard is bound to the single bridge instance, not to a pasteboard of its own.
    EXPECT_EQ(View()->clipboard().pasteboard(), &CViewPasteboardBridge::Instance());
}

TEST_F(ViewPasteboardBridgeTest, CutPutsTheObjectsOnTheClipboardAndPasteBringsThemBack)
{
    // The undo count is read before the cut so that the cut and the paste can each be shown to add
    // exactly one record.
    AddSelectedShape();
    CUndoRedoManager* history = document->GetUndoRedoManager();
    const UINT records = history->GetUndoCount();
    View()->actions().performMenuAction("cut:", nullptr);

    // The cut is read back from Qt's clipboard. Offscreen, this stays inside the test program.
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    for (const char* format : {kOrvelAnnotationMimeType, kPdfMimeType, kTiffMimeType})
        EXPECT_TRUE(copied->hasFormat(QLatin1String(format))) << format;
    EXPECT_EQ(ObjectCount(), 0u);
    // Removing the object and offering it are one undoable step of the cut type.
    EXPECT_EQ(history->GetUndoCount(), records + 1);
    EXPECT_EQ(history->GetUndoType(), UNDOTYPE_CUT);

    View()->actions().performMenuAction("paste:", nullptr);
    EXPECT_EQ(ObjectCount(), 1u);
    EXPECT_EQ(history->GetUndoCount(), records + 2);
    EXPECT_EQ(history->GetUndoType(), UNDOTYPE_PASTE);
    // Undoing the paste removes the pasted copy, so the page is empty again.
    history->Undo();
    EXPECT_EQ(ObjectCount(), 0u);
}

TEST_F(ViewPasteboardBridgeTest, ADragLeavingTheViewOffersEveryFormatOnceAndKeepsTheBridgesBinding)
{
    // The array is held by a shared pointer that the producer captures by value, so the objects
    // outlive this scope if the formats are produced later.
    CComPtr<IAnnotation4Base> shape = MakeShape(RectF(10, 20, 120, 60));
    auto objects = std::make_shared<CAnnotationArray>();
    objects->Add(shape);
    CDragObjectsMimeData data;
    // At first the drag offers only the internal annotation format. offerAllFormats registers a
    // producer that fills the rest through the bridge when a reader asks.
    fillPasteboardWithInternalRepresentationOnly(&data, *objects);
    EXPECT_EQ(data.formats(), QStringList{QLatin1String(kOrvelAnnotationMimeType)});
    data.offerAllFormats(
        [objects](QMimeData& all) { CViewPasteboardBridge::Instance().fillPasteboard(&all, *objects); });

    // A reader has the bridge bound to a pasteboard of its own meanwhile.
    QMimeData other;
    // BindOther points the bridge's pasteboard at another QMimeData before the drag's formats are
    // read, as a reader might.
    other.setText(QStringLiteral("other"));
    BindOther(other);
    // Asking for the formats runs the producer. Reading the TIFF afterwards must not run it again:
    // productions() stays at 1.
    const QStringList formats = data.formats();
    for (const char* format : {kOrvelAnnotationMimeType, kPdfMimeType, kTiffMimeType})
        EXPECT_TRUE(formats.contains(QLatin1String(format))) << format;
    EXPECT_FALSE(data.data(QLatin1String(kTiffMimeType)).isEmpty());
    EXPECT_EQ(data.productions(), 1);
    // After producing, the bridge is still bound to the other pasteboard, not left on the drag
    // data.
    EXPECT_EQ(PasteboardUtil::instance()->mimeData(), &other);
    EXPECT_EQ(PasteboardUtil::instance()->kind(), ePasteboardKind::Other);
}

TEST_F(ViewPasteboardBridgeTest, ADroppedPageIsInsertedAfterTheCurrentPageWhoseObjectsStay)
{
    AddSelectedShape();
    const tagPAGEID first = document->GetDocUIState()->GetCurrentPage();
    const UINT index = document->GetDocUIState()->GetCurrentPageIndex();
    const UINT pages = document->GetPageListModel()->GetNumberOfPages();
    // The page as the engine's page type frames it.
    CExternalDataProvider provider(CurrentController()->GetPageModel());
    const std::string page(provider.GetPageXMLFromMyself().GetString());
    const size_t svg = page.find("<svg");
    ASSERT_NE(svg, std::string::npos);
    QMimeData data;
    data.setData(QLatin1String(kOrvelPageMimeType),
                 QByteArray::fromStdString("<ORVEL_SVG_XML_PAGE>" + page.substr(svg) + "</ORVEL_SVG_XML_PAGE>"));

    ASSERT_NE(View()->currentPage(), nullptr);
    // A drag must first be entered and accepted as a copy of the Page kind; only then is the drop
    // sent to the same point.
    const QPoint at(20, 20);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(View(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    EXPECT_EQ(View()->dragDrop().dragType(), eViewDragKind::Page);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(View(), &drop);
    EXPECT_TRUE(drop.isAccepted());

    // One page is added. The current page keeps its display index, the page after it is the new
    // one, and the shape added earlier is still on the current page.
    EXPECT_EQ(document->GetPageListModel()->GetNumberOfPages(), pages + 1);
    EXPECT_EQ(document->GetPageListModel()->GetPageDisplayIndex(first), static_cast<int>(index));
    EXPECT_NE(document->GetPageListModel()->GetIDFromIndex(index + 1), first);
    EXPECT_EQ(document->GetPageListController()->GetPageController(first)->GetPageModel()->GetForegroundAnnotationCount(),
              1u);
}

} // namespace
