// Handwriting groups: when a stroke joins the group being written, when it
// starts a new one, and when it starts a new undo step.
#include "libVantricaDocument/HandwritingGrouper.h"

#include "foundation/Check.h"
#include "foundation/SystemCalls.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/PageObjectHelpers.h"

#include <cstdint>

namespace {

// The object's raw rectangle with its edges truncated to integers.
CRect TruncatedRawRect(IAnnotation4Base* object)
{
    float left = 0, top = 0, right = 0, bottom = 0;
    // When the call fails the zeros stay, which gives an empty rectangle at the origin.
    IgnoreResult(object->get_RawPosition(&left, &top, &right, &bottom), "a kind without a frame answers zeros");
    return CRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom));
}

int64_t Area(const CRect& rect)
{
    // Widened to 64 bits before multiplying, so a large rectangle's area cannot overflow int.
    return static_cast<int64_t>(rect.Width()) * rect.Height();
}

} // namespace

DWORD CHandwritingGrouper::Now() const
{
    // A set tick source replaces the system clock, so timing can be driven from outside.
    return m_tickSource != nullptr ? m_tickSource() : GetTickCount();
}

void CHandwritingGrouper::ValidateAutoGroup()
{
    // A group of one is not yet registered on the page, so only a larger group that the page no
    // longer finds is dropped, and the next stroke then starts a new one.
    if (m_pAutoGroup != nullptr && MemberCount(m_pAutoGroup) != 1 && m_page.FindRegistered(m_autoGroupID) == nullptr)
        Release();
}

void CHandwritingGrouper::FinishCurrentAutoGroupIfAppropriate(IAnnotation4Base* stroke)
{
    const CComPtr<IAnnotation4Base> group = AsAnnotationBase(m_pAutoGroup);
    if (group == nullptr || stroke == nullptr)
        return;
    float left = 0, top = 0, right = 0, bottom = 0;
    IgnoreResult(group->get_RawPosition(&left, &top, &right, &bottom), "a kind without a frame answers zeros");
    const CRect groupRect = TruncatedRawRect(group);
    CRect reach = TruncatedRawRect(stroke);
    // The reach spreads 300 beyond the stroke on each side and 30 above and below it.
    reach.InflateRect(kAutoGroupReachAcross, kAutoGroupReachDown);
    CRect overlap(0, 0, 0, 0);
    if (!overlap.IntersectRect(&groupRect, &reach))
        overlap.SetRectEmpty();
    // The group ends when the overlap is at most a quarter of both the reach and the group.
    // Example: a reach of 700 by 100 has area 70000, and an overlap of 100 by 50 gives four times
    // 5000, which is 20000. That is below the reach, but above a group of 100 by 50, so that group
    // goes on.
    const int64_t overlapTimesFour = 4 * Area(overlap);
    const int64_t groupArea =
        static_cast<int64_t>(static_cast<int>(right - left)) * static_cast<int64_t>(static_cast<int>(bottom - top));
    if (overlapTimesFour <= Area(reach) && overlapTimesFour <= groupArea) {
        Release();
        m_dwAutoGroupTime = Now();
    }
}

void CHandwritingGrouper::PushAutoGroupUndoStateIfAppropriate()
{
    if (m_pAutoGroup == nullptr) {
        m_page.PushPageStateForUndo(UNDOTYPE_WRITING, false);
        m_dwAutoGroupTime = Now();
        return;
    }
    // A lone stroke, or one within 1500 ms of the last step, joins that step. DWORD subtraction
    // keeps the interval right across a tick wraparound.
    if (MemberCount(m_pAutoGroup) <= 1 || Now() - m_dwAutoGroupTime <= kAutoGroupUndoInterval)
        return;
    m_page.PushPageStateForUndo(UNDOTYPE_WRITING, false);
    // The group on the page stays as the undo record saw it; the strokes
    // that follow go into a copy holding the same members.
    m_page.RemoveFromForeground(AnnotationIDOf(AsAnnotationBase(m_pAutoGroup)));
    const CComPtr<IAnnotation4List> successor = m_page.NewGroup();
    // Without a copy the old group is let go, so the next stroke starts over.
    if (successor == nullptr) {
        Release();
        return;
    }
    IgnoreResult(successor->InsertAnnotations(m_pAutoGroup), "strokes that cannot join stay on the page by themselves");
    m_pAutoGroup = successor;
    IgnoreResult(m_page.AddToForeground(m_page.AddToMasterList(AsAnnotationBase(successor)), kTopOfPage),
                 "the object was just put in the master list");
    m_dwAutoGroupTime = Now();
}

HRESULT CHandwritingGrouper::AddGroupableWritingToPage(tagANNOTATION_ID strokeID)
{
    if (m_page.GetPageModel() == nullptr)
        return E_FAIL;
    const CComPtr<IAnnotation4Base> stroke = m_page.FindRegistered(strokeID);
    if (stroke == nullptr)
        return E_INVALIDARG;
    ValidateAutoGroup();
    FinishCurrentAutoGroupIfAppropriate(stroke);
    PushAutoGroupUndoStateIfAppropriate();
    // This is the second stroke: the first stroke leaves the foreground, and the group holding it
    // is registered and put on top in its place.
    if (m_pAutoGroup != nullptr && MemberCount(m_pAutoGroup) == 1) {
        m_page.RemoveFromForeground(AnnotationIDOf(MemberAt(m_pAutoGroup, 0)));
        m_autoGroupID = m_page.AddToMasterList(AsAnnotationBase(m_pAutoGroup));
        IgnoreResult(m_page.AddToForeground(m_autoGroupID, kTopOfPage), "the object was just put in the master list");
    } else if (m_pAutoGroup == nullptr) {
        // The first stroke is shown alone; if no group can be made, it simply stays that way.
        m_pAutoGroup = m_page.NewGroup().p();
        IgnoreResult(m_page.AddToForeground(strokeID, kTopOfPage), "the object was just put in the master list");
        if (m_pAutoGroup == nullptr)
            return S_OK;
    }
    IgnoreResult(m_pAutoGroup->InsertAnnotation(stroke, -1), "the group takes any object");
    m_page.Repaint().RequestRedraw(strokeID, false);
    return S_OK;
}
