// CSelectionTool: selects, moves and changes page objects. It holds no
// parameters, makes no objects and draws no menu picture.
#pragma once

#include "pageengine/DrawingTool.h"

class CSelectionTool : public CDrawingTool
{
public:
    CSelectionTool() = default;

    CSelectionTool* CreateCopy() const { return new CSelectionTool(); }

    TOOL GetCurrentToolType() const override { return TOOL_SELECT; }
};
