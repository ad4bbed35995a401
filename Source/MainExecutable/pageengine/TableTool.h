// CTableTool: the base of a tool whose properties are fields of its own: it
// answers and takes them through the table that binds each property to its
// field (ToolPropertyTable.h). A kind with a property that is not a plain
// field handles that one itself and hands the rest on here.
#pragma once

#include "annotations/AnnProp.h"
#include "foundation/Check.h"
#include "pageengine/DrawingTool.h"
#include "pageengine/ToolPropertyTable.h"

class CTableTool : public CDrawingTool
{
public:
    HRESULT GetProperty(CAnnProp* property) override { return Properties().Get(property); }
    void PutProperty(const CAnnProp& property) override
    {
        IgnoreResult(Properties().Put(property), "a property the tool does not have changes nothing");
    }

protected:
    // The kind's fields, each bound to its property.
    virtual CToolPropertyTable Properties() = 0;
};
