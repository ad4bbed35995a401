// CPageSorterMenu: the page commands of the page sorter and the menus that
// carry them: the context menu, and the menu button on the current page's
// thumbnail that opens the same menu. Commands go by the names the menus
// use ("doDeletePage:", "doClonePage:"...); those the sorter does not carry
// out itself go to its window.
#pragma once

#include "libVantricaDocument/DocumentTypes.h"
#include "shell/NonCopyable.h"

#include <QString>

class CVantricaSidePageSorter;
class QAction;
class QKeySequence;
class QMenu;
class QPoint;
class QRect;
class RightClickButton;

class CPageSorterMenu : private CNonCopyable
{
public:
    static constexpr int kMenuButtonSize = 16;

    explicit CPageSorterMenu(CVantricaSidePageSorter& sorter);
    ~CPageSorterMenu();

    QMenu* contextMenu() const { return m_contextMenu; }
    // None until the current page is first drawn.
    RightClickButton* rightClickButton() const { return m_pRightClickButton; }
    // Places the menu button in the current page's thumbnail (viewport
    // coordinates), making it the first time.
    void PlaceMenuButton(const QRect& thumbnail);
    // Moves the button with scrolled content.
    void MoveMenuButtonBy(const QPoint& delta);

    // Sets the item's state for the action; answers whether it is enabled.
    bool validateMenuItem(const QString& action, QAction* item);
    // Carries out an action; false when the sorter has no such action.
    bool performAction(const QString& action);
    void doDeletePage();
    void doClearPage();
    void doInsertPage();
    void doClonePage();
    void paste();
    void doAddCurrentPageToGallery();
    // Deletes the page after asking when other pages link to it.
    void DeletePageWithPageLinkCheck(const tagPAGEID& page);

private:
    void initContextMenu();
    QAction* initMenuItemWithTitle(const char* title, const char* action, const QKeySequence& key);

    CVantricaSidePageSorter& m_sorter;
    QMenu* m_contextMenu = nullptr;
    RightClickButton* m_pRightClickButton = nullptr;
};
