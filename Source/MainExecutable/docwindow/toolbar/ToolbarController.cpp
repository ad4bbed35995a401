/*
 * Implements the toolbar controllers. The base holds the standard items, shows the arrangement's
 * items on a QToolBar and routes clicks to the sink; the main controller adds page, edit and tool
 * items from a table. Clicks reach Send: the customise action opens the palette here, and other
 * actions go to the sink. Arrangement changes go through setItemIdentifiers and Rebuild. Mode
 * changes run the will-change hooks, which let the window raise the toolbar and schedule its
 * return to the bottom. Items must be added before createToolbar, since identifiers not held are
 * dropped.
 */
#include "docwindow/toolbar/ToolbarController.h"

#include "dialogs/ToolMenuFactory.h"
#include "docwindow/toolbar/ToolbarCustomizePalette.h"
#include "controls/VQToolButton.h"
#include "foundation/Check.h"
#include "pageview/PlatformServicesForLibraries.h"
#include "shell/Localization.h"

#include <QAction>
#include <QIcon>
#include <QPixmap>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <atomic>

namespace {

// The number of the next controller's toolbar, for the whole run.
std::atomic<int> s_toolbarCount{0};

// The action that opens the customisation palette, which the controller
// answers itself.
constexpr const char* kCustomizeAction = "runToolbarCustomizationPalette:";

// Example: "Pen" asks for the resource "Toolbar_Pen_32x32"; callers treat a null image as no icon.
QImage ItemPicture(const QString& identifier)
{
    return CPlatformServicesForLibraries::LoadResourcePicture(
        QStringLiteral("Toolbar_%1_32x32").arg(identifier).toUtf8().constData());
}

// Labels and tool tips of an item, translated.
void Describe(QAction* item, const QString& identifier, const char* title, const char* toolTip)
{
    item->setObjectName(identifier);
    item->setText(GetTranslatedNSString(title));
    item->setIconText(GetTranslatedNSString(title));
    item->setToolTip(GetTranslatedNSString(toolTip));
    // The palette's label is the tool tip.
    item->setWhatsThis(GetTranslatedNSString(toolTip));
    item->setProperty(kToolbarItemProperty, true);
}

int IconSize(int sizeMode)
{
    return sizeMode == kToolbarSizeSmall ? ToolbarController::kSmallIconSize : ToolbarController::kRegularIconSize;
}

Qt::ToolButtonStyle ButtonStyle(int displayMode)
{
    switch (displayMode) {
    case kToolbarDisplayIconOnly:
        return Qt::ToolButtonIconOnly;
    case kToolbarDisplayLabelOnly:
        return Qt::ToolButtonTextOnly;
    // Any other display mode, including unknown values, shows the picture with the label under it.
    default:
        return Qt::ToolButtonTextUnderIcon;
    }
}

} // namespace

ToolbarController::ToolbarController(IToolMenuManager* tools, QObject* parent)
    : QObject(parent), m_identifier(QStringLiteral("mainToolbar %1").arg(s_toolbarCount.fetch_add(1))),
      m_toolbar(new QToolBar), m_redock([this] {
          // Does nothing if no window has been set yet.
          if (m_window != nullptr)
              m_window->toggleToolbarPosition();
      })
{
    // With a null tool manager there is no menu factory, and MainToolbarController::createToolbar
    // then builds its pull-down items without menus.
    if (tools != nullptr)
        m_toolMenuFactory = std::make_unique<ToolMenuFactory>(tools);
    m_toolbar->setObjectName(m_identifier);
    // The toolbar stays where the window puts it; its arrangement is the
    // controller's to keep.
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    // Hiding the toggle-view action keeps it out of the main window's toolbar context menu.
    m_toolbar->toggleViewAction()->setVisible(false);
    ApplyModes();
    // The four standard items exist before a subclass adds its own in createToolbar.
    addDefaultToolbarItems();
}

ToolbarController::~ToolbarController()
{
    delete m_palette.data();
    // The items go before the toolbar that shows them.
    m_items.DeleteActions();
    // Rebuild's separators and spaces are not children of the controller, so they are deleted
    // here.
    for (QAction* action : m_transientActions)
        delete action;
    // A toolbar no window took is the controller's.
    if (m_toolbar != nullptr && m_toolbar->parent() == nullptr)
        delete m_toolbar.data();
}

int ToolbarController::nextToolbarNumber()
{
    // A plain load with no increment, so this is the number the next constructor will take.
    return s_toolbarCount.load();
}

