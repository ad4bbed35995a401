/*
 * Keeps a toolbar and a map from item identifier to record (action, action name, minimum size),
 * and rebuilds the toolbar from an ordered identifier list. Items join the allowed list in the
 * order they are added; setItemIdentifiers filters a requested list against the held items and
 * calls Rebuild, which recreates separators and flexible spaces each time. Clicks go through Send
 * to the sink as action names, except the customize action, which opens the palette. Mode changes
 * adapt item sizes and, when the toolbar sat at the bottom, schedule a move back using a timer
 * checked against an injectable clock. MainToolbarController adds a fixed item table and saves the
 * arrangement when destroyed.
 */
#include "docwindow/ToolbarController.h"

#include "dialogs/ToolMenuFactory.h"
#include "docwindow/ToolbarCustomizePalette.h"
#include "docwindow/VQToolButton.h"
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

// Resource name from the identifier: "Pen" gives "Toolbar_Pen_32x32"; a missing picture gives a
// null image and the item keeps no icon.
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
    // Tags the action as one of the controller's items.
    item->setProperty(kToolbarItemProperty, true);
}

int IconSize(int sizeMode)
{
    // Any mode other than small uses the regular icon size.
    return sizeMode == kToolbarSizeSmall ? ToolbarController::kSmallIconSize : ToolbarController::kRegularIconSize;
}

Qt::ToolButtonStyle ButtonStyle(int displayMode)
{
    // Unknown display modes fall back to text under the icon.
    switch (displayMode) {
    case kToolbarDisplayIconOnly:
        return Qt::ToolButtonIconOnly;
    case kToolbarDisplayLabelOnly:
        return Qt::ToolButtonTextOnly;
    default:
        return Qt::ToolButtonTextUnderIcon;
    }
}

// The minimum size an item takes on in the new size mode.
QSize AdaptedSize(QSize size, int mode)
{
    // To regular: a 30x24 item becomes 40x32 and 24x24 becomes 32x32; items already 32 high stay.
    // To small: 40x32 becomes 30x24 and 32x32 becomes 24x24; lower items stay. Applying the same
    // mode twice changes nothing.
    if (mode == kToolbarSizeRegular) {
        if (size.height() < 32)
            return size.width() > 24 ? QSize(40, 32) : QSize(32, 32);
        return size;
    }
    if (size.height() >= 32)
        return size.width() > 32 ? QSize(30, 24) : QSize(24, 24);
    return size;
}

} // namespace

// The identifier takes the count before the increment, so the first controller's toolbar is
// "mainToolbar 0".
ToolbarController::ToolbarController(IToolMenuManager* tools, QObject* parent)
    : QObject(parent), m_identifier(QStringLiteral("mainToolbar %1").arg(s_toolbarCount.fetch_add(1))),
      m_toolbar(new QToolBar), m_clock(std::chrono::steady_clock::now), m_redockTimer(new QTimer(this))
{
    // Without tools there is no menu factory, and pulldown items get no menu.
    if (tools != nullptr)
        m_toolMenuFactory = std::make_unique<ToolMenuFactory>(tools);
    m_toolbar->setObjectName(m_identifier);
    // The toolbar stays where the window puts it; its arrangement is the
    // controller's to keep.
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    // Hiding the toggle-view action keeps the toolbar from being hidden through it.
    m_toolbar->toggleViewAction()->setVisible(false);
    m_redockTimer->setSingleShot(true);
    connect(m_redockTimer, &QTimer::timeout, this, &ToolbarController::checkRedockDeadline);
    // Icon size and button style are set before any item is added.
    ApplyModes();
    addDefaultToolbarItems();
}

ToolbarController::~ToolbarController()
{
    // The palette may already be gone, in which case the QPointer yields null.
    delete m_palette.data();
    // The items go before the toolbar that shows them.
    for (auto& [identifier, item] : m_toolbarItems)
        delete item.action;
    m_toolbarItems.clear();
    for (QAction* action : m_transientActions)
        delete action;
    // A toolbar no window took is the controller's.
    if (m_toolbar != nullptr && m_toolbar->parent() == nullptr)
        delete m_toolbar.data();
}

int ToolbarController::nextToolbarNumber()
{
    // The count of controllers made so far, which is the number the next one takes.
    return s_toolbarCount.load();
}

void ToolbarController::addDefaultToolbarItems()
{
    addNormalToolbarItem(QLatin1String(kPrintItem), "Print", "printDocument:", "Print");
    addNormalToolbarItem(QLatin1String(kCustomizeItem), "Customize", kCustomizeAction, "Customize Toolbar");
    // Space and separator have empty action names, so Send ignores them; Rebuild never places
    // these actions but makes fresh ones.
    addNormalToolbarItem(QLatin1String(kFlexibleSpaceItem), "Flexible Space", "", "Flexible Space");
    addNormalToolbarItem(QLatin1String(kSeparatorItem), "Separator", "", "Separator");
}

