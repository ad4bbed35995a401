/*
 * Backs the Content Locations window: a one-column table model lists the team-content manifests,
 * line edits show My Content's folder and the online-resources address, and buttons change them.
 * showInfo fills the fields and calls refreshList, which reads the engine's team collection under
 * the gallery lock and swaps in a new model each time. Adding opens the folder's manifest before
 * it writes a TeamContent extension record and adds the manifest to the engine's collection.
 * Removing deletes the matching records and collection entries under the lock, then notifies
 * observers and disposes the removed manifests. The two text fields reach the preferences only
 * through done, so any way of closing stores them.
 */
#include "docwindow/gallery/GalleryContentLocations.h"

#include "docwindow/gallery/GalleryTools.h"
#include "foundation/Check.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/PreferenceStore.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryCollections.h"
#include "gallery/model/GalleryExtensionInfo.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/model/GallerySearchResults.h"
#include "shell/Localization.h"
#include "shell/QtText.h"

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

// A folder as the window shows it: without a closing separator.
QString ContentLocationFolderText(const CAtlString& folder)
{
    // cleanPath drops a closing separator and folds "." and ".." parts; "C:/Content/" becomes
    // "C:/Content", so the field shows one form whether or not the engine's path ends in a
    // separator.
    return QDir::cleanPath(QStringFromAtl(folder));
}

// Used both to store the My Content choice and to test, create and open a team-content folder's
// manifest, so all of them agree on the file name inside the folder.
COrvelFilePath ContentLocationManifestIn(const QString& folder)
{
    return COrvelDirectoryPath(AtlStringFromQ(folder)).CreateFilePath(CAtlString(CGallery::ImsManifestXml));
}

} // namespace

// ------------------------------------------------------------ the table rows

void GalleryTableDataSource::addDataObject(const QString& object)
{
    // The row goes at the end: with 3 rows, row is 3, and the begin/end pair tells the view that
    // exactly row 3 appears.
    const int row = int(m_array.size());
    beginInsertRows(QModelIndex(), row, row);
    m_array.append(object);
    endInsertRows();
}

QString GalleryTableDataSource::getDataObject(unsigned index) const
{
    // An index at or past the count gives an empty text; removal then builds a path from it that
    // matches no record and skips the row.
    return index < unsigned(m_array.size()) ? m_array.at(int(index)) : QString();
}

int GalleryTableDataSource::rowCount(const QModelIndex& parent) const
{
    // A flat table: an index under a valid parent has no rows, as Qt expects of a table model.
    return parent.isValid() ? 0 : int(m_array.size());
}

