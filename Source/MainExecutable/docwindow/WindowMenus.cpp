/*
 * Builds a document window's menu bar from one static table and routes each item's action and
 * enabled state. Each table row becomes an item whose action name and tag are set through
 * CWindowCommands::SetAction. Triggering an item goes to performAction, which tries the
 * application's actions, then the customise items, then the toolbar items, and hands the rest to
 * CWindowCommands::perform. CMenuValidation keeps one update handler per item and runs it as the
 * item's menu is about to show and before its shortcut fires; afterwards the items are enabled
 * again so their shortcuts keep reaching the filter. The constructor attaches handlers: the
 * customise and toolbar items get their own, four help items are always enabled, and every other
 * item asks CWindowCommands::validateMenuItem.
 */
#include "docwindow/WindowMenus.h"

#include "dialogs/ToolMenuFactory.h"
#include "docwindow/DocumentWindow.h"
#include "docwindow/document/MacOSXVantricaDocument.h"
#include "docwindow/RecentDocumentsMenu.h"
#include "docwindow/toolbar/ToolbarPlacement.h"
#include "docwindow/WindowCommands.h"
#include "foundation/Check.h"
#include "pageengine/ToolManager.h"
#include "shell/Localization.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace {

// Items that the application answers, not the window.
constexpr const char* kApplicationActions[] = {
    "newDocument:", "openDocument:", "saveDocument:", "saveDocumentAs:", "printDocument:", "performClose:",
    "terminate:", "activateAboutBox:", "actionCheckForUpdates:", "actionHelp:", "actionLearnMore:",
};

// Items the application validates itself: it enables every one of them.
bool IsApplicationValidated(const QString& action)
{
    // These four are also in kApplicationActions, so PerformApplicationAction reaches them only
    // after IsApplicationAction has matched.
    return action == QLatin1String("activateAboutBox:") || action == QLatin1String("actionCheckForUpdates:") ||
           action == QLatin1String("actionHelp:") || action == QLatin1String("actionLearnMore:");
}

// The Draw menu's items whose variants the tool menus offer, and the menu
// each gets.
const struct
{
    const char* action;
    // A ToolMenuFactory member that builds the variants submenu for the given parent;
    // AttachToolMenus calls it with the menu bar as parent.
    QMenu* (ToolMenuFactory::*menu)(QWidget*);
} kToolMenus[] = {
    {"actionToolPen:", &ToolMenuFactory::PenMenu},       {"actionToolFancyPen:", &ToolMenuFactory::FancyPenMenu},
    {"actionToolEraser:", &ToolMenuFactory::EraserMenu}, {"actionToolConnector:", &ToolMenuFactory::LineMenu},
    {"actionToolShapes:", &ToolMenuFactory::ShapesMenu}, {"actionToolText:", &ToolMenuFactory::TextMenu},
};

// The customise items and the factory's action each runs.
const struct
{
    const char* action;
    // A ToolMenuFactory member taking no arguments; PerformToolMenuAction runs it when its item is
    // triggered.
    void (ToolMenuFactory::*customize)();
} kCustomizeItems[] = {
    {"penMenuCustomize:", &ToolMenuFactory::penMenuCustomize},
    {"lineMenuCustomize:", &ToolMenuFactory::lineMenuCustomize},
    {"shapesMenuCustomize:", &ToolMenuFactory::shapesMenuCustomize},
    {"textMenuCustomize:", &ToolMenuFactory::textMenuCustomize},
};

// Exact-name search over the customise rows. AttachPageViewUpdateHandlers uses it to leave these
// items to AttachToolMenus.
bool IsCustomizeAction(const QString& action)
{
    for (const auto& row : kCustomizeItems)
        if (action == QLatin1String(row.action))
            return true;
    return false;
}

// The items that show, hide and move the window's toolbar.
constexpr const char* kToolbarPlacementActions[] = {"myToggleToolbarShown:", "toggleToolbarPosition:"};

// Exact-name search. It serves both AttachPageViewUpdateHandlers, which skips these items, and
// PerformToolbarAction, which claims them.
bool IsToolbarPlacementAction(const QString& action)
{
    for (const char* name : kToolbarPlacementActions)
        if (action == QLatin1String(name))
            return true;
    return false;
}

// Exact-name search, so "saveDocument:" matches while "actionExport:" does not and goes on to the
// window's commands.
bool IsApplicationAction(const QString& action)
{
    for (const char* name : kApplicationActions)
        if (action == QLatin1String(name))
            return true;
    return false;
}

} // namespace

