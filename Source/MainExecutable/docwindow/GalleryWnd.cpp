/*
 * Builds the gallery panel and routes the gallery engine's notifications into its folder tree and
 * display area. The constructor lays out the button bar, the tree view with its model and edit
 * delegate, the helpers for commands, dialogs, options and drag and drop, then the sink and the
 * display window. awakeFromNib must follow construction: it starts the engine, and the initialized
 * notification enables the controls and selects My Content. galleryNotify sorts each notification,
 * and whenTreeIdle defers work while the model is busy; reloadTree rebuilds the model but keeps
 * expansion and selection through cached records. A rename holds the gallery lock from beginRename
 * to endRename, and m_bClosing, set by parentWillClose, silences notifications, selection
 * handling, info requests and deferred work.
 */
#include "docwindow/GalleryWnd.h"

#include "docwindow/GalleryCommands.h"
#include "docwindow/GalleryDialogController.h"
#include "docwindow/GalleryDisplayArea.h"
#include "docwindow/GalleryDisplayWnd.h"
#include "docwindow/GalleryOptionsMenu.h"
#include "docwindow/GalleryTreeDragDrop.h"
#include "docwindow/GalleryTreeModel.h"
#include "docwindow/SidePanelWidths.h"
#include "foundation/Check.h"
#include "gallery/Gallery.h"
#include "gallery/GalleryActivity.h"
#include "gallery/GalleryFile.h"
#include "gallery/GalleryKeyedStringCollection.h"
#include "gallery/GalleryLanguageStringCollection.h"
#include "gallery/GalleryManifest.h"
#include "gallery/GalleryMetadata.h"
#include "gallery/GalleryProgramVersions.h"
#include "gallery/GallerySearchHistory.h"
#include "gallery/GalleryStringCollection.h"
#include "shell/Localization.h"
#include "shell/QtText.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollArea>
#include <QUrl>
#include <QTimer>
#include <QVBoxLayout>

#include <vector>

namespace {

// True for the seven object types handled as folders (activities, organizations, manifests, search
// results, repositories and the two disconnected kinds). The object must not be null;
// dispatchObjects checks that before calling.
bool IsGalleryFolderKind(const CGalleryObject* object)
{
    switch (object->GetType()) {
    case eGalleryObjectActivity:
    case eGalleryObjectOrganization:
    case eGalleryObjectManifest:
    case eGalleryObjectSearchResults:
    case eGalleryObjectRepository:
    case eGalleryObjectDisconnectedManifest:
    case eGalleryObjectDisconnectedActivity:
        return true;
    default:
        return false;
    }
}

// Default target of CGalleryWnd::Beep; calls go through the pointer so that it can be replaced.
void GalleryBeep()
{
    QApplication::beep();
}

// Every button starts disabled; notificationInitialized and the selection handling enable them
// once the engine is up.
QToolButton* MakeGalleryButton(QWidget* parent, const char16_t* picture)
{
    auto* button = new QToolButton(parent);
    button->setIcon(GalleryBundleIcon(picture));
    button->setAutoRaise(true);
    button->setEnabled(false);
    return button;
}

} // namespace

// commitRename calls this on a refused or failed rename.
void (*CGalleryWnd::Beep)() = GalleryBeep;

// ---------------------------------------------------------------- the tree

CGalleryTreeOutlineView::CGalleryTreeOutlineView(QWidget* parent) : QTreeView(parent)
{
    setHeaderHidden(true);
    setUniformRowHeights(true);
    // selectedObject and reloadTree read only the first selected row, which single selection makes
    // the whole selection.
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Each edit attempt reaches the delegate's createEditor, which may refuse it.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
}

CGalleryTreeEditDelegate::CGalleryTreeEditDelegate(CGalleryWnd* window, QObject* parent)
    : QStyledItemDelegate(parent), m_window(window)
{}

