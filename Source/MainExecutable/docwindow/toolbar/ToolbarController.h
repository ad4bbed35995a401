// The toolbars of the program's windows. A ToolbarController builds one
// toolbar and serves it: it holds every item the toolbar may show (plain
// items, and pull-down items whose button opens a tool menu when held),
// the toolbar's current arrangement (the items shown, in order, the
// display mode and the size mode), and the hooks that run before the
// customisation palette opens and before a display or size change: the
// window brings the toolbar to its top first, and a toolbar that sat at
// the bottom goes back there shortly after a size change.
//
// Every controller of a run numbers its toolbar "mainToolbar %d" from one
// process-wide counter. MainToolbarController is the document window's: it
// offers the page, edit and tool items, and keeps the user's arrangement
// in the arrangement file, read by every new window and written when a
// window's controller goes (the last window closed wins).
#pragma once

#include "docwindow/toolbar/ToolbarArrangementState.h"
#include "docwindow/toolbar/ToolbarItemSet.h"
#include "docwindow/toolbar/ToolbarRedock.h"
#include "pageview/ViewCommands.h"
#include "services/ToolbarArrangement.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QToolBar>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class CMacOSXVantricaDocument;
class IToolMenuManager;
class QAction;
class QMenu;
class QTimer;
class ToolMenuFactory;
class ToolbarCustomizePalette;
class VQToolButton;

// What a toolbar's window does for the toolbar's hooks.
class IToolbarWindow
{
public:
    virtual ~IToolbarWindow() = default;
    virtual bool isToolbarOnBottom() = 0;
    // Brings a toolbar at the bottom to the top and shows a hidden one.
    virtual void prepareForToolbarCustomization() = 0;
    // Moves the toolbar between the top and the bottom of the window.
    virtual void toggleToolbarPosition() = 0;
};

class ToolbarController : public QObject, public IViewToolbar
{
    Q_OBJECT

public:
    // The standard items every controller holds.
    static constexpr const char* kPrintItem = "Print";
    static constexpr const char* kCustomizeItem = "Customize";
    static constexpr const char* kFlexibleSpaceItem = "FlexibleSpace";
    static constexpr const char* kSeparatorItem = "Separator";
    // The picture size of the small and the regular size mode.
    static constexpr int kSmallIconSize = 24;
    static constexpr int kRegularIconSize = 32;

    // What an item sends: its action's name (such as "actionToolPen:") and
    // the item.
    using ActionSink = std::function<void(const QString& action, QAction* item)>;

    // tools (not owned, may be null) gives the tool menus their variants.
    explicit ToolbarController(IToolMenuManager* tools = nullptr, QObject* parent = nullptr);
    ~ToolbarController() override;

    // Adds the items of the kind, then gives the toolbar its default items.
    virtual QToolBar* createToolbar();
    QToolBar* toolbar() const { return m_toolbar; }
    QString toolbarIdentifier() const { return m_identifier; }
    // The value the next controller's number will have.
    static int nextToolbarNumber();

    void setDocument(CMacOSXVantricaDocument* document) { m_document = document; }
    CMacOSXVantricaDocument* document() const { return m_document; }
    void setWindow(IToolbarWindow* window) { m_window = window; }
    IToolbarWindow* window() const { return m_window; }
    void setActionSink(ActionSink sink) { m_sink = std::move(sink); }
    const ActionSink& actionSink() const { return m_sink; }
    ToolMenuFactory* toolMenuFactory() const { return m_toolMenuFactory.get(); }

    // Reads the arrangement file and applies it; a missing or unreadable
    // file leaves the arrangement as it is.
    void loadPreference();
    // The arrangement file's path; its folder is made when missing.
    static std::string preferenceFilePath();

    // Items. Labels and tool tips are translated; an empty action sends
    // nothing.
    QAction* addNormalToolbarItem(const QString& identifier, const char* title, const char* action,
                                  const char* toolTip);
    QAction* addPulldownToolbarItem(const QString& identifier, const char* title, QMenu* menu, const char* action,
                                    const char* toolTip);
    // Every item held, with its button and minimum size.
    CToolbarItemSet& items() { return m_items; }
    QAction* toolbarItemForIdentifier(const QString& identifier) const { return m_items.Action(identifier); }
    void setEnabled(bool enabled, const QString& identifier);

    // IViewToolbar
    QAction* toolbarItemForIdentifier(const char* identifier) override;
    void highlightItemWithIdentifier(const char* identifier, bool highlight) override;
    // Every pull-down button but the screen shade's, whose highlight shows
    // the shade.
    void unhighlightAllItems() override;

    // The default list of items shown.
    virtual QStringList toolbarDefaultItemIdentifiers() const;

    // The arrangement: the items shown, the display and the size mode.
    const CToolbarArrangementState& arrangement() const { return m_arrangement; }
    // Identifiers not held are left out.
    void setItemIdentifiers(const QStringList& identifiers);
    void setConfiguration(const CToolbarArrangement& arrangement);
    bool allowsUserCustomization() const { return m_allowsUserCustomization; }
    void setAllowsUserCustomization(bool allow) { m_allowsUserCustomization = allow; }

    // The toolbar's own operations; each runs its hook first.
    void runCustomizationPalette();
    void setDisplayMode(int mode);
    void setSizeMode(int mode);
    ToolbarCustomizePalette* customizationPalette() const;

    // The hooks.
    void willStartCustomizePanel();
    void toolbarDisplayModeWillChange(int mode);
    void toolbarSizeModeWillChange(int mode);

    // The move back to the bottom after a size change there.
    CToolbarRedock& redock() { return m_redock; }

protected:
    // Adds the four standard items.
    void addDefaultToolbarItems();

private:
    void Send(const QString& identifier);
    // Puts the arrangement's items on the toolbar, at their sizes.
    void Rebuild();
    void ApplyModes();

    QString m_identifier;
    CMacOSXVantricaDocument* m_document = nullptr;
    IToolbarWindow* m_window = nullptr;
    ActionSink m_sink;
    QPointer<QToolBar> m_toolbar;
    CToolbarItemSet m_items;
    std::unique_ptr<ToolMenuFactory> m_toolMenuFactory;
    CToolbarArrangementState m_arrangement;
    // The separators and spaces now on the toolbar, made per arrangement.
    std::vector<QAction*> m_transientActions;
    bool m_allowsUserCustomization = true;
    QPointer<ToolbarCustomizePalette> m_palette;
    CToolbarRedock m_redock;
};

class MainToolbarController : public ToolbarController
{
    Q_OBJECT

public:
    explicit MainToolbarController(IToolMenuManager* tools = nullptr, QObject* parent = nullptr);
    // Writes the arrangement file (a failure is not reported).
    ~MainToolbarController() override;

    QToolBar* createToolbar() override;
    QStringList toolbarDefaultItemIdentifiers() const override;
    // The window calls it when it cannot move its toolbar.
    void disableMovableToolbarButton();
    // The main toolbar holds no colour button.
    IColorPropertiesButton* colorPropertiesButton() override { return nullptr; }
};
