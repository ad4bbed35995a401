// CFancyPenTool: draws creative-pen ink. The look (ink layers, their
// colours, opacities and pictures) lives in the XML text of a creative-pen
// object; the tool adds only the width, and the colour and opacity that
// the customise dialogs put.
#pragma once

#include "foundation/AtlStringA.h"
#include "pageengine/TableTool.h"
#include "pageengine/ToolPropertyTable.h"

class KXImage;

class CFancyPenTool : public CTableTool
{
public:
    CFancyPenTool(int width, int opacity, const CAtlStringA& xml, KXImage* menuImage);

    CFancyPenTool* CreateCopy() const;

    // The colour answers only after one was put or read from an object:
    // until then the ink layers' own colours are all the pen has.
    HRESULT GetProperty(CAnnProp* property) override;
    TOOL GetCurrentToolType() const override { return TOOL_CREATIVE_PEN; }
    CComPtr<IAnnotation4Base> CreateToolPrototype(ITempFileManager* manager) override;
    void UpdateFromPrototype(IAnnotation4Base* object) override;
    void PutProperty(const CAnnProp& property) override;
    void DrawItem(KXGraphicsContext* context, CRect rect, bool selected, bool checked) override;
    CSize GetMenuItemSize() const override { return CSize(122, 41); }

    const CAtlStringA& GetXML() const { return m_xml; }
    int GetWidth() const { return m_width; }
    int GetOpacity() const { return m_opacity; }

private:
    CToolPropertyTable Properties() override;

    COLORREF m_colour = 0;
    bool m_hasColour = false;
    int m_width = 0;
    int m_opacity = 255;
    CAtlStringA m_xml;
    KXImage* m_menuImage = nullptr;
};
