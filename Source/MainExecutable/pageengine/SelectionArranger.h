// CSelectionArranger: the commands that rearrange the selected objects or
// change the structure of the page: the four moves in the stacking order
// and the questions that enable them, grouping and ungrouping, cloning,
// deleting and mirroring. The selection layer hands them here.
//
// Every command changes the page only through the page's controller, after
// pushing the undo record that puts the page back, and repaints once at
// the end. The selection is read and replaced through the selection layer,
// whose list runs topmost first: the stacking moves rely on that order.
#pragma once

#include "annotations/AnnProp.h"
#include "foundation/AtlArray.h"
#include "foundation/WinTypes.h"
#include "libVantricaDocument/DocumentTypes.h"
#include "libVantricaDocument/UndoRedoRecord.h"
#include "pageengine/ISelectionArrangement.h"

#include <functional>

class CForegroundLayer;
class CSelectedAnnotationLayer;
class INotePageController;
class INotePageModel;
class IWhiteboardPageUtilities;

// How far a clone lies from its original, right and down (page units).
constexpr float kCloneOffset = 30.0f;

class CSelectionArranger : public ISelectionArrangement
{
public:
    CSelectionArranger(IWhiteboardPageUtilities* utilities, CSelectedAnnotationLayer& selection,
                       CForegroundLayer* foreground);
    CSelectionArranger(const CSelectionArranger&) = delete;
    CSelectionArranger& operator=(const CSelectionArranger&) = delete;

    // The first selected object (topmost first) that is not part of the run
    // of selected objects at the top of the stack; -1 when the selection is
    // that run.
    int IndexOfFirstSelectionNotTopMost();
    // The same from the bottom, counting from the lowest selected object.
    int IndexOfFirstSelectionNotBottomMost();
    bool CanMoveForward() override;
    bool CanMoveBackward() override;

    // Every selected object above (below) all others, keeping their order.
    [[nodiscard]] HRESULT DoMoveToFront() override;
    [[nodiscard]] HRESULT DoMoveToBack() override;
    // Every selected object one place up (down); the run already at the top
    // (bottom) stays.
    [[nodiscard]] HRESULT DoMoveForward() override;
    [[nodiscard]] HRESULT DoMoveBackward() override;

    // At least two selected objects may be grouped and are not locked.
    bool CanGroup() override;
    // A selected object is an unlocked group.
    bool HasGroupedItems() override;
    // One group of the selected objects that may be grouped, where the
    // highest of them stood; the others stay selected beside it.
    // E_INVALIDARG, recording nothing, with fewer than two selected objects
    // or none that may be grouped.
    [[nodiscard]] HRESULT DoGroup() override;
    // Dissolves each selected group one level; nothing when a selected
    // object is locked.
    [[nodiscard]] HRESULT DoUngroup() override;
    // A copy of every selected object on top of the page, offset by
    // kCloneOffset; the copies become the selection.
    void DoClone() override;
    // Takes the selected objects off the page (they stay in its master
    // list for undo). The selection must not be empty.
    [[nodiscard]] HRESULT DeleteSelection();
    // Toggles the mirror property (PROP_FLIP_HORIZONTAL or
    // PROP_FLIP_VERTICAL) of every selected object; E_INVALIDARG for any
    // other property.
    [[nodiscard]] HRESULT MirrorSelectedItems(PROPERTYID property) override;

private:
    INotePageController* Controller() const;
    INotePageModel* Model() const;
    // The object's place in the stacking order; kTopOfPage when it is not
    // shown.
    UINT IndexOf(tagANNOTATION_ID id) const;
    // Some selected object may be grouped (locks aside).
    bool HasGroupableObject();
    using SelectionChange = std::function<HRESULT(INotePageController&, CAtlArray<tagANNOTATION_ID>&)>;
    // The frame of a change of the selected objects (the four moves in the
    // stacking order, the deletion): one undo record of that type, and one
    // repaint after the change, which gets the selection topmost first.
    HRESULT ChangeSelected(tagUNDOREDOTYPE undoType, const SelectionChange& change);
    // Removes the shown object and inserts it at the index.
    static void MoveInStack(INotePageController& controller, tagANNOTATION_ID id, UINT index);

    IWhiteboardPageUtilities* m_pUtilities;
    CSelectedAnnotationLayer& m_selection;
    CForegroundLayer* m_pForegroundLayer;
};
