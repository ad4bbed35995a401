// CAnnotationGUIHelper: the pictures of the tool menus' cells. Each draws a
// tool's sample (an ink stroke, a line, a shape or a line of text) into a
// menu cell through the drawing library, with the cell's check mark and
// selection highlight, so that the menus (or a test) only hand over a
// context and a rectangle.
#pragma once

#include "drawing/RectF.h"
#include "drawing/TextProperties.h"
#include "foundation/AtlString.h"
#include "foundation/Rect.h"
#include "pageengine/DrawingTool.h"

class IAnnotation4Base;
class KXGraphicsContext;
class KXImage;

class CAnnotationGUIHelper
{
public:
    // The width kept at the left of every cell for the check mark.
    static constexpr int kCheckColumnWidth = 18;
    // The ARGB fill of a selected cell, and of its check mark.
    static constexpr uint32_t kSelectedFill = 0xFF3875D7u;
    static constexpr uint32_t kSelectedMark = 0xFFFFFFFFu;
    static constexpr uint32_t kUnselectedMark = 0xFF000000u;

    // A stroke of the pen, highlighter or creative pen the prototype
    // describes, after the menu image.
    static void DrawPenMenuItem(KXGraphicsContext* context, IAnnotation4Base* prototype, KXImage* image, CRect rect,
                                DMICHECK check, DMISEL selection);
    // The prototype's shape fitted into the cell.
    static void DrawShapeMenuItem(KXGraphicsContext* context, IAnnotation4Base* prototype, CRect rect, DMICHECK check,
                                  DMISEL selection);
    // A horizontal line with the prototype's colour, width, dash style and
    // line ends.
    static void DrawStraightLineMenuItem(KXGraphicsContext* context, IAnnotation4Base* prototype, CRect rect,
                                         DMICHECK check, DMISEL selection);
    // The description in the font, its colour at the opacity.
    static void DrawTextMenuItem(KXGraphicsContext* context, const CFontInfo* font, CRect rect, DMICHECK check,
                                 DMISEL selection, const CAtlString& description, int opacity);

    // A black line of the width across the rectangle, round at both ends,
    // with the check column (checked by checked); the line's right margin
    // is 15 with either margin flag set, else 8. flag2 has no effect.
    static void DrawLineWidthMenuItem(KXGraphicsContext* context, CRect rect, int width, bool checked, bool flag2,
                                      bool wideMargin1, bool wideMargin2);
    // Grows an ink object, as if drawn, along nine eighths of a period of a
    // wave that starts at the rectangle's bottom left, a point every 4
    // units; a rectangle 4 units wide or narrower gives the start point
    // only.
    static void MakeWavySampleAnnotation(CRect rect, IAnnotation4Base* ink);
    // A dot as wide as the object's line width centred in the box, in its
    // outline colour: filled for pens, highlighters, shapes and straight
    // lines, outlined for creative pens, nothing for any other kind.
    static void DrawThicknessInfo(KXGraphicsContext* context, RectF box, IAnnotation4Base* object);

    // The selection highlight and the check mark every cell shares; the
    // part of the cell left for the sample.
    static CRect DrawCellFrame(KXGraphicsContext* context, const CRect& rect, DMICHECK check, DMISEL selection);
};