QToolBar* ToolbarController::createToolbar()
{
    // For the base class the defaults are every allowed item in the order added.
    setItemIdentifiers(toolbarDefaultItemIdentifiers());
    return m_toolbar;
}

std::string ToolbarController::preferenceFilePath()
{
    return ToolbarArrangementFilePath();
}

void ToolbarController::loadPreference()
{
    // With no readable stored arrangement the current one stays.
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
    // addToolbarItem makes the map entry; the name and size are then set on that same entry.
    addToolbarItem(item, identifier);
    m_toolbarItems[identifier].actionName = QLatin1String(action);
    m_toolbarItems[identifier].minimumSize = kPulldownSize;
    // Send looks the identifier up at click time, so the entry's current action name is what gets
    // sent.
    connect(item, &QAction::triggered, this, [this, identifier] { Send(identifier); });
    return item;
}

QAction* ToolbarController::addPulldownToolbarItem(const QString& identifier, const char* title, QMenu* menu,
                                                   const char* action, const char* toolTip)
{
    auto* button = new VQToolButton;
    // The click comes from the button's clicked signal, not from the action being triggered.
    button->setImage(ItemPicture(identifier));
    button->setPopUpMenu(menu);
    button->setToolTip(GetTranslatedNSString(toolTip));
    auto* item = new QWidgetAction(this);
    item->setDefaultWidget(button);
    Describe(item, identifier, title, toolTip);
    addToolbarItem(item, identifier);
    m_toolbarItems[identifier].actionName = action != nullptr ? QLatin1String(action) : QString();
    m_toolbarItems[identifier].minimumSize = menu != nullptr ? kPulldownWithMenuSize : kPulldownSize;
    m_customButtons[identifier] = button;
    // Buttons use fixed sizes; ApplyItemSizes later resets them the same way.
    button->setFixedSize(m_toolbarItems[identifier].minimumSize);
    connect(button, &QAbstractButton::clicked, this, [this, identifier] { Send(identifier); });
    return item;
}

void ToolbarController::addToolbarItem(QAction* item, const QString& identifier)
{
    if (item == nullptr)
        return;
    // operator[] creates the entry when absent; a different action already stored there is deleted
    // and replaced, while re-adding the same action changes nothing.
    tagITEM& stored = m_toolbarItems[identifier];
    if (stored.action != nullptr && stored.action != item)
        delete stored.action;
    stored.action = item;
    // Each identifier enters the allowed list once, keeping its first position.
    if (!m_allowed.contains(identifier))
        m_allowed.append(identifier);
}

bool ToolbarController::Holds(const QString& identifier) const
{
    return m_toolbarItems.count(identifier) != 0;
}

QAction* ToolbarController::toolbarItemForIdentifier(const QString& identifier) const
{
    const auto found = m_toolbarItems.find(identifier);
    return found != m_toolbarItems.end() ? found->second.action : nullptr;
}

QAction* ToolbarController::toolbarItemForIdentifier(const char* identifier)
{
    return identifier != nullptr ? toolbarItemForIdentifier(QLatin1String(identifier)) : nullptr;
}

VQToolButton* ToolbarController::buttonForIdentifier(const QString& identifier) const
{
    const auto found = m_customButtons.find(identifier);
    return found != m_customButtons.end() ? found->second : nullptr;
}

void ToolbarController::setEnabled(bool enabled, const QString& identifier)
{
    if (QAction* item = toolbarItemForIdentifier(identifier))
        item->setEnabled(enabled);
}

void ToolbarController::highlightItemWithIdentifier(const char* identifier, bool highlight)
{
    VQToolButton* button = identifier != nullptr ? buttonForIdentifier(QLatin1String(identifier)) : nullptr;
    if (button == nullptr)
        return;
    if (highlight)
        button->highlight();
    else
        button->unhighlight();
}

void ToolbarController::unhighlightAllItems()
{
    // The ScreenShade button keeps its highlight.
    for (auto& [identifier, button] : m_customButtons)
        if (identifier != QLatin1String("ScreenShade"))
            button->unhighlight();
}

void ToolbarController::Send(const QString& identifier)
{
    const auto found = m_toolbarItems.find(identifier);
    // Unknown identifiers, empty action names and a missing sink all do nothing.
    if (found == m_toolbarItems.end() || found->second.actionName.isEmpty())
        return;
    if (found->second.actionName == QLatin1String(kCustomizeAction)) {
        runCustomizationPalette();
        return;
    }
    if (m_sink)
        m_sink(found->second.actionName, found->second.action);
}