// ------------------------------------------------------------ validation

void CMenuValidation::setUpdateHandler(QAction* item, UpdateHandler handler)
{
    // A null item, which is what findAction returns for a missing name, is ignored, so callers can
    // pass findAction's result directly.
    if (item == nullptr)
        return;
    // The destroyed connection is made only for an item's first handler, so replacing a handler
    // adds no second connection. Destroying the item removes its entry from the map.
    if (m_handlers.find(item) == m_handlers.end())
        connect(item, &QObject::destroyed, this, [this, item] { m_handlers.erase(item); });
    m_handlers[item] = std::move(handler);
}

bool CMenuValidation::hasUpdateHandler(QAction* item) const
{
    return m_handlers.find(item) != m_handlers.end();
}

bool CMenuValidation::validate(QAction* item)
{
    if (item == nullptr)
        return false;
    const auto found = m_handlers.find(item);
    // An item with no handler, or with an empty one, keeps whatever enabled state it has. The
    // answer is the state after the handler ran.
    if (found != m_handlers.end() && found->second)
        found->second(item);
    return item->isEnabled();
}

void CMenuValidation::watchMenu(QMenu* menu)
{
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        // Separators and items that open a submenu, such as Open Recent and the Draw items given
        // tool menus, are not validated here.
        for (QAction* item : menu->actions())
            if (!item->isSeparator() && item->menu<QMenu*>() == nullptr)
                validate(item);
    });
    // Once the menu is gone (and a chosen item has acted), its items are
    // live again for their shortcuts.
    connect(menu, &QMenu::aboutToHide, this, [this, menu] {
        // The QPointer guards against a menu destroyed before the timer fires. A menu that is
        // visible again by then keeps the state its new aboutToShow gave.
        QTimer::singleShot(0, this, [menu = QPointer<QMenu>(menu)] {
            if (menu == nullptr || menu->isVisible())
                return;
            for (QAction* item : menu->actions())
                item->setEnabled(true);
        });
    });
}

void CMenuValidation::watchShortcut(QAction* item)
{
    item->installEventFilter(this);
}

bool CMenuValidation::eventFilter(QObject* watched, QEvent* event)
{
    // Only QEvent::Shortcut is intercepted; every other event the item receives passes through.
    if (event->type() != QEvent::Shortcut)
        return false;
    auto* item = qobject_cast<QAction*>(watched);
    if (item == nullptr)
        return false;
    const bool enabled = validate(item);
    // A disabled item would never see its shortcut again.
    item->setEnabled(true);
    // Returning true consumes the shortcut, so a disabled verdict stops the trigger even though
    // the item was just enabled again. For example, while a window-modal dialog is open,
    // validateMenuItem disables Undo, validate returns false, and Ctrl+Z is swallowed.
    return !enabled;
}

// ----------------------------------------------------------------- menus

