/*
 * Keeps rendered strips, each kStripHeight pixels tall, in a map keyed by strip index. stripAt
 * renders strips that are missing or of the wrong width and evicts the farthest ones to stay
 * within a byte budget. paint copies the dirty parts out of the strips, drawNeighbours renders one
 * strip above and one below the visible area ahead of time, and drop erases the strips an area
 * overlaps.
 */
#include "docwindow/gallery/GalleryStripCache.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <utility>

CGalleryStripCache::CGalleryStripCache(CRender render) : m_render(std::move(render)) {}

const QImage* CGalleryStripCache::stripAt(int index, int width)
{
    auto found = m_strips.find(index);
    // A strip kept at another width is redrawn in place. This is how a width change refreshes
    // every strip as it gets painted.
    if (found != m_strips.end() && found->second.width() == width)
        return &found->second;
    QImage image(width, kStripHeight, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return nullptr;
    // Strip n covers rows n*128 to n*128+127. For example, index 2 covers y 256 to 383.
    m_render(image, QRect(0, index * kStripHeight, width, kStripHeight));
    // The strips kept stay within a budget: the one farthest from this
    // goes first.
    const qsizetype budget = std::max<qsizetype>(kStripBudgetBytes / std::max<qsizetype>(image.sizeInBytes(), 1), 8);
    while (static_cast<qsizetype>(m_strips.size()) >= budget) {
        // Because the map is ordered, the farthest strip sits at one of its ends. A tie removes
        // the last one.
        auto farthest = std::abs(m_strips.begin()->first - index) > std::abs(m_strips.rbegin()->first - index)
                            ? m_strips.begin()
                            : std::prev(m_strips.end());
        m_strips.erase(farthest);
    }
    // The returned pointer stays valid until that strip is erased, since map nodes do not move.
    return &(m_strips[index] = std::move(image));
}

void CGalleryStripCache::paint(QPainter& painter, const QRect& dirty, int width)
{
    // Each strip the dirty rectangle touches is fetched. For example, dirty y 100 to 300 covers
    // indexes 0 to 2.
    for (int index = dirty.top() / kStripHeight; index <= dirty.bottom() / kStripHeight; ++index) {
        const QImage* strip = stripAt(index, width);
        if (strip == nullptr)
            continue;
        const QRect place(0, index * kStripHeight, width, kStripHeight);
        const QRect part = dirty & place;
        // The source rectangle is shifted into the strip's own coordinates.
        painter.drawImage(part.topLeft(), *strip, part.translated(0, -place.top()));
    }
}

void CGalleryStripCache::drawNeighbours(const QRect& shown, const QSize& size)
{
    const QRect visible = shown & QRect(QPoint(0, 0), size);
    if (visible.isEmpty())
        return;
    const int last = (size.height() - 1) / kStripHeight;
    // Only the strips just below and just above the visible ones are drawn, limited to the
    // surface's strip range.
    for (const int index : {visible.bottom() / kStripHeight + 1, visible.top() / kStripHeight - 1})
        if (index >= 0 && index <= last)
            stripAt(index, size.width());
}

void CGalleryStripCache::drop(const QRect& area)
{
    // A null rectangle drops every strip.
    if (area.isNull()) {
        m_strips.clear();
        return;
    }
    // Negative coordinates are clamped to strip 0.
    const int first = std::max(area.top(), 0) / kStripHeight;
    const int last = std::max(area.bottom(), 0) / kStripHeight;
    for (int index = first; index <= last; ++index)
        m_strips.erase(index);
}
