// CGalleryWnd: the gallery tab of a document window's side panel: the
// folder tree (CGalleryTreeOutlineView over CGalleryTreeModel), the search
// box, the Back, Search, Options and Pen input buttons and, below them, the
// display area. The first gallery window starts the gallery engine and
// shows the waiting display until the engine reports that it has started;
// then the tree shows the engine's folders, sends the selected one to the
// display area, follows every change the engine reports (its sink brings
// each notification to the main thread) and renames folders in place.
// Every document window has its own gallery window; all share the one
// engine. Main thread only.
#pragma once

#include "docwindow/DockedWnd.h"
#include "docwindow/GalleryDisplayWnd.h"
#include "docwindow/GalleryNavigationHistory.h"
#include "docwindow/LinkOpener.h"
#include "docwindow/GalleryWndSink.h"
#include "docwindow/SearchComboBox.h"
#include "docwindow/SidePanelWidths.h"

#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>

#include <functional>
#include <memory>

class CGalleryCommands;
class CGalleryDialogController;
class CGalleryOptionsMenu;
enum class eGalleryEditAction : int;
class CGalleryTreeDragDrop;
class CGalleryTreeModel;
class CGalleryWnd;
class IGalleryDisplayArea;
class IVantricaDocument;
class TreeItem;
struct CGalleryObject;

// The tree. Return ends an edit on the same row, which stays selected.
class CGalleryTreeOutlineView : public QTreeView
{
    Q_OBJECT

public:
    explicit CGalleryTreeOutlineView(QWidget* parent = nullptr);
    // Folders are dragged and drops taken through the handler (none: no
    // drag and drop).
    void setDragDrop(CGalleryTreeDragDrop* dragDrop);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    CGalleryObject* dropTargetAt(const QPointF& position) const;
    CGalleryTreeDragDrop* m_dragDrop = nullptr;
};

// The tree's in-place editor. Editing a folder holds the gallery-wide lock
// from the editor's creation to its destruction, which every ending of an
// edit passes (commit, Escape, loss of focus, the window closing).
class CGalleryTreeEditDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    CGalleryTreeEditDelegate(CGalleryWnd* window, QObject* parent);
    // The window is going: nothing is asked of it any more.
    void detach() { m_window = nullptr; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

private:
    CGalleryWnd* m_window;
};

