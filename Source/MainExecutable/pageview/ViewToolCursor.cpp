/*
 * Sets the page view's cursor for a tool, with the arrow as the fallback. On a tool change it
 * tells the page, closes the formatting pop-up, refreshes the toolbars and resets the cursor.
 */
#include "pageview/ViewToolCursor.h"

#include "pageview/PlatformServicesForLibraries.h"
#include "pageview/WhiteboardView.h"

void CViewToolCursor::setCursorForTool(TOOL tool)
{
    auto* services = dynamic_cast<CPlatformServicesForLibraries*>(m_view.services().platform);
    // Without the program's platform services, every tool gets the arrow.
    m_toolCursor = services != nullptr ? services->GetToolForCursor(tool) : QCursor(Qt::ArrowCursor);
    m_view.setCursor(m_toolCursor);
}

void CViewToolCursor::setCursorObject(const QCursor* cursor)
{
    // The cursor is copied, so the caller keeps the one it passed.
    m_toolCursor = cursor != nullptr ? *cursor : QCursor(Qt::ArrowCursor);
    m_view.setCursor(m_toolCursor);
}

void CViewToolCursor::OnCurrentToolChange(TOOL tool, int stream)
{
    if (IWhiteboardPage3* page = m_view.currentPage())
        page->OnCurrentToolChanged(tool, stream);
    m_view.formatting().removePopupWindow();
    if (IWhiteboardViewWindow* window = m_view.documentWindow())
        window->UpdateToolbar();
    setCursorForTool(tool);
    if (IWhiteboardViewWindow* window = m_view.documentWindow())
        window->doUpdateFullScreenRemoteToolbar();
}
