/*
 * Works out the state of every shortcut-menu command once, at construction, from the view's
 * context, the node it shows and a copy of the selection. Summarize reduces the selection to flags
 * and records the first object's parent. The setting steps then run in a fixed order (opening,
 * tree folders, editing, top-folder protection, personal team content), and a later step overrides
 * any state an earlier one set. A command that no step touches stays hidden, as does every command
 * when the context is eContextNone.
 */
#include "gallery/display/GalleryShortcutMenu.h"

#include "foundation/Check.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryExtensionInfo.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/model/GalleryOrganization.h"
#include "gallery/model/GalleryRepository.h"

namespace {

// A folder of the tree or the display that holds no sub-folder, or an
// organization without folders: nothing to open a containing folder in.
bool IsShortcutMenuCurrentEmpty(const CGalleryObject* current)
{
    // With no current node, the node is not empty, so Open Containing Folder can still be enabled.
    if (current == nullptr)
        return false;
    // Only sub-folders count here, not files: a folder holding just files is still empty for this
    // test.
    if (current->GetType() == eGalleryObjectActivity)
        return static_cast<const CGalleryActivity*>(current)->GetActivities()->GetCount() == 0;
    if (current->GetType() == eGalleryObjectOrganization)
        return static_cast<const CGalleryOrganization*>(current)->GetActivities()->GetCount() == 0;
    return false;
}

} // namespace

CGalleryShortcutMenu::CGalleryShortcutMenu(eGalleryShortcutMenuContext context, CGalleryObject* current,
                                           CAtlArray<CGalleryObject*>& selection, bool pastePossible)
    : m_pCurrentObject(current), m_context(context)
{
    // The selection's pointers are copied into the menu's own array, so the caller's array may
    // change afterwards; the objects themselves stay the caller's.
    m_selection.Copy(selection);
    // Every state starts hidden; ComputeStates only sets the commands that fit the selection.
    for (eGalleryShortcutMenuItemState& state : m_states)
        state = eStateHidden;
    if (context != eContextNone)
        ComputeStates(pastePossible);
}

CGalleryShortcutMenu::CGalleryShortcutMenu(const CGalleryShortcutMenu& other)
    : m_pCommonParent(other.m_pCommonParent), m_pCurrentObject(other.m_pCurrentObject), m_context(other.m_context)
{
    // The states and the selection's pointers are copied as they are; no state is computed again.
    for (int i = 0; i < ItemCount; ++i)
        m_states[i] = other.m_states[i];
    m_selection.Copy(other.m_selection);
}

bool CGalleryShortcutMenu::IsItemStateEnabled(eGalleryShortcutMenuItemState state)
{
    return state == eStateEnabled || state == eStateEnabledSecond;
}

CGalleryShortcutMenu::CSelectionKinds CGalleryShortcutMenu::Summarize()
{
    CSelectionKinds kinds;
    bool hasFolder = false;
    bool hasItem = false;
    bool hasCollectionLevel = false;
    const CGalleryOrganization* myContent = CGallery::GetMyContentOrganization();
    for (UINT i = 0; i < m_selection.GetCount(); ++i) {
        CGalleryObject* object = m_selection[i];
        CGalleryActivity* parent = nullptr;
        CGalleryOrganization* organization = nullptr;
        // A null entry is taken as an unknown kind and counts as "other".
        switch (object != nullptr ? object->GetType() : eGalleryObjectNone) {
        case eGalleryObjectActivity: {
            auto* folder = static_cast<CGalleryActivity*>(object);
            hasFolder = true;
            parent = folder->GetParent();
            // A folder's organization comes from its parent, or from the folder itself when it is
            // a top folder.
            organization = parent != nullptr ? parent->GetOrganization() : folder->GetOrganization();
            break;
        }
        case eGalleryObjectFile:
            hasItem = true;
            parent = static_cast<CGalleryFile*>(object)->GetParent();
            // A file without a parent folder has no organization, which makes the whole selection
            // read-only below.
            organization = parent != nullptr ? parent->GetOrganization() : nullptr;
            break;
        case eGalleryObjectOrganization:
            hasCollectionLevel = true;
            organization = static_cast<CGalleryOrganization*>(object);
            break;
        case eGalleryObjectManifest:
            // A manifest sets no organization, so a selection holding one is never writable.
            hasCollectionLevel = true;
            break;
        default:
            kinds.m_hasOther = true;
            break;
        }
        // The common parent is the first object's parent; any later object with a different parent
        // clears m_sameParent. For example, two files in folder A and one in folder B give
        // m_sameParent false.
        if (i == 0)
            m_pCommonParent = parent;
        else if (parent != m_pCommonParent)
            kinds.m_sameParent = false;
        // This is assigned on each pass, so only the last object decides it: a selection whose
        // first object is in My Content but whose last is not gives false.
        kinds.m_inMyContent = organization != nullptr && organization == myContent;
        // A single object that has no organization, or whose organization is read-only, makes the
        // whole selection read-only.
        if (organization == nullptr || organization->GetReadOnly())
            kinds.m_writable = false;
    }
    // No files: folder-like exactly when folders are present. Files without folders: item-like.
    // Files with folders count as both only when something else is also selected; files and
    // folders alone leave both flags false.
    if (!hasItem) {
        kinds.m_folderLike = hasFolder;
    } else if (!hasFolder) {
        kinds.m_itemLike = true;
    } else if (kinds.m_hasOther || hasCollectionLevel) {
        kinds.m_itemLike = true;
        kinds.m_folderLike = true;
    }
    // m_single depends only on the count, whatever the kind of the one object.
    kinds.m_single = m_selection.GetCount() == 1;
    return kinds;
}