QWidget* CGalleryTreeEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                                const QModelIndex& index) const
{
    // A null editor cancels the edit; the base editor is made only after beginRename has taken the
    // gallery lock. After detach no edit can start.
    if (m_window == nullptr || !m_window->beginRename(index))
        return nullptr;
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void CGalleryTreeEditDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    // endRename returns at once when the lock is no longer held, as after commitRename, so the
    // lock is released only once per edit.
    QStyledItemDelegate::destroyEditor(editor, index);
    if (m_window != nullptr)
        m_window->endRename();
}

// -------------------------------------------------------------- the window

CGalleryWnd::CGalleryWnd(QWidget* parent) : QWidget(parent)
{
    // Lets the panel itself take focus; focusInEvent and focusOutEvent record it for hasFocus.
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(2, 2, 2, 0);
    m_BackButton = MakeGalleryButton(this, u"gallery_backbutton");
    m_pSearchComboBox = new CSearchComboBox(this);
    m_pSearchComboBox->setOwner(this);
    m_pSearchComboBox->setEnabled(false);
    m_pSearchComboBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pSearchButton = MakeGalleryButton(this, u"gallery_searchbuttonicon");
    m_pOptionsButton = MakeGalleryButton(this, u"gallery_optionsbuttonicon");
    m_pPenInputButton = MakeGalleryButton(this, u"gallery_peninputbuttonicon");
    bar->addWidget(m_BackButton);
    // Stretch 1: the search box takes the bar's spare width.
    bar->addWidget(m_pSearchComboBox, 1);
    bar->addWidget(m_pSearchButton);
    bar->addWidget(m_pOptionsButton);
    bar->addWidget(m_pPenInputButton);
    connect(m_BackButton, &QToolButton::clicked, this, [this] { onGalleryBack(); });
    connect(m_pSearchButton, &QToolButton::clicked, this, [this] { onGallerySearch(); });
    layout->addLayout(bar);

    m_pGalleryTreeCtrl = new CGalleryTreeOutlineView(this);
    m_model = new CGalleryTreeModel(this);
    // Edited text goes to commitRename, which decides whether the title changes.
    m_model->setRenameCommit([this](TreeItem* item, const QString& text) { commitRename(item, text); });
    m_pGalleryTreeCtrl->setModel(m_model);
    m_delegate = new CGalleryTreeEditDelegate(this, this);
    m_pGalleryTreeCtrl->setItemDelegate(m_delegate);
    // Selections made by code (galleryNotifyChangeFolder, reloadTree) also arrive here;
    // reloadTree's are ignored through m_bReloadingTree.
    connect(m_pGalleryTreeCtrl->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { outlineViewSelectionDidChange(); });
    m_pCommands = std::make_unique<CGalleryCommands>(*this);
    m_pDialogController = std::make_unique<CGalleryDialogController>(this);
    // The dialog controller is created just above, so the panel request always finds it.
    m_pCommands->ShowRenamePanel = [this](CGalleryObject* object, const QRect& title) {
        m_pDialogController->showRenamePanelFor(object, title);
    };
    m_pOptionsMenu = std::make_unique<CGalleryOptionsMenu>(*this);
    connect(m_pOptionsButton, &QToolButton::clicked, this, [this] { m_pOptionsMenu->onGalleryOptions(); });
    connect(m_pPenInputButton, &QToolButton::clicked, this,
            [this] { m_pOptionsMenu->onGalleryHandwritingRecognition(); });
    m_pDragDrop = std::make_unique<CGalleryTreeDragDrop>(*this);
    // The tree gets a raw pointer; the handler lives as long as m_pDragDrop.
    m_pGalleryTreeCtrl->setDragDrop(m_pDragDrop.get());
    layout->addWidget(m_pGalleryTreeCtrl, 1);

    // The panel hears of the engine's news before its display area does,
    // so that the area never shows a state the panel has not seen yet.
    m_pSink = std::make_unique<CGalleryWndSink>(this);
    // m_display is the same window seen through the display-area interface that the notification
    // code uses.
    m_pDisplayWnd = new CGalleryDisplayWnd(this, &m_linkOpener);
    m_display = m_pDisplayWnd;
    // The tree has stretch 1 and the display 2, so of 300 spare pixels the tree gets 100 and the
    // display 200.
    layout->addWidget(m_pDisplayWnd->makeScrollArea(this), 2);

    // kMinimumWidth is a float; the cast truncates it.
    setMinimumWidth(int(kMinimumWidth));
}

