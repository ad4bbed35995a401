// CGalleryContentLocations: the window in which the user sees and changes
// where the gallery's own content lives: the folder of My Content, the
// team-content collections on shared folders (added, created or removed)
// and the address of the online-resources page. Team-content folders are
// registered as "TeamContent" extension records, each naming the
// "imsmanifest.xml" of its collection. Changes of My Content and of team
// content act at once; the two texts are written when the window closes,
// where the gallery engine reads them. Main thread only.
#pragma once

#include "foundation/WinTypes.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QString>
#include <QStringList>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;

// The rows of the team-content table: one text each, shown in every column.
class GalleryTableDataSource : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit GalleryTableDataSource(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void addDataObject(const QString& object);
    // The row's text; empty when the index is not below the count.
    QString getDataObject(unsigned index) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QStringList m_array;
};

class CGalleryContentLocations : public QDialog
{
    Q_OBJECT

public:
    explicit CGalleryContentLocations(QWidget* parent = nullptr);
    ~CGalleryContentLocations() override;

    // Fills the window (My Content's folder, the online-resources address,
    // the team-content table) and brings it to the front.
    void showInfo();
    // Rebuilds the team-content table from the engine's collections.
    void refreshList();
    // Writes "DefaultManifest" (the My Content folder's manifest) and
    // "OnlineResources".
    void saveChanges();

    void myContentBrowseButtonPressed();
    void teamContentAddButtonPressed();
    void teamContentCreateNewButtonPressed();
    void teamContentRemoveButtonPressed();
    // One folder from the folder panel; empty when cancelled.
    QString getFolderFromOpenPanel();
    // Registers the collection in the folder as team content (with create,
    // makes a new empty one there first). E_FAIL, with an alert and nothing
    // changed, for a folder without a collection (or, with create, one that
    // already holds one) and for a collection that does not open.
    HRESULT addPath(const QString& folder, bool create);
    void tableViewSelectionDidChange();

    QPushButton* closeButton() const { return m_closeButton; }
    QPushButton* myContentBrowseButton() const { return m_myContentBrowseButton; }
    QLineEdit* myContentText() const { return m_myContentText; }
    QPushButton* teamContentAddButton() const { return m_teamContentAddButton; }
    QPushButton* teamContentCreateNewButton() const { return m_teamContentCreateNewButton; }
    QPushButton* teamContentRemoveButton() const { return m_teamContentRemoveButton; }
    QTableView* teamContentTable() const { return m_teamContentTable; }
    QLineEdit* onlineResourcesText() const { return m_onlineResourcesText; }
    GalleryTableDataSource* manifestData() const { return m_manifestData; }

protected:
    // Closing in any way (the Close button, Escape, the title bar) saves.
    void done(int result) override;

private:
    HRESULT createEmptyCollection(const QString& manifestPath);
    void showAlert(const char* format, const QString& folder);

    QPushButton* m_closeButton = nullptr;
    QGroupBox* m_myContentBox = nullptr;
    QPushButton* m_myContentBrowseButton = nullptr;
    QLineEdit* m_myContentText = nullptr;
    QPushButton* m_teamContentAddButton = nullptr;
    QGroupBox* m_teamContentBox = nullptr;
    QPushButton* m_teamContentCreateNewButton = nullptr;
    QPushButton* m_teamContentRemoveButton = nullptr;
    QTableView* m_teamContentTable = nullptr;
    QGroupBox* m_onlineResourcesBox = nullptr;
    QLineEdit* m_onlineResourcesText = nullptr;
    GalleryTableDataSource* m_manifestData = nullptr;
};
