/*
 * Implements the in-place folder rename as three steps tied to the editor's life. beginRename
 * checks, under the read lock, that the node is an activity with the edit action and then takes
 * the gallery-wide lock. commitRename writes the title in the current language and saves the
 * manifest. endRename releases the lock once, guarded by m_bRenameLocked. Every path out of
 * commitRename calls endRename, and destroyEditor calls it again, which the flag makes harmless.
 * The delegate creates an editor only when beginRename succeeds, so while an editor exists the
 * lock is held.
 */
#include "docwindow/gallery/GalleryTreeRename.h"

#include "docwindow/gallery/GalleryTreeModel.h"
#include "docwindow/gallery/GalleryWnd.h"
#include "docwindow/gallery/GalleryWndSink.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/text/GalleryLanguageStringCollection.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "shell/QtText.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

#include <algorithm>

CGalleryTreeRename::CGalleryTreeRename(CGalleryTreeModel& model, std::function<bool()> closing)
    : m_model(model), m_closing(std::move(closing))
{}

bool CGalleryTreeRename::beginRename(const QModelIndex& index)
{
    // The flag refuses a second edit while one holds the lock, so this object never takes the lock
    // twice.
    if (m_bRenameLocked || m_closing() || !index.isValid())
        return false;
    CGalleryObject* object = m_model.itemFor(index)->galleryObject();
    {
        const CGalleryReadScope lock;
        if (object == nullptr || object->GetType() != eGalleryObjectActivity || !object->GetAction(eGalleryActionEdit))
            return false;
    }
    // Held until the edit ends, so that no worker changes the model while
    // the user types.
    CGallery::Lock();
    m_bRenameLocked = true;
    return true;
}

void CGalleryTreeRename::endRename()
{
    // Repeated calls (commit, then destroyEditor, then parentWillClose) release the lock only
    // once.
    if (!m_bRenameLocked)
        return;
    m_bRenameLocked = false;
    CGallery::Unlock();
}

void CGalleryTreeRename::commitRename(TreeItem* item, const QString& text)
{
    CGalleryObject* object = item->galleryObject();
    // A commit without a begun edit, or on something other than a folder, only ends the edit.
    if (!m_bRenameLocked || object == nullptr || object->GetType() != eGalleryObjectActivity) {
        endRename();
        return;
    }
    // The static_cast relies on the type check above.
    auto* folder = static_cast<CGalleryActivity*>(object);
    CGalleryManifest* manifest = folder->GetManifest();
    // A collection that lost its manifest file, or that another process
    // rewrote, refuses: the user hears it. (Its folders then also lose the
    // rename action, which is asked only after this check.)
    if (manifest != nullptr && manifest != CGallery::GetMyContentManifest()) {
        const bool present =
            manifest->GetXmlPath() != nullptr && COrvelFilePath(CAtlString(manifest->GetXmlPath())).FileExists();
        if (!present || !manifest->IsUpToDate()) {
            CGalleryWnd::Beep();
            endRename();
            return;
        }
    }
    if (!object->GetAction(eGalleryActionEdit)) {
        endRename();
        return;
    }
    CGalleryLanguageStringCollection* titles =
        folder->GetMetadata() != nullptr ? folder->GetMetadata()->GetTitle() : nullptr;
    const CAtlString newTitle = AtlStringFromQ(text);
    const char16_t* language = CGallery::GetCurrentLanguage();
    // An unchanged title ends the edit without writing or saving. CAtlString::Compare is
    // case-sensitive, so changing "Maps" to "maps" still counts as a rename.
    if (titles == nullptr || newTitle.Compare(CAtlString(titles->GetString(language))) == 0) {
        endRename();
        return;
    }
    if (FAILED(titles->ReplaceString(language, newTitle))) {
        CGalleryWnd::Beep();
        endRename();
        return;
    }
    // The node's built title is dropped so that the tree reads the new one.
    m_model.invalidateItem(item);
    // A folder without a manifest keeps only the in-memory change.
    if (manifest == nullptr) {
        endRename();
        return;
    }
    const HRESULT saved = manifest->SaveChanges();
    // The lock is released before the beep and the notice, so neither runs while the edit still
    // holds it.
    endRename();
    if (FAILED(saved))
        CGalleryWnd::Beep();
    // Observers are told even when the save failed, because the in-memory title has already
    // changed.
    CGallery::NotifyObservers(eGalleryNotifyObjectChanged, object);
}

// ------------------------------------------------------------- the editor

CGalleryTreeEditDelegate::CGalleryTreeEditDelegate(CGalleryTreeRename* rename, const QAbstractItemView& view,
                                                   QObject* parent)
    : ImageAndTextCell(parent), m_rename(rename), m_view(&view)
{
    // The button is turned on for the rows in general and then limited to the selected row by
    // displaysDropDownAt.
    setDisplayDropDown(true);
}

bool CGalleryTreeEditDelegate::displaysDropDownAt(const QModelIndex& index) const
{
    // m_view is a QPointer, so once the view is destroyed the button is hidden instead of the view
    // being read.
    return m_view != nullptr && m_view->selectionModel() != nullptr && m_view->selectionModel()->isSelected(index);
}

QSize CGalleryTreeEditDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = ImageAndTextCell::sizeHint(option, index);
    // Rows are at least kRowHeight tall: a base hint of 16 becomes 20, and a taller hint stays as
    // it is.
    size.setHeight(std::max(size.height(), kRowHeight));
    return size;
}

QWidget* CGalleryTreeEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                                const QModelIndex& index) const
{
    // Returning no editor cancels the edit; on success the lock stays held until destroyEditor.
    if (m_rename == nullptr || !m_rename->beginRename(index))
        return nullptr;
    return ImageAndTextCell::createEditor(parent, option, index);
}

void CGalleryTreeEditDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    ImageAndTextCell::destroyEditor(editor, index);
    // After detach the rename is not reached; the window's parentWillClose has already ended any
    // edit by then.
    if (m_rename != nullptr)
        m_rename->endRename();
}