CGalleryWnd::~CGalleryWnd()
{
    // Runs first so that m_bClosing blocks notifications and any rename lock is released before
    // the panes go; the side panel may already have called it.
    parentWillClose();
    // Unregistering waits for deliveries of other threads, serving the
    // event loop: the panes are still whole then, and closing drops all.
    m_pSink.reset();
    m_pDisplayWnd->shutDown();
    // Destroying the view may destroy an open editor; the detached delegate then no longer calls
    // endRename on this window.
    m_delegate->detach();
    // The view goes before its delegate and model, whose ends it may call.
    delete m_pGalleryTreeCtrl;
    m_pGalleryTreeCtrl = nullptr;
}

void CGalleryWnd::parentWillClose()
{
    // Set before the detaching steps, so anything they reach already sees a closing window.
    m_bClosing = true;
    if (m_pSink != nullptr)
        m_pSink->Detach();
    m_pDisplayWnd->detachFromGallery();
    endRename();
    m_pDialogController->galleryWillClose();
}

void CGalleryWnd::showInfoFor(CGalleryObject* object, int context, bool always)
{
    // Info requests after closing are dropped.
    if (!m_bClosing)
        m_pDialogController->showInfoFor(object, context, always);
}

void CGalleryWnd::awakeFromNib()
{
    // With the engine not ready, reloadTree walks no rows, so the tree starts empty.
    reloadTree();
    m_display->showWaitDisplay(GetTranslatedNSString("Loading Gallery..."),
                               GetTranslatedNSString("Please wait while the Gallery loads."));
    // The engine counts its users and starts only for the first.
    IgnoreResult(CGallery::Initialize(true), "a failed start sends no notification: the tree stays empty");
    // Records the executing version under this program's key, while holding the gallery lock.
    if (CGalleryKeyedStringCollection* versions = CGallery::GetProgramVersions()) {
        const CGalleryLockScope lock;
        IgnoreResult(versions->ReplaceString(CGalleryProgramVersions::Vantrica, CGallery::GetExecutingProgramVersion()),
                     "without memory the requirements that name this program fail, as they would unlisted");
    }
    // When the engine is already ready, the start-up notification is delivered here directly, with
    // an empty object list.
    if (CGalleryTreeModel::isGalleryReady()) {
        CAtlArray<CGalleryObject*> none;
        galleryNotify(eGalleryNotifyInitialized, &none);
    }
}

float CGalleryWnd::snapGalleryWidth(float proposed)
{
    // Shares the snapping rule with the side panel's width code.
    return SidePanelWidths::SnapGalleryWidth(proposed);
}

bool CGalleryWnd::hasFocus() const
{
    // The panel or one of its panes (the tree, the search box) has it.
    const QWidget* focus = QApplication::focusWidget();
    // True when the panel itself holds the focus or the focus widget lies inside it.
    return m_bIsFirstResponder || (focus != nullptr && isAncestorOf(focus));
}

void CGalleryWnd::focusInEvent(QFocusEvent* event)
{
    m_bIsFirstResponder = true;
    QWidget::focusInEvent(event);
}

void CGalleryWnd::focusOutEvent(QFocusEvent* event)
{
    m_bIsFirstResponder = false;
    QWidget::focusOutEvent(event);
}

// ------------------------------------------------------------ notifications

