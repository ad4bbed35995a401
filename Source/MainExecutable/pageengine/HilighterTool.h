// CHilighterTool: draws see-through highlighter ink of one colour and width.
#pragma once

#include "pageengine/TableTool.h"
#include "pageengine/ToolPropertyTable.h"

class KXImage;

class CHilighterTool : public CTableTool
{
public:
    CHilighterTool(COLORREF colour, int width, KXImage* menuImage);
    CHilighterTool(IAnnotation4Base* object, KXImage* menuImage);

    // Returns an object made with new, which the caller then owns.
    CHilighterTool* CreateCopy() const;

    TOOL GetCurrentToolType() const override { return TOOL_HIGHLIGHTER; }
    CComPtr<IAnnotation4Base> CreateToolPrototype(ITempFileManager* manager) override;
    void UpdateFromPrototype(IAnnotation4Base* object) override;
    void DrawItem(KXGraphicsContext* context, CRect rect, bool selected, bool checked) override;
    // Every highlighter menu entry has this fixed size.
    CSize GetMenuItemSize() const override { return CSize(100, 41); }

    COLORREF GetColour() const { return m_colour; }
    int GetWidth() const { return m_width; }
    KXImage* GetMenuImage() const { return m_menuImage; }

private:
    // Exposes pointers to m_colour and m_width for property editing.
    CToolPropertyTable Properties() override;

    COLORREF m_colour = 0;
    int m_width = 0;
    // Shared with every copy made by CreateCopy.
    KXImage* m_menuImage = nullptr;
};
