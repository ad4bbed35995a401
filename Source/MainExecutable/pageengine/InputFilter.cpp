// The page's filter of pointer moves: by age, the distance a move must have
// from the last one passed on, and the redraw lock level it holds.
#include "pageengine/InputFilter.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Moves this old (ms) or older take the redraw lock, and from the second age
// on only moves far from the last one pass.
constexpr DWORD kFreshMoveAge = 20;
constexpr DWORD kOldMoveAge = 30;
constexpr DWORD kLateMoveAge = 40;
constexpr int64_t kNearMoveDistance = 2;
constexpr int64_t kSparseMoveDistance = 200;

// |dx| + |dy|, wide enough for any two points.
int64_t InputDistance(const CPoint& last, tagPOINT pt)
{
    return std::llabs(static_cast<int64_t>(pt.x) - last.x) + std::llabs(static_cast<int64_t>(pt.y) - last.y);
}

} // namespace

CInputFilter::tagFILTER_RESULT CInputFilter::ShouldFilterPoint(tagPOINT pt, DWORD age)
{
    if (age < kFreshMoveAge) {
        const eRedrawLockStep lock = RemoveRedrawLock() ? REDRAW_LOCK_GIVE_BACK : REDRAW_LOCK_KEEP;
        return {ShouldFilterByDistance(pt), lock};
    }
    if (age < kOldMoveAge)
        return {ShouldFilterByDistance(pt), REDRAW_LOCK_KEEP};
    const eRedrawLockStep lock = AddRedrawLock() ? REDRAW_LOCK_TAKE : REDRAW_LOCK_KEEP;
    if (age < kLateMoveAge)
        return {ShouldFilterByDistance(pt), lock};
    return {LetSparseSlowPointsThrough(pt), lock};
}

bool CInputFilter::ShouldFilterByDistance(tagPOINT pt)
{
    if (InputDistance(m_ptLastInput, pt) <= kNearMoveDistance)
        return true;
    m_ptLastInput = CPoint(pt);
    return false;
}

bool CInputFilter::LetSparseSlowPointsThrough(tagPOINT pt)
{
    if (InputDistance(m_ptLastInput, pt) <= kSparseMoveDistance)
        return true;
    m_ptLastInput = CPoint(pt);
    return false;
}

bool CInputFilter::AddRedrawLock()
{
    if (m_bHoldsRedrawLock)
        return false;
    m_bHoldsRedrawLock = true;
    return true;
}

bool CInputFilter::RemoveRedrawLock()
{
    if (!m_bHoldsRedrawLock)
        return false;
    m_bHoldsRedrawLock = false;
    return true;
}