void CGalleryWnd::galleryNotify(int reason, CAtlArray<CGalleryObject*>* objects)
{
    // After parentWillClose every reason is ignored.
    if (m_bClosing)
        return;
    switch (reason) {
    case eGalleryNotifyInitialized:
        // Deferred because notificationInitialized reloads the tree, which must not happen while
        // the model is busy.
        whenTreeIdle([this] { notificationInitialized(); });
        return;
    case eGalleryNotifySearchHistoryChanged:
        fillSearchHistory();
        return;
    case eGalleryNotifySearchFinished:
        notificationSearchFinished();
        return;
    case eGalleryNotifySearchStarted:
        notificationSearchStarted();
        return;
    case eGalleryNotifyOnlineResourcesReady: {
        CGalleryObject* online = nullptr;
        {
            // The global is read under the read lock; the display is refreshed only when the
            // tree's selected object is that same object.
            const CGalleryReadScope lock;
            online = CGallery::OnlineResources;
        }
        if (online != nullptr && selectedObject() == online)
            m_display->display(online);
        return;
    }
    default:
        break;
    }
    // The other reasons act only when they carry objects.
    if (objects != nullptr && objects->GetCount() > 0)
        dispatchObjects(reason, *objects);
}

void CGalleryWnd::dispatchObjects(int reason, CAtlArray<CGalleryObject*>& objects)
{
    // Under the read lock, picks the folder to show, whether to rebuild, and the files to select,
    // then hands them to whenTreeIdle. Example: ObjectsAdded with [file F in folder A] skips F in
    // the first loop, so the second sets folder A and items [F]; the deferred work shows A and
    // selects F.
    CGalleryObject* folder = nullptr;
    bool rebuild = false;
    CAtlArray<CGalleryObject*> items;
    {
        const CGalleryReadScope lock;
        for (UINT i = 0; i < objects.GetCount(); ++i) {
            CGalleryObject* object = objects[i];
            // Null entries and non-folder kinds are skipped in this loop.
            if (object == nullptr || !IsGalleryFolderKind(object))
                continue;
            switch (reason) {
            case eGalleryNotifyObjectsAdded:
            case eGalleryNotifyObjectChanged:
                rebuild = true;
                // When several folders are added or changed, the last one in the array is shown.
                folder = object;
                break;
            case eGalleryNotifyObjectsRemoved: {
                CGalleryObject* relative = CGallery::GetNearestLivingRelative(object);
                // A removed folder is replaced by its nearest living relative, or My Content when
                // none is found.
                folder = relative != nullptr ? relative : CGallery::GetMyContent();
                rebuild = true;
                break;
            }
            case eGalleryNotifyTeamContentChanged:
                // The folder the command context acts in has no counterpart
                // until the gallery commands keep a context; the tree is
                // rebuilt after the last collection.
                if (i + 1 == objects.GetCount())
                    rebuild = true;
                break;
            default:
                break;
            }
        }
        // Files count only while no folder is chosen; the loop stops once one is, so of two added
        // files with parents only the first is queued for selection.
        for (UINT i = 0; folder == nullptr && i < objects.GetCount(); ++i) {
            CGalleryObject* object = objects[i];
            if (object == nullptr || object->GetType() != eGalleryObjectFile)
                continue;
            if (reason == eGalleryNotifyObjectsAdded) {
                folder = static_cast<CGalleryFile*>(object)->GetParent();
                items.Add(object);
            } else {
                // For reasons other than an addition, the display's current folder is shown again.
                folder = m_display->currentObject();
            }
        }
    }
    // The objects live as long as this notification; a tree busy past it
    // finds the folder again by its record. (The display's object may be
    // gone already: it is only compared, never read, unless recorded here.)
    const bool immediate = !m_model->isBusy();
    CGalleryCachedObject target;
    // A record is kept only for deferred work whose folder differs from the display's; an equal
    // folder is matched by pointer later.
    if (!immediate && folder != nullptr && folder != m_display->currentObject()) {
        const CGalleryReadScope lock;
        target = CGalleryCachedObject(folder);
    }
    std::vector<CGalleryObject*> selection;
    for (UINT i = 0; i < items.GetCount(); ++i)
        selection.push_back(items[i]);
    whenTreeIdle([this, rebuild, target, selection, folder, immediate] {
        if (rebuild)
            reloadTree();
        CGalleryObject* found = folder;
        if (!immediate) {
            const CGalleryReadScope lock;
            // Deferred work reuses the folder pointer only if it is still the display's object;
            // otherwise it resolves the record, which yields null if the object is gone or no
            // record was made.
            found = folder == m_display->currentObject() ? folder : target.GetObject();
        }
        if (found != nullptr)
            galleryNotifyChangeFolder(found);
        // File pointers are valid only during the notification, so the selection is applied only
        // when the work runs at once.
        if (immediate && !selection.empty()) {
            CAtlArray<CGalleryObject*> chosen;
            for (CGalleryObject* item : selection)
                chosen.Add(item);
            m_display->select(chosen);
        }
    });
}

