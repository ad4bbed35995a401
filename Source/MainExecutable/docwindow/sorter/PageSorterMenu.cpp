/*
 * Builds the sorter's context menu once, at construction, and carries out its items by action name
 * through performAction, which both the menu's triggered signals and outside callers use. Each
 * command reads the current page from the sorter's pages and acts on the document through
 * CPageCommands, or hands the action to the window link when there is one. The menu button is made
 * on the first PlaceMenuButton call and opens the same menu. This object owns both the menu and
 * the button, and deletes them in its destructor. validateMenuItem decides which shared items stay
 * enabled while the sorter answers them.
 */
#include "docwindow/sorter/PageSorterMenu.h"

#include "docwindow/PageCommands.h"
#include "docwindow/sorter/PageSorter.h"
#include "docwindow/sorter/PageSorterPages.h"
#include "controls/RightClickButton.h"
#include "foundation/Check.h"
#include "shell/Localization.h"

#include <QAction>
#include <QMenu>

CPageSorterMenu::CPageSorterMenu(CVantricaSidePageSorter& sorter) : m_sorter(sorter)
{
    // The menu must exist before any PlaceMenuButton, because the button is given m_contextMenu
    // when it is made.
    initContextMenu();
}

CPageSorterMenu::~CPageSorterMenu()
{
    // The button goes first: it holds the menu, which is deleted next.
    delete m_pRightClickButton;
    m_pRightClickButton = nullptr;
    delete m_contextMenu;
    m_contextMenu = nullptr;
}

void CPageSorterMenu::PlaceMenuButton(const QRect& thumbnail)
{
    // This is the thumbnail's top-right corner. For example, a thumbnail at (10, 20) that is 80
    // wide gives an origin of (74, 20) for the 16-point square.
    const QPoint origin(thumbnail.x() + thumbnail.width() - kMenuButtonSize, thumbnail.y());
    // The button is created only once. Later calls only move it, and only when the origin has
    // changed.
    if (m_pRightClickButton == nullptr) {
        m_pRightClickButton =
            new RightClickButton(QRect(origin, QSize(kMenuButtonSize, kMenuButtonSize)), m_sorter.viewport());
        m_pRightClickButton->setMenu(m_contextMenu);
        m_pRightClickButton->setParentObject(&m_sorter);
        m_pRightClickButton->show();
    } else if (m_pRightClickButton->pos() != origin) {
        m_pRightClickButton->move(origin);
    }
    // The button is a child of the viewport: Qt paints it over the cells
    // after every paint of the sorter and when it moves. Asking for its
    // repaint here asked for the sorter's repaint beneath it, for ever.
}

void CPageSorterMenu::MoveMenuButtonBy(const QPoint& delta)
{
    // With no button yet there is nothing to scroll; the next PlaceMenuButton puts it in place.
    if (m_pRightClickButton != nullptr)
        m_pRightClickButton->move(m_pRightClickButton->pos() + delta);
}

// ------------------------------------------------------------------- menus

QAction* CPageSorterMenu::initMenuItemWithTitle(const char* title, const char* action, const QKeySequence& key)
{
    // The action is parented to the menu, so Qt deletes it with the menu.
    auto* item = new QAction(GetTranslatedNSString(title), m_contextMenu);
    // The object name holds the action name, trailing colon included.
    item->setObjectName(QLatin1String(action));
    // Shown in the menu; the keys themselves reach the sorter through the
    // main menu's commands and its own key handling.
    item->setShortcut(key);
    // With WidgetShortcut the key acts only while the action's own widget, the menu, has the
    // focus.
    item->setShortcutContext(Qt::WidgetShortcut);
    item->setAutoRepeat(false);
    // The name is copied into a QString so that the lambda keeps its own copy rather than the
    // caller's char pointer.
    const QString name = QLatin1String(action);
    // Using the sorter as the context object drops the connection when the sorter is destroyed.
    QObject::connect(item, &QAction::triggered, &m_sorter,
                     [this, name]() { IgnoreResult(performAction(name), "the chosen item has acted"); });
    m_contextMenu->addAction(item);
    return item;
}

