// The menus of a document window. Linux has no menu bar of the whole
// application, so every document window carries a menu bar of its own,
// built from one table of items: File, Edit, View, Insert, Draw, Format,
// Arrange and Help.
//
// Menu items are validated when they are about to be used, as the Mac does
// it: every item carries an Update handler in one registry (CMenuValidation)
// that runs when its menu is about to show, and before the item's shortcut
// acts. Between those moments the items stay enabled, so that a shortcut
// always reaches its handler, which then decides.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CDocumentWindow;
class CWindowCommands;
class IToolMenuManager;
class IWindowApplication;
class ToolMenuFactory;
class QAction;
class QMenu;
class QMenuBar;

class CMenuValidation : public QObject
{
    Q_OBJECT

public:
    using UpdateHandler = std::function<void(QAction*)>;

    explicit CMenuValidation(QObject* parent = nullptr) : QObject(parent) {}

    // Replaces the item's handler; an item without one is left as it is.
    void setUpdateHandler(QAction* item, UpdateHandler handler);
    bool hasUpdateHandler(QAction* item) const;
    // Runs the item's handler; answers the item's enabled state.
    bool validate(QAction* item);
    // Every item of the menu, each time the menu is about to show.
    void watchMenu(QMenu* menu);
    // The item's shortcut is validated before it acts, and dropped when the
    // item turns out disabled.
    void watchShortcut(QAction* item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::map<QAction*, UpdateHandler> m_handlers;
};

class CWindowMenus : public QObject
{
    Q_OBJECT

public:
    // One row of the menu table: the menu's English title, the item's
    // English title (empty: a separator), the action it sends and its tag.
    struct tagMENUITEM
    {
        const char* menu;
        const char* title;
        const char* action;
        int tag;
        QKeySequence shortcut;
    };
    static const std::vector<tagMENUITEM>& Items();

    // Builds the menu bar on the window (which owns this object). The Draw
    // menu's tool items offer the variants of the commands' tool manager.
    CWindowMenus(CDocumentWindow* window, CWindowCommands* commands, IWindowApplication* application);
    ~CWindowMenus() override;

    QMenuBar* menuBar() const { return m_menuBar; }
    CMenuValidation& validation() { return *m_validation; }
    // The item sending the action (with the tag, for the zoom items).
    QAction* findAction(const QString& action, int tag = 0) const;
    QMenu* findMenu(const QString& englishTitle) const;
    // Every item of the menus, in the table's order. Added to another
    // window (the one showing the page full screen), their shortcuts act
    // there too.
    QList<QAction*> items() const;
    // The window's tool menus; null without a tool manager.
    ToolMenuFactory* toolMenuFactory() const { return m_toolMenuFactory; }

    // Where the page view's Update handlers get attached: every item the
    // window does not decide alone is validated by the window, which asks
    // the page view (CWindowCommands::RunPageViewUpdate).
    void AttachPageViewUpdateHandlers();

    // Carries out an action as the window's menu item of that name would
    // (the toolbars' items send theirs here); sender gives the tag.
    void performAction(const QString& action, QAction* sender);

private:
    void Trigger(QAction* item);
    // The tool items' menus of variants, and the customise items.
    void AttachToolMenus();
    bool PerformToolMenuAction(const QString& action);
    // Showing, hiding and moving the window's toolbar.
    void AttachToolbarItems();
    bool PerformToolbarAction(const QString& action);
    // The application's own items (new, open, save, print, close, quit).
    bool PerformApplicationAction(const QString& action);

    QPointer<CDocumentWindow> m_window;
    CWindowCommands* m_pCommands;
    IWindowApplication* m_pApplication;
    QMenuBar* m_menuBar;
    CMenuValidation* m_validation;
    std::map<QString, QMenu*> m_menus;
    std::unique_ptr<IToolMenuManager> m_toolMenuSource;
    ToolMenuFactory* m_toolMenuFactory = nullptr;
};
