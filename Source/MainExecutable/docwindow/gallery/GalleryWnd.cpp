/*
 * Builds the gallery side-panel tab and routes its events between its parts. The constructor
 * creates the toolbar, tree view, model, rename and its delegate, commands, dialogs, menus,
 * search, drag and drop, notifications, the engine sink and the display area. It then connects the
 * toolbar buttons and the tree's selection to them. awakeFromNib shows the empty tree and the
 * waiting display and starts the engine. Engine notices pass through galleryNotify to the
 * notifications helper, a folder change selects that folder in the tree, and each selection change
 * goes through outlineViewSelectionDidChange to the search, the information window and the display
 * area. parentWillClose sets m_bClosing, which stops editing and selection handling; the
 * destructor then removes parts in an order that keeps each one alive while the others may still
 * call it.
 */
#include "docwindow/gallery/GalleryWnd.h"

#include "docwindow/SidePanelWidths.h"
#include "docwindow/gallery/GalleryCommands.h"
#include "docwindow/gallery/GalleryDialogController.h"
#include "docwindow/gallery/GalleryDisplayArea.h"
#include "docwindow/gallery/GalleryDisplayWnd.h"
#include "docwindow/gallery/GalleryEditMenu.h"
#include "docwindow/gallery/GalleryOptionsMenu.h"
#include "docwindow/gallery/GalleryToolbar.h"
#include "docwindow/gallery/GalleryTreeDragDrop.h"
#include "docwindow/gallery/GalleryTreeModel.h"
#include "docwindow/gallery/GalleryTreeRename.h"
#include "docwindow/gallery/GalleryWndNotifications.h"
#include "docwindow/gallery/GalleryWndSearch.h"
#include "foundation/Check.h"
#include "gallery/GalleryProgramVersions.h"
#include "gallery/display/GalleryShortcutMenu.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/text/GalleryKeyedStringCollection.h"
#include "shell/Localization.h"
#include "shell/QtText.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

void GalleryBeep()
{
    QApplication::beep();
}

} // namespace

// Rename failures and other errors beep through this pointer, which starts out as
// QApplication::beep.
void (*CGalleryWnd::Beep)() = GalleryBeep;

// -------------------------------------------------------------- the window

CGalleryWnd::CGalleryWnd(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    m_pToolbar = new CGalleryToolbar(this, this);
    layout->addWidget(m_pToolbar);

    m_pGalleryTreeCtrl = new CGalleryTreeOutlineView(this);
    m_model = new CGalleryTreeModel(this);
    // The rename reads m_bClosing through this lambda, so it refuses edits once the window starts
    // closing.
    m_pRename = std::make_unique<CGalleryTreeRename>(*m_model, [this] { return m_bClosing; });
    // The model has no rename of its own; committed text reaches the rename through this lambda.
    m_model->setRenameCommit([this](TreeItem* item, const QString& text) { m_pRename->commitRename(item, text); });
    m_pGalleryTreeCtrl->setTreeModel(m_model);
    m_delegate = new CGalleryTreeEditDelegate(m_pRename.get(), *m_pGalleryTreeCtrl, this);
    // The row's context button calls folderContextMenu on this window by name, so that member is
    // Q_INVOKABLE.
    m_delegate->setMenuAction("folderContextMenu", this);
    m_pGalleryTreeCtrl->setItemDelegate(m_delegate);
    // The view creates its selection model in setTreeModel, so this connection must come after
    // that call.
    connect(m_pGalleryTreeCtrl->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { outlineViewSelectionDidChange(); });
    m_pCommands = std::make_unique<CGalleryCommands>(*this);
    m_pDialogController = std::make_unique<CGalleryDialogController>(this);
    // Rename-panel requests from the commands are opened by the dialog controller.
    m_pCommands->ShowRenamePanel = [this](CGalleryObject* object, const QRect& title) {
        m_pDialogController->showRenamePanelFor(object, title);
    };
    m_pOptionsMenu = std::make_unique<CGalleryOptionsMenu>(*this);
    m_pSearch = std::make_unique<CGalleryWndSearch>(*this);
    connect(m_pToolbar->backButton(), &QToolButton::clicked, this, [this] { m_pSearch->onGalleryBack(); });
    connect(m_pToolbar->searchButton(), &QToolButton::clicked, this, [this] { m_pSearch->onGallerySearch(); });
    connect(m_pToolbar->optionsButton(), &QToolButton::clicked, this, [this] { m_pOptionsMenu->onGalleryOptions(); });
    connect(m_pToolbar->penInputButton(), &QToolButton::clicked, this,
            [this] { m_pOptionsMenu->onGalleryHandwritingRecognition(); });
    m_pDragDrop = std::make_unique<CGalleryTreeDragDrop>(*this);
    m_pGalleryTreeCtrl->setDragDrop(m_pDragDrop.get());
    layout->addWidget(m_pGalleryTreeCtrl, 1);

    // galleryNotify forwards to m_pNotifications, so it is created before the sink that delivers
    // the engine's notices.
    m_pNotifications = std::make_unique<CGalleryWndNotifications>(*this);
    // The panel hears of the engine's news before its display area does,
    // so that the area never shows a state the panel has not seen yet.
    m_pSink = std::make_unique<CGalleryWndSink>(this);
    m_pDisplayWnd = new CGalleryDisplayWnd(this, &m_linkOpener);
    layout->addWidget(m_pDisplayWnd->makeScrollArea(this), 2);
    m_pEditMenu = std::make_unique<CGalleryEditMenu>(*m_pCommands, *m_pDisplayWnd);

    setMinimumWidth(int(SidePanelWidths::kGalleryMinimumWidth));
}