void CGalleryWnd::whenTreeIdle(std::function<void()> work)
{
    // Retries on each zero-delay timer until the model is idle; the timer is tied to this window,
    // and closing stops the retries.
    if (!m_model->isBusy()) {
        work();
        return;
    }
    QTimer::singleShot(0, this, [this, work = std::move(work)] {
        if (!m_bClosing)
            whenTreeIdle(work);
    });
}

void CGalleryWnd::notificationInitialized()
{
    m_pSearchComboBox->setEnabled(true);
    m_pSearchComboBox->setPrompt(GetTranslatedNSString("Type search terms here"));
    fillSearchHistory();
    m_pOptionsButton->setEnabled(true);
    // Without an on-screen keyboard program the Pen input button stays
    // disabled.
    m_pPenInputButton->setEnabled(!CGalleryOptionsMenu::KeyboardProgram().isEmpty());
    m_pOptionsButton->setToolTip(GetTranslatedNSString("Click here for more Gallery options"));
    m_pPenInputButton->setToolTip(GetTranslatedNSString("Show the On-Screen Keyboard"));
    m_pSearchButton->setEnabled(false);
    m_pSearchButton->setToolTip(GetTranslatedNSString("Search"));
    m_BackButton->setToolTip(GetTranslatedNSString("Back"));
    // The engine now has folders, so the tree is rebuilt with them.
    reloadTree();
    CGalleryObject* myContent = nullptr;
    {
        const CGalleryReadScope lock;
        myContent = CGallery::GetMyContent();
    }
    galleryNotifyChangeFolder(myContent);
    m_BackButton->setEnabled(false);
    // The history is cleared after the folder change above and restarted at My Content, leaving
    // one entry, so Back stays disabled.
    m_navigationHistory.RemoveAll();
    {
        const CGalleryReadScope lock;
        m_navigationHistory.Navigate(myContent);
    }
    // A gallery file handed over while the engine was starting.
    m_pOptionsMenu->doInstallAfterInitialize();
}

void CGalleryWnd::fillSearchHistory()
{
    m_pSearchComboBox->updateSearchHistory();
}

// --------------------------------------------------------- tree navigation