void CPageSorterMenu::initContextMenu()
{
    // The menu has no parent, so it lives until this object's destructor deletes it.
    m_contextMenu = new QMenu(QString());
    // The erase-to-the-right key: forward delete.
    initMenuItemWithTitle("Delete Page", "doDeletePage:", QKeySequence(Qt::Key_Delete));
    initMenuItemWithTitle("Clear Page", "doClearPage:", QKeySequence(Qt::CTRL | Qt::Key_K));
    initMenuItemWithTitle("Insert Blank Page", "doInsertPage:", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
    initMenuItemWithTitle("Clone Page", "doClonePage:", QKeySequence(Qt::CTRL | Qt::Key_D));
    // An empty key sequence shows no shortcut next to the item.
    initMenuItemWithTitle("Rename Page", "doRenamePage:", QKeySequence());
    m_contextMenu->addSeparator();
    initMenuItemWithTitle("Screen Shade", "actionScreenShade:", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H));
    initMenuItemWithTitle("Show All Links", "actionShowLinksOnPage:", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    m_contextMenu->addSeparator();
    initMenuItemWithTitle("Add Page to Gallery", "doAddCurrentPageToGallery:", QKeySequence());
}

bool CPageSorterMenu::validateMenuItem(const QString& action, QAction* item)
{
    // A null item answers disabled. "deselectAll:" answers disabled too, without its state being
    // touched.
    if (item == nullptr)
        return false;
    if (action == QLatin1String("deselectAll:"))
        return false;
    IPageSorterWindow* window = m_sorter.windowLink();
    // "delete:" and "selectAll:" stay disabled whenever the sorter validates them.
    if (action == QLatin1String("delete:") || action == QLatin1String("selectAll:"))
        item->setEnabled(false);
    else if (action == QLatin1String("paste:"))
        item->setEnabled(window != nullptr && window->validatePageViewMenuItem("UpdatePaste:", item) &&
                         item->isEnabled());
    else
        item->setEnabled(true);
    // The answer is the state just set; any other action, for example "copy:", is enabled and
    // answers true.
    return item->isEnabled();
}

bool CPageSorterMenu::performAction(const QString& action)
{
    // Action names are plain ASCII, so the Latin-1 bytes compare directly with the literals below.
    const QByteArray name = action.toLatin1();
    // "delete:" and "actionClone:" are aliases that reach the sorter's own delete and clone
    // commands.
    if (name == "doDeletePage:" || name == "delete:")
        doDeletePage();
    else if (name == "doClearPage:")
        doClearPage();
    else if (name == "doInsertPage:")
        doInsertPage();
    else if (name == "doClonePage:" || name == "actionClone:")
        doClonePage();
    else if (name == "doRenamePage:")
        m_sorter.rename().doRenamePage();
    else if (name == "paste:")
        paste();
    else if (name == "doAddCurrentPageToGallery:")
        doAddCurrentPageToGallery();
    else if (name == "actionScreenShade:" || name == "actionShowLinksOnPage:") {
        // Without a window link these two do nothing, yet the name still counts as known.
        if (IPageSorterWindow* window = m_sorter.windowLink())
            window->sendAction(name.constData());
    } else
        return false;
    // True means the name was recognised, not that the command succeeded.
    return true;
}

// ---------------------------------------------------------------- commands

void CPageSorterMenu::DeletePageWithPageLinkCheck(const tagPAGEID& page)
{
    // Without a window link, no prompts are passed and questions open on the sorter's own window.
    IPageSorterWindow* window = m_sorter.windowLink();
    CPageCommands commands(m_sorter.pages().document(), window != nullptr ? window->prompts() : nullptr);
    IgnoreResult(commands.DeletePageWithPageLinkCheck(page, window != nullptr ? window->GetWindow() : m_sorter.window()),
                 "what cannot be removed stays; nothing relies on its removal");
}

void CPageSorterMenu::doDeletePage()
{
    // With no document open there is no current page to delete, so nothing happens.
    if (m_sorter.pages().document() != nullptr)
        DeletePageWithPageLinkCheck(m_sorter.pages().CurrentPage());
}

void CPageSorterMenu::doClearPage()
{
    // Clearing passes no prompts, so it asks nothing before acting on the current page.
    if (IVantricaDocument* document = m_sorter.pages().document())
        CPageCommands(document, nullptr).clearPage(m_sorter.pages().CurrentPage());
}

void CPageSorterMenu::doInsertPage()
{
    if (IVantricaDocument* document = m_sorter.pages().document())
        IgnoreResult(CPageCommands(document, nullptr).insertPage(m_sorter.pages().CurrentPage()),
                     "the new page is current now");
}

void CPageSorterMenu::doClonePage()
{
    IVantricaDocument* document = m_sorter.pages().document();
    if (document == nullptr)
        return;
    // An empty id means nothing was cloned. Otherwise only the new page's cell is invalidated for
    // repaint.
    const tagPAGEID copy = CPageCommands(document, nullptr).clonePage(m_sorter.pages().CurrentPage());
    if (!copy.IsEmpty())
        m_sorter.InvalidatePageID(copy);
}

void CPageSorterMenu::paste()
{
    // Paste goes through the window link, as the gallery command below does; without a link,
    // nothing happens.
    if (IPageSorterWindow* window = m_sorter.windowLink())
        window->sendAction("paste:");
}

void CPageSorterMenu::doAddCurrentPageToGallery()
{
    if (IPageSorterWindow* window = m_sorter.windowLink())
        window->sendAction("doAddCurrentPageToGallery:");
}