const std::vector<CWindowMenus::tagMENUITEM>& CWindowMenus::Items()
{
    // One row per item in display order: English menu title, English item title, action name (null
    // for a separator), tag and shortcut. Rows with the same menu title gather into one menu,
    // created at the first row that names it. Tags tell apart items that share an action, such as
    // actionExport: with 0, 1 or 3, or actionZoom: with its percentage.
    static const std::vector<tagMENUITEM> kItems = {
        {"File", "New", "newDocument:", 0, QKeySequence::New},
        {"File", "Open...", "openDocument:", 0, QKeySequence::Open},
        {"File", "Open Recent", "openRecentDocument:", 0, {}},
        {"File", "", nullptr, 0, {}},
        {"File", "Close", "performClose:", 0, QKeySequence::Close},
        {"File", "Save", "saveDocument:", 0, QKeySequence::Save},
        {"File", "Save As...", "saveDocumentAs:", 0, QKeySequence(QStringLiteral("Ctrl+Shift+S"))},
        {"File", "Export as Web Page...", "actionExport:", 0, {}},
        {"File", "Export as PDF...", "actionExport:", 1, {}},
        {"File", "Export as Pictures...", "actionExport:", 3, {}},
        {"File", "Save Page as Template...", "actionSavePageTemplate:", 0, {}},
        {"File", "", nullptr, 0, {}},
        {"File", "Print...", "printDocument:", 0, QKeySequence::Print},
        {"File", "", nullptr, 0, {}},
        {"File", "Quit", "terminate:", 0, QKeySequence(QStringLiteral("Ctrl+Q"))},

        {"Edit", "Undo", "undo:", 0, QKeySequence::Undo},
        {"Edit", "Redo", "redo:", 0, QKeySequence(QStringLiteral("Ctrl+Shift+Z"))},
        {"Edit", "", nullptr, 0, {}},
        {"Edit", "Cut", "cut:", 0, QKeySequence::Cut},
        {"Edit", "Copy", "copy:", 0, QKeySequence::Copy},
        {"Edit", "Paste", "paste:", 0, QKeySequence::Paste},
        {"Edit", "Delete", "delete:", 0, {}},
        {"Edit", "Clone", "actionClone:", 0, {}},
        {"Edit", "", nullptr, 0, {}},
        {"Edit", "Select All", "selectAll:", 0, QKeySequence::SelectAll},
        {"Edit", "Deselect All", "deselectAll:", 0, {}},
        {"Edit", "Select All Locked", "selectAllLocked:", 0, {}},
        {"Edit", "Edit Text", "actionText:", 0, {}},
        {"Edit", "", nullptr, 0, {}},
        {"Edit", "Clear Page", "actionClearPage:", 0, {}},
        {"Edit", "Delete Page", "actionDeletePage:", 0, {}},
        {"Edit", "", nullptr, 0, {}},
        {"Edit", "Group", "actionGroup:", 0, {}},
        {"Edit", "Ungroup", "actionUngroup:", 0, {}},
        {"Edit", "", nullptr, 0, {}},
        {"Edit", "Spelling...", "actionSpelling:", 0, {}},
        {"Edit", "Check Spelling", "actionCheckSpelling:", 0, {}},
        {"Edit", "Check Spelling as You Type", "actionCheckSpellingAsYouType:", 0, {}},
        {"Edit", "", nullptr, 0, {}},
        {"Edit", "Recognize All", "actionRecognizeAll:", 0, {}},
        {"Edit", "Handwriting Recognition...", "actionInkPreferences:", 0, {}},

        {"View", "Previous Page", "actionPreviousPage:", 0, QKeySequence(QStringLiteral("Ctrl+Left"))},
        {"View", "Next Page", "actionNextPage:", 0, QKeySequence(QStringLiteral("Ctrl+Right"))},
        {"View", "", nullptr, 0, {}},
        {"View", "50%", "actionZoom:", 50, {}},
        {"View", "75%", "actionZoom:", 75, {}},
        {"View", "100%", "actionZoom:", 100, {}},
        {"View", "125%", "actionZoom:", 125, {}},
        {"View", "150%", "actionZoom:", 150, {}},
        {"View", "200%", "actionZoom:", 200, {}},
        {"View", "300%", "actionZoom:", 300, {}},
        {"View", "Entire Page", "actionZoomEntirePage:", 0, {}},
        {"View", "Page Width", "actionZoomPageWidth:", 0, {}},
        {"View", "", nullptr, 0, {}},
        {"View", "Single Page", "actionSinglePageMode:", 0, {}},
        {"View", "Dual Page", "actionDualPageMode:", 0, {}},
        {"View", "", nullptr, 0, {}},
        {"View", "Page Sorter", "actionPageSorter:", 0, {}},
        {"View", "Gallery", "actionGallery:", 0, {}},
        {"View", "Attachments", "actionAttachments:", 0, {}},
        {"View", "", nullptr, 0, {}},
        {"View", "Full Screen", "actionFullScreen:", 0, {}},
        {"View", "", nullptr, 0, {}},
        {"View", "Hide Toolbar", "myToggleToolbarShown:", 0, {}},
        {"View", "Move Toolbar", "toggleToolbarPosition:", 0, {}},
        {"View", "", nullptr, 0, {}},
        {"View", "Show All Links", "actionShowLinksOnPage:", 0, {}},
        {"View", "Always Show Links", "actionAutoShowLinksOnPage:", 0, {}},
        {"View", "Pin Page", "actionTogglePinnedPage:", 0, {}},
        {"View", "Screen Shade", "actionScreenShade:", 0, {}},

        {"Insert", "Blank Page", "actionAddBlankPage:", 0, {}},
        {"Insert", "Picture...", "actionAddFromFile:", 0, {}},
        {"Insert", "Sound...", "actionAddSoundFile:", 0, {}},
        {"Insert", "Video...", "actionAddVideoFile:", 0, {}},
        {"Insert", "Flash...", "actionAddFlashFile:", 0, {}},
        {"Insert", "Gallery Item...", "actionAddGalleryItemFile:", 0, {}},
        {"Insert", "Link...", "actionAddHyperlink:", 0, {}},
        {"Insert", "", nullptr, 0, {}},
        {"Insert", "Screen Capture", "actionScreenCapture:", 0, {}},

        {"Draw", "Select", "actionToolSelect:", 0, QKeySequence(QStringLiteral("Ctrl+1"))},
        {"Draw", "Pen", "actionToolPen:", 0, {}},
        {"Draw", "Creative Pen", "actionToolFancyPen:", 0, {}},
        {"Draw", "Eraser", "actionToolEraser:", 0, {}},
        {"Draw", "Line", "actionToolConnector:", 0, {}},
        {"Draw", "Shapes", "actionToolShapes:", 0, {}},
        {"Draw", "Text", "actionToolText:", 0, {}},
        {"Draw", "", nullptr, 0, {}},
        {"Draw", "Customize Pens and Highlighters...", "penMenuCustomize:", 0, {}},
        {"Draw", "Customize Lines...", "lineMenuCustomize:", 0, {}},
        {"Draw", "Customize Shapes...", "shapesMenuCustomize:", 0, {}},
        {"Draw", "Customize Text...", "textMenuCustomize:", 0, {}},

        {"Format", "Bold", "actionFormatBold:", 0, {}},
        {"Format", "Italic", "actionFormatItalic:", 0, {}},
        {"Format", "Underline", "actionFormatUnderline:", 0, {}},
        {"Format", "", nullptr, 0, {}},
        {"Format", "Set Background Color...", "actionBackgroundColor:", 0, {}},
        {"Format", "Picture Transparency...", "actionPictureTransparency:", 0, {}},
        {"Format", "Properties...", "actionItemProperties:", 0, {}},

        {"Arrange", "Bring to Front", "actionOrderBringToFront:", 0, {}},
        {"Arrange", "Send to Back", "actionOrderSendToBack:", 0, {}},
        {"Arrange", "Bring Forward", "actionOrderBringForward:", 0, {}},
        {"Arrange", "Send Backward", "actionOrderSendBackward:", 0, {}},
        {"Arrange", "", nullptr, 0, {}},
        {"Arrange", "Flip Horizontal", "actionMirrorHorizontal:", 0, {}},
        {"Arrange", "Flip Vertical", "actionMirrorVertical:", 0, {}},
        {"Arrange", "", nullptr, 0, {}},
        {"Arrange", "Lock In Place", "actionLockPosition:", 0, {}},
        {"Arrange", "Allow Move", "actionLockAllowMove:", 0, {}},
        {"Arrange", "Allow Move and Rotate", "actionLockAllowMoveRotate:", 0, {}},
        {"Arrange", "Unlock", "actionUnlock:", 0, {}},
        {"Arrange", "", nullptr, 0, {}},
        {"Arrange", "Infinite Cloner", "actionInfiniteClone:", 0, {}},

        {"Help", "Vantrica Help", "actionHelp:", 0, QKeySequence::HelpContents},
        {"Help", "Learn More", "actionLearnMore:", 0, {}},
        {"Help", "Check for Updates...", "actionCheckForUpdates:", 0, {}},
        {"Help", "", nullptr, 0, {}},
        {"Help", "About Vantrica Quorvia", "activateAboutBox:", 0, {}},
    };
    return kItems;
}

