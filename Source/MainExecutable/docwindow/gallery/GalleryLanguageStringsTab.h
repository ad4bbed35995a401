// CGalleryLanguageStringsTab: one language-string tab of the gallery's
// information window (the titles or the keywords of the working copy): a
// table of language and text rows, a "+" button that asks for a language
// and adds an empty row of it, and a "-" button that removes the selected
// rows. Rows change only while the window edits; every change is reported
// to the window, which keeps the working copy and saves it. Main thread
// only.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class CGalleryLanguageStringCollection;
class QPushButton;
class QTableView;

// The table's model: a language string collection, language and text
// columns; only texts are edited, and only while the owner allows it.
class CGalleryLanguageStringTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    CGalleryLanguageStringTableModel(std::function<CGalleryLanguageStringCollection*()> collection,
                                     std::function<bool()> editable, std::function<void()> changed, QObject* parent);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    void reload();

private:
    std::function<CGalleryLanguageStringCollection*()> m_collection;
    std::function<bool()> m_editable;
    std::function<void()> m_changed;
};

class CGalleryLanguageStringsTab : public QWidget
{
    Q_OBJECT

public:
    // What the tab reads from and reports to the window that holds it.
    struct tagOWNER
    {
        // The collection shown (none while nothing is shown).
        std::function<CGalleryLanguageStringCollection*()> collection;
        // Whether the window edits now (the buttons and the row changes).
        std::function<bool()> editing;
        // Whether a text cell may be edited now.
        std::function<bool()> editable;
        // A row was added, removed or its text changed.
        std::function<void()> changed;
        // Asks the user for a language; none when cancelled.
        std::function<std::optional<QString>()> askLanguage;
    };

    CGalleryLanguageStringsTab(tagOWNER owner, QWidget* parent);

    // A new collection (or a new editing state): the rows read again,
    // nothing selected, the buttons as the editing state allows.
    void reset();
    // "+": asks for a language and adds an empty row of it.
    void addButtonPressed();
    // "-": removes the selected rows.
    void removeButtonPressed();

    QTableView* table() const { return m_table; }
    QPushButton* addButton() const { return m_addButton; }
    QPushButton* removeButton() const { return m_removeButton; }

private:
    void updateRemoveButton();

    tagOWNER m_owner;
    CGalleryLanguageStringTableModel* m_model;
    QTableView* m_table;
    QPushButton* m_addButton;
    QPushButton* m_removeButton;
};