QStringList ToolbarController::toolbarAllowedItemIdentifiers() const
{
    // Allowed and default lists are the same here; MainToolbarController overrides the defaults.
    return m_allowed;
}

QStringList ToolbarController::toolbarDefaultItemIdentifiers() const
{
    return m_allowed;
}

void ToolbarController::setItemIdentifiers(const QStringList& identifiers)
{
    m_itemIdentifiers.clear();
    // With Pen held, [separator, Pen, Pen, Bogus, separator] becomes [separator, Pen, separator]:
    // Bogus is not held and the second Pen is dropped.
    for (const QString& identifier : identifiers) {
        // A standard separator or space may stand several times; any other
        // item once.
        const bool repeatable =
            identifier == QLatin1String(kSeparatorItem) || identifier == QLatin1String(kFlexibleSpaceItem);
        if (Holds(identifier) && (repeatable || !m_itemIdentifiers.contains(identifier)))
            m_itemIdentifiers.append(identifier);
    }
    Rebuild();
}

CToolbarArrangement ToolbarController::configuration() const
{
    CToolbarArrangement arrangement;
    for (const QString& identifier : m_itemIdentifiers)
        arrangement.identifiers.push_back(identifier.toStdString());
    arrangement.displayMode = m_displayMode;
    arrangement.sizeMode = m_sizeMode;
    return arrangement;
}

void ToolbarController::setConfiguration(const CToolbarArrangement& arrangement)
{
    QStringList identifiers;
    for (const std::string& identifier : arrangement.identifiers)
        identifiers.append(QString::fromStdString(identifier));
    // Stored identifiers no longer held are dropped by setItemIdentifiers.
    setItemIdentifiers(identifiers);
    // Each setter runs the preparation and may schedule a move back, so it is called only on a
    // real change.
    if (arrangement.displayMode != m_displayMode)
        setDisplayMode(arrangement.displayMode);
    if (arrangement.sizeMode != m_sizeMode)
        setSizeMode(arrangement.sizeMode);
}

void ToolbarController::Rebuild()
{
    if (m_toolbar == nullptr)
        return;
    // clear only removes actions; item actions survive, while the separators and spaces made last
    // time are deleted here and made anew.
    m_toolbar->clear();
    for (QAction* action : m_transientActions)
        delete action;
    m_transientActions.clear();
    for (const QString& identifier : m_itemIdentifiers) {
        if (identifier == QLatin1String(kSeparatorItem)) {
            m_transientActions.push_back(m_toolbar->addSeparator());
        } else if (identifier == QLatin1String(kFlexibleSpaceItem)) {
            auto* spacer = new QWidget;
            spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            // Parentless, so only m_transientActions deletes it.
            auto* space = new QWidgetAction(nullptr);
            space->setObjectName(QLatin1String(kFlexibleSpaceItem));
            space->setDefaultWidget(spacer);
            m_toolbar->addAction(space);
            m_transientActions.push_back(space);
        } else {
            m_toolbar->addAction(toolbarItemForIdentifier(identifier));
        }
    }
    // The toolbar makes new widgets for the items, so their sizes must be applied again.
    ApplyItemSizes();
}

void ToolbarController::ApplyItemSizes()
{
    for (auto& [identifier, item] : m_toolbarItems) {
        // Custom buttons get a fixed size; other items get a minimum size on the widget the
        // toolbar made, which exists only for items currently shown.
        if (VQToolButton* button = buttonForIdentifier(identifier)) {
            button->setFixedSize(item.minimumSize);
            continue;
        }
        if (m_toolbar == nullptr || item.action == nullptr)
            continue;
        if (QWidget* widget = m_toolbar->widgetForAction(item.action))
            widget->setMinimumSize(item.minimumSize);
    }
}

void ToolbarController::ApplyModes()
{
    if (m_toolbar == nullptr)
        return;
    const int icon = IconSize(m_sizeMode);
    m_toolbar->setIconSize(QSize(icon, icon));
    m_toolbar->setToolButtonStyle(ButtonStyle(m_displayMode));
}

QSize ToolbarController::itemMinimumSize(const QString& identifier) const
{
    const auto found = m_toolbarItems.find(identifier);
    return found != m_toolbarItems.end() ? found->second.minimumSize : QSize();
}

void ToolbarController::setItemMinimumSize(const QString& identifier, QSize size)
{
    const auto found = m_toolbarItems.find(identifier);
    // Unknown identifiers are ignored.
    if (found == m_toolbarItems.end())
        return;
    found->second.minimumSize = size;
    ApplyItemSizes();
}

