// CConnectorTool: draws straight lines (connectors) of one colour, width,
// opacity, dash style and line ends.
#pragma once

#include "pageengine/DrawingTool.h"
#include "pageengine/LineToolFields.h"

class CConnectorTool : public CDrawingTool
{
public:
    CConnectorTool(COLORREF colour, int width, int opacity, eKXDashStyle dash, eKXLineCap startCap, eKXLineCap endCap);
    explicit CConnectorTool(IAnnotation4Base* object);

    CConnectorTool* CreateCopy() const;

    HRESULT GetProperty(CAnnProp* property) override { return m_line.GetProperty(property); }
    TOOL GetCurrentToolType() const override { return TOOL_CONNECTOR; }
    CComPtr<IAnnotation4Base> CreateToolPrototype(ITempFileManager* manager) override;
    void UpdateFromPrototype(IAnnotation4Base* object) override { m_line.ReadFrom(object); }
    void PutProperty(const CAnnProp& property) override { m_line.PutProperty(property); }
    void DrawItem(KXGraphicsContext* context, CRect rect, bool selected, bool checked) override;
    CSize GetMenuItemSize() const override { return CSize(100, 41); }

    const CLineToolFields& GetFields() const { return m_line; }

private:
    CLineToolFields m_line;
};