int GalleryTableDataSource::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant GalleryTableDataSource::data(const QModelIndex& index, int role) const
{
    // Only the display and tooltip roles carry the text, so a path cut off in the single column
    // can still be read whole in its tooltip.
    if (!index.isValid() || index.row() >= m_array.size() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    return m_array.at(index.row());
}

// ---------------------------------------------------------------- the window

CGalleryContentLocations::CGalleryContentLocations(QWidget* parent) : QDialog(parent)
{
    // Every widget is parented to the dialog or one of its group boxes, so Qt deletes them with
    // the window and the destructor has nothing to free.
    setWindowTitle(GetTranslatedNSString("Content Locations"));
    auto* layout = new QVBoxLayout(this);

    m_myContentBox = new QGroupBox(GetTranslatedNSString("My Content"), this);
    auto* myContentRow = new QHBoxLayout(m_myContentBox);
    m_myContentText = new QLineEdit(m_myContentBox);
    m_myContentText->setReadOnly(true);
    m_myContentBrowseButton = new QPushButton(GetTranslatedNSString("Browse..."), m_myContentBox);
    myContentRow->addWidget(m_myContentText, 1);
    myContentRow->addWidget(m_myContentBrowseButton);
    layout->addWidget(m_myContentBox);

    m_teamContentBox = new QGroupBox(GetTranslatedNSString("Team Content"), this);
    auto* teamColumn = new QVBoxLayout(m_teamContentBox);
    m_teamContentTable = new QTableView(m_teamContentBox);
    // Whole rows, several at once and none editable: Remove acts on selectedRows.
    m_teamContentTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_teamContentTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_teamContentTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_teamContentTable->horizontalHeader()->setVisible(false);
    m_teamContentTable->horizontalHeader()->setStretchLastSection(true);
    m_teamContentTable->verticalHeader()->setVisible(false);
    teamColumn->addWidget(m_teamContentTable, 1);
    auto* teamButtons = new QHBoxLayout;
    m_teamContentAddButton = new QPushButton(GetTranslatedNSString("Add..."), m_teamContentBox);
    m_teamContentCreateNewButton = new QPushButton(GetTranslatedNSString("Create New..."), m_teamContentBox);
    m_teamContentRemoveButton = new QPushButton(GetTranslatedNSString("Remove"), m_teamContentBox);
    teamButtons->addWidget(m_teamContentAddButton);
    teamButtons->addWidget(m_teamContentCreateNewButton);
    teamButtons->addStretch(1);
    teamButtons->addWidget(m_teamContentRemoveButton);
    teamColumn->addLayout(teamButtons);
    layout->addWidget(m_teamContentBox, 1);

    m_onlineResourcesBox = new QGroupBox(GetTranslatedNSString("Online Resources"), this);
    auto* onlineRow = new QHBoxLayout(m_onlineResourcesBox);
    m_onlineResourcesText = new QLineEdit(m_onlineResourcesBox);
    onlineRow->addWidget(m_onlineResourcesText);
    layout->addWidget(m_onlineResourcesBox);

    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    m_closeButton = new QPushButton(GetTranslatedNSString("Close"), this);
    closeRow->addWidget(m_closeButton);
    layout->addLayout(closeRow);

    // accept goes through done, which saves the two texts.
    connect(m_closeButton, &QPushButton::clicked, this, [this] { accept(); });
    connect(m_myContentBrowseButton, &QPushButton::clicked, this, [this] { myContentBrowseButtonPressed(); });
    connect(m_teamContentAddButton, &QPushButton::clicked, this, [this] { teamContentAddButtonPressed(); });
    connect(m_teamContentCreateNewButton, &QPushButton::clicked, this,
            [this] { teamContentCreateNewButtonPressed(); });
    connect(m_teamContentRemoveButton, &QPushButton::clicked, this, [this] { teamContentRemoveButtonPressed(); });

    // Remove stays disabled until a row is selected; refreshList recomputes it from the new
    // selection.
    m_teamContentRemoveButton->setEnabled(false);
    resize(520, 420);
}

CGalleryContentLocations::~CGalleryContentLocations() = default;

void CGalleryContentLocations::showInfo()
{
    show();
    raise();
    activateWindow();
    // The fields are read again on each showInfo, so a window shown a second time reflects changes
    // made elsewhere meanwhile.
    m_myContentText->setText(
        ContentLocationFolderText(CGallery::GetMyContentManifestXmlPath().GetDirectoryPath().GetDirectoryPathString()));
    ULONG status = kPreferenceNotFound;
    // A missing OnlineResources key leaves the empty default in the field.
    m_onlineResourcesText->setText(QStringFromAtl(
        GetPreferenceString(kMachinePreferences, CAtlString(CGallery::PreferencesPath), CAtlString(u"OnlineResources"),
                            CAtlString(), &status, CAtlString(CGallery::PreferenceFile))));
    // Cleared before refreshList, whose new, empty selection model leaves it disabled too.
    m_teamContentRemoveButton->setEnabled(false);
    refreshList();
}

void CGalleryContentLocations::refreshList()
{
    // A new model for every refresh, parented to the dialog; the old one is deleted below only
    // once the view has let go of it.
    auto* rows = new GalleryTableDataSource(this);
    {
        // The lock is held only while the engine's collection is read; manifests without an XML
        // path get no row.
        const CGalleryLockScope lock;
        if (const CGalleryManifestCollection* team = CGallery::GetTeamContentManifests())
            for (uint32_t i = 0; i < team->GetCount(); ++i) {
                const CGalleryManifest* manifest = team->GetAt(i);
                if (manifest != nullptr && manifest->GetXmlPath() != nullptr)
                    rows->addDataObject(QString::fromUtf16(manifest->GetXmlPath()));
            }
    }
    // Clearing first emits selectionChanged to the old connection, so Remove is disabled before
    // the model changes.
    if (m_teamContentTable->selectionModel() != nullptr)
        m_teamContentTable->selectionModel()->clearSelection();
    QItemSelectionModel* oldSelection = m_teamContentTable->selectionModel();
    // setModel gives the view a new selection model but does not delete the old one, hence the
    // explicit delete; the connection must be made again on the new one.
    m_teamContentTable->setModel(rows);
    delete oldSelection;
    delete m_manifestData;
    m_manifestData = rows;
    connect(m_teamContentTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { tableViewSelectionDidChange(); });
    // The new selection model starts empty, so this call settles Remove's state at once.
    tableViewSelectionDidChange();
}

void CGalleryContentLocations::tableViewSelectionDidChange()
{
    const QItemSelectionModel* selection = m_teamContentTable->selectionModel();
    m_teamContentRemoveButton->setEnabled(selection != nullptr && !selection->selectedRows().isEmpty());
}

void CGalleryContentLocations::saveChanges()
{
    // Written where the engine reads them: My Content's choice for this
    // user, the page's address for the machine.
    const COrvelFilePath manifest = ContentLocationManifestIn(m_myContentText->text());
    // The field holds a folder, so it is turned back into that folder's manifest path before it is
    // stored.
    IgnoreResult(WritePreferenceString(kUserPreferences, CAtlString(CGallery::PreferencesPath),
                                       CAtlString(u"DefaultManifest"), manifest.GetFilePathString(),
                                       CAtlString(CGallery::PreferenceFile)),
                 "an unstored choice leaves the one the engine uses now");
    IgnoreResult(WritePreferenceString(kMachinePreferences, CAtlString(CGallery::PreferencesPath),
                                       CAtlString(u"OnlineResources"), AtlStringFromQ(m_onlineResourcesText->text()),
                                       CAtlString(CGallery::PreferenceFile)),
                 "as above");
}

void CGalleryContentLocations::done(int result)
{
    // Close accepts and Escape or the title bar rejects; all of them end here, so both texts are
    // written once whatever the result.
    saveChanges();
    QDialog::done(result);
}

QString CGalleryContentLocations::getFolderFromOpenPanel()
{
    // An empty string means the panel was cancelled.
    return CGalleryTools::Prompts()->ChooseFolder(QString());
}

void CGalleryContentLocations::myContentBrowseButtonPressed()
{
    const QString folder = getFolderFromOpenPanel();
    // A cancelled panel changes neither the field nor the engine.
    if (folder.isEmpty())
        return;
    m_myContentText->setText(QDir::cleanPath(folder));
    // My Content moves at once, not when the window closes; only its preference is written in
    // done.
    IgnoreResult(CGallery::SetMyContentLocation(COrvelDirectoryPath(AtlStringFromQ(folder))),
                 "a failed move leaves My Content where it was");
}

void CGalleryContentLocations::teamContentAddButtonPressed()
{
    // A cancelled panel gives an empty folder, which addPath turns down without an alert; the
    // table is rebuilt in every case.
    IgnoreResult(addPath(getFolderFromOpenPanel(), false), "the alert has told the user");
    refreshList();
}

void CGalleryContentLocations::teamContentCreateNewButtonPressed()
{
    IgnoreResult(addPath(getFolderFromOpenPanel(), true), "the alert has told the user");
    refreshList();
}

void CGalleryContentLocations::showAlert(const char* format, const QString& folder)
{
    // The English format is translated first, then "%@" takes the folder: "There is no Gallery
    // content in %@" with "D:/Team" reads "There is no Gallery content in D:/Team".
    QString message = GetTranslatedNSString(format);
    message.replace(QStringLiteral("%@"), folder);
    CGalleryTools::Prompts()->ShowSheet(this, GetTranslatedNSString("Error"), message);
}

HRESULT CGalleryContentLocations::createEmptyCollection(const QString& manifestPath)
{
    CGalleryManifest* manifest = nullptr;
    // The in-memory manifest only writes the file; it is disposed whether or not the save worked,
    // and addPath opens the saved file anew.
    HRESULT hr = CGalleryManifest::CreateInstance(&manifest);
    if (FAILED(hr))
        return hr;
    // A new team collection starts with empty titles.
    hr = manifest->InitializeNew(CAtlString());
    if (SUCCEEDED(hr))
        hr = manifest->SaveAs(AtlStringFromQ(manifestPath).GetString(), false);
    CGallery::DisposeRecord(&manifest);
    return hr;
}

HRESULT CGalleryContentLocations::addPath(const QString& folder, bool create)
{
    // Reached on a cancelled folder panel: no alert.
    if (folder.isEmpty())
        return E_FAIL;
    const COrvelFilePath manifestPath = ContentLocationManifestIn(folder);
    const bool exists = manifestPath.FileExists();
    // Add needs a manifest already there and Create New needs none; the two mismatches each get an
    // alert and change nothing.
    if (!exists && !create) {
        showAlert("There is no Gallery content in %@", folder);
        return E_FAIL;
    }
    if (exists && create) {
        showAlert("There is already Gallery content in %@", folder);
        return E_FAIL;
    }
    if (create) {
        const HRESULT hr = createEmptyCollection(QStringFromAtl(manifestPath));
        if (FAILED(hr))
            return hr;
    }

    // The collection is read before it is registered: one that does not
    // open is neither listed nor kept in the preferences.
    CGalleryManifest* manifest = nullptr;
    HRESULT hr = CGalleryManifest::CreateInstance(&manifest);
    if (FAILED(hr))
        return hr;
    // Only S_OK counts as opened; any other result disposes the manifest and shows the no-content
    // alert.
    if (manifest->Open(manifestPath.GetFilePathString(), nullptr, true) != S_OK) {
        CGallery::DisposeRecord(&manifest);
        showAlert("There is no Gallery content in %@", folder);
        return E_FAIL;
    }

    CGalleryExtensionInfo record;
    record.m_type = CGalleryExtensionInfo::TeamContentExtensionType;
    // A new GUID names each registration, so registering the same folder twice gives two distinct
    // records.
    record.m_name = CGallery::NewGuid();
    // The standardized path is what removal compares against, so both sides must be standardized
    // the same way.
    record.m_imsManifestXml = CGallery::StandardizePath(manifestPath).GetFilePathString();
    IgnoreResult(record.SetPreferences(), "always S_OK");
    {
        const CGalleryLockScope lock;
        CGalleryManifestCollection* team = CGallery::GetTeamContentManifests();
        hr = team != nullptr ? team->Add(manifest) : E_FAIL;
    }
    // When the collection refuses the manifest, its record is deleted again so the preferences do
    // not list a collection the engine lacks.
    if (FAILED(hr)) {
        IgnoreResult(record.DeletePreferences(), "a registration without its collection is let go");
        CGallery::DisposeRecord(&manifest);
        return hr;
    }
    CAtlArray<CGalleryObject*> added;
    added.Add(manifest);
    // Observers are told outside the lock, with the manifest the collection now holds.
    CGallery::NotifyObservers(eGalleryNotifyObjectsAdded, added);
    return S_OK;
}

void CGalleryContentLocations::teamContentRemoveButtonPressed()
{
    // Records are read from the preferences, not the table, so a row is matched to its record by
    // path.
    CAtlArray<CGalleryExtensionInfo> records;
    IgnoreResult(CGalleryExtensionInfo::GetExtensions(CGalleryExtensionInfo::TeamContentExtensionType, records),
                 "S_FALSE: none registered, nothing is removed");
    std::vector<int> rows;
    for (const QModelIndex& index : m_teamContentTable->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // Rows are handled in table order; each is looked up by path, so earlier removals do not shift
    // later ones.
    std::sort(rows.begin(), rows.end());

    CAtlArray<CGalleryObject*> removed;
    {
        // The engine's list is changed under its lock, as adding does.
        const CGalleryLockScope lock;
        CGalleryManifestCollection* team = CGallery::GetTeamContentManifests();
        for (const int row : rows) {
            const COrvelFilePath path =
                CGallery::StandardizePath(COrvelFilePath(AtlStringFromQ(m_manifestData->getDataObject(unsigned(row)))));
            const uint32_t record = CGalleryExtensionInfo::IndexOf(records, path);
            if (record == CGallery::MaxIndex)
                continue;
            // The record is deleted even when the engine has no collection or no matching entry,
            // so the folder is gone from the preferences either way.
            IgnoreResult(records[record].DeletePreferences(), "a record that cannot be deleted is read again later");
            if (team == nullptr)
                continue;
            const uint32_t index = team->IndexOf(path);
            if (index == CGallery::MaxIndex)
                continue;
            // The pointer is taken before RemoveAt, after which the index no longer names it.
            CGalleryManifest* manifest = team->GetAt(index);
            if (SUCCEEDED(team->RemoveAt(index)))
                removed.Add(manifest);
        }
    }
    if (!removed.IsEmpty()) {
        // Observers hear of the removal before the manifests are disposed, while they can still
        // read them.
        CGallery::NotifyObservers(eGalleryNotifyObjectsRemoved, removed);
        for (UINT i = 0; i < removed.GetCount(); ++i) {
            auto* manifest = static_cast<CGalleryManifest*>(removed[i]);
            CGallery::DisposeRecord(&manifest);
        }
        // The search text is cleared so no result from a removed collection stays shown.
        if (CGallerySearchResults* results = CGallery::GetSearchResults())
            IgnoreResult(results->SetSearchText(CAtlString(), false),
                         "a search still under way keeps its text; it waits for the lock and reads what is left");
    }
    // Rebuilt last, from the engine's collection as it now stands.
    refreshList();
}
