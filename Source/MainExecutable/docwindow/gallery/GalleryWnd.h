// CGalleryWnd: the gallery tab of a document window's side panel: the
// toolbar (CGalleryToolbar: the search box, the Back, Search, Options and
// Pen input buttons), the folder tree (CGalleryTreeOutlineView over
// CGalleryTreeModel) and, below them, the display area. The window puts
// these together with its parts: the commands, the Edit menu, the search
// and Back, the tree's rename and drag and drop, the Options menu and the
// gallery dialogs. The first gallery window starts the gallery engine and
// shows the waiting display until the engine reports that it has started;
// then the tree shows the engine's folders, sends the selected one to the
// display area, follows every change the engine reports (its sink brings
// each notification to the main thread) and renames folders in place.
// Every document window has its own gallery window; all share the one
// engine. Main thread only.
#pragma once

#include "docwindow/DockedWnd.h"
#include "docwindow/gallery/GalleryDisplayWnd.h"
#include "docwindow/gallery/GalleryTreeOutlineView.h"
#include "docwindow/LinkOpener.h"
#include "docwindow/gallery/GalleryWndSink.h"
#include "controls/SearchComboBox.h"
#include "docwindow/SidePanelWidths.h"

#include <QModelIndex>
#include <QWidget>

#include <functional>
#include <memory>

class CGalleryCommands;
class CGalleryDialogController;
class CGalleryEditMenu;
class CGalleryOptionsMenu;
class CGalleryToolbar;
class CGalleryTreeDragDrop;
class CGalleryTreeEditDelegate;
class CGalleryTreeModel;
class CGalleryTreeRename;
class CGalleryWndNotifications;
class CGalleryWndSearch;
class IGalleryDisplayArea;
class IVantricaDocument;
struct CGalleryObject;

class CGalleryWnd : public QWidget, public ISidePanelPane, public IGalleryNotifyTarget, public IGalleryDisplayOwner,
                    public ISearchComboBoxOwner
{
    Q_OBJECT

public:
    // Makes the panes and the sink (registered with the engine).
    explicit CGalleryWnd(QWidget* parent = nullptr);
    ~CGalleryWnd() override;

    // Start-up: button pictures, the empty tree, the waiting display, the
    // engine started (by the first window) and, when it has already
    // started, its tree at once.
    void awakeFromNib();

    bool hasFocus() const;

    // ISidePanelPane
    void OnDocumentChanged(IVantricaDocument* document) override { m_pDocument = document; }
    void OnSidePositionChanged(bool) override {}
    void resizePane() override {}
    void redraw(bool) override {}
    // Detaches the sink and ends an edit: nothing reaches a closing window.
    void parentWillClose() override;
    IVantricaDocument* document() const { return m_pDocument; }

    // IGalleryNotifyTarget: the engine's notices.
    void galleryNotify(int reason, CAtlArray<CGalleryObject*>* objects) override;
    CGalleryWndNotifications& notifications() const { return *m_pNotifications; }

    // Shows the object's folder in the tree (the display area follows).
    void galleryNotifyChangeFolder(CGalleryObject* object) override;

    // IGalleryDisplayOwner: what the display area asks of the panel; the
    // information window through the gallery dialogs.
    void doSearch(const CAtlString& text) override;
    void showInfoFor(CGalleryObject* object, int context, bool always) override;
    // The commands, the context menu and drops: the panel's commands and
    // the tree's drag and drop.
    void switchToShortcutMenuContext(int context, CGalleryObject* current,
                                     const CAtlArray<CGalleryObject*>& selection) override;
    void displayShortcutMenuForView(QWidget* view) override;
    void onShortcutMenu(eCommand command, QWidget* sender) override;
    bool insertInVantrica(CGalleryFile* file) override;
    void setDragObjects(CGalleryObject* source, const CAtlArray<CGalleryObject*>& objects) override;
    void clearDragObjects() override;
    bool addFilesFromPasteboard(const QMimeData* data, CGalleryObject* target) override;
    CGalleryCommands& commands() const { return *m_pCommands; }
    CGalleryDialogController& dialogController() const { return *m_pDialogController; }
    // The Options menu and the Pen input button.
    CGalleryOptionsMenu& optionsMenu() const { return *m_pOptionsMenu; }
    CGalleryTreeDragDrop& dragDrop() const { return *m_pDragDrop; }
    // The Edit menu while the gallery has the focus.
    CGalleryEditMenu& editMenu() const { return *m_pEditMenu; }
    // The in-place rename of the tree's folders.
    CGalleryTreeRename& rename() const { return *m_pRename; }
    // ISearchComboBoxOwner: the search box.
    void searchComboBoxEnableSearch(CSearchComboBox* box, bool enable) override;
    void searchComboBoxPerformSearch(CSearchComboBox* box, const QString& text) override;
    // The search and the Back button.
    CGalleryWndSearch& search() const { return *m_pSearch; }
    // The window is closing: nothing more is started.
    bool isClosing() const { return m_bClosing; }

    // The system beep (tests count it).
    static void (*Beep)();

    CGalleryTreeOutlineView* tree() const { return m_pGalleryTreeCtrl; }
    // The selected tree row's context button: the tree's menu.
    Q_INVOKABLE void folderContextMenu(const QModelIndex& row);
    CGalleryTreeModel* treeModel() const { return m_model; }
    IGalleryDisplayArea* displayArea() const { return m_pDisplayWnd; }
    CGalleryDisplayWnd* displayWnd() const { return m_pDisplayWnd; }
    // The Back, Search, Options and Pen input buttons and the search box.
    CGalleryToolbar& toolbar() const { return *m_pToolbar; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void outlineViewSelectionDidChange();

    CDesktopLinkOpener m_linkOpener;
    CGalleryDisplayWnd* m_pDisplayWnd = nullptr;
    std::unique_ptr<CGalleryCommands> m_pCommands;
    std::unique_ptr<CGalleryDialogController> m_pDialogController;
    std::unique_ptr<CGalleryOptionsMenu> m_pOptionsMenu;
    std::unique_ptr<CGalleryTreeDragDrop> m_pDragDrop;
    std::unique_ptr<CGalleryEditMenu> m_pEditMenu;
    std::unique_ptr<CGalleryTreeRename> m_pRename;
    std::unique_ptr<CGalleryWndSearch> m_pSearch;
    std::unique_ptr<CGalleryWndNotifications> m_pNotifications;
    CGalleryToolbar* m_pToolbar = nullptr;
    CGalleryTreeOutlineView* m_pGalleryTreeCtrl = nullptr;
    CGalleryTreeModel* m_model = nullptr;
    CGalleryTreeEditDelegate* m_delegate = nullptr;
    // The tree's selection the information window last followed; compared
    // only, never read.
    CGalleryObject* m_pLastTreeSelection = nullptr;
    IVantricaDocument* m_pDocument = nullptr;
    std::unique_ptr<CGalleryWndSink> m_pSink;
    bool m_bIsFirstResponder = false;
    bool m_bClosing = false;
};
