// CForegroundIndex: the page's shown objects by the area they redraw, so
// that a paint of part of the page reads only the objects that may reach
// it instead of every object on the page.
//
// It follows the page's list of shown objects at each paint: objects put on
// top are added, any other change of the list (a removal, a new order, an
// undo) or of the zoom builds it again. An object that changes its area in
// place is read again when its old area is reported changed (every change
// of an object repaints where it was) or is painted; an object without an
// area is read again at every paint.
#pragma once

#include "annotations/IAnnotation4Base.h"
#include "foundation/ComPtr.h"
#include "foundation/Rect.h"
#include "libVantricaDocument/DocumentTypes.h"

#include <functional>
#include <memory>
#include <vector>

class INotePageModel;

class CForegroundIndex
{
public:
    CForegroundIndex();
    ~CForegroundIndex();
    CForegroundIndex(const CForegroundIndex&) = delete;
    CForegroundIndex& operator=(const CForegroundIndex&) = delete;

    // Brings the index up to `model`'s shown objects at `zoom`; `entered`
    // is told of every object as it enters the index.
    void Sync(const INotePageModel& model, float zoom, const std::function<void(IAnnotation4Base*)>& entered);
    // Part of the page changed (page units): the objects held there have
    // their areas read again at the next Sync.
    void NoteChangedArea(const tagRECT& area);
    // The objects whose redraw areas (read again now) meet `area`, bottom
    // first. Valid until the next call.
    const std::vector<IAnnotation4Base*>& Collect(const tagRECT& area);

    // The objects held, and the area held for the object at `position` in
    // the stacking order.
    UINT GetCount() const { return static_cast<UINT>(m_entries.size()); }
    CRect GetHeldArea(UINT position) const;
    // How many times the index was built from scratch.
    UINT GetRebuildCount() const { return m_rebuilds; }

private:
    struct Entry
    {
        CComPtr<IAnnotation4Base> object;
        CRect area{0, 0, 0, 0};
    };
    struct Tree;

    void Rebuild(const INotePageModel& model, const std::function<void(IAnnotation4Base*)>& entered);
    void Append(const INotePageModel& model, UINT from, const std::function<void(IAnnotation4Base*)>& entered);
    // Reads the object's area again and moves it in the tree when it moved.
    void Refresh(UINT position);
    void RefreshWithin(const CRect& area);
    // The positions of the objects whose held areas meet `area`.
    void Query(const CRect& area, std::vector<UINT>& positions) const;

    const INotePageModel* m_pModel = nullptr;
    float m_zoom = 0.0f;
    std::vector<tagANNOTATION_ID> m_ids;
    std::vector<Entry> m_entries;
    // Positions of objects with an empty area: no area finds them.
    std::vector<UINT> m_unplaced;
    std::unique_ptr<Tree> m_tree;
    // Changed areas since the last Sync; past a few, their bounds.
    std::vector<CRect> m_changed;
    std::vector<UINT> m_hits;
    std::vector<IAnnotation4Base*> m_collected;
    UINT m_rebuilds = 0;
};
