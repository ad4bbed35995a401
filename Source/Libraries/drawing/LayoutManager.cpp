// Right-to-left mirroring of matrices, points and rectangles.
#include "drawing/LayoutManager.h"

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
