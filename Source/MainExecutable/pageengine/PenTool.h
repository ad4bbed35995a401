// CPenTool: draws pen ink of one colour, width, opacity, dash style and
// line ends.
#pragma once

#include "pageengine/DrawingTool.h"
#include "pageengine/LineToolFields.h"

class KXImage;

class CPenTool : public CDrawingTool
{
public:
    CPenTool(COLORREF colour, int width, int opacity, eKXDashStyle dash, eKXLineCap startCap, eKXLineCap endCap,
             KXImage* menuImage);
    CPenTool(IAnnotation4Base* object, KXImage* menuImage);

    CPenTool* CreateCopy() const;

    HRESULT GetProperty(CAnnProp* property) override { return m_line.GetProperty(property); }
    TOOL GetCurrentToolType() const override { return TOOL_PEN; }
    CComPtr<IAnnotation4Base> CreateToolPrototype(ITempFileManager* manager) override;
    void UpdateFromPrototype(IAnnotation4Base* object) override { m_line.ReadFrom(object); }
    void PutProperty(const CAnnProp& property) override { m_line.PutProperty(property); }
    void DrawItem(KXGraphicsContext* context, CRect rect, bool selected, bool checked) override;
    CSize GetMenuItemSize() const override { return CSize(100, 41); }

    const CLineToolFields& GetFields() const { return m_line; }
    KXImage* GetMenuImage() const { return m_menuImage; }

private:
    CLineToolFields m_line;
    KXImage* m_menuImage = nullptr;
};