// ----------------------------------------------------------------- hooks

void ToolbarController::runCustomizationPalette()
{
    // Nothing happens when customization is turned off.
    if (!m_allowsUserCustomization)
        return;
    willStartCustomizePanel();
    // The palette is made once, on the toolbar's window; if it has been deleted, the QPointer is
    // null and a new one is made.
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
    // The hook runs before the mode is stored, so it still sees the old mode.
    toolbarDisplayModeWillChange(mode);
    m_displayMode = mode;
    ApplyModes();
}

void ToolbarController::setSizeMode(int mode)
{
    toolbarSizeModeWillChange(mode);
    m_sizeMode = mode;
    ApplyModes();
}

void ToolbarController::willStartCustomizePanel()
{
    if (m_window != nullptr)
        m_window->prepareForToolbarCustomization();
}

// Sizes are adapted to the current size mode, where they already fit, so what remains is the
// preparation and the possible move back.
void ToolbarController::toolbarDisplayModeWillChange(int /*mode*/)
{
    // The items keep their size mode; only the preparation and the move
    // back matter here.
    toolbarSizeModeWillChange(m_sizeMode);
}

void ToolbarController::toolbarSizeModeWillChange(int mode)
{
    // Read before the window prepares, so the move back follows where the toolbar was when the
    // change began.
    const bool onBottom = m_window != nullptr && m_window->isToolbarOnBottom();
    if (m_window != nullptr)
        m_window->prepareForToolbarCustomization();
    for (auto& [identifier, item] : m_toolbarItems)
        item.minimumSize = AdaptedSize(item.minimumSize, mode);
    ApplyItemSizes();
    if (!onBottom)
        return;
    // Back to the bottom once the toolbar has taken its new size.
    m_redockPending = true;
    // The deadline is judged by m_clock, so an injected clock decides; the timer only wakes the
    // check.
    m_redockDeadline = m_clock() + kRedockDelay;
    m_redockTimer->start(kRedockDelay);
}

void ToolbarController::setClock(PressClock clock)
{
    // An empty clock restores the steady clock.
    m_clock = clock ? std::move(clock) : PressClock(std::chrono::steady_clock::now);
}

void ToolbarController::checkRedockDeadline()
{
    if (!m_redockPending)
        return;
    const auto now = m_clock();
    if (now < m_redockDeadline) {
        // Woken early by the clock's account, e.g. 2.3 ms before the deadline, it waits again for
        // the rounded-up 3 ms.
        m_redockTimer->start(std::chrono::ceil<std::chrono::milliseconds>(m_redockDeadline - now));
        return;
    }
    m_redockPending = false;
    m_redockTimer->stop();
    if (m_window != nullptr)
        m_window->toggleToolbarPosition();
}

// ------------------------------------------------------------------ main

namespace {

// One row of the main toolbar's item table; menu is the factory member that builds the pulldown's
// menu, null for none.
struct tagMAINITEM
{
    const char* identifier;
    const char* title;
    const char* toolTip;
    const char* action;
    bool pulldown;
    QMenu* (ToolMenuFactory::*menu)(QWidget*);
};

// Rows are added in this order after the base's four items, which fixes the allowed list's order;
// Cursor and ScreenShade are pulldowns without a menu.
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
    // Saved when the controller goes; a failed save is ignored.
    IgnoreResult(SaveToolbarArrangement(preferenceFilePath(), configuration()),
                 "not reported: the next window simply starts with the defaults");
}

QToolBar* MainToolbarController::createToolbar()
{
    // Running this again replaces each item's action, since addToolbarItem deletes the old one.
    for (const tagMAINITEM& row : kMainItems) {
        const QString identifier = QLatin1String(row.identifier);
        if (!row.pulldown) {
            addNormalToolbarItem(identifier, row.title, row.action, row.toolTip);
            continue;
        }
        QMenu* menu = nullptr;
        // A menu is built only when both a factory and a menu member exist, on the toolbar as its
        // widget.
        if (row.menu != nullptr && toolMenuFactory() != nullptr)
            menu = (toolMenuFactory()->*row.menu)(toolbar());
        addPulldownToolbarItem(identifier, row.title, menu, row.action, row.toolTip);
    }
    // The base then places the defaults listed below.
    return ToolbarController::createToolbar();
}

QStringList MainToolbarController::toolbarDefaultItemIdentifiers() const
{
    // Print, Customize, Zoom and the page-mode items are allowed but appear only through a stored
    // arrangement or customization.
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
    // Does nothing before ToggleToolbar has been added.
    setEnabled(false, QStringLiteral("ToggleToolbar"));
}
