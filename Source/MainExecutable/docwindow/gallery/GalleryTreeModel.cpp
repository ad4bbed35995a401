/*
 * Shows the gallery's object hierarchy to a Qt tree view as a lazy tree of TreeItem nodes under a
 * root with no object. A node builds its children, title and picture only when a view asks, each
 * time under the gallery read lock. The model answers with no rows and no data until the gallery's
 * start-up thread has finished. invalidateItem drops and rebuilds one node's children with remove
 * and insert notices, so views never keep indexes to freed nodes. resetTree hands the whole old
 * tree to the caller. Renames go to a commit callback, and pictures come from a per-name cache.
 */
#include "docwindow/gallery/GalleryTreeModel.h"

#include "docwindow/gallery/GalleryDisplayResources_Mac.h"
#include "docwindow/gallery/GalleryWndSink.h"
#include "foundation/Check.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/display/GalleryDisplayResources.h"
#include "gallery/threads/GalleryInitializeThread.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/model/GallerySearchResults.h"
#include "shell/Localization.h"
#include "shell/QtText.h"

#include <QPixmap>

#include <map>

namespace {

// The title of a node's object; the caller holds the gallery lock.
QString GalleryTreeTitle(CGalleryObject* object)
{
    switch (object->GetType()) {
    case eGalleryObjectOnlineResources:
        return GetTranslatedNSString("Online Resources");
    case eGalleryObjectSearchResults:
        // Example: the search text "cats" turns the translated "Search results for %s" into
        // "Search results for cats".
        return GetTranslatedNSString("Search results for %s")
            .replace(QStringLiteral("%s"),
                     QStringFromAtl(static_cast<CGallerySearchResults*>(object)->GetSearchText()));
    case eGalleryObjectManifest:
    case eGalleryObjectDisconnectedManifest: {
        // The name of the folder that holds the collection's manifest file.
        const CGalleryManifest* manifest = object->GetManifest();
        // The manifest's directory name is taken from its XML path. With no manifest or no path,
        // the display title is used instead.
        if (manifest != nullptr && manifest->GetXmlPath() != nullptr)
            return QStringFromAtl(
                COrvelFilePath(CAtlString(manifest->GetXmlPath())).GetDirectoryPath().GetLastDirectoryName());
        break;
    }
    default:
        // My Content is recognised by pointer, not by type.
        if (object == CGallery::GetMyContent())
            return GetTranslatedNSString("My Content");
        break;
    }
    return QStringFromAtl(object->GetDisplayTitle());
}

// The tree's picture for an object: the engine's choice of slot mapped to
// the program's small pictures. The caller holds the gallery lock.
QIcon GalleryTreePicture(CGalleryObject* object)
{
    CGalleryDisplayResources& resources = CGallery::GetDisplayResources();
    KXBitmap* slot = resources.GetTreeIcon(object, true);
    // The slot is matched by pointer against the three small resources; any other slot, or none,
    // shows the folder picture.
    if (slot != nullptr && slot == resources.m_pSearchSmall)
        return GalleryBundleIcon(u"gallery_searchicon_small");
    if (slot != nullptr && slot == resources.m_pOnlineSmall)
        return GalleryBundleIcon(u"gallery_onlineresourcesicon_small");
    if (slot != nullptr && slot == resources.m_pMyContentSmall)
        return GalleryBundleIcon(u"gallery_mycontenticon_small");
    return GalleryBundleIcon(u"gallery_foldericon_small");
}

} // namespace

QIcon GalleryBundleIcon(const char16_t* name)
{
    // Loaded once per name: every node shows one of a few pictures.
    static std::map<std::u16string, QIcon> icons;
    // Keyed by the name's text. The map is never emptied, so each picture found stays loaded for
    // the program's life.
    const auto found = icons.find(name);
    if (found != icons.end())
        return found->second;
    const COrvelFilePath path =
        CGalleryDisplayResources_Mac::FindPicture(CGalleryDisplayResources_Mac::ResourceFolder(), CAtlString(name));
    QIcon icon;
    const QPixmap picture = path.IsEmptyPath() ? QPixmap() : QPixmap(QStringFromAtl(path));
    if (picture.isNull())
        return icon; // looked for again next time: the folder may come later
    // The selected row shows the picture as it is, not tinted.
    icon.addPixmap(picture, QIcon::Normal);
    icon.addPixmap(picture, QIcon::Selected);
    icons.emplace(name, icon);
    return icon;
}