void CGalleryShortcutMenu::ComputeStates(bool pastePossible)
{
    // Summarize must run first, because it sets m_pCommonParent, which SetOpeningStates reads.
    const CSelectionKinds kinds = Summarize();
    SetOpeningStates(kinds);
    // A repository takes no pasted objects.
    if (SetTreeFolderStates(kinds))
        pastePossible = false;
    SetEditingStates(kinds, pastePossible);
    // This runs after the editing states so that its disabling wins over them. Personal team
    // content runs last, so its Refresh and Add to My Content states win in turn.
    ProtectTopFolders();
    if (m_context == eContextTree && kinds.m_single)
        ApplyPersonalTeamContent();
}

void CGalleryShortcutMenu::SetOpeningStates(const CSelectionKinds& kinds)
{
    // Open appears only in search results, and only for one folder-like object.
    m_states[eItemOpen] =
        m_context == eContextSearch && kinds.m_folderLike && kinds.m_single ? eStateEnabledSecond : eStateHidden;
    m_states[eItemInsert] = (m_context == eContextBrowse || m_context == eContextSearch) && kinds.m_itemLike
                                ? eStateEnabledSecond
                                : eStateHidden;
    // Open Containing Folder is hidden in the tree and for folders. It is enabled only when every
    // object shares one non-null parent, the selection is item-like and the current node is not
    // empty. For example, two search hits from different folders leave it disabled.
    if (m_context == eContextTree || kinds.m_folderLike)
        m_states[eItemOpenContainingFolder] = eStateHidden;
    else if (kinds.m_sameParent && m_pCommonParent != nullptr && kinds.m_itemLike &&
             !IsShortcutMenuCurrentEmpty(m_pCurrentObject))
        m_states[eItemOpenContainingFolder] = eStateEnabled;
    else
        m_states[eItemOpenContainingFolder] = eStateDisabled;
}

bool CGalleryShortcutMenu::SetTreeFolderStates(const CSelectionKinds& kinds)
{
    // Reset on every computation, so New Folder appears only in the tree, for a single selection.
    m_states[eItemNewFolder] = eStateHidden;
    if (m_context != eContextTree || !kinds.m_single)
        return false;
    const CGalleryObject* object = m_selection[0];
    const eGalleryObjectType kind = object != nullptr ? object->GetType() : eGalleryObjectNone;
    if (kind == eGalleryObjectActivity || kind == eGalleryObjectOrganization || kind == eGalleryObjectManifest) {
        // A selected manifest always gets eStateDisabledSecond here, since a manifest leaves the
        // selection read-only.
        m_states[eItemNewFolder] = kinds.m_writable ? eStateEnabledSecond : eStateDisabledSecond;
        return false;
    }
    if (kind != eGalleryObjectRepository)
        return false;
    // Remove is enabled only for a repository that has no container; otherwise it stays hidden.
    // The function returns true either way.
    if (static_cast<const CGalleryRepository*>(object)->GetContainer() == nullptr)
        m_states[eItemRemove] = eStateEnabled;
    return true;
}

