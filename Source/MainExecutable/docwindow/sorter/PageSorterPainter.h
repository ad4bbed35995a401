// CPageSorterPainter: the drawing of the page sorter: the background's
// vertical gradient, and each page's cell (its small thumbnail with its
// name under it), drawn by the program's drawing library. The current
// page's thumbnail is framed, in another colour while the sorter has the
// focus.
#pragma once

#include <QtGlobal>

class CVantricaSidePageSorter;
class QPainter;
class QRect;

class CPageSorterPainter
{
public:
    // The background's colours, top and bottom.
    static constexpr quint32 kBackgroundTop = 0xFFE8E8E8u;
    static constexpr quint32 kBackgroundBottom = 0xFFD4D4D4u;
    // The current page's frame with and without the focus, other pages'.
    static constexpr quint32 kFocusFrame = 0xFF0000FFu;
    static constexpr quint32 kUnfocusedFrame = 0xFFC8C8C8u;
    static constexpr quint32 kOtherFrame = 0xFF000000u;

    explicit CPageSorterPainter(const CVantricaSidePageSorter& sorter) : m_sorter(sorter) {}

    // Paints the part of the viewport; answers the current page's
    // thumbnail (viewport coordinates), or an empty rectangle when it is
    // not in the part.
    QRect Paint(QPainter& painter, const QRect& dirty) const;

private:
    // Draws the cells that meet the dirty rectangle.
    QRect DrawCells(QPainter& painter, const QRect& dirty) const;

    const CVantricaSidePageSorter& m_sorter;
};
