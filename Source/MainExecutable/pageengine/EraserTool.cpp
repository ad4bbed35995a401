/*
 * Keeps one eraser diameter and a borrowed menu bitmap. Copies share the same bitmap, and the menu
 * item is painted from a picture the painting helper makes.
 */
#include "pageengine/EraserTool.h"

#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "foundation/Check.h"
#include "pageengine/MenuPaintingHelper.h"

#include <memory>

CEraserTool::CEraserTool(KXBitmap* menuBitmap, int diameter) : m_diameter(diameter), m_menuBitmap(menuBitmap)
{}

// The bitmap belongs to the application, which frees it after every tool.
CEraserTool::~CEraserTool()
{
    m_menuBitmap = nullptr;
}

CEraserTool* CEraserTool::CreateCopy() const
{
    return new CEraserTool(m_menuBitmap, m_diameter);
}

CSize CEraserTool::GetMenuItemSize() const
{
    const int width = m_menuBitmap != nullptr ? static_cast<int>(m_menuBitmap->GetWidth()) : 0;
    const int height = m_menuBitmap != nullptr ? static_cast<int>(m_menuBitmap->GetHeight()) : 0;
    // A missing bitmap counts as 0 by 0; a 32 by 24 bitmap gives a 52 by 34 item.
    return CSize(width + 20, height + 10);
}

void CEraserTool::DrawItem(KXGraphicsContext* context, CRect rect, bool selected, bool checked)
{
    if (context == nullptr)
        return;
    // The helper's picture is owned here and freed after drawing; a null picture draws nothing.
    std::unique_ptr<KXBitmap> picture(
        CMenuPaintingHelper::DrawEraserMenuItem(m_menuBitmap, rect, CheckStateOf(checked), SelectionStateOf(selected)));
    if (picture)
        IgnoreResult(context->DrawImage(picture.get(), rect.left, rect.top), kPaintingGoesOn);
}
