// CMenuPaintingHelper: the eraser menu's cell pictures, made as bitmaps of
// their own that the menu (or the eraser tool) draws unscaled.
#pragma once

#include "foundation/Rect.h"
#include "pageengine/DrawingTool.h"

class KXBitmap;

class CMenuPaintingHelper
{
public:
    // A new bitmap of the cell's size, owned by the caller: the selection
    // highlight, the check mark and the eraser's bitmap centred in the rest
    // of the cell. Null for an empty cell.
    static KXBitmap* DrawEraserMenuItem(KXBitmap* eraser, CRect rect, DMICHECK check, DMISEL selection);
};
