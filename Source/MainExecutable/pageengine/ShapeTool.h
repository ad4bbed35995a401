// CShapeTool: draws a shape whose outline comes from the XML text of a
// shape object, with the tool's line and fill colours, width, opacity and
// dash style.
#pragma once

#include "foundation/AtlStringA.h"
#include "pageengine/TableTool.h"
#include "pageengine/ToolPropertyTable.h"

class CShapeTool : public CTableTool
{
public:
    CShapeTool(COLORREF lineColour, int width, COLORREF fillColour, int opacity, const CAtlStringA& xml,
               eKXDashStyle dash);
    explicit CShapeTool(IAnnotation4Base* object);

    CShapeTool* CreateCopy() const;

    TOOL GetCurrentToolType() const override { return TOOL_SHAPE; }
    CComPtr<IAnnotation4Base> CreateToolPrototype(ITempFileManager* manager) override;
    void UpdateFromPrototype(IAnnotation4Base* object) override;
    void DrawItem(KXGraphicsContext* context, CRect rect, bool selected, bool checked) override;
    CSize GetMenuItemSize() const override { return CSize(60, 36); }

    const CAtlStringA& GetXML() const { return m_xml; }

private:
    CToolPropertyTable Properties() override;

    COLORREF m_lineColour = 0;
    COLORREF m_fillColour = 0xFFFFFFFFu;
    int m_width = 0;
    int m_opacity = 255;
    CAtlStringA m_xml;
    eKXDashStyle m_dashStyle = DashStyleSolid;
};
