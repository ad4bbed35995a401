// An ARGB32 canvas with a graphics context over it, and pixel queries for
// the context and text tests.
#pragma once

#include "PenBrushTestSupport.h"
#include "drawing/KXGraphicsContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

class ContextCanvas : public TestCanvas
{
public:
    // The base is built first, so cr() already exists when the context is made over it.
    ContextCanvas(int width, int height)
        : TestCanvas(width, height), m_width(width), m_height(height),
          m_graphics(std::make_unique<KXGraphicsContext>(cr()))
    {}

    KXGraphicsContext& g() { return *m_graphics; }

    void FillWhite()
    {
        // Saving and restoring keep the caller's source colour after painting white.
        cairo_save(cr());
        cairo_set_source_rgb(cr(), 1, 1, 1);
        cairo_paint(cr());
        cairo_restore(cr());
    }

    // True when some pixel of the rows [y0, y1) and columns [x0, x1) has any alpha.
    bool Ink(int x0, int y0, int x1, int y1) const
    {
        // The ranges are clamped to the canvas, so a rectangle partly or wholly outside it is
        // allowed; an empty range finds no ink.
        for (int y = std::max(y0, 0); y < std::min(y1, m_height); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, m_width); ++x)
                if (Alpha(x, y) != 0)
                    return true;
        return false;
    }
    bool RowsInked(int y0, int y1) const { return Ink(0, y0, m_width, y1); }
    bool Blank() const { return !Ink(0, 0, m_width, m_height); }

    // The first and last inked rows, or -1.
    int FirstInkedRow() const
    {
        for (int y = 0; y < m_height; ++y)
            if (RowsInked(y, y + 1))
                return y;
        return -1;
    }
    int LastInkedRow() const
    {
        for (int y = m_height - 1; y >= 0; --y)
            if (RowsInked(y, y + 1))
                return y;
        return -1;
    }
    int FirstInkedColumn() const
    {
        // Columns are scanned the same way, each as a one-pixel strip the full height of the
        // canvas, giving -1 when the canvas is blank.
        for (int x = 0; x < m_width; ++x)
            if (Ink(x, 0, x + 1, m_height))
                return x;
        return -1;
    }
    int LastInkedColumn() const
    {
        for (int x = m_width - 1; x >= 0; --x)
            if (Ink(x, 0, x + 1, m_height))
                return x;
        return -1;
    }

private:
    int m_width;
    int m_height;
    std::unique_ptr<KXGraphicsContext> m_graphics;
};

inline ::testing::AssertionResult Near(int actual, int expected, int tolerance)
{
    // The tolerance is inclusive: Near(12, 10, 2) passes, while Near(13, 10, 2) fails with a
    // message naming all three numbers.
    if (std::abs(actual - expected) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not within " << tolerance << " of " << expected;
}
