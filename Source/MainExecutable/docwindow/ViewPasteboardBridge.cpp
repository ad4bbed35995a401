#include "docwindow/ViewPasteboardBridge.h"

#include "docwindow/PasteboardUtil.h"
#include "foundation/Check.h"
#include "pageengine/PastedContent.h"
#include "pageview/PasteboardTypes.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

PasteboardUtil* BridgeBoundTo(const QMimeData* data)
{
    // The bridge reads a drag's data and writes only data it is given to
    // fill; a drop's data is never written through this binding.
    if (data == nullptr)
        return PasteboardUtil::currentPasteboard();
    return PasteboardUtil::withPasteboard(const_cast<QMimeData*>(data), ePasteboardKind::Drag);
}

} // namespace

CViewPasteboardBridge& CViewPasteboardBridge::Instance()
{
    static CViewPasteboardBridge bridge;
    return bridge;
}

void CViewPasteboardBridge::fillPasteboard(QMimeData* data, CAnnotationArray& objects)
{
    // The drag's data asks for its formats while a reader may have the
    // shared bridge bound to it: that binding is put back afterwards.
    PasteboardUtil* shared = PasteboardUtil::instance();
    const QMimeData* previous = shared != nullptr ? shared->mimeData() : nullptr;
    const ePasteboardKind previousKind = shared != nullptr ? shared->kind() : ePasteboardKind::General;
    BridgeBoundTo(data)->fillPasteboard(objects);
    if (shared != nullptr && data != nullptr && previous != nullptr && previous != data)
        IgnoreResult(PasteboardUtil::withPasteboard(const_cast<QMimeData*>(previous), previousKind),
                     "the bridge is bound again as it was");
}

KXImage* CViewPasteboardBridge::previewKXImage(const QMimeData* data)
{
    return BridgeBoundTo(data)->previewKXImage();
}

int CViewPasteboardBridge::currentZRKDragType(const QMimeData* data)
{
    return BridgeBoundTo(data)->currentZRKDragType();
}

COrvelFilePathArray* CViewPasteboardBridge::getGalleryItemFilesFromPasteboard(const QMimeData* data)
{
    return BridgeBoundTo(data)->getGalleryItemFilesFromPasteboard();
}

bool CViewPasteboardBridge::addPasteboardObjectToDocument(const QMimeData* data, IVantricaDocument* document,
                                                          ITempFileManager* manager, const PointF* location,
                                                          bool centred)
{
    PasteboardUtil* bridge = BridgeBoundTo(data);
    if (manager != nullptr)
        bridge->setTempFileManager(manager);
    return bridge->addPasteboardObjectToDocument(document, location, centred);
}

bool CViewPasteboardBridge::AddPasteBoardObjectToPageList(IVantricaDocument* document, const QMimeData* data,
                                                          UINT index)
{
    if (document == nullptr || data == nullptr)
        return false;
    return ::AddPasteBoardObjectToPageList(document, BridgeBoundTo(data)->content(), index) == S_OK;
}

CPasteboardContent CViewPasteboardBridge::screenCaptureContent()
{
    // Read from the clipboard itself: the capture needs no binding to a
    // document, and a new document's window takes it before the document is
    // the application's current one.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return CPasteboardContent();
    return ScreenCaptureContentOf(QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard));
}
