// CInkBitmap: strokes of ink drawn black on white into an 8-bit grey
// picture for a text reader. The strokes are scaled so that their bounds
// stand about as tall as a line of print the reader handles best, drawn with
// a round pen through the drawing library, and surrounded by a white margin.
// The picture's size is bounded whatever the points are: points that are not
// finite are left out, and ink far wider than tall is scaled down to fit the
// widest picture. So is the drawing work: of a phrase of very many points
// only an evenly spread share is drawn, and points that lie within a pixel's
// fraction of the last one drawn are passed over.
#pragma once

#include "drawing/RectF.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CInkBitmap
{
public:
    using Stroke = std::vector<PointF>;

    // The height (pixels) the ink's bounds are scaled to.
    static constexpr float kInkHeight = 48.0f;
    static constexpr float kPenWidth = 3.0f;
    static constexpr int kMargin = 24;
    // Ink wider than this (pixels, margins included) is scaled down to it.
    static constexpr int kMaxWidth = 4096;
    // Points beyond this many are thinned out evenly before drawing.
    static constexpr size_t kMaxDrawnPoints = 65536;

    // An empty picture when no stroke holds a finite point.
    static CInkBitmap Render(const std::vector<Stroke>& strokes);

    bool IsEmpty() const { return m_pixels.empty(); }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    // One byte per pixel, 0 black to 255 white, rows of GetWidth() bytes.
    const std::vector<uint8_t>& GetPixels() const { return m_pixels; }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_pixels;
};
