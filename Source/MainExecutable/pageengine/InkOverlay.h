// The picture of a stroke being drawn, kept in the device pixels of the
// view it is drawn for. Each pointer move adds only the segments it brought
// (a fixed cost however long the stroke is), and a repaint of the view
// blits the picture instead of stroking every point again. A stroke whose
// inks lie one over another along its whole length has a picture for each
// ink, laid in order: a new piece's lower ink must not cover the upper inks
// of the pieces before it.
#pragma once

#include "annotations/AnnotationInkbased.h"
#include "foundation/WinTypes.h"

#include <cairo.h>

#include <cstddef>
#include <memory>
#include <vector>

class KXGraphicsContext;

// Cleared pixel memory for the pictures of strokes. A picture handed back
// is cleared where it was drawn, and the next stroke's picture takes it:
// a stroke neither faults in fresh pages of zeros as it grows nor waits for
// the system to take them back when it is finished.
class CInkPicturePool
{
public:
    CInkPicturePool() = default;
    ~CInkPicturePool();
    CInkPicturePool(const CInkPicturePool&) = delete;
    CInkPicturePool& operator=(const CInkPicturePool&) = delete;

    // `bytes` of zeros: a spare block of that size, or a fresh mapping of
    // the system's zeroed pages. Null when there is no memory.
    unsigned char* Take(size_t bytes);
    // Takes back a block of Take's, all zeros again.
    void Give(unsigned char* pixels, size_t bytes);

private:
    struct Block
    {
        unsigned char* pixels;
        size_t bytes;
    };
    // A few strokes drawn at once on a board each keep a block, or one
    // stroke of many inks a block for each.
    static constexpr size_t kSpareBlocks = 10;
    std::vector<Block> m_spare;
};

class CInkOverlay
{
public:
    // Made for the view `ctx` draws on (its target and transform), its
    // memory from `pool`. Unusable when that target is no picture in memory.
    CInkOverlay(KXGraphicsContext& ctx, std::shared_ptr<CInkPicturePool> pool);
    ~CInkOverlay();
    CInkOverlay(const CInkOverlay&) = delete;
    CInkOverlay& operator=(const CInkOverlay&) = delete;

    // Draws what `stroke` gained since the last call. When `ctx` no longer
    // draws on the same view in the same place, or the stroke cannot be
    // drawn a piece at a time, the overlay stops for good and the stroke is
    // left to be drawn whole.
    void Update(KXGraphicsContext& ctx, CAnnotationInkbased* stroke, float zoom);
    // Paints the picture on `ctx` (under its clip) with `alpha`, in the
    // blend the stroke asked for (and its alpha on top). False when
    // there is no picture for that view; the caller then draws the stroke.
    bool Paint(KXGraphicsContext& ctx, double alpha) const;
    // True when Paint on `ctx` would show the stroke: the view is repainted
    // from the picture, not drawn on directly.
    bool ShowsStrokeOn(KXGraphicsContext& ctx) const;
    // After the pen-up (the stroke thinned, its last point added): draws
    // the stroke's last segment, which no move brought, into the picture.
    void Finish(KXGraphicsContext& ctx, CAnnotationInkbased* stroke, float zoom);
    // Lays the picture on `ctx`, another picture of the same view (its own
    // target, the same size and transform), with `alpha` in the blend
    // `stroke` asks of it. False when there is no picture or `ctx` is not
    // such a picture; the caller then draws the stroke whole.
    bool PaintOnto(KXGraphicsContext& ctx, CAnnotationInkbased* stroke, double alpha) const;

private:
    bool IsSameView(KXGraphicsContext& ctx) const;
    // The same size and transform as the view, whatever the target.
    bool HasViewGeometry(KXGraphicsContext& ctx) const;
    struct Layer
    {
        unsigned char* pixels = nullptr;
        cairo_surface_t* surface = nullptr;
        cairo_t* context = nullptr;
        // How the stroke's kind lays this picture on the view.
        InkPictureBlend blend;
    };
    // A cleared picture of the view's size at the top; false without memory.
    bool AddLayer();
    // Lays every picture, bottom first; `blend` gives each one's blend.
    template <class BlendOf>
    void Lay(cairo_t* cr, BlendOf blend, double alpha) const;
    // Clips `cr`, at the identity transform, to the inked pixels.
    void ClipToInked(cairo_t* cr) const;
    // The device pixels of `area` (in the units of the view's transform),
    // within the picture.
    cairo_rectangle_int_t DevicePixels(const tagRECT& area) const;
    void Stop();

    std::shared_ptr<CInkPicturePool> m_pool;
    cairo_surface_t* m_target = nullptr;
    size_t m_bytes = 0;
    int m_stride = 0;
    // Bottom first; empty when the overlay is unusable or stopped.
    std::vector<Layer> m_layers;
    cairo_matrix_t m_matrix{};
    int m_width = 0;
    int m_height = 0;
    // Points of the stroke already in the picture.
    UINT m_drawn = 0;
    // The device pixels the segments were drawn in. The rest of the
    // picture is clear, and reading it would fault in pages of zeros.
    cairo_region_t* m_inked = nullptr;
};