CWindowMenus::CWindowMenus(CDocumentWindow* window, CWindowCommands* commands, IWindowApplication* application)
    : QObject(window), m_window(window), m_pCommands(commands), m_pApplication(application),
      m_menuBar(new QMenuBar(window)), m_validation(new CMenuValidation(this))
{
    // m_menus is keyed by the untranslated title, so findMenu and findAction take English names
    // whatever language is shown.
    for (const tagMENUITEM& row : Items()) {
        QMenu*& menu = m_menus[QLatin1String(row.menu)];
        if (menu == nullptr) {
            menu = m_menuBar->addMenu(GetTranslatedNSString(row.menu));
            menu->setObjectName(QLatin1String(row.menu));
            m_validation->watchMenu(menu);
        }
        if (row.action == nullptr) {
            // A separator row adds no item, and therefore no handler or connection.
            menu->addSeparator();
            continue;
        }
        QAction* item = menu->addAction(GetTranslatedNSString(row.title));
        CWindowCommands::SetAction(item, row.action, row.tag);
        // Only items with a shortcut get the shortcut filter; the others are validated only when
        // their menu shows.
        if (!row.shortcut.isEmpty()) {
            item->setShortcut(row.shortcut);
            m_validation->watchShortcut(item);
        }
        // Trigger reads the action name back from the item, so the name and tag SetAction stored
        // are what the commands see.
        connect(item, &QAction::triggered, this, [this, item] { Trigger(item); });
    }
    // This walks every item built so far. The customise and toolbar items it skips get their
    // handlers from the Attach calls below.
    AttachPageViewUpdateHandlers();
    // The Open Recent item gets a submenu, parented to the menu bar and filled by
    // CRecentDocumentsMenu from the application's list.
    if (QAction* recent = findAction(QStringLiteral("openRecentDocument:"))) {
        auto* submenu = new QMenu(m_menuBar);
        recent->setMenu(submenu);
        new CRecentDocumentsMenu(submenu, m_pApplication);
    }
    AttachToolMenus();
    AttachToolbarItems();
    // The bar is installed last, once every item, submenu and handler exists.
    window->setMenuBar(m_menuBar);
}