void CGalleryWnd::reloadTree()
{
    // Blocks outlineViewSelectionDidChange during the reset and the reselection below.
    m_bReloadingTree = true;
    std::vector<CGalleryCachedObject> expanded;
    CGalleryCachedObject selected;
    bool hadSelection = false;
    // Rows in order: a walk of the expanded nodes built so far.
    std::vector<QModelIndex> pending{QModelIndex()};
    while (!pending.empty()) {
        const QModelIndex parent = pending.front();
        pending.erase(pending.begin());
        TreeItem* item = m_model->itemFor(parent);
        if (parent.isValid() && !m_pGalleryTreeCtrl->isExpanded(parent))
            continue;
        if (parent.isValid())
            expanded.push_back(item->cachedObject());
        // With the engine not ready, no children are walked.
        const int rows = CGalleryTreeModel::isGalleryReady() ? m_model->rowCount(parent) : 0;
        for (int row = 0; row < rows; ++row)
            pending.push_back(m_model->index(row, 0, parent));
    }
    const QModelIndexList rows = m_pGalleryTreeCtrl->selectionModel()->selectedRows();
    if (!rows.isEmpty()) {
        selected = m_model->itemFor(rows.first())->cachedObject();
        hadSelection = true;
    }

    // The old item tree stays alive until the new expansion and selection are applied, and is
    // freed at the end.
    std::unique_ptr<TreeItem> old = m_model->resetTree();
    for (const CGalleryCachedObject& record : expanded) {
        CGalleryObject* object = nullptr;
        {
            const CGalleryReadScope lock;
            // Records are resolved under the read lock; objects that no longer exist are skipped.
            object = record.GetObject();
        }
        if (object == nullptr)
            continue;
        if (TreeItem* item = m_model->root()->find(object)) {
            // ensureVisible opens the node's ancestors; the node itself is expanded next.
            IgnoreResult(ensureVisible(item, m_model->root()), "the node was found, so it can be shown");
            m_pGalleryTreeCtrl->expand(m_model->indexFor(item));
        }
    }
    // If the selected object has vanished, nothing is selected, and the display is not updated,
    // because m_bReloadingTree is still set.
    if (hadSelection) {
        CGalleryObject* object = nullptr;
        {
            const CGalleryReadScope lock;
            object = selected.GetObject();
        }
        TreeItem* item = object != nullptr ? m_model->root()->find(object) : nullptr;
        if (item != nullptr)
            m_pGalleryTreeCtrl->selectionModel()->setCurrentIndex(m_model->indexFor(item),
                                                                  QItemSelectionModel::ClearAndSelect);
    }
    old.reset();
    m_bReloadingTree = false;
}

// Depth-first search from start. Each node on the way is expanded, and those it opened are
// collapsed again if the target is not below them. Example: root, collapsed A, target B under A: A
// is expanded, B is found and scrolled to, and A stays open.
bool CGalleryWnd::ensureVisible(TreeItem* target, TreeItem* start)
{
    const QModelIndex index = m_model->indexFor(start);
    if (target == start) {
        m_pGalleryTreeCtrl->scrollTo(index);
        return true;
    }
    // A leaf that is not the target ends this branch.
    if (start->count() == 0)
        return false;
    // The root is always open.
    const bool wasCollapsed = index.isValid() && !m_pGalleryTreeCtrl->isExpanded(index);
    if (wasCollapsed)
        m_pGalleryTreeCtrl->expand(index);
    for (int i = 0; i < start->count(); ++i)
        if (ensureVisible(target, start->child(i)))
            return true;
    if (wasCollapsed)
        m_pGalleryTreeCtrl->collapse(index);
    return false;
}

