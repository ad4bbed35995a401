// CGalleryDisplayScroller: moving through the gallery display area from the
// keyboard. The arrow, page, Home and End keys move the selection of a
// folder's or a search's items and the view follows it; a typed character
// selects the next item whose title starts with it. The view scrolls only
// vertically, in the scroll area around the area. Main thread only.
#pragma once

#include "drawing/RectF.h"
#include "shell/NonCopyable.h"

#include <functional>

class CGalleryDisplaySet;
class QScrollArea;
class QWidget;

class CGalleryDisplayScroller : private CNonCopyable
{
public:
    // The area and its scroll area (none while it has none or it is going)
    // are not owned; refresh repaints the area.
    CGalleryDisplayScroller(CGalleryDisplaySet& displays, QWidget* area, std::function<QScrollArea*()> scrollArea,
                            std::function<void()> refresh);

    // A navigation key (Qt's code): true when it is one, and it was handed
    // to the shown items.
    bool navigationKey(int key);
    // A typed character.
    void typedCharacter(unsigned int character);
    // Scrolls the selected item into view, at the top when it must move.
    void scrollToSelectedItem(bool toTop);

private:
    void keyScroll(int galleryKey);
    void scrollTo(int y);
    // The part of the area in view.
    RectF visibleRect() const;

    CGalleryDisplaySet& m_displays;
    QWidget* m_pArea;
    std::function<QScrollArea*()> m_scrollArea;
    std::function<void()> m_refresh;
};