CWindowMenus::~CWindowMenus() = default;

void CWindowMenus::AttachToolMenus()
{
    // Without a tool manager no factory is made. The Draw items get no variant menus, and the
    // customise handlers below keep those items disabled.
    CToolManager* tools = m_pCommands != nullptr ? m_pCommands->toolManager() : nullptr;
    if (tools != nullptr) {
        // The factory reads the tools through this adapter over the tool manager, and the adapter
        // is held by this object.
        m_toolMenuSource = std::make_unique<CToolManagerForMenus>(*tools);
        m_toolMenuFactory = new ToolMenuFactory(m_toolMenuSource.get(), this);
        for (const auto& row : kToolMenus) {
            // A row whose item is not in the menus is skipped.
            if (QAction* item = findAction(QLatin1String(row.action)))
                item->setMenu((m_toolMenuFactory->*row.menu)(m_menuBar));
        }
    }
    // Customising runs the properties window, which the factory reaches
    // through the dialog it is given; until then the items stay disabled.
    for (const auto& row : kCustomizeItems) {
        // The handler reads m_toolMenuFactory each time it runs, so the state follows the factory
        // rather than being fixed here.
        m_validation->setUpdateHandler(findAction(QLatin1String(row.action)), [this](QAction* item) {
            item->setEnabled(m_toolMenuFactory != nullptr && m_toolMenuFactory->canCustomize());
        });
    }
}

void CWindowMenus::AttachToolbarItems()
{
    // The item says what it does next; it works once the window has its
    // toolbar.
    m_validation->setUpdateHandler(findAction(QStringLiteral("myToggleToolbarShown:")), [this](QAction* item) {
        // With no window or no placement, the item still reads "Hide Toolbar" but is disabled;
        // with a placement whose toolbar is hidden, it reads "Show Toolbar" and is enabled.
        const CToolbarPlacement* placement = m_window != nullptr ? m_window->windowToolbar().placement() : nullptr;
        const bool shown = placement == nullptr || placement->isToolbarVisible();
        item->setText(GetTranslatedNSString(shown ? "Hide Toolbar" : "Show Toolbar"));
        item->setEnabled(placement != nullptr);
    });
    m_validation->setUpdateHandler(findAction(QStringLiteral("toggleToolbarPosition:")), [this](QAction* item) {
        const CToolbarPlacement* placement = m_window != nullptr ? m_window->windowToolbar().placement() : nullptr;
        // The position toggle also needs a placement that supports a movable toolbar.
        item->setEnabled(placement != nullptr && placement->supportsMovableToolbar());
    });
}

bool CWindowMenus::PerformToolbarAction(const QString& action)
{
    if (!IsToolbarPlacementAction(action))
        return false;
    // A placement action with no window is still claimed, so it never reaches the window's
    // commands.
    if (m_window == nullptr)
        return true;
    // Entry 0 is myToggleToolbarShown:, which goes to the toolbar; the only other placement action
    // moves the toolbar through the window.
    if (action == QLatin1String(kToolbarPlacementActions[0]))
        m_window->windowToolbar().myToggleToolbarShown();
    else
        m_window->toggleToolbarPosition();
    return true;
}

bool CWindowMenus::PerformToolMenuAction(const QString& action)
{
    for (const auto& row : kCustomizeItems) {
        if (action != QLatin1String(row.action))
            continue;
        // With no factory, the customise action is claimed and does nothing.
        if (m_toolMenuFactory != nullptr)
            (m_toolMenuFactory->*row.customize)();
        return true;
    }
    return false;
}

