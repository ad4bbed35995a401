// CGalleryStripCache: the gallery display area's drawing, kept in strips
// of the whole width and a fixed height. A paint draws only the strips it
// does not hold yet; the strips it holds stay within a memory budget, the
// one farthest from the strip being drawn going first. A change drops the
// strips it meets, and a change of width redraws them all. The drawing of
// a strip's content is the owner's (a callback). Main thread only.
#pragma once

#include <QImage>
#include <QRect>

#include <functional>
#include <map>

class QPainter;

class CGalleryStripCache
{
public:
    // Draws the content of area (in the owner's coordinates) into image,
    // whose top-left corner is the area's.
    using CRender = std::function<void(QImage& image, const QRect& area)>;

    static constexpr int kStripHeight = 128;
    static constexpr qsizetype kStripBudgetBytes = 16 * 1024 * 1024;

    explicit CGalleryStripCache(CRender render);

    // The strip of the index at the width, drawn when it is not kept;
    // none when no image of that size can be made.
    const QImage* stripAt(int index, int width);
    // Paints the dirty rectangle of a surface of the width from the
    // strips.
    void paint(QPainter& painter, const QRect& dirty, int width);
    // Draws the strips just above and below the shown rectangle of a
    // surface of the size, so that scrolling finds them drawn.
    void drawNeighbours(const QRect& shown, const QSize& size);
    // Drops the strips that meet the rectangle; a null one drops all.
    void drop(const QRect& area);
    // Whether the content at the height is drawn and kept.
    bool isDrawnAt(int y) const { return y >= 0 && m_strips.count(y / kStripHeight) > 0; }
    std::size_t count() const { return m_strips.size(); }

private:
    CRender m_render;
    std::map<int, QImage> m_strips;
};
