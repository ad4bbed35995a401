/*
 * Shows a language string collection as a two-column table (language, text) and lets the user add,
 * remove and edit rows. The model keeps no copy of the rows: each call asks the owner's callbacks
 * for the current collection, so reload() only tells the view to read everything again. Edits made
 * in the table and by the tab's buttons go straight into the collection. Each change is followed
 * by reload() and the owner's changed callback. The tab enables its buttons from the owner's
 * editing callback, and reset() must be called before the buttons can first be enabled.
 */
#include "docwindow/gallery/GalleryLanguageStringsTab.h"

#include "foundation/Check.h"
#include "gallery/model/Gallery.h"
#include "gallery/text/GalleryLanguageStringCollection.h"
#include "shell/Localization.h"
#include "shell/QtText.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <vector>

// -------------------------------------------------------------- the model

CGalleryLanguageStringTableModel::CGalleryLanguageStringTableModel(
    std::function<CGalleryLanguageStringCollection*()> collection, std::function<bool()> editable,
    std::function<void()> changed, QObject* parent)
    : QAbstractTableModel(parent), m_collection(std::move(collection)), m_editable(std::move(editable)),
      m_changed(std::move(changed))
{
}

int CGalleryLanguageStringTableModel::rowCount(const QModelIndex& parent) const
{
    const CGalleryLanguageStringCollection* collection = m_collection();
    // A valid parent means a child of a cell, and a flat table has none; with no collection the
    // table is empty rather than failing.
    return parent.isValid() || collection == nullptr ? 0 : int(collection->GetCount());
}

int CGalleryLanguageStringTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant CGalleryLanguageStringTableModel::data(const QModelIndex& index, int role) const
{
    const CGalleryLanguageStringCollection* collection = m_collection();
    if (collection == nullptr || !index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const auto row = uint32_t(index.row());
    // The collection can change under the view between resets, so a row past the current count
    // yields an empty value instead of a read out of range.
    if (row >= collection->GetCount())
        return QVariant();
    const char16_t* text = index.column() == 0 ? collection->GetLanguageAt(row) : collection->GetStringAt(row);
    return QStringFromAtl(CAtlString(text));
}

QVariant CGalleryLanguageStringTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    // Any section other than 0 is labelled "Text", matching data(), where every column but 0 reads
    // the string.
    return section == 0 ? GetTranslatedNSString("Language") : GetTranslatedNSString("Text");
}

Qt::ItemFlags CGalleryLanguageStringTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    const CGalleryLanguageStringCollection* collection = m_collection();
    // Only the text column is editable, and only while the owner allows it and the row still
    // exists; setData relies on this check for its own checks.
    if (index.isValid() && index.column() == 1 && m_editable() && collection != nullptr &&
        uint32_t(index.row()) < collection->GetCount())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool CGalleryLanguageStringTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Going through flags() rejects language cells, rows out of range and a missing collection
    // before the collection is dereferenced below.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const CAtlString text = AtlStringFromQ(value.toString());
    if (FAILED(m_collection()->ReplaceStringAt(uint32_t(index.row()), text.GetString())))
        return false;
    m_changed();
    // The owner hears of the change before the view re-reads the rows, so both see the new text.
    reload();
    return true;
}

void CGalleryLanguageStringTableModel::reload()
{
    // An empty reset is enough because data() always reads the live collection; the view drops its
    // cached rows and selection, and the modelReset signal updates the remove button.
    beginResetModel();
    endResetModel();
}

// ---------------------------------------------------------------- the tab

CGalleryLanguageStringsTab::CGalleryLanguageStringsTab(tagOWNER owner, QWidget* parent)
    : QWidget(parent), m_owner(std::move(owner))
{
    m_model = new CGalleryLanguageStringTableModel(m_owner.collection, m_owner.editable, m_owner.changed, this);
    m_table = new QTableView(this);
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    // The view creates its selection model in setModel, so this connection must come after it.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { updateRemoveButton(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { updateRemoveButton(); });

    auto* column = new QVBoxLayout(this);
    column->addWidget(m_table);
    auto* buttons = new QHBoxLayout;
    m_addButton = new QPushButton(QStringLiteral("+"), this);
    m_removeButton = new QPushButton(QStringLiteral("-"), this);
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_removeButton);
    buttons->addStretch(1);
    column->addLayout(buttons);
    connect(m_addButton, &QPushButton::clicked, this, [this] { addButtonPressed(); });
    connect(m_removeButton, &QPushButton::clicked, this, [this] { removeButtonPressed(); });
    // Both buttons start disabled; only reset() enables them, from the owner's editing state.
    m_addButton->setEnabled(false);
    m_removeButton->setEnabled(false);
}

void CGalleryLanguageStringsTab::reset()
{
    m_addButton->setEnabled(m_owner.editing());
    m_model->reload();
    m_table->clearSelection();
    updateRemoveButton();
}

void CGalleryLanguageStringsTab::updateRemoveButton()
{
    m_removeButton->setEnabled(m_owner.editing() && m_table->selectionModel()->hasSelection());
}

void CGalleryLanguageStringsTab::addButtonPressed()
{
    CGalleryLanguageStringCollection* collection = m_owner.collection();
    // The editing state is checked again because the buttons' enabled state is only refreshed on
    // reset and on selection changes.
    if (!m_owner.editing() || collection == nullptr)
        return;
    const std::optional<QString> language = m_owner.askLanguage();
    if (!language.has_value())
        return;
    const CAtlString code = AtlStringFromQ(*language);
    // An empty language code adds nothing; a new row always starts with an empty text, to be
    // filled in the table.
    if (CGallery::IsEmptyString(code.GetString()))
        return;
    if (FAILED(collection->Add(code.GetString(), CGallery::EmptyString)))
        return;
    m_model->reload();
    m_owner.changed();
}

void CGalleryLanguageStringsTab::removeButtonPressed()
{
    CGalleryLanguageStringCollection* collection = m_owner.collection();
    if (!m_owner.editing() || collection == nullptr)
        return;
    std::vector<uint32_t> rows;
    // With whole-row selection, selectedRows yields one index for each selected row, so three
    // selected rows give three numbers.
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        rows.push_back(uint32_t(index.row()));
    if (rows.empty())
        return;
    collection->RemoveStringsAt(rows.data(), uint32_t(rows.size()));
    // The selection is cleared before the reload so that no selected index points at a row that
    // was removed.
    m_table->clearSelection();
    m_model->reload();
    m_owner.changed();
}
