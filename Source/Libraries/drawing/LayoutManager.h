// Mirrors geometry about a vertical axis when the user interface is written
// right to left (as CBasicLayoutManager answers at the time of the call);
// on a left-to-right interface every operation leaves its input alone. Also
// hands out one shared string format for each direction.
#pragma once

#include "drawing/KXFont.h"
#include "drawing/KXMatrix.h"
#include "drawing/RectF.h"
#include "foundation/BasicLayoutManager.h"
#include "foundation/Rect.h"

class CLayoutManager
{
public:
    // Right to left: x becomes frame.left + frame.right - x, y is kept;
    // otherwise the identity.
    static CKXMatrix GetMirroringMatrixAccordingToCurrentGUILang(CRect frame);
    // Right to left: each point's x becomes 2 * axis - x.
    static void AdjustPointsAccordingToCurrentGUILang(PointF* points, int count, float axis);
    // Right to left: the rectangle is mirrored about the frame's centre line,
    // each new edge truncated toward zero.
    static void AdjustTargetRecAccordingtoCurrentGUILang(CRect& target, CRect frame);
    static void AdjustTargetRecAccordingtoCurrentGUILang(RectF& target, CRect frame);

    // The format flag for right-to-left text, and the centred line alignment.
    static constexpr int32_t kStringFormatDirectionRightToLeft = 1;
    static constexpr eKXStringAlignment kLineAlignmentCentre = 1;

    // Makes whichever shared format is still missing.
    static void InitStringFormat();
    // The shared format of the current direction; owned here, borrowed by
    // the caller.
    static KXStringFormat* GetStringFormat();
    // Deletes both shared formats; the next GetStringFormat makes new ones.
    static void Release();

    static KXStringFormat* m_pstringFormatRtoL;
    static KXStringFormat* m_pstringFormatLtoR;
};