// ----------------------------------------------------------------- TreeItem

TreeItem::TreeItem(CGalleryObject* object, TreeItem* parent) : m_pgoObject(object), m_cached(object), m_parent(parent)
{}

int TreeItem::row() const
{
    // The root, and a node not found among its parent's children, report row 0. The search is
    // linear in the number of siblings.
    if (m_parent == nullptr)
        return 0;
    for (size_t i = 0; i < m_parent->m_pChildren.size(); ++i)
        if (m_parent->m_pChildren[i].get() == this)
            return int(i);
    return 0;
}

void TreeItem::buildChildren()
{
    if (m_bChildrenBuilt)
        return;
    const CGalleryReadScope lock;
    // Waiting for the lock turns the event loop, where a query of the view
    // may have built the children meanwhile and taken indexes of them:
    // those stay.
    if (m_bChildrenBuilt)
        return;
    CAtlArray<CGalleryObject*> children;
    IgnoreResult(CGallery::Tree(m_pgoObject, children), "an empty list says the same");
    // Any old children are freed here; callers that exposed them must tell the views first, as
    // invalidateItem does.
    m_pChildren.clear();
    for (UINT i = 0; i < children.GetCount(); ++i)
        m_pChildren.push_back(std::make_unique<TreeItem>(children[i], this));
    m_bChildrenBuilt = true;
}

int TreeItem::count()
{
    buildChildren();
    return int(m_pChildren.size());
}

TreeItem* TreeItem::child(int index)
{
    buildChildren();
    // A row out of range gives null, which index() turns into an invalid index.
    return index >= 0 && size_t(index) < m_pChildren.size() ? m_pChildren[size_t(index)].get() : nullptr;
}

TreeItem* TreeItem::find(CGalleryObject* object)
{
    if (m_pgoObject == object)
        return this;
    // Searches depth-first and builds the children of each node it visits, so a miss builds the
    // whole tree below this node.
    const int children = count();
    for (int i = 0; i < children; ++i)
        if (TreeItem* found = child(i)->find(object))
            return found;
    return nullptr;
}

void TreeItem::setDisplayProperties()
{
    // The root has no object: only its title flag is set, and its title and icon stay empty.
    if (m_bTitleBuilt && (m_bIconBuilt || m_pgoObject == nullptr))
        return;
    if (m_pgoObject == nullptr) {
        m_bTitleBuilt = true;
        return;
    }
    // The title and the picture are built together under one lock.
    const CGalleryReadScope lock;
    m_pIcon = GalleryTreePicture(m_pgoObject);
    m_bIconBuilt = true;
    m_pTitle = GalleryTreeTitle(m_pgoObject);
    m_bTitleBuilt = true;
}

const QString& TreeItem::title()
{
    setDisplayProperties();
    return m_pTitle;
}

const QIcon& TreeItem::icon()
{
    setDisplayProperties();
    return m_pIcon;
}

void TreeItem::invalidate()
{
    m_pTitle.clear();
    m_bTitleBuilt = false;
    m_pIcon = QIcon();
    m_bIconBuilt = false;
    // Frees the children; views must drop their indexes to them first.
    m_pChildren.clear();
    m_bChildrenBuilt = false;
}

// ------------------------------------------------------------------- model

// Marks the model busy while a query may wait for the gallery lock.
class CGalleryTreeModel::CBusyScope
{
public:
    // The count rises through a const model reference, so m_busy must be mutable; nested queries
    // stack their counts.
    explicit CBusyScope(const CGalleryTreeModel& model) : m_model(model) { ++m_model.m_busy; }
    ~CBusyScope() { --m_model.m_busy; }
    CBusyScope(const CBusyScope&) = delete;
    CBusyScope& operator=(const CBusyScope&) = delete;

private:
    const CGalleryTreeModel& m_model;
};

CGalleryTreeModel::CGalleryTreeModel(QObject* parent) : QAbstractItemModel(parent)
{}

CGalleryTreeModel::~CGalleryTreeModel() = default;

