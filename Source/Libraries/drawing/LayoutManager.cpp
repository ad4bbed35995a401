// Right-to-left mirroring of matrices, points and rectangles.
#include "drawing/LayoutManager.h"

KXStringFormat* CLayoutManager::m_pstringFormatRtoL = nullptr;
KXStringFormat* CLayoutManager::m_pstringFormatLtoR = nullptr;

CKXMatrix CLayoutManager::GetMirroringMatrixAccordingToCurrentGUILang(CRect frame)
{
    if (!CBasicLayoutManager::IsUIRightToLeft())
        return CKXMatrix();
    const float elements[6] = {-1.0f, 0.0f, 0.0f, 1.0f, static_cast<float>(frame.left + frame.right), 0.0f};
    return CKXMatrix(elements);
}

void CLayoutManager::AdjustPointsAccordingToCurrentGUILang(PointF* points, int count, float axis)
{
    if (points == nullptr || !CBasicLayoutManager::IsUIRightToLeft())
        return;
    for (int i = 0; i < count; ++i)
        points[i].X = 2 * axis - points[i].X;
}

void CLayoutManager::AdjustTargetRecAccordingtoCurrentGUILang(CRect& target, CRect frame)
{
    if (!CBasicLayoutManager::IsUIRightToLeft())
        return;
    const float axis = static_cast<float>(frame.left + frame.right) * 0.5f;
    const LONG oldLeft = target.left;
    const LONG oldRight = target.right;
    target.right = static_cast<LONG>(2 * axis - static_cast<float>(oldLeft));
    target.left = static_cast<LONG>(2 * axis - static_cast<float>(oldRight));
}

void CLayoutManager::AdjustTargetRecAccordingtoCurrentGUILang(RectF& target, CRect frame)
{
    if (!CBasicLayoutManager::IsUIRightToLeft())
        return;
    const float axis = static_cast<float>(frame.left + frame.right) * 0.5f;
    target.X = 2 * axis - (target.X + target.Width);
}

void CLayoutManager::InitStringFormat()
{
    if (m_pstringFormatRtoL == nullptr) {
        auto* format = new KXStringFormat(0);
        format->SetFormatFlags(kStringFormatDirectionRightToLeft);
        format->SetLineAlignment(kLineAlignmentCentre);
        m_pstringFormatRtoL = format;
    }
    if (m_pstringFormatLtoR == nullptr) {
        auto* format = new KXStringFormat(0);
        format->SetLineAlignment(kLineAlignmentCentre);
        m_pstringFormatLtoR = format;
    }
}

KXStringFormat* CLayoutManager::GetStringFormat()
{
    if (m_pstringFormatRtoL == nullptr || m_pstringFormatLtoR == nullptr)
        InitStringFormat();
    return CBasicLayoutManager::IsUIRightToLeft() ? m_pstringFormatRtoL : m_pstringFormatLtoR;
}

void CLayoutManager::Release()
{
    delete m_pstringFormatRtoL;
    delete m_pstringFormatLtoR;
    m_pstringFormatRtoL = nullptr;
    m_pstringFormatLtoR = nullptr;
}