void ToolbarController::addDefaultToolbarItems()
{
    addNormalToolbarItem(QLatin1String(kPrintItem), "Print", "printDocument:", "Print");
    addNormalToolbarItem(QLatin1String(kCustomizeItem), "Customize", kCustomizeAction, "Customize Toolbar");
    // Spaces and separators have empty actions, so Send ignores them; Rebuild builds fresh widgets
    // for them instead of showing these held actions.
    addNormalToolbarItem(QLatin1String(kFlexibleSpaceItem), "Flexible Space", "", "Flexible Space");
    addNormalToolbarItem(QLatin1String(kSeparatorItem), "Separator", "", "Separator");
}

QToolBar* ToolbarController::createToolbar()
{
    // The default list is virtual, so for MainToolbarController this applies its fixed list, not
    // every allowed item.
    setItemIdentifiers(toolbarDefaultItemIdentifiers());
    return m_toolbar;
}

std::string ToolbarController::preferenceFilePath()
{
    return ToolbarArrangementFilePath();
}

void ToolbarController::loadPreference()
{
    // Only a present result changes anything; setConfiguration then filters the saved identifiers
    // again against the items held.
    if (const std::optional<CToolbarArrangement> arrangement = LoadToolbarArrangement(preferenceFilePath()))
        setConfiguration(*arrangement);
}

QAction* ToolbarController::addNormalToolbarItem(const QString& identifier, const char* title, const char* action,
                                                 const char* toolTip)
{
    auto* item = new QAction(this);
    Describe(item, identifier, title, toolTip);
    const QImage picture = ItemPicture(identifier);
    if (!picture.isNull())
        item->setIcon(QIcon(QPixmap::fromImage(picture)));
    m_items.Add(identifier, item, QLatin1String(action), CToolbarItemSet::kPulldownSize);
    connect(item, &QAction::triggered, this, [this, identifier] { Send(identifier); });
    return item;
}

QAction* ToolbarController::addPulldownToolbarItem(const QString& identifier, const char* title, QMenu* menu,
                                                   const char* action, const char* toolTip)
{
    auto* button = new VQToolButton;
    button->setImage(ItemPicture(identifier));
    button->setPopUpMenu(menu);
    button->setToolTip(GetTranslatedNSString(toolTip));
    auto* item = new QWidgetAction(this);
    item->setDefaultWidget(button);
    Describe(item, identifier, title, toolTip);
    // A null action becomes an empty name, which Send ignores; an item with a menu is registered
    // at the size for a button with a menu.
    m_items.Add(identifier, item, action != nullptr ? QLatin1String(action) : QString(),
                menu != nullptr ? CToolbarItemSet::kPulldownWithMenuSize : CToolbarItemSet::kPulldownSize, button);
    // The button is fixed at the minimum size the set just recorded, so Add must come before this
    // call.
    button->setFixedSize(m_items.MinimumSize(identifier));
    // The button's clicked signal is connected, not the action's triggered signal, because the
    // item shows through its widget.
    connect(button, &QAbstractButton::clicked, this, [this, identifier] { Send(identifier); });
    return item;
}

QAction* ToolbarController::toolbarItemForIdentifier(const char* identifier)
{
    return identifier != nullptr ? toolbarItemForIdentifier(QLatin1String(identifier)) : nullptr;
}

void ToolbarController::setEnabled(bool enabled, const QString& identifier)
{
    if (QAction* item = toolbarItemForIdentifier(identifier))
        item->setEnabled(enabled);
}

void ToolbarController::highlightItemWithIdentifier(const char* identifier, bool highlight)
{
    // Only items registered with a button can be highlighted; a null identifier or an item without
    // a button is ignored.
    VQToolButton* button = identifier != nullptr ? m_items.Button(QLatin1String(identifier)) : nullptr;
    if (button == nullptr)
        return;
    if (highlight)
        button->highlight();
    else
        button->unhighlight();
}

void ToolbarController::unhighlightAllItems()
{
    m_items.UnhighlightAllBut(QStringLiteral("ScreenShade"));
}

void ToolbarController::Send(const QString& identifier)
{
    const QString action = m_items.ActionName(identifier);
    // An empty name, as for spaces and separators, sends nothing; without a sink, other actions
    // are dropped as well.
    if (action.isEmpty())
        return;
    if (action == QLatin1String(kCustomizeAction)) {
        runCustomizationPalette();
        return;
    }
    if (m_sink)
        m_sink(action, m_items.Action(identifier));
}

QStringList ToolbarController::toolbarDefaultItemIdentifiers() const
{
    return m_items.Allowed();
}

void ToolbarController::setItemIdentifiers(const QStringList& identifiers)
{
    m_arrangement.setItemIdentifiers(identifiers,
                                     [this](const QString& identifier) { return m_items.Holds(identifier); });
    Rebuild();
}

