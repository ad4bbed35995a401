// A drawing tool that the test owns, released at the end of its scope.
#pragma once

#include "pageengine/DrawingTool.h"

#include <memory>

struct ToolRelease
{
    void operator()(CDrawingTool* tool) const
    {
        if (tool != nullptr)
            tool->Release();
    }
};
using ToolPtr = std::unique_ptr<CDrawingTool, ToolRelease>;