void CGalleryWnd::galleryNotifyChangeFolder(CGalleryObject* object)
{
    if (object == nullptr)
        return;
    TreeItem* item = CGalleryTreeModel::isGalleryReady() ? m_model->root()->find(object) : nullptr;
    // A folder not in the tree leaves the selection as it is and refreshes the display from it.
    if (item == nullptr || !ensureVisible(item, m_model->root())) {
        outlineViewSelectionDidChange();
        return;
    }
    const QModelIndex index = m_model->indexFor(item);
    // Selecting an already selected row emits no signal, so the handler is called directly.
    if (m_pGalleryTreeCtrl->selectionModel()->isSelected(index)) {
        outlineViewSelectionDidChange();
        return;
    }
    m_pGalleryTreeCtrl->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

CGalleryObject* CGalleryWnd::selectedObject() const
{
    const QModelIndexList rows = m_pGalleryTreeCtrl->selectionModel()->selectedRows();
    // Null when no row is selected.
    return rows.isEmpty() ? nullptr : m_model->itemFor(rows.first())->galleryObject();
}

void CGalleryWnd::outlineViewSelectionDidChange()
{
    if (m_bReloadingTree || m_bClosing)
        return;
    CGalleryObject* selected = selectedObject();
    {
        const CGalleryReadScope lock;
        // The navigation history is updated under the read lock.
        m_navigationHistory.Navigate(selected);
    }
    m_BackButton->setEnabled(m_navigationHistory.CanGoBack());
    // While a search runs, the display area keeps its current content.
    if (!m_bSearchInProgress)
        m_display->display(selectedObject());
}

// ------------------------------------------------------------------ rename

bool CGalleryWnd::beginRename(const QModelIndex& index)
{
    // Refused while a rename already holds the lock, while closing, or for an invalid index.
    if (m_bRenameLocked || m_bClosing || !index.isValid())
        return false;
    CGalleryObject* object = m_model->itemFor(index)->galleryObject();
    {
        const CGalleryReadScope lock;
        // Only activities that offer the edit action can be renamed.
        if (object == nullptr || object->GetType() != eGalleryObjectActivity || !object->GetAction(eGalleryActionEdit))
            return false;
    }
    // Held until the edit ends, so that no worker changes the model while
    // the user types.
    CGallery::Lock();
    // Records that this window holds the lock, so endRename releases it exactly once.
    m_bRenameLocked = true;
    return true;
}

void CGalleryWnd::endRename()
{
    // Repeated calls do nothing, so every exit of an edit can call it.
    if (!m_bRenameLocked)
        return;
    m_bRenameLocked = false;
    CGallery::Unlock();
}

void CGalleryWnd::commitRename(TreeItem* item, const QString& text)
{
    CGalleryObject* object = item->galleryObject();
    // Every path below calls endRename before returning.
    if (!m_bRenameLocked || object == nullptr || object->GetType() != eGalleryObjectActivity) {
        endRename();
        return;
    }
    auto* folder = static_cast<CGalleryActivity*>(object);
    CGalleryManifest* manifest = folder->GetManifest();
    // A collection that lost its manifest file, or that another process
    // rewrote, refuses: the user hears it. (Its folders then also lose the
    // rename action, which is asked only after this check.)
    if (manifest != nullptr && manifest != CGallery::GetMyContentManifest()) {
        const bool present =
            manifest->GetXmlPath() != nullptr && COrvelFilePath(CAtlString(manifest->GetXmlPath())).FileExists();
        if (!present || !manifest->IsUpToDate()) {
            Beep();
            endRename();
            return;
        }
    }
    // The edit action is checked again only after the manifest check above.
    if (!object->GetAction(eGalleryActionEdit)) {
        endRename();
        return;
    }
    CGalleryLanguageStringCollection* titles =
        folder->GetMetadata() != nullptr ? folder->GetMetadata()->GetTitle() : nullptr;
    const CAtlString newTitle = AtlStringFromQ(text);
    const char16_t* language = CGallery::GetCurrentLanguage();
    // No titles, or the same text in the current language: nothing changes.
    if (titles == nullptr || newTitle.Compare(CAtlString(titles->GetString(language))) == 0) {
        endRename();
        return;
    }
    if (FAILED(titles->ReplaceString(language, newTitle))) {
        Beep();
        endRename();
        return;
    }
    // The model redraws the row with the new title.
    m_model->invalidateItem(item);
    // Without a manifest nothing is saved and no notification is sent.
    if (manifest == nullptr) {
        endRename();
        return;
    }
    // Saved while the lock is still held; observers are notified after it is released, even when
    // saving failed.
    const HRESULT saved = manifest->SaveChanges();
    endRename();
    if (FAILED(saved))
        Beep();
    CGallery::NotifyObservers(eGalleryNotifyObjectChanged, object);
}
