// CHandwritingGrouper: collects pen strokes written close together, in
// space and time, into one group on the page, so that a written word moves
// and undoes as one object. The first stroke is shown alone; the next one
// near it turns it into a group of both; a stroke far from the group starts
// a new one. Strokes within a short time of the last undo step join that
// step; later ones push a new step, and the strokes that follow go into a
// copy of the group, so that the undo record keeps the group as it saw it.
// It changes the page through its controller, which owns it.
#pragma once

#include "annotations/IAnnotation4Base.h"
#include "foundation/ComPtr.h"
#include "libVantricaDocument/DocumentTypes.h"

class CNotePageController;

// Strokes within this many milliseconds of the last undo step join it; a
// stroke this far beside (across) or above and below (down) the group's
// rectangle still counts as near.
constexpr DWORD kAutoGroupUndoInterval = 1500;
constexpr int kAutoGroupReachAcross = 300;
constexpr int kAutoGroupReachDown = 30;

class CHandwritingGrouper
{
public:
    explicit CHandwritingGrouper(CNotePageController& page) : m_page(page) {}
    CHandwritingGrouper(const CHandwritingGrouper&) = delete;
    CHandwritingGrouper& operator=(const CHandwritingGrouper&) = delete;

    // The millisecond clock; null goes back to GetTickCount.
    void SetTickSource(DWORD (*source)()) { m_tickSource = source; }

    // Shows the registered stroke as handwriting. E_INVALIDARG for a
    // stroke the page does not know.
    [[nodiscard]] HRESULT AddGroupableWritingToPage(tagANNOTATION_ID stroke);
    // The next stroke starts a new group (an undo, a paste, the end of a
    // writing tool's use).
    void Release() { m_pAutoGroup.Release(); }

private:
    // Forgets a group of several strokes that the page no longer knows.
    void ValidateAutoGroup();
    // Ends the group when the stroke is not near it.
    void FinishCurrentAutoGroupIfAppropriate(IAnnotation4Base* stroke);
    void PushAutoGroupUndoStateIfAppropriate();
    DWORD Now() const;

    CNotePageController& m_page;
    CComPtr<IAnnotation4List> m_pAutoGroup;
    DWORD m_dwAutoGroupTime = 0;
    tagANNOTATION_ID m_autoGroupID = kNoAnnotationID;
    DWORD (*m_tickSource)() = nullptr;
};