void CWindowMenus::AttachPageViewUpdateHandlers()
{
    for (auto& [title, menu] : m_menus) {
        for (QAction* item : menu->actions()) {
            // The customise items are the tool menus' (AttachToolMenus), the
            // toolbar's the window's own (AttachToolbarItems).
            if (item->isSeparator() || IsCustomizeAction(CWindowCommands::ActionName(item)) ||
                IsToolbarPlacementAction(CWindowCommands::ActionName(item)))
                continue;
            if (IsApplicationValidated(CWindowCommands::ActionName(item))) {
                // Without this, these items would go through validateMenuItem, which disables
                // every "action..." item while a window-modal dialog is open. activateAboutBox: is
                // kept enabled the same way.
                m_validation->setUpdateHandler(item, [](QAction* action) { action->setEnabled(true); });
                continue;
            }
            m_validation->setUpdateHandler(item, [this](QAction* action) {
                // With no commands object, the handler leaves the item's state as it is.
                if (m_pCommands != nullptr)
                    m_pCommands->validateMenuItem(action);
            });
        }
    }
}

QAction* CWindowMenus::findAction(const QString& action, int tag) const
{
    for (const auto& [title, menu] : m_menus)
        for (QAction* item : menu->actions())
            if (CWindowCommands::ActionName(item) == action && item->data().toInt() == tag)
                return item;
    return nullptr;
}

QList<QAction*> CWindowMenus::items() const
{
    QList<QAction*> all;
    // Follows the menu bar's own order. Items that open a submenu, such as Open Recent, are
    // listed, but the items inside those submenus are not.
    for (QAction* title : m_menuBar->actions()) {
        if (QMenu* menu = title->menu<QMenu*>())
            for (QAction* item : menu->actions())
                if (!item->isSeparator())
                    all.push_back(item);
    }
    return all;
}

QMenu* CWindowMenus::findMenu(const QString& englishTitle) const
{
    const auto found = m_menus.find(englishTitle);
    // Keyed by the English title, so findMenu("Edit") works under any translation; an unknown
    // title gives null.
    return found != m_menus.end() ? found->second : nullptr;
}

void CWindowMenus::Trigger(QAction* item)
{
    performAction(CWindowCommands::ActionName(item), item);
}

void CWindowMenus::performAction(const QString& action, QAction* sender)
{
    // Dispatch order: application actions, then customise, then toolbar placement, then the
    // window's commands. perform's false for an unknown name is ignored here.
    if (IsApplicationAction(action)) {
        PerformApplicationAction(action);
        return;
    }
    if (PerformToolMenuAction(action) || PerformToolbarAction(action))
        return;
    if (m_pCommands != nullptr)
        m_pCommands->perform(action, sender);
}

bool CWindowMenus::PerformApplicationAction(const QString& action)
{
    // The document is looked up once and used only by the save, save-as and print branch.
    CMacOSXVantricaDocument* document = m_window != nullptr ? m_window->macDocument() : nullptr;
    if (action == QLatin1String("newDocument:")) {
        if (m_pApplication != nullptr)
            m_pApplication->newDocument();
    } else if (action == QLatin1String("openDocument:")) {
        if (m_pApplication != nullptr)
            m_pApplication->openDocument();
    } else if (action == QLatin1String("terminate:")) {
        if (m_pApplication != nullptr)
            m_pApplication->terminate();
    } else if (IsApplicationValidated(action)) {
        // With no application, the help items are still claimed and do nothing.
        if (m_pApplication == nullptr)
            return true;
        if (action == QLatin1String("activateAboutBox:"))
            m_pApplication->activateAboutBox();
        else if (action == QLatin1String("actionCheckForUpdates:"))
            m_pApplication->actionCheckForUpdates();
        else if (action == QLatin1String("actionHelp:"))
            m_pApplication->actionHelp();
        else
            m_pApplication->actionLearnMore();
    } else if (action == QLatin1String("performClose:")) {
        if (m_window != nullptr)
            m_window->close();
    } else if (document != nullptr) {
        if (action == QLatin1String("saveDocument:"))
            IgnoreResult(document->saveDocument(), "a failed save has told the user itself");
        else if (action == QLatin1String("saveDocumentAs:"))
            IgnoreResult(document->saveDocumentAs(), "a failed save has told the user itself");
        else if (action == QLatin1String("printDocument:"))
            document->printDocument();
    }
    // Always true: every name that reaches this function counts as handled, whether or not
    // anything ran.
    return true;
}
