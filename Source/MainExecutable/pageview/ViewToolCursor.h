// CViewToolCursor: the mouse cursor a page view shows for the current tool,
// and what the view does when the current tool changes: the page object
// hears of it, an open pop-up closes and the toolbars follow.
#pragma once

#include "pageengine/PageEngineTypes.h"
#include "pageview/ViewPart.h"

#include <QCursor>

class CViewToolCursor : private CViewPart
{
public:
    using CViewPart::CViewPart;

    // The cursor of a tool, or a given one (none: the arrow).
    void setCursorForTool(TOOL tool);
    void setCursorObject(const QCursor* cursor);
    void OnCurrentToolChange(TOOL tool, int stream);
    const QCursor& cursor() const { return m_toolCursor; }

private:
    QCursor m_toolCursor;
};
