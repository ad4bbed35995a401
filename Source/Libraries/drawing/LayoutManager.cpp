// Right-to-left mirroring of matrices, points and rectangles.
#include "drawing/LayoutManager.h"
#include "drawing/MathUtilities.h"
#include "foundation/Check.h"

#include <mutex>

// Both shared formats start null, are made on first need under FormatLock, and only Release sets
// them back to null.
KXStringFormat* CLayoutManager::m_pstringFormatRtoL = nullptr;
KXStringFormat* CLayoutManager::m_pstringFormatLtoR = nullptr;

CKXMatrix CLayoutManager::GetMirroringMatrixAccordingToCurrentGUILang(CRect frame)
{
    if (!CBasicLayoutManager::IsUIRightToLeft())
        return CKXMatrix();
    // The matrix maps x to (left + right) - x and keeps y: for a frame from 10 to 110, x = 30
    // becomes 90.
    const float elements[6] = {-1.0f, 0.0f, 0.0f, 1.0f, static_cast<float>(frame.left + frame.right), 0.0f};
    return CKXMatrix(elements);
}

void CLayoutManager::AdjustPointsAccordingToCurrentGUILang(PointF* points, int count, float axis)
{
    // A null array does nothing; a count of zero or less leaves the loop unrun.
    if (points == nullptr || !CBasicLayoutManager::IsUIRightToLeft())
        return;
    for (int i = 0; i < count; ++i)
        points[i].X = 2 * axis - points[i].X;
}

void CLayoutManager::AdjustTargetRecAccordingtoCurrentGUILang(CRect& target, CRect frame)
{
    if (!CBasicLayoutManager::IsUIRightToLeft())
        return;
    // The axis is the frame's centre line, so 2 * axis equals left + right.
    const float axis = static_cast<float>(frame.left + frame.right) * 0.5f;
    const LONG oldLeft = target.left;
    const LONG oldRight = target.right;
    // Both old edges are saved first because each new edge comes from the opposite old one, which
    // keeps the width: frame 0 to 100, target 10 to 30 gives left 70 and right 90.
    target.right = ClampToInt<LONG>(2 * axis - static_cast<float>(oldLeft));
    target.left = ClampToInt<LONG>(2 * axis - static_cast<float>(oldRight));
}

void CLayoutManager::AdjustTargetRecAccordingtoCurrentGUILang(RectF& target, CRect frame)
{
    if (!CBasicLayoutManager::IsUIRightToLeft())
        return;
    const float axis = static_cast<float>(frame.left + frame.right) * 0.5f;
    // Only X moves and Width is kept, so the new left edge is the mirror of the old right edge.
    target.X = 2 * axis - (target.X + target.Width);
}

namespace {

// The two shared formats are made, handed out and released from any thread.
std::mutex& FormatLock()
{
    // A function-local static is built on first use, and C++ makes that first construction happen
    // once even when threads race.
    static std::mutex lock;
    return lock;
}

// Called with the lock held.
void MakeMissingFormats()
{
    // Each format is tested alone, so a call makes only the one that is missing and never replaces
    // a live one.
    if (CLayoutManager::m_pstringFormatRtoL == nullptr) {
        auto* format = new KXStringFormat(0);
        CantFail(format->SetFormatFlags(CLayoutManager::kStringFormatDirectionRightToLeft));
        CantFail(format->SetLineAlignment(CLayoutManager::kLineAlignmentCentre));
        CLayoutManager::m_pstringFormatRtoL = format;
    }
    if (CLayoutManager::m_pstringFormatLtoR == nullptr) {
        auto* format = new KXStringFormat(0);
        CantFail(format->SetLineAlignment(CLayoutManager::kLineAlignmentCentre));
        CLayoutManager::m_pstringFormatLtoR = format;
    }
}

} // namespace

void CLayoutManager::InitStringFormat()
{
    std::lock_guard<std::mutex> guard(FormatLock());
    MakeMissingFormats();
}

KXStringFormat* CLayoutManager::GetStringFormat()
{
    // The direction is read before locking; the lock guards only the shared pointers.
    const bool rightToLeft = CBasicLayoutManager::IsUIRightToLeft();
    std::lock_guard<std::mutex> guard(FormatLock());
    MakeMissingFormats();
    // The pointer stays valid only until Release deletes it, so callers must not keep it past
    // that.
    return rightToLeft ? m_pstringFormatRtoL : m_pstringFormatLtoR;
}

void CLayoutManager::Release()
{
    std::lock_guard<std::mutex> guard(FormatLock());
    // Deleting a null pointer does nothing, so a second Release in a row is harmless.
    delete m_pstringFormatRtoL;
    delete m_pstringFormatLtoR;
    m_pstringFormatRtoL = nullptr;
    m_pstringFormatLtoR = nullptr;
}
