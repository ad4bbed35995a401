/*
 * Builds the dialog in which a toolbar's arrangement is edited. It has an icon-mode list of every
 * allowed item (the offer), a one-line list that mirrors the toolbar's current items (the row), a
 * display-mode box and a small-size check box. Each entry carries its identifier under
 * kIdentifierRole, and MakeEntry takes the entry's text and icon from the controller's action.
 * Insertions, removals and moves in the row's model go through ScheduleApply into a single
 * deferred applyRow, which hands rowIdentifiers to the controller and refills the row when the
 * controller kept a different list. reload sets m_reloading while it refills the widgets, so that
 * its own changes are not sent back to the controller.
 */
#include "docwindow/toolbar/ToolbarCustomizePalette.h"

#include "docwindow/toolbar/ToolbarController.h"
#include "shell/Localization.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

ToolbarPaletteList::ToolbarPaletteList(QWidget* parent) : QListWidget(parent)
{
    // Static movement means entries cannot be rearranged inside the offer; they only leave it as
    // drags.
    setViewMode(QListView::IconMode);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // Drags from the offer start as copies, so the offer keeps every entry it gives to the row.
    setDefaultDropAction(Qt::CopyAction);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

// The overrides never call QListWidget's own drop handling, so nothing is ever inserted here.
// Drops from outside the application (no source) and from the offer itself are refused. Accepting
// a drop as a move lets the source view remove its dragged rows when the drag ends.
void ToolbarPaletteList::TakeBack(QDropEvent* event)
{
    // Only entries of the toolbar's row come back here, as moves: the row
    // removes the entry, the offer keeps what it had.
    if (event->source() == nullptr || event->source() == this) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void ToolbarPaletteList::dragEnterEvent(QDragEnterEvent* event)
{
    // Enter, move and drop all run the same check, so the drag cursor and the final drop always
    // agree.
    TakeBack(event);
}

void ToolbarPaletteList::dragMoveEvent(QDragMoveEvent* event)
{
    TakeBack(event);
}

void ToolbarPaletteList::dropEvent(QDropEvent* event)
{
    TakeBack(event);
}

// Every widget is created with the dialog as its parent, so the dialog owns it and deletes it.
ToolbarCustomizePalette::ToolbarCustomizePalette(ToolbarController* controller, QWidget* parent)
    : QDialog(parent), m_controller(controller), m_offer(new ToolbarPaletteList(this)), m_row(new QListWidget(this)),
      m_display(new QComboBox(this)), m_small(new QCheckBox(GetTranslatedNSString("Use Small Size"), this))
{
    setWindowTitle(GetTranslatedNSString("Customize Toolbar"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(GetTranslatedNSString("Drag your favorite items into the toolbar..."), this));
    layout->addWidget(m_row);
    layout->addWidget(m_offer, 1);

    // A row in list mode, so that a move changes the order; entries take
    // no drops of their own, so a drop between two inserts there.
    m_row->setFlow(QListView::LeftToRight);
    m_row->setViewMode(QListView::ListMode);
    m_row->setWrapping(false);
    m_row->setDragEnabled(true);
    m_row->setAcceptDrops(true);
    m_row->setDropIndicatorShown(true);
    // With overwrite mode off, a drop onto an entry is inserted beside it and never replaces it.
    m_row->setDragDropOverwriteMode(false);
    m_row->setDragDropMode(QAbstractItemView::DragDrop);
    // Drags within the row default to moves, so reordering does not leave a copy behind.
    m_row->setDefaultDropAction(Qt::MoveAction);
    // The fixed height keeps the row to a single line, which suits its non-wrapping left-to-right
    // flow.
    m_row->setFixedHeight(72);

    // The offer lists the items in Allowed order, that is, the order in which they were first
    // added to the item set.
    for (const QString& identifier : controller->items().Allowed())
        m_offer->addItem(MakeEntry(identifier));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(GetTranslatedNSString("Show"), this));
    // Each entry stores its mode value as item data, and reload looks the entry up by that value.
    m_display->addItem(GetTranslatedNSString("Icon & Text"), kToolbarDisplayIconAndLabel);
    m_display->addItem(GetTranslatedNSString("Icon Only"), kToolbarDisplayIconOnly);
    m_display->addItem(GetTranslatedNSString("Text Only"), kToolbarDisplayLabelOnly);
    bottom->addWidget(m_display);
    bottom->addWidget(m_small);
    bottom->addStretch(1);
    auto* defaults = new QPushButton(GetTranslatedNSString("Default Set"), this);
    bottom->addWidget(defaults);
    auto* done = new QPushButton(GetTranslatedNSString("Done"), this);
    bottom->addWidget(done);
    layout->addLayout(bottom);
    // reload runs before any of the connections below exist, so the first fill neither schedules
    // an apply nor sends a size mode.
    reload();

    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    connect(defaults, &QPushButton::clicked, this, &ToolbarCustomizePalette::useDefaultSet);
    // activated is emitted only for a choice the user makes, not for setCurrentIndex in reload, so
    // this slot needs no m_reloading check.
    connect(m_display, &QComboBox::activated, this, [this] {
        if (m_controller != nullptr)
            m_controller->setDisplayMode(m_display->currentData().toInt());
    });
    connect(m_small, &QCheckBox::toggled, this, [this](bool small) {
        // reload calls setChecked, which emits toggled; m_reloading stops that from being sent
        // back as a change.
        if (!m_reloading && m_controller != nullptr)
            m_controller->setSizeMode(small ? kToolbarSizeSmall : kToolbarSizeRegular);
    });
    // Drops arrive as row insertions and removals; the toolbar follows
    // once the drag is over.
    QAbstractItemModel* model = m_row->model();
    // Depending on how the view carries out a drag, it can show up as an insertion plus a removal
    // or as a single move, so all three signals schedule an apply.
    connect(model, &QAbstractItemModel::rowsInserted, this, &ToolbarCustomizePalette::ScheduleApply);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &ToolbarCustomizePalette::ScheduleApply);
    connect(model, &QAbstractItemModel::rowsMoved, this, &ToolbarCustomizePalette::ScheduleApply);
}

QListWidgetItem* ToolbarCustomizePalette::MakeEntry(const QString& identifier) const
{
    auto* entry = new QListWidgetItem;
    // The flags leave out ItemIsDropEnabled, so a drop can never land on an entry and always lands
    // between entries.
    entry->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled);
    entry->setData(kIdentifierRole, identifier);
    // An identifier the controller has no action for (or a cleared controller) gives an entry that
    // shows the bare identifier and has no icon.
    if (QAction* item = m_controller != nullptr ? m_controller->toolbarItemForIdentifier(identifier) : nullptr) {
        // The offer names each item by its palette label.
        entry->setText(item->whatsThis().isEmpty() ? item->text() : item->whatsThis());
        entry->setIcon(item->icon());
    } else {
        entry->setText(identifier);
    }
    return entry;
}

