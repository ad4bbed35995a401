// CPenTool: draws pen ink of one colour, width, opacity, dash style and
// line ends.
#pragma once

#include "pageengine/DrawingTool.h"
#include "pageengine/LineToolFields.h"

class KXImage;

// A CLineTool whose type is TOOL_PEN and whose prototype is a pen annotation; the only thing it
// adds is the menu picture.
class CPenTool : public CLineTool
{
public:
    CPenTool(COLORREF colour, int width, int opacity, eKXDashStyle dash, eKXLineCap startCap, eKXLineCap endCap,
             KXImage* menuImage);
    CPenTool(IAnnotation4Base* object, KXImage* menuImage);

    CPenTool* CreateCopy() const;

    TOOL GetCurrentToolType() const override { return TOOL_PEN; }
    CComPtr<IAnnotation4Base> CreateToolPrototype(ITempFileManager* manager) override;
    void DrawItem(KXGraphicsContext* context, CRect rect, bool selected, bool checked) override;

    KXImage* GetMenuImage() const { return m_menuImage; }

private:
    // Used by the public value constructor and by CreateCopy.
    CPenTool(const CLineToolFields& line, KXImage* menuImage) : CLineTool(line), m_menuImage(menuImage) {}

    // Handed to the menu drawing; each copy points to the same picture.
    KXImage* m_menuImage = nullptr;
};
