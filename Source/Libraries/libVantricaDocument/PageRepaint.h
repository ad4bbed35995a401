// CPageRepaint: the repaint requests of one page. Every change asks the
// document to repaint the changed area and refreshes the page's thumbnail;
// while updates are locked the areas are collected into one request, made
// when the last lock goes. Part of the page controller
// (CNotePageController).
#pragma once

#include "foundation/Rect.h"
#include "libVantricaDocument/DocumentTypes.h"

class CNotePageModel;
class IDocumentServicesForSubObjects;

class CPageRepaint
{
public:
    // Without services no request is made.
    CPageRepaint(IDocumentServicesForSubObjects* services, CNotePageModel* model)
        : m_pServices(services), m_pModel(model)
    {}

    void RequestRedraw(CRect rect, bool noThumbnail);
    // The object's area, when the page knows it.
    void RequestRedraw(tagANNOTATION_ID id, bool noThumbnail);
    void RequestFullRedraw();
    void RedrawThumbnail();
    void LockUIUpdates() { ++m_uiLocks; }
    void UnlockUIUpdates(bool redraw);
    void LockThumbnailUpdates() { ++m_thumbnailLocks; }
    void UnlockThumbnailUpdates();
    // Grows the page to hold its objects and tells the document when it
    // grew; true when it did.
    bool GrowPageIfNeeded();

private:
    IDocumentServicesForSubObjects* m_pServices;
    CNotePageModel* m_pModel;
    int m_uiLocks = 0;
    // The union of the areas asked to be redrawn while updates are locked.
    CRect m_pendingRedraw{0, 0, 0, 0};
    int m_thumbnailLocks = 0;
};

// Holds the repaints of a page (its controller or its repaint requests) for
// the guard's life; what was asked for meanwhile is repainted at its end.
template <typename Page>
class CRepaintsHeld
{
public:
    explicit CRepaintsHeld(Page& page) : m_page(page) { m_page.LockUIUpdates(); }
    ~CRepaintsHeld() { m_page.UnlockUIUpdates(true); }
    CRepaintsHeld(const CRepaintsHeld&) = delete;
    CRepaintsHeld& operator=(const CRepaintsHeld&) = delete;

private:
    Page& m_page;
};
