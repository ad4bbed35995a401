// CGalleryDisplayWndSink: the gallery display area's side of the engine.
// The display objects call it as their display window (repaints, folder
// changes, menus, links, renaming) and it forwards each call to the area;
// as the area's gallery observer it carries the engine's notifications to
// the area on the main thread, making the notifying thread wait. Links it
// opens go through the link policy: web addresses, and existing files that
// may be handed to the desktop.
//
// The area detaches the sink before it deletes its displays: from then on
// a notification in transit reaches nobody, and deleting the sink returns
// only when no other thread is still delivering.
#pragma once

#include "docwindow/gallery/GalleryWndSink.h"
#include "gallery/display/GalleryDisplay.h"
#include "gallery/model/GalleryObserver.h"

#include <QUrl>

#include <memory>

class CGalleryDisplayWnd;

class CGalleryDisplayWndSink : public IGalleryDisplayWnd, public IGalleryObserver
{
public:
    // Registers with the engine as an observer.
    explicit CGalleryDisplayWndSink(CGalleryDisplayWnd* displayWnd);
    // Detaches and unregisters.
    ~CGalleryDisplayWndSink() override;
    CGalleryDisplayWndSink(const CGalleryDisplayWndSink&) = delete;
    CGalleryDisplayWndSink& operator=(const CGalleryDisplayWndSink&) = delete;

    // From now on nothing reaches the area (main thread).
    void Detach();

    // IGalleryDisplayWnd
    void Invalidate(RectF rect) override;
    void NotifyChangeFolder(CGalleryObject* folder) override;
    void AddListItemToVantricaDocument(CGalleryFile* file) override;
    void DisplayContextMenu(const PointF& point, CGalleryObject* object) override;
    void NotifySelectionChange(CGalleryObject* object) override;
    void SetGalleryCursor(unsigned int) override {}
    void SearchFromSuggestion(const CAtlString& text) override;
    void OpenFile(const CAtlString& target, const CAtlString& other) override;
    void OpenControlPanel(const CAtlString& name) override;
    bool HaveControlPanelInfo() override;
    void ShowRenameDialog(CGalleryObject* object, const RectF& rect) override;
    void NotifyChangeLayout() override;

    // IGalleryObserver
    void GalleryNotify(eGalleryNotificationType type, CAtlArray<CGalleryObject*>& objects) override;

    // The address a display's link target becomes: a web address as it
    // stands, a file address or plain path only for an existing file that
    // may be opened; empty when the policy refuses the target.
    static QUrl OpenableLinkUrl(const CAtlString& target);

private:
    CGalleryDisplayWnd* m_pDisplayWnd;
    std::shared_ptr<tagGALLERYNOTIFY_TARGET> m_target;
};