CGalleryWnd::~CGalleryWnd()
{
    // The closing steps run here too, so a window destroyed without a parentWillClose call still
    // detaches and ends its edit.
    parentWillClose();
    // Unregistering waits for deliveries of other threads, serving the
    // event loop: the panes are still whole then, and closing drops all.
    m_pSink.reset();
    // The display area shuts down only after the sink is gone, so no delivery can reach it while
    // it ends.
    m_pDisplayWnd->shutDown();
    // The delegate stops calling the rename, which is destroyed along with the window's members.
    m_delegate->detach();
    // The view goes before its delegate and model, whose ends it may call.
    delete m_pGalleryTreeCtrl;
    m_pGalleryTreeCtrl = nullptr;
}

void CGalleryWnd::parentWillClose()
{
    // Set first, so any selection change or edit that the steps below cause is ignored or refused.
    m_bClosing = true;
    if (m_pSink != nullptr)
        m_pSink->Detach();
    m_pDisplayWnd->detachFromGallery();
    m_pRename->endRename();
    m_pDialogController->galleryWillClose();
}

void CGalleryWnd::showInfoFor(CGalleryObject* object, int context, bool always)
{
    if (!m_bClosing)
        m_pDialogController->showInfoFor(object, context, always);
}

void CGalleryWnd::awakeFromNib()
{
    // The tree is reloaded before the engine starts, so it stays empty until the engine reports
    // that it has started.
    m_pGalleryTreeCtrl->reloadTree();
    m_pDisplayWnd->showWaitDisplay(GetTranslatedNSString("Loading Gallery..."),
                                   GetTranslatedNSString("Please wait while the Gallery loads."));
    // The engine counts its users and starts only for the first.
    IgnoreResult(CGallery::Initialize(true), "a failed start sends no notification: the tree stays empty");
    // This program's version is written into the engine's version list under the gallery lock.
    if (CGalleryKeyedStringCollection* versions = CGallery::GetProgramVersions()) {
        const CGalleryLockScope lock;
        IgnoreResult(versions->ReplaceString(CGalleryProgramVersions::Vantrica, CGallery::GetExecutingProgramVersion()),
                     "without memory the requirements that name this program fail, as they would unlisted");
    }
    // When an earlier window has already started the engine, no start notice will come, so this
    // window sends itself one with an empty object list.
    if (CGalleryTreeModel::isGalleryReady()) {
        CAtlArray<CGalleryObject*> none;
        galleryNotify(eGalleryNotifyInitialized, &none);
    }
}

bool CGalleryWnd::hasFocus() const
{
    // The panel or one of its panes (the tree, the search box) has it.
    const QWidget* focus = QApplication::focusWidget();
    // m_bIsFirstResponder covers the panel itself; the ancestor test covers its child panes.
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
    m_pNotifications->galleryNotify(reason, objects);
}

// --------------------------------------------------------- tree navigation

void CGalleryWnd::galleryNotifyChangeFolder(CGalleryObject* object)
{
    if (object == nullptr)
        return;
    // Before start-up the tree has no nodes, so the object is not looked for.
    TreeItem* item = CGalleryTreeModel::isGalleryReady() ? m_model->root()->find(object) : nullptr;
    // When the folder is not in the tree or cannot be shown, the display area is still refreshed
    // for the current selection.
    if (item == nullptr || !m_pGalleryTreeCtrl->ensureVisible(item, m_model->root())) {
        outlineViewSelectionDidChange();
        return;
    }
    const QModelIndex index = m_model->indexFor(item);
    // Selecting a row that is already selected emits no selectionChanged, so the handler is called
    // directly.
    if (m_pGalleryTreeCtrl->selectionModel()->isSelected(index)) {
        outlineViewSelectionDidChange();
        return;
    }
    // Otherwise the selection change reaches outlineViewSelectionDidChange through the connection
    // made in the constructor.
    m_pGalleryTreeCtrl->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void CGalleryWnd::folderContextMenu(const QModelIndex&)
{
    // The commands are switched to the tree's context first, so the menu acts on the tree's
    // selection.
    m_pCommands->switchToTreeContext();
    m_pCommands->displayMenuForView(m_pGalleryTreeCtrl);
}

void CGalleryWnd::outlineViewSelectionDidChange()
{
    // Selection changes during a rebuild come from the reset, not the user, and a closing window
    // starts nothing.
    if (m_pGalleryTreeCtrl->isReloading() || m_bClosing)
        return;
    CGalleryObject* selected = m_pGalleryTreeCtrl->selectedObject();
    // The search's history follows every selection, including a repeat of the same folder.
    m_pSearch->navigate(selected);
    // An open information window follows the tree as it follows the display
    // area; a closed one stays closed. Only a move of the selection counts:
    // the engine's change notices run this again for the same folder, and
    // showing it then would replace an item whose edits failed to save.
    if (selected != m_pLastTreeSelection) {
        m_pLastTreeSelection = selected;
        showInfoFor(selected, CGalleryShortcutMenu::eContextTree, false);
    }
    // While a search is starting, the display area is left as it is.
    if (!m_pSearch->isStarting())
        m_pDisplayWnd->display(selected);
}

// ------------------------------------------------------------------ search

void CGalleryWnd::searchComboBoxEnableSearch(CSearchComboBox*, bool enable)
{
    m_pToolbar->searchButton()->setEnabled(enable);
}

void CGalleryWnd::searchComboBoxPerformSearch(CSearchComboBox*, const QString& text)
{
    m_pSearch->performSearch(text);
}

void CGalleryWnd::doSearch(const CAtlString& text)
{
    m_pSearch->doSearch(text.GetString());
}