// The identifiers are read in row order; for example, a row showing Pen then a separator gives
// {"Pen", "Separator"}.
QStringList ToolbarCustomizePalette::rowIdentifiers() const
{
    QStringList identifiers;
    for (int i = 0; i < m_row->count(); i++)
        identifiers.append(m_row->item(i)->data(kIdentifierRole).toString());
    return identifiers;
}

void ToolbarCustomizePalette::reload()
{
    // m_controller is a QPointer, so once the controller is gone this does nothing.
    if (m_controller == nullptr)
        return;
    // While the flag is set, clearing and refilling the row do not schedule an apply, and
    // setChecked does not send the size mode.
    m_reloading = true;
    m_row->clear();
    for (const QString& identifier : m_controller->arrangement().itemIdentifiers())
        m_row->addItem(MakeEntry(identifier));
    // findData returns -1 for a mode that none of the entries holds; std::max turns that into
    // index 0, which is "Icon & Text".
    m_display->setCurrentIndex(std::max(0, m_display->findData(m_controller->arrangement().displayMode())));
    m_small->setChecked(m_controller->arrangement().sizeMode() == kToolbarSizeSmall);
    m_reloading = false;
}

void ToolbarCustomizePalette::ScheduleApply()
{
    // One drop raises several model signals; m_applyPending folds them into a single apply.
    // Changes made during reload are ignored.
    if (m_reloading || m_applyPending)
        return;
    m_applyPending = true;
    // A zero-delay single shot runs after the current drag event has been handled, so the row has
    // settled. Using this as the context means the shot is dropped if the dialog is destroyed
    // first.
    QTimer::singleShot(0, this, [this] {
        m_applyPending = false;
        applyRow();
    });
}

void ToolbarCustomizePalette::applyRow()
{
    if (m_controller == nullptr)
        return;
    // The controller filters the list it is given, so what it keeps can differ from what the row
    // shows.
    m_controller->setItemIdentifiers(rowIdentifiers());
    // An item dropped twice shows once.
    if (m_controller->arrangement().itemIdentifiers() != rowIdentifiers())
        reload();
}

void ToolbarCustomizePalette::useDefaultSet()
{
    if (m_controller == nullptr)
        return;
    // After the default set is applied, the row is refilled from the controller so the dialog
    // shows what the toolbar now holds.
    m_controller->setItemIdentifiers(m_controller->toolbarDefaultItemIdentifiers());
    reload();
}