void ToolbarController::setConfiguration(const CToolbarArrangement& arrangement)
{
    QStringList identifiers;
    for (const std::string& identifier : arrangement.identifiers)
        identifiers.append(QString::fromStdString(identifier));
    setItemIdentifiers(identifiers);
    // Each mode is set only when it differs, because every set runs the will-change hook, which
    // may move the toolbar and schedule its return.
    if (arrangement.displayMode != m_arrangement.displayMode())
        setDisplayMode(arrangement.displayMode);
    if (arrangement.sizeMode != m_arrangement.sizeMode())
        setSizeMode(arrangement.sizeMode);
}

void ToolbarController::Rebuild()
{
    if (m_toolbar == nullptr)
        return;
    // clear only removes actions; held items are reused, and only the separators and spaces from
    // the last build are deleted.
    m_toolbar->clear();
    for (QAction* action : m_transientActions)
        delete action;
    m_transientActions.clear();
    for (const QString& identifier : m_arrangement.itemIdentifiers()) {
        if (identifier == QLatin1String(kSeparatorItem)) {
            m_transientActions.push_back(m_toolbar->addSeparator());
        } else if (identifier == QLatin1String(kFlexibleSpaceItem)) {
            // Each flexible space gets its own expanding widget so several can stand at once; the
            // widget action owns the spacer.
            auto* spacer = new QWidget;
            spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            auto* space = new QWidgetAction(nullptr);
            space->setObjectName(QLatin1String(kFlexibleSpaceItem));
            space->setDefaultWidget(spacer);
            m_toolbar->addAction(space);
            m_transientActions.push_back(space);
        } else {
            m_toolbar->addAction(toolbarItemForIdentifier(identifier));
        }
    }
    m_items.ApplySizes(m_toolbar);
}

void ToolbarController::ApplyModes()
{
    if (m_toolbar == nullptr)
        return;
    // Example: size mode small gives 24×24 pictures; any other mode gives 32×32.
    const int icon = IconSize(m_arrangement.sizeMode());
    m_toolbar->setIconSize(QSize(icon, icon));
    m_toolbar->setToolButtonStyle(ButtonStyle(m_arrangement.displayMode()));
}

// ----------------------------------------------------------------- hooks

void ToolbarController::runCustomizationPalette()
{
    // When customisation is off, neither the hook nor the palette runs.
    if (!m_allowsUserCustomization)
        return;
    willStartCustomizePanel();
    // The palette is created once and reused; if it is destroyed, the guarded pointer becomes null
    // and the next run creates a new one.
    if (m_palette == nullptr)
        m_palette = new ToolbarCustomizePalette(this, m_toolbar != nullptr ? m_toolbar->window() : nullptr);
    m_palette->show();
    m_palette->raise();
}

ToolbarCustomizePalette* ToolbarController::customizationPalette() const
{
    return m_palette;
}

void ToolbarController::setDisplayMode(int mode)
{
    // The hook runs before the mode is stored, so it still sees the old arrangement.
    toolbarDisplayModeWillChange(mode);
    m_arrangement.setDisplayMode(mode);
    ApplyModes();
}

void ToolbarController::setSizeMode(int mode)
{
    toolbarSizeModeWillChange(mode);
    m_arrangement.setSizeMode(mode);
    ApplyModes();
}

void ToolbarController::willStartCustomizePanel()
{
    if (m_window != nullptr)
        m_window->prepareForToolbarCustomization();
}

void ToolbarController::toolbarDisplayModeWillChange(int /*mode*/)
{
    // The items keep their size mode; only the preparation and the move
    // back matter here.
    toolbarSizeModeWillChange(m_arrangement.sizeMode());
}

void ToolbarController::toolbarSizeModeWillChange(int mode)
{
    // The position is read before preparing, because preparing brings the toolbar to the top.
    const bool onBottom = m_window != nullptr && m_window->isToolbarOnBottom();
    if (m_window != nullptr)
        m_window->prepareForToolbarCustomization();
    // Item sizes adapt to the new mode before it is stored, and are applied to the toolbar at
    // once.
    m_items.AdaptSizes(mode);
    m_items.ApplySizes(m_toolbar);
    // Back to the bottom once the toolbar has taken its new size.
    if (onBottom)
        m_redock.Schedule();
}

// ------------------------------------------------------------------ main