bool CGalleryTreeModel::isGalleryReady()
{
    const auto* startup = static_cast<const CGalleryInitializeThread*>(CGallery::InitializeThread);
    // Ready only once the start-up thread exists and has finished; until then every query answers
    // empty.
    return startup != nullptr && startup->IsFinished();
}

TreeItem* CGalleryTreeModel::root()
{
    if (m_root == nullptr)
        m_root = std::make_unique<TreeItem>(nullptr, nullptr);
    return m_root.get();
}

TreeItem* CGalleryTreeModel::itemFor(const QModelIndex& index) const
{
    if (!index.isValid()) {
        // The root is also made on demand here, since const queries may come before root().
        if (m_root == nullptr)
            m_root = std::make_unique<TreeItem>(nullptr, nullptr);
        return m_root.get();
    }
    return static_cast<TreeItem*>(index.internalPointer());
}

QModelIndex CGalleryTreeModel::indexFor(TreeItem* item) const
{
    // Both null and the root map to the invalid index, which Qt uses for the top level.
    if (item == nullptr || item->parent() == nullptr)
        return QModelIndex();
    return createIndex(item->row(), 0, item);
}

std::unique_ptr<TreeItem> CGalleryTreeModel::resetTree()
{
    beginResetModel();
    // The old tree is moved out before endResetModel and returned, so the caller decides when to
    // free it. The next query builds a fresh root.
    std::unique_ptr<TreeItem> old = std::move(m_root);
    endResetModel();
    return old;
}

void CGalleryTreeModel::invalidateItem(TreeItem* item)
{
    const QModelIndex index = indexFor(item);
    // Example: with 3 children built, rows 0–2 are removed and the node is cleared. If it now has
    // 5 children, rows 0–4 are inserted. With none built, the node is only cleared.
    const int built = item->builtCount();
    if (built == 0) {
        item->invalidate();
    } else {
        // The views let go of the old children before they are freed, and
        // hear of the new ones.
        beginRemoveRows(index, 0, built - 1);
        item->invalidate();
        endRemoveRows();
        // count() rebuilds the children at once under the read lock, so the insert notice carries
        // their true number.
        const int rebuilt = item->count();
        if (rebuilt > 0) {
            beginInsertRows(index, 0, rebuilt - 1);
            endInsertRows();
        }
    }
    // The root has no index, so only other nodes announce their new title and picture.
    if (index.isValid())
        emit dataChanged(index, index);
}

QModelIndex CGalleryTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    // Only column 0 exists.
    if (column != 0 || row < 0 || !isGalleryReady())
        return QModelIndex();
    const CBusyScope busy(*this);
    TreeItem* child = itemFor(parent)->child(row);
    return child != nullptr ? createIndex(row, 0, child) : QModelIndex();
}

QModelIndex CGalleryTreeModel::parent(const QModelIndex& index) const
{
    if (!index.isValid())
        return QModelIndex();
    return indexFor(itemFor(index)->parent());
}

int CGalleryTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0 || !isGalleryReady())
        return 0;
    const CBusyScope busy(*this);
    return itemFor(parent)->count();
}

int CGalleryTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool CGalleryTreeModel::hasChildren(const QModelIndex& parent) const
{
    // Goes through rowCount, so asking whether a node can expand builds its children.
    return rowCount(parent) != 0;
}

QVariant CGalleryTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !isGalleryReady())
        return QVariant();
    const CBusyScope busy(*this);
    TreeItem* item = itemFor(index);
    switch (role) {
    case Qt::DisplayRole:
    // The editor starts from the shown title.
    case Qt::EditRole:
        return item->title();
    case Qt::DecorationRole:
        return item->icon();
    default:
        return QVariant();
    }
}

bool CGalleryTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // An edit is taken only when a commit callback is set. The callback gets the node and the new
    // text, and true is returned whatever it does with them.
    if (!index.isValid() || role != Qt::EditRole || !m_renameCommit)
        return false;
    m_renameCommit(itemFor(index), value.toString());
    return true;
}

Qt::ItemFlags CGalleryTreeModel::flags(const QModelIndex& index) const
{
    // Only the invalid index gets no flags; every node gets the same set.
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Whether a node may be renamed, dragged or dropped on is decided when
    // editing or the drag starts and at each move of a drop.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
           Qt::ItemIsDropEnabled;
}
