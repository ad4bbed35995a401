// CGalleryMetadataEditor: the information window of the gallery while the
// content-creator tools are on. It shows every descriptive field of one
// gallery object (version, the item file's href, creation time, format,
// identifier, sort override) and its titles and keywords per language, and
// edits them on a working copy that is applied, written into the item
// file and the collection and announced when the window saves: before
// another object is shown, when it closes and when the controller asks.
// Objects without the edit action are shown read-only.
//
// A changed href is taken only when it stays inside the collection's
// folder, and only together with moving the item file there ("Yes"); "No"
// keeps both. Failures of writing or saving are reported and the working
// copy kept. The object is remembered as a cached object and found again
// at save. Main thread only.
#pragma once

#include "docwindow/GalleryDialogController.h"
#include "gallery/GalleryCachedObject.h"

#include <QAbstractTableModel>

#include <functional>

class CGalleryLanguageStringCollection;
class CGalleryMetadata;
struct CGalleryFile;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

// One of the editor's tables: a language string collection of the working
// copy, language and text columns; only texts are edited, and only while
// the editor allows it.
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

class CGalleryMetadataEditor : public CGalleryInfoWindow
{
    Q_OBJECT

public:
    explicit CGalleryMetadataEditor(QWidget* parent = nullptr);
    ~CGalleryMetadataEditor() override;

    void setDialogController(CGalleryDialogController* controller) { m_dialogController = controller; }

    // CGalleryInfoWindow (the context is not used).
    void showInfoFor(CGalleryObject* object, int context) override;
    void saveChanges() override;

    void titleAddButtonPressed();
    void titleRemoveButtonPressed();
    void keywordAddButtonPressed();
    void keywordRemoveButtonPressed();

    // Runs while a save is under way, after the guard is set and before
    // the lock is taken (tests start a save within a save with it).
    std::function<void()> OnSaving;

    CGalleryMetadata* workingCopy() const { return m_metadata; }
    bool isEditing() const { return m_editing; }
    bool isChanged() const { return m_changed; }

    QLineEdit* versionText() const { return m_versionText; }
    QLineEdit* hrefText() const { return m_hrefText; }
    QLabel* createdInfoLabel() const { return m_createdInfoLabel; }
    QLineEdit* formatText() const { return m_formatText; }
    QLineEdit* identifierText() const { return m_identifierText; }
    QLineEdit* sortOverrideText() const { return m_sortOverrideText; }
    QLabel* imageButton() const { return m_imageButton; }
    QTableView* titleTable() const { return m_titleTable; }
    QTableView* keywordTable() const { return m_keywordTabel; }
    QPushButton* titleAddButton() const { return m_titleAddButton; }
    QPushButton* titleRemoveButton() const { return m_titleRemoveButton; }
    QPushButton* keywordAddButton() const { return m_keywordAddButton; }
    QPushButton* keywordRemoveButton() const { return m_keywordRemoveButton; }
    QPushButton* closeButton() const { return m_closeButton; }

private:
    QTableView* makeTable(CGalleryLanguageStringTableModel* model);
    void addRow(CGalleryLanguageStringCollection* collection, CGalleryLanguageStringTableModel* model);
    void removeRows(QTableView* table, CGalleryLanguageStringCollection* collection,
                    CGalleryLanguageStringTableModel* model);
    void updateRemoveButtons();
    // The fields' texts into the working copy; sets m_changed for each that
    // differs. False when one could not be stored.
    bool takeFields();
    // A changed href of the item (the caller holds the lock): asked,
    // checked and moved; true when the file took the new href.
    bool takeHref(CGalleryFile* file, QString& failure, HRESULT& result);

    QPushButton* m_closeButton;
    QLabel* m_createdInfoLabel;
    QLabel* m_createdLabel;
    QLabel* m_formatLabel;
    QLineEdit* m_formatText;
    QWidget* m_generalTab;
    QLabel* m_hrefLabel;
    QLineEdit* m_hrefText;
    QLabel* m_identifierLabel;
    QLineEdit* m_identifierText;
    QLabel* m_imageButton;
    QPushButton* m_keywordAddButton;
    QPushButton* m_keywordRemoveButton;
    QWidget* m_keywordsTab;
    QTableView* m_keywordTabel;
    QLabel* m_sortOverrideLabel;
    QLineEdit* m_sortOverrideText;
    QTabWidget* m_tabs;
    QPushButton* m_titleAddButton;
    QPushButton* m_titleRemoveButton;
    QWidget* m_titleTab;
    QTableView* m_titleTable;
    QLabel* m_versionLabel;
    QLineEdit* m_versionText;
    CGalleryLanguageStringTableModel* m_titleModel;
    CGalleryLanguageStringTableModel* m_keywordModel;
    CGalleryCachedObject m_object;
    CGalleryMetadata* m_metadata = nullptr;
    bool m_editing = false;
    bool m_changed = false;
    bool m_savingChanges = false;
    CGalleryDialogController* m_dialogController = nullptr;
};
