// CEraserTool: erases along the pointer with a circle of one diameter. It
// makes no objects; its menu picture is one of the application's eraser
// bitmaps, which it shows but does not own.
#pragma once

#include "pageengine/TableTool.h"

class KXBitmap;

class CEraserTool : public CTableTool
{
public:
    CEraserTool(KXBitmap* menuBitmap, int diameter);
    ~CEraserTool() override;

    CEraserTool* CreateCopy() const;

    TOOL GetCurrentToolType() const override { return TOOL_ERASER; }
    void DrawItem(KXGraphicsContext* context, CRect rect, bool selected, bool checked) override;
    // The bitmap's size with room for the check mark and a margin.
    CSize GetMenuItemSize() const override;

    int GetDiameter() const { return m_diameter; }
    KXBitmap* GetMenuBitmap() const { return m_menuBitmap; }

private:
    CToolPropertyTable Properties() override { return {{PROP_LINE_WIDTH, &m_diameter}}; }

    int m_diameter = 0;
    KXBitmap* m_menuBitmap = nullptr;
};
