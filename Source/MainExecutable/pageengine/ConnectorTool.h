// CConnectorTool: draws straight lines (connectors) of one colour, width,
// opacity, dash style and line ends.
#pragma once

#include "pageengine/DrawingTool.h"
#include "pageengine/LineToolFields.h"

class CConnectorTool : public CLineTool
{
public:
    CConnectorTool(COLORREF colour, int width, int opacity, eKXDashStyle dash, eKXLineCap startCap, eKXLineCap endCap);
    explicit CConnectorTool(IAnnotation4Base* object);

    CConnectorTool* CreateCopy() const;

    TOOL GetCurrentToolType() const override { return TOOL_CONNECTOR; }
    CComPtr<IAnnotation4Base> CreateToolPrototype(ITempFileManager* manager) override;
    void DrawItem(KXGraphicsContext* context, CRect rect, bool selected, bool checked) override;

private:
    explicit CConnectorTool(const CLineToolFields& line) : CLineTool(line) {}
};
