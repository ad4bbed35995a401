// CMenuPaintingHelper: the pictures of the menus and pop-ups that are not
// drawn by page objects: the check mark, the line-end and dash-style
// samples of the line pop-up, and the eraser menu's cells. Most come in
// three forms: drawn straight onto a context (the _Helper routines), drawn
// into a new transparent bitmap the caller deletes, or drawn onto a context
// through such a bitmap.
#pragma once

#include "drawing/Color.h"
#include "drawing/KXPen.h"
#include "foundation/Rect.h"
#include "pageengine/DrawingTool.h"

class KXBitmap;
class KXGraphicsContext;

class CMenuPaintingHelper
{
public:
    // The layout of the pictures, in drawing units: the gap at the edges
    // and between parts, the check column, the box of the width dot, and
    // the width of the pens' and lines' sample strokes.
    static constexpr int32_t m_BORDER_WIDTH = 5;
    static constexpr int32_t m_CHECKMARK_WIDTH = 17;
    static constexpr int32_t m_THICKNESS_WIDTH = 28;
    static constexpr int32_t m_SAMPLE_LINE_THICKNESS = 3;

    // A COLORREF (0x00BBGGRR) as an opaque drawing colour.
    static Color OpaqueColor(COLORREF colour);

    // The selection state has no visible effect: both draw nothing.
    static void DrawBackground(KXGraphicsContext* context, CRect rect, DMISEL selection, bool flag);
    static Color DrawLineBackground(KXGraphicsContext& context, CRect rect, bool flag1, bool flag2, bool flag3,
                                    bool flag4);

    // A tick three units thick about the rectangle's centre, only for
    // DMICHECK_CHECKED; mirrored about the centre when the interface reads
    // right to left. DrawCheckmark draws it in the menu-text colour.
    static void DrawCheckmarkWithColor(KXGraphicsContext* context, CRect rect, DMICHECK check, Color colour);
    static void DrawCheckmark(KXGraphicsContext* context, CRect rect, DMICHECK check);

    // A black line 3 wide across the middle of the rectangle with its start
    // and end caps (a cap the drawing library builds no custom cap for
    // leaves that end plain), and the check column: checked by checked.
    // The other flags have no effect.
    static void DrawLineCap_Helper(KXGraphicsContext* context, CRect rect, eKXLineCap start, eKXLineCap end, bool flag1,
                                   bool checked, bool flag3, bool flag4);
    static KXBitmap* DrawLineCap(CRect rect, eKXLineCap start, eKXLineCap end, bool flag1, bool checked, bool flag3,
                                 bool flag4);
    static void DrawLineCap(bool throughBitmap, KXGraphicsContext* context, CRect rect, eKXLineCap start,
                            eKXLineCap end, bool flag1, bool checked, bool flag3, bool flag4);

    // A black line 2 wide in the dash style; its side margins are 15 with
    // either margin flag set, else 8.
    static void DrawDashStyleItem_Helper(KXGraphicsContext* context, CRect rect, eKXDashStyle style, bool flag1,
                                         bool checked, bool wideMargin1, bool wideMargin2);
    static KXBitmap* DrawDashStyleItem(CRect rect, eKXDashStyle style, bool flag1, bool checked, bool wideMargin1,
                                       bool wideMargin2);
    static void DrawDashStyleItem(bool throughBitmap, KXGraphicsContext* context, CRect rect, eKXDashStyle style,
                                  bool flag1, bool checked, bool wideMargin1, bool wideMargin2);

    // A new bitmap of the cell's size, owned by the caller: the selection
    // highlight, the check mark and the eraser's bitmap centred in the rest
    // of the cell. Null for an empty cell.
    static KXBitmap* DrawEraserMenuItem(KXBitmap* eraser, CRect rect, DMICHECK check, DMISEL selection);

    // A new transparent bitmap of the rectangle's size with a smoothing
    // context on it, for the bitmap forms; null when none can be made.
    static KXBitmap* NewPictureBitmap(CRect rect, KXGraphicsContext** context);
    // Draws a picture of the bitmap form at the rectangle's top-left
    // corner, at its natural size, and deletes it.
    static void DrawAndDeletePicture(KXGraphicsContext* context, CRect rect, KXBitmap* picture);
};
