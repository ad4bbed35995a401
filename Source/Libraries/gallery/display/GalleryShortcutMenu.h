// CGalleryShortcutMenu: the state of each command of the gallery's shortcut
// menu for a selection in one of the gallery window's views. The window
// builds its menu from the states (hidden commands left out, disabled ones
// greyed) and checks a command's state again before it runs it.
#pragma once

#include "foundation/AtlArray.h"

struct CGalleryActivity;
struct CGalleryObject;

class CGalleryShortcutMenu
{
public:
    enum eGalleryShortcutMenuContext : int32_t {
        eContextNone = 0,    // no menu
        eContextBrowse = 1,  // the content of a folder
        eContextSearch = 2,  // the search results
        eContextTree = 3,
    };
    enum eGalleryShortcutMenuItemState : int32_t {
        eStateEnabled = 0,
        eStateDisabled = 1,
        eStateEnabledSecond = 2,
        eStateDisabledSecond = 3,
        eStateHidden = 4,
    };
    // The commands, in the order of m_states.
    enum eGalleryShortcutMenuItem : int32_t {
        eItemOpen = 0,
        eItemInsert = 1,
        eItemOpenContainingFolder = 2,
        eItemNewFolder = 3,
        eItemCopy = 4,
        eItemCut = 5,
        eItemPaste = 6,
        eItemDelete = 7,
        eItemDisconnect = 8,
        eItemRefresh = 9,
        eItemRemove = 10,
        eItemRename = 11,
        eItemAddToMyContent = 12,
        eItemAddToMyContentFolder = 13,
        eItemExport = 14,
        eItemProperties = 15,
        eItemNewRepository = 16,
        eItemNewManifest = 17,
        ItemCount = 18,
    };

    // current: the node the view shows; pastePossible: whether the window
    // could paste onto it. The caller holds the gallery lock.
    CGalleryShortcutMenu(eGalleryShortcutMenuContext context, CGalleryObject* current,
                         CAtlArray<CGalleryObject*>& selection, bool pastePossible);
    CGalleryShortcutMenu(const CGalleryShortcutMenu& other);
    CGalleryShortcutMenu& operator=(const CGalleryShortcutMenu&) = delete;
    ~CGalleryShortcutMenu() = default;

    // States 0 and 2.
    static bool IsItemStateEnabled(eGalleryShortcutMenuItemState state);
    eGalleryShortcutMenuItemState GetState(eGalleryShortcutMenuItem item) const { return m_states[item]; }

    eGalleryShortcutMenuItemState m_states[ItemCount];
    // The parent folder of the first selected object; null without one.
    CGalleryActivity* m_pCommonParent = nullptr;
    CGalleryObject* m_pCurrentObject = nullptr;
    // Not owned.
    CAtlArray<CGalleryObject*> m_selection;
    eGalleryShortcutMenuContext m_context = eContextNone;

private:
    // What the selection holds, as the states are computed from it.
    struct CSelectionKinds
    {
        bool m_hasOther = false;
        bool m_sameParent = true;
        // The last selected object's organization is My Content's.
        bool m_inMyContent = true;
        bool m_writable = true;
        bool m_itemLike = false;
        bool m_folderLike = false;
        bool m_single = false;
    };

    void ComputeStates(bool pastePossible);
    // Also sets the common parent.
    CSelectionKinds Summarize();
    void SetOpeningStates(const CSelectionKinds& kinds);
    // The new-folder and remove commands of the tree; true when the one
    // selected object is a repository, which takes no pasted objects.
    bool SetTreeFolderStates(const CSelectionKinds& kinds);
    void SetEditingStates(const CSelectionKinds& kinds, bool pastePossible);
    // My Content's folder is neither renamed, deleted nor described, and no
    // top folder deleted.
    void ProtectTopFolders();
    // The personal team-content commands of a top folder selected alone in
    // the tree.
    void ApplyPersonalTeamContent();
};
