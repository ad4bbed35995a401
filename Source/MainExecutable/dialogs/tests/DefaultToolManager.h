// The real tool manager with its built-in variants and no saved file, and
// its side for the tool menus.
#pragma once

#include "dialogs/ToolMenuFactory.h"
#include "drawing/KXImage.h"
#include "foundation/AtlStringElementTraits.h"
#include "foundation/OrvelFilePath.h"
#include "pageengine/ToolManager.h"

struct DefaultToolManager
{
    CAtlMap<int, CAtlString> names;
    CAtlString customise{u"Customize..."};
    CAtlArray<KXBitmap*> erasers;
    CToolManager manager{COrvelFilePath(), names, customise, nullptr, nullptr, erasers};
    CToolManagerForMenus tools{manager};
};