class CGalleryWnd : public QWidget, public ISidePanelPane, public IGalleryNotifyTarget, public IGalleryDisplayOwner,
                    public ISearchComboBoxOwner
{
    Q_OBJECT

public:
    // The gallery tab's minimum width.
    static constexpr float kMinimumWidth = SidePanelWidths::kGalleryMinimumWidth;

    // Makes the panes and the sink (registered with the engine).
    explicit CGalleryWnd(QWidget* parent = nullptr);
    ~CGalleryWnd() override;
    CGalleryWnd(const CGalleryWnd&) = delete;
    CGalleryWnd& operator=(const CGalleryWnd&) = delete;

    // Start-up: button pictures, the empty tree, the waiting display, the
    // engine started (by the first window) and, when it has already
    // started, its tree at once.
    void awakeFromNib();

    static float snapGalleryWidth(float proposed);
    bool hasFocus() const;

    // ISidePanelPane
    void OnDocumentChanged(IVantricaDocument* document) override { m_pDocument = document; }
    void OnSidePositionChanged(bool) override {}
    void resizePane() override {}
    void redraw(bool) override {}
    // Detaches the sink and ends an edit: nothing reaches a closing window.
    void parentWillClose() override;
    IVantricaDocument* document() const { return m_pDocument; }

    // IGalleryNotifyTarget: the dispatch of each notification reason.
    void galleryNotify(int reason, CAtlArray<CGalleryObject*>* objects) override;
    void notificationInitialized();

    // Tree navigation.
    void reloadTree();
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
    // The Edit menu while the gallery has the focus: each switches to the
    // tree's context first.
    void cut();
    void copy();
    void paste();
    void deleteSelection();
    bool validateMenuItem(eGalleryEditAction action);
    // The Edit menu's actions by name ("cut:", "copy:", "paste:",
    // "delete:", "selectAll:"); Other for the rest.
    static eGalleryEditAction EditActionNamed(const QString& action);
    // An Edit action for the panel, which has the focus: the display
    // area's commands while it has the focus, else the tree's.
    void performEditAction(eGalleryEditAction action);
    bool validateEditAction(eGalleryEditAction action);
    bool ensureVisible(TreeItem* target, TreeItem* start);
    // The object of the selected row, or none.
    CGalleryObject* selectedObject() const;

    // The in-place rename: whether editing the node may start (the lock is
    // then held), its commit, and the end of the edit (the lock released,
    // once).
    bool beginRename(const QModelIndex& index);
    void commitRename(TreeItem* item, const QString& text);
    void endRename();
    bool isRenameLocked() const { return m_bRenameLocked; }

    // The search (the box, the Search and Stop button, the engine's search
    // started and finished) and the Back button.
    void searchComboBoxEnableSearch(CSearchComboBox* box, bool enable) override;
    void searchComboBoxPerformSearch(CSearchComboBox* box, const QString& text) override;
    void onGallerySearch();
    // Searches for the text; none shows again the search that going back
    // has just restarted. Nothing while another search runs.
    void doSearch(const char16_t* text);
    void changeSearchButton(bool searching);
    void notificationSearchStarted() { changeSearchButton(true); }
    void notificationSearchFinished();
    void onGalleryBack();
    CGalleryNavigationHistory& navigationHistory() { return m_navigationHistory; }

    // The system beep (tests count it).
    static void (*Beep)();

    CGalleryTreeOutlineView* tree() const { return m_pGalleryTreeCtrl; }
    CGalleryTreeModel* treeModel() const { return m_model; }
    IGalleryDisplayArea* displayArea() const { return m_display; }
    CGalleryDisplayWnd* displayWnd() const { return m_pDisplayWnd; }
    CSearchComboBox* searchBox() const { return m_pSearchComboBox; }
    QToolButton* optionsButton() const { return m_pOptionsButton; }
    QToolButton* penInputButton() const { return m_pPenInputButton; }
    QToolButton* searchButton() const { return m_pSearchButton; }
    QToolButton* backButton() const { return m_BackButton; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void outlineViewSelectionDidChange();
    void fillSearchHistory();
    // Runs work now, or once the tree has finished the query that waits
    // for the gallery lock: a rebuild meanwhile would free its node.
    void whenTreeIdle(std::function<void()> work);
    // The dispatch of the reasons that carry objects.
    void dispatchObjects(int reason, CAtlArray<CGalleryObject*>& objects);

    CDesktopLinkOpener m_linkOpener;
    CGalleryDisplayWnd* m_pDisplayWnd = nullptr;
    std::unique_ptr<CGalleryCommands> m_pCommands;
    std::unique_ptr<CGalleryDialogController> m_pDialogController;
    std::unique_ptr<CGalleryOptionsMenu> m_pOptionsMenu;
    std::unique_ptr<CGalleryTreeDragDrop> m_pDragDrop;
    IGalleryDisplayArea* m_display = nullptr;
    CGalleryTreeOutlineView* m_pGalleryTreeCtrl = nullptr;
    CGalleryTreeModel* m_model = nullptr;
    CGalleryTreeEditDelegate* m_delegate = nullptr;
    CSearchComboBox* m_pSearchComboBox = nullptr;
    IVantricaDocument* m_pDocument = nullptr;
    QToolButton* m_pOptionsButton = nullptr;
    QToolButton* m_pPenInputButton = nullptr;
    QToolButton* m_pSearchButton = nullptr;
    QToolButton* m_BackButton = nullptr;
    std::unique_ptr<CGalleryWndSink> m_pSink;
    CGalleryNavigationHistory m_navigationHistory;
    bool m_bIsFirstResponder = false;
    bool m_bSearchInProgress = false;
    bool m_bInitiatedSearch = false;
    // The search ended while this window was still starting it.
    bool m_bSearchFinishedWhileStarting = false;
    bool m_bReloadingTree = false;
    bool m_bRenameLocked = false;
    bool m_bClosing = false;
};
