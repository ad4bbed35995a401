// ISelectionArrangement: the selection's place in the stacking order and its
// structure: the four moves and the questions that enable them, grouping,
// ungrouping, cloning and mirroring. The selection hands it out
// (ISelectedAnnotations::Arrangement).
#pragma once

#include "annotations/AnnProp.h"
#include "foundation/WinTypes.h"

class ISelectionArrangement
{
public:
    virtual ~ISelectionArrangement() = default;
    // A move up (forward, to the front) or down (backward, to the back)
    // would change the stacking order.
    virtual bool CanMoveForward() = 0;
    virtual bool CanMoveBackward() = 0;
    [[nodiscard]] virtual HRESULT DoMoveToFront() = 0;
    [[nodiscard]] virtual HRESULT DoMoveToBack() = 0;
    [[nodiscard]] virtual HRESULT DoMoveForward() = 0;
    [[nodiscard]] virtual HRESULT DoMoveBackward() = 0;
    virtual bool CanGroup() = 0;
    virtual bool HasGroupedItems() = 0;
    [[nodiscard]] virtual HRESULT DoGroup() = 0;
    [[nodiscard]] virtual HRESULT DoUngroup() = 0;
    virtual void DoClone() = 0;
    [[nodiscard]] virtual HRESULT MirrorSelectedItems(PROPERTYID property) = 0;
};