namespace {

// One row of the main item table; menu names the ToolMenuFactory member that builds the item's
// tool menu, or is null.
struct tagMAINITEM
{
    const char* identifier;
    const char* title;
    const char* toolTip;
    const char* action;
    bool pulldown;
    QMenu* (ToolMenuFactory::*menu)(QWidget*);
};

// Rows with pulldown set become buttons, with a menu only where a builder is given; the other rows
// become plain actions.
const tagMAINITEM kMainItems[] = {
    {"Cursor", "Cursor", "Select", "actionToolSelect:", true, nullptr},
    {"Pen", "Pen", "Pen", "actionToolPen:", true, &ToolMenuFactory::PenMenu},
    {"FancyPen", "Creative Pen", "Creative Pen", "actionToolFancyPen:", true, &ToolMenuFactory::FancyPenMenu},
    {"Shapes", "Shapes", "Shapes", "actionToolShapes:", true, &ToolMenuFactory::ShapesMenu},
    {"Eraser", "Eraser", "Eraser", "actionToolEraser:", true, &ToolMenuFactory::EraserMenu},
    {"Line", "Line", "Lines", "actionToolConnector:", true, &ToolMenuFactory::LineMenu},
    {"Text", "Text", "Text", "actionToolText:", true, &ToolMenuFactory::TextMenu},
    {"Zoom", "Zoom", "Zoom", "actionZoomButton:", false, nullptr},
    {"NextPage", "Next Page", "Next Page", "actionNextPage:", false, nullptr},
    {"PreviousPage", "Prev Page", "Previous Page", "actionPreviousPage:", false, nullptr},
    {"AddPage", "Add Page", "Insert Blank Page", "actionAddBlankPage:", false, nullptr},
    {"FullScreen", "Full Screen", "Full Screen", "actionFullScreen:", false, nullptr},
    {"ScreenShade", "Screen Shade", "Show/Hide Screen Shade", "actionScreenShade:", true, nullptr},
    {"Undo", "Undo", "Undo", "undo:", false, nullptr},
    {"Redo", "Redo", "Redo", "redo:", false, nullptr},
    {"DeleteObject", "Delete", "Delete", "delete:", false, nullptr},
    {"OpenDocument", "Open", "Open Document", "openDocument:", false, nullptr},
    {"TogglePinnedPage", "Pin Page", "Pin Page", "actionTogglePinnedPage:", false, nullptr},
    {"SinglePageMode", "Single Page Mode", "Single Page Mode", "actionSinglePageMode:", false, nullptr},
    {"DualPageMode", "Dual Page Mode", "Dual Page Mode", "actionDualPageMode:", false, nullptr},
    {"ShowAllLinks", "Show All Links", "Show All Links", "actionShowLinksOnPage:", false, nullptr},
    {"ToggleToolbar", "Toggle Toolbar", "", "toggleToolbarPosition:", false, nullptr},
};

} // namespace

MainToolbarController::MainToolbarController(IToolMenuManager* tools, QObject* parent)
    : ToolbarController(tools, parent)
{}

MainToolbarController::~MainToolbarController()
{
    // Saved in the derived destructor, before the base destructor deletes the items.
    IgnoreResult(SaveToolbarArrangement(preferenceFilePath(), arrangement().configuration()),
                 "not reported: the next window simply starts with the defaults");
}

QToolBar* MainToolbarController::createToolbar()
{
    // Rows are added in table order before the base call, so the default list can name them.
    for (const tagMAINITEM& row : kMainItems) {
        const QString identifier = QLatin1String(row.identifier);
        if (!row.pulldown) {
            addNormalToolbarItem(identifier, row.title, row.action, row.toolTip);
            continue;
        }
        QMenu* menu = nullptr;
        if (row.menu != nullptr && toolMenuFactory() != nullptr)
            menu = (toolMenuFactory()->*row.menu)(toolbar());
        addPulldownToolbarItem(identifier, row.title, menu, row.action, row.toolTip);
    }
    return ToolbarController::createToolbar();
}

QStringList MainToolbarController::toolbarDefaultItemIdentifiers() const
{
    // Built once per process; the separator repeats, which the arrangement allows.
    static const QStringList kDefaults = {
        QStringLiteral("PreviousPage"), QStringLiteral("NextPage"),     QStringLiteral("AddPage"),
        QLatin1String(kSeparatorItem),  QStringLiteral("OpenDocument"), QLatin1String(kSeparatorItem),
        QStringLiteral("Undo"),         QStringLiteral("Redo"),         QStringLiteral("DeleteObject"),
        QLatin1String(kSeparatorItem),  QStringLiteral("ScreenShade"),  QStringLiteral("FullScreen"),
        QLatin1String(kSeparatorItem),  QStringLiteral("Cursor"),       QStringLiteral("Pen"),
        QStringLiteral("FancyPen"),     QStringLiteral("Eraser"),       QStringLiteral("Line"),
        QStringLiteral("Shapes"),       QStringLiteral("Text"),         QStringLiteral("ToggleToolbar"),
    };
    return kDefaults;
}

void MainToolbarController::disableMovableToolbarButton()
{
    // The item is only greyed out; it stays in the arrangement.
    setEnabled(false, QStringLiteral("ToggleToolbar"));
}