void CGalleryShortcutMenu::SetEditingStates(const CSelectionKinds& kinds, bool pastePossible)
{
    const bool writable = kinds.m_writable;
    m_states[eItemCopy] = kinds.m_itemLike ? eStateEnabled : eStateDisabled;
    // Cut is always hidden.
    m_states[eItemCut] = eStateHidden;
    // Paste needs the window's permission, a writable selection, and one that is folder-like or
    // item-like. A mix of only files and folders has neither flag, so Paste is disabled for it.
    m_states[eItemPaste] =
        pastePossible && writable && (kinds.m_folderLike || kinds.m_itemLike) ? eStateEnabled : eStateDisabled;
    m_states[eItemDelete] =
        (m_context == eContextBrowse || m_context == eContextTree) && writable ? eStateEnabled : eStateDisabled;
    m_states[eItemRename] = kinds.m_single && writable ? eStateEnabled : eStateDisabled;
    // Exactly one of the two My Content commands is shown, depending on where the last selected
    // object lies.
    m_states[eItemAddToMyContent] = kinds.m_inMyContent ? eStateHidden : eStateEnabled;
    m_states[eItemAddToMyContentFolder] = kinds.m_inMyContent ? eStateEnabled : eStateHidden;
    m_states[eItemExport] = kinds.m_hasOther ? eStateDisabled : eStateEnabled;
    // Properties needs a single object, and in addition either the content-creator tools or a
    // writable selection.
    m_states[eItemProperties] =
        kinds.m_single && (CGallery::EnableContentCreatorTools || writable) ? eStateEnabled : eStateDisabled;
}

void CGalleryShortcutMenu::ProtectTopFolders()
{
    const CGalleryActivity* myContentFolder = CGallery::GetMyContent();
    for (UINT i = 0; i < m_selection.GetCount(); ++i) {
        const CGalleryObject* object = m_selection[i];
        // A null entry protects nothing.
        if (object == nullptr)
            continue;
        if (object == myContentFolder) {
            m_states[eItemRename] = eStateDisabled;
            m_states[eItemDelete] = eStateDisabled;
            m_states[eItemProperties] = eStateDisabled;
        } else if (object->GetType() == eGalleryObjectActivity &&
                   static_cast<const CGalleryActivity*>(object)->GetParent() == nullptr) {
            m_states[eItemDelete] = eStateDisabled;
        }
    }
    // When My Content's folder is the first object selected in the tree, Refresh is disabled as
    // well, on top of what the loop above already disabled.
    if (m_context == eContextTree && m_selection.GetCount() > 0 && m_selection[0] != nullptr &&
        m_selection[0] == myContentFolder) {
        m_states[eItemDelete] = eStateDisabled;
        m_states[eItemRefresh] = eStateDisabled;
        m_states[eItemRename] = eStateDisabled;
        m_states[eItemProperties] = eStateDisabled;
    }
}

void CGalleryShortcutMenu::ApplyPersonalTeamContent()
{
    const CGalleryObject* object = m_selection[0];
    // Only folders qualify, connected or disconnected.
    if (object == nullptr ||
        (object->GetType() != eGalleryObjectActivity && object->GetType() != eGalleryObjectDisconnectedActivity))
        return;
    const auto* folder = static_cast<const CGalleryActivity*>(object);
    const CGalleryManifest* manifest = folder->GetManifest();
    // Only a top folder whose manifest has a non-empty XML path qualifies.
    if (folder->GetParent() != nullptr || manifest == nullptr || CGallery::IsEmptyString(manifest->GetXmlPath()))
        return;
    CAtlArray<CGalleryExtensionInfo> records;
    IgnoreResult(CGalleryExtensionInfo::GetExtensions(CGalleryExtensionInfo::PersonalTeamContentExtensionType, records),
                 "no records is no personal team content");
    // The manifest's path must be among the registered personal team content records; an index of
    // MaxIndex is taken as "not found", which is also the result when the records could not be
    // read.
    if (CGalleryExtensionInfo::IndexOf(records, COrvelFilePath(CAtlString(manifest->GetXmlPath()))) ==
        CGallery::MaxIndex)
        return;
    m_states[eItemDisconnect] = eStateEnabled;
    m_states[eItemRefresh] = eStateEnabled;
    // A disconnected folder cannot be added to My Content.
    if (object->GetType() == eGalleryObjectDisconnectedActivity)
        m_states[eItemAddToMyContent] = eStateDisabled;
}
