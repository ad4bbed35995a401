/*
 * Turns keys and typed characters in the gallery area into moves of the shown display's selection
 * and vertical scrolls of the enclosing scroll area. Qt key codes are mapped to the engine's key
 * codes. The display computes a new scroll offset from the part in view and the area's height, or
 * returns -1, and then the selected item is brought into view instead. After each handled key or
 * character the area is repainted through the refresh callback.
 */
#include "docwindow/gallery/GalleryDisplayScroller.h"

#include "docwindow/gallery/GalleryDisplaySet.h"
#include "gallery/display/GalleryDisplay.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <utility>

CGalleryDisplayScroller::CGalleryDisplayScroller(CGalleryDisplaySet& displays, QWidget* area,
                                                 std::function<QScrollArea*()> scrollArea,
                                                 std::function<void()> refresh)
    : m_displays(displays), m_pArea(area), m_scrollArea(std::move(scrollArea)), m_refresh(std::move(refresh))
{}

RectF CGalleryDisplayScroller::visibleRect() const
{
    // The scroll area is asked for on every use because it may be gone; without one the whole area
    // counts as in view.
    QScrollArea* area = m_scrollArea();
    // Only the vertical offset matters: with the bar at 240 and a 600×400 viewport, the part in
    // view is (0, 240, 600, 400).
    const QRect shown = area != nullptr
                            ? QRect(QPoint(0, area->verticalScrollBar()->value()), area->viewport()->size())
                            : m_pArea->rect();
    return RectF(static_cast<float>(shown.x()), static_cast<float>(shown.y()), static_cast<float>(shown.width()),
                 static_cast<float>(shown.height()));
}

void CGalleryDisplayScroller::scrollTo(int y)
{
    if (QScrollArea* area = m_scrollArea())
        area->verticalScrollBar()->setValue(y);
}

void CGalleryDisplayScroller::scrollToSelectedItem(bool toTop)
{
    if (m_displays.current() == nullptr)
        return;
    const float height = static_cast<float>(m_pArea->height());
    // The display answers -1 when no scroll is needed, and then the view stays where it is.
    const int y = m_displays.current()->ScrollToSelectedItem(visibleRect(), height, toTop);
    if (y != -1)
        scrollTo(y);
}

bool CGalleryDisplayScroller::navigationKey(int key)
{
    // Only these eight keys are taken; any other key returns false so that the caller can treat it
    // as typed text.
    static const std::pair<int, tagGALLERYKEY> kKeys[] = {
        {Qt::Key_Left, eGalleryKeyLeft},         {Qt::Key_Right, eGalleryKeyRight},
        {Qt::Key_Up, eGalleryKeyUp},             {Qt::Key_Down, eGalleryKeyDown},
        {Qt::Key_PageUp, eGalleryKeyPageUp},     {Qt::Key_PageDown, eGalleryKeyPageDown},
        {Qt::Key_Home, eGalleryKeyHome},         {Qt::Key_End, eGalleryKeyEnd},
    };
    for (const auto& [qtKey, galleryKey] : kKeys) {
        if (qtKey == key) {
            keyScroll(galleryKey);
            return true;
        }
    }
    return false;
}

void CGalleryDisplayScroller::keyScroll(int galleryKey)
{
    // This check also makes sure current() is not null before it is used below; message and
    // waiting displays take no keys.
    if (!m_displays.browseOrSearchShown())
        return;
    const float height = static_cast<float>(m_pArea->height());
    int position = -1;
    // A failed key leaves the view as it is and does not repaint.
    if (FAILED(m_displays.current()->OnKeyScroll(static_cast<tagGALLERYKEY>(galleryKey), visibleRect(), height,
                                                 position)))
        return;
    // -1 means the display chose no offset itself, so the selected item is scrolled into view
    // without being moved to the top.
    if (position == -1)
        scrollToSelectedItem(false);
    else
        scrollTo(position);
    m_refresh();
}

void CGalleryDisplayScroller::typedCharacter(unsigned int character)
{
    if (!m_displays.browseOrSearchShown())
        return;
    // A character that selects nothing leaves the view as it is, but the area is still repainted.
    if (SUCCEEDED(m_displays.current()->OnChar(character)))
        scrollToSelectedItem(true);
    m_refresh();
}
