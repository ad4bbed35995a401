// The pasteboard bridge as the page views of the document windows use it:
// each call binds the shared PasteboardUtil to the pasteboard it names (the
// system clipboard for null, else a drag's data) and forwards; a screen
// capture is read from the system clipboard itself.
#pragma once

#include "pageview/ViewPasteboard.h"

class CViewPasteboardBridge : public IViewPasteboard
{
public:
    // The one instance every page view is given.
    static CViewPasteboardBridge& Instance();

    void fillPasteboard(QMimeData* data, CAnnotationArray& objects) override;
    KXImage* previewKXImage(const QMimeData* data) override;
    int currentZRKDragType(const QMimeData* data) override;
    COrvelFilePathArray* getGalleryItemFilesFromPasteboard(const QMimeData* data) override;
    bool addPasteboardObjectToDocument(const QMimeData* data, IVantricaDocument* document, ITempFileManager* manager,
                                       const PointF* location, bool centred) override;
    bool AddPasteBoardObjectToPageList(IVantricaDocument* document, const QMimeData* data, UINT index) override;
    CPasteboardContent screenCaptureContent() override;
};
