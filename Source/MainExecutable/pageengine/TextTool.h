// CTextTool: writes text in one font (face, size, style and colour) and
// opacity.
#pragma once

#include "drawing/TextProperties.h"
#include "pageengine/TableTool.h"
#include "pageengine/ToolPropertyTable.h"

// Colour is part of the font, so setting the tool's colour edits m_font.
class CTextTool : public CTableTool
{
public:
    CTextTool(const CFontInfo& font, int opacity);
    explicit CTextTool(IAnnotation4Base* object);

    CTextTool* CreateCopy() const;

    HRESULT GetProperty(CAnnProp* property) override;
    TOOL GetCurrentToolType() const override { return TOOL_TEXT; }
    CComPtr<IAnnotation4Base> CreateToolPrototype(ITempFileManager* manager) override;
    void UpdateFromPrototype(IAnnotation4Base* object) override;
    void PutProperty(const CAnnProp& property) override;
    void DrawItem(KXGraphicsContext* context, CRect rect, bool selected, bool checked) override;
    // Every text tool entry in the menu has the same fixed size, whatever its font.
    CSize GetMenuItemSize() const override { return CSize(251, 55); }

    const CFontInfo& GetFont() const { return m_font; }
    int GetOpacity() const { return m_opacity; }

private:
    CToolPropertyTable Properties() override;

    CFontInfo m_font;
    // The member default applies only to objects built without an opacity; the prototype
    // constructor always overwrites it.
    int m_opacity = 255;
};
