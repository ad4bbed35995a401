// CViewToolCursor: the mouse cursor a page view shows for the current tool,
// and what the view does when the current tool changes: the page object
// hears of it, an open pop-up closes and the toolbars follow.
#pragma once

#include "pageengine/PageEngineTypes.h"

#include <QCursor>

class CWhiteboardView;

class CViewToolCursor
{
public:
    explicit CViewToolCursor(CWhiteboardView& view) : m_view(view) {}
    CViewToolCursor(const CViewToolCursor&) = delete;
    CViewToolCursor& operator=(const CViewToolCursor&) = delete;

    // The cursor of a tool, or a given one (none: the arrow).
    void setCursorForTool(TOOL tool);
    void setCursorObject(const QCursor* cursor);
    void OnCurrentToolChange(TOOL tool, int stream);
    const QCursor& cursor() const { return m_toolCursor; }

private:
    CWhiteboardView& m_view;
    QCursor m_toolCursor;
};
