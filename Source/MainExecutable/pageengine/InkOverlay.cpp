/*
 * Draws the newest pieces of a stroke being written into view-sized transparent pictures, so the
 * view can lay them over itself. The pool keeps a few freed, zeroed picture blocks for the next
 * overlay. Each overlay takes one block per layer the stroke asks for, and records the view's
 * target surface, size and matrix at construction; if any of that fails, the overlay stays inert.
 * Update and Finish draw new segments and grow the inked region. Paint and PaintOnto lay the
 * layers with each layer's blend. Stop, also run by the destructor, clears the inked pixels and
 * hands the blocks back.
 */
#include "pageengine/InkOverlay.h"

#include "annotations/AnnotationInkbased.h"
#include "drawing/KXGraphicsContext.h"
#include "foundation/Check.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Exact comparison of all six entries: any change of zoom or scroll makes the recorded matrix
// differ, and the pictures no longer match the view.
bool SameMatrix(const cairo_matrix_t& a, const cairo_matrix_t& b)
{
    return a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy && a.x0 == b.x0 && a.y0 == b.y0;
}

} // namespace

// Only the spare blocks are unmapped here; blocks held by overlays come back through Give or are
// unmapped by Stop.
CInkPicturePool::~CInkPicturePool()
{
    for (const Block& block : m_spare)
        IgnoreResult(munmap(block.pixels, block.bytes), "the mapping goes with the process at the latest");
}

// Only a block of exactly that size is reused, so a view whose size changed maps new memory. A
// reused block leaves the spare list, so no two overlays share it.
unsigned char* CInkPicturePool::Take(size_t bytes)
{
    for (auto it = m_spare.begin(); it != m_spare.end(); ++it) {
        if (it->bytes == bytes) {
            unsigned char* pixels = it->pixels;
            m_spare.erase(it);
            return pixels;
        }
    }
    // The system hands out zeroed pages as they are first touched: a
    // view-sized picture costs neither a clearing pass nor memory beyond
    // the pages the strokes go through.
    void* pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // Null on failure, which AddLayer treats as a failed layer.
    return pixels == MAP_FAILED ? nullptr : static_cast<unsigned char*>(pixels);
}

// Blocks handed in must be all zeros again, since Take gives them out without clearing; null is
// ignored.
void CInkPicturePool::Give(unsigned char* pixels, size_t bytes)
{
    if (pixels == nullptr)
        return;
    // The newest blocks stay: their pages are the ones in memory.
    if (m_spare.size() >= kSpareBlocks) {
        // The oldest spare is unmapped to make room, so at most kSpareBlocks are kept.
        IgnoreResult(munmap(m_spare.front().pixels, m_spare.front().bytes),
                     "the mapping goes with the process at the latest");
        m_spare.erase(m_spare.begin());
    }
    m_spare.push_back(Block{pixels, bytes});
}

// Each early return leaves m_layers empty, which the other methods read as an overlay that shows
// nothing.
CInkOverlay::CInkOverlay(KXGraphicsContext& ctx, std::shared_ptr<CInkPicturePool> pool) : m_pool(std::move(pool))
{
    cairo_t* cr = ctx.GetHDC();
    if (cr == nullptr || m_pool == nullptr)
        return;
    cairo_surface_t* target = cairo_get_target(cr);
    if (target == nullptr || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE)
        return;
    m_width = cairo_image_surface_get_width(target);
    m_height = cairo_image_surface_get_height(target);
    if (m_width <= 0 || m_height <= 0)
        return;
    cairo_get_matrix(cr, &m_matrix);
    // ARGB32 stride for the width: 1000 pixels give 4000 bytes, and with 800 rows m_bytes comes to
    // 3,200,000.
    m_stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, m_width);
    if (m_stride <= 0)
        return;
    m_bytes = static_cast<size_t>(m_stride) * static_cast<size_t>(m_height);
    m_inked = cairo_region_create();
    // A failed first layer is given back by Stop; m_target is still null at that point.
    if (!AddLayer()) {
        Stop();
        return;
    }
    // Held with a reference, so the pointer compared in IsSameView cannot come to name another
    // surface while the overlay lives.
    m_target = cairo_surface_reference(target);
}

CInkOverlay::~CInkOverlay()
{
    Stop();
}

// Layer memory comes zeroed from the pool, and the surface draws straight into it with the view's
// size and stride. Answers false when the memory, the surface or its context fails.
bool CInkOverlay::AddLayer()
{
    Layer layer;
    layer.pixels = m_pool->Take(m_bytes);
    if (layer.pixels == nullptr)
        return false;
    layer.surface =
        cairo_image_surface_create_for_data(layer.pixels, CAIRO_FORMAT_ARGB32, m_width, m_height, m_stride);
    if (cairo_surface_status(layer.surface) == CAIRO_STATUS_SUCCESS)
        layer.context = cairo_create(layer.surface);
    // Kept even when broken, so that Stop lets its memory go.
    m_layers.push_back(layer);
    return layer.context != nullptr && cairo_status(layer.context) == CAIRO_STATUS_SUCCESS;
}

// Clears, destroys and returns every layer, then drops the target and the inked region. A second
// call does nothing, since everything freed is emptied or nulled.
void CInkOverlay::Stop()
{
    for (Layer& layer : m_layers) {
        // Cleared where it was drawn, the memory is all zeros again.
        const bool reusable = layer.context != nullptr && m_inked != nullptr &&
                              cairo_status(layer.context) == CAIRO_STATUS_SUCCESS;
        if (reusable) {
            cairo_save(layer.context);
            cairo_identity_matrix(layer.context);
            ClipToInked(layer.context);
            cairo_set_operator(layer.context, CAIRO_OPERATOR_CLEAR);
            cairo_paint(layer.context);
            cairo_restore(layer.context);
        }
        if (layer.context != nullptr)
            cairo_destroy(layer.context);
        if (layer.surface != nullptr) {
            // The surface is finished and destroyed before its memory goes back to the pool, where
            // another overlay may draw into it.
            cairo_surface_finish(layer.surface);
            cairo_surface_destroy(layer.surface);
        }
        // A layer that could not be cleared may still hold ink, so its memory is unmapped instead
        // of kept as a spare.
        if (reusable)
            m_pool->Give(layer.pixels, m_bytes);
        else
            IgnoreResult(munmap(layer.pixels, m_bytes), "the mapping goes with the process at the latest");
    }
    m_layers.clear();
    if (m_target != nullptr)
        cairo_surface_destroy(m_target);
    if (m_inked != nullptr)
        cairo_region_destroy(m_inked);
    m_inked = nullptr;
    m_target = nullptr;
}

// The same target surface by pointer, plus the same size and matrix.
bool CInkOverlay::IsSameView(KXGraphicsContext& ctx) const
{
    cairo_t* cr = ctx.GetHDC();
    return !m_layers.empty() && cr != nullptr && cairo_get_target(cr) == m_target && HasViewGeometry(ctx);
}

// Unlike IsSameView, any image surface of the recorded size drawn with the recorded matrix
// matches; PaintOnto relies on this.
bool CInkOverlay::HasViewGeometry(KXGraphicsContext& ctx) const
{
    cairo_t* cr = ctx.GetHDC();
    if (m_layers.empty() || cr == nullptr)
        return false;
    cairo_surface_t* target = cairo_get_target(cr);
    if (target == nullptr || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    return SameMatrix(matrix, m_matrix) && cairo_image_surface_get_width(target) == m_width &&
           cairo_image_surface_get_height(target) == m_height;
}

// Each call draws only the segments added since the last one; a missing stroke or a changed view
// ends the overlay.
void CInkOverlay::Update(KXGraphicsContext& ctx, CAnnotationInkbased* stroke, float zoom)
{
    if (m_layers.empty())
        return;
    if (stroke == nullptr || !IsSameView(ctx)) {
        Stop();
        return;
    }
    const UINT count = stroke->GetNumberOfPoints();
    // A lone point is drawn as a dot that the stroke's first cap replaces;
    // the picture starts with the first segment.
    if (count < 2 || m_drawn >= count)
        return;
    // Layers are only ever added, up to the count the stroke asks for, and at least one.
    const UINT layers = std::max(1u, stroke->GetNewestSegmentsLayerCount());
    while (m_layers.size() < layers) {
        if (!AddLayer()) {
            Stop();
            return;
        }
    }
    // first is the first point not yet covered and never 0. With 5 points drawn and 8 now, first
    // is 5 and m_drawn becomes 8; on the first call first is 1.
    const UINT first = m_drawn > 1 ? m_drawn : 1;
    // The pieces are drawn only within the pixels they are known to touch,
    // so that clearing those leaves the memory all zeros again.
    const cairo_rectangle_int_t pixels = DevicePixels(stroke->GetNewestSegmentsRect(first));
    m_drawn = count;
    // Blends are refreshed for every layer even when nothing new is drawn, since Paint lays the
    // stored ones.
    for (UINT i = 0; i < m_layers.size(); ++i)
        m_layers[i].blend = stroke->GetNewestSegmentsLayerBlend(ctx, i);
    if (pixels.width <= 0 || pixels.height <= 0)
        return;
    // The inked region grows by each drawn rectangle; Stop and PaintOnto clip to it.
    if (cairo_region_union_rectangle(m_inked, &pixels) != CAIRO_STATUS_SUCCESS) {
        Stop();
        return;
    }
    // thread_local, so the vectors' storage is kept from one call to the next.
    thread_local std::vector<std::unique_ptr<KXGraphicsContext>> contexts;
    thread_local std::vector<KXGraphicsContext*> pictures;
    contexts.clear();
    pictures.clear();
    for (Layer& layer : m_layers) {
        cairo_t* cr = layer.context;
        // The clip is set in pixels under the identity matrix; the view's matrix is then put back
        // so the stroke draws in the same coordinates as on the view.
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_rectangle(cr, pixels.x, pixels.y, pixels.width, pixels.height);
        cairo_clip(cr);
        cairo_set_matrix(cr, &m_matrix);
        contexts.push_back(std::make_unique<KXGraphicsContext>(cr));
        pictures.push_back(contexts.back().get());
    }
    const HRESULT drawn =
        stroke->DrawNewestSegmentsOfLayers(pictures.data(), static_cast<UINT>(pictures.size()), first, zoom);
    // The wrappers go before the layers' saved states are restored.
    contexts.clear();
    for (Layer& layer : m_layers)
        cairo_restore(layer.context);
    // Any answer other than S_OK ends the overlay.
    if (drawn != S_OK)
        Stop();
}

void CInkOverlay::Finish(KXGraphicsContext& ctx, CAnnotationInkbased* stroke, float zoom)
{
    // The thinned stroke keeps its ends: its last segment ends at the
    // pen-up's point and starts on the path already drawn.
    if (m_drawn < 2 || stroke == nullptr)
        return;
    const UINT count = stroke->GetNumberOfPoints();
    if (count < 2)
        return;
    // One below the count makes Update draw from the last point again: with 40 points, first
    // becomes 39, so the final segment is drawn again.
    m_drawn = count - 1;
    Update(ctx, stroke, zoom);
}

// Transforms the four corners of the rectangle by the view matrix and takes their bounds, so a
// rotated or flipped matrix still gives a covering box. For example, left 10 and right 20, with x
// scaled by 1.5 and shifted by 3, give 18 and 33.
cairo_rectangle_int_t CInkOverlay::DevicePixels(const tagRECT& area) const
{
    // An empty or inverted area gives an empty rectangle, which Update skips.
    if (area.right <= area.left || area.bottom <= area.top)
        return cairo_rectangle_int_t{0, 0, 0, 0};
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    const double xs[] = {static_cast<double>(area.left), static_cast<double>(area.right)};
    const double ys[] = {static_cast<double>(area.top), static_cast<double>(area.bottom)};
    for (double x : xs) {
        for (double y : ys) {
            double dx = x, dy = y;
            cairo_matrix_transform_point(&m_matrix, &dx, &dy);
            left = std::min(left, dx);
            top = std::min(top, dy);
            right = std::max(right, dx);
            bottom = std::max(bottom, dy);
        }
    }
    // Whole pixels around the area, within the picture.
    const double x0 = std::clamp(std::floor(left), 0.0, static_cast<double>(m_width));
    const double y0 = std::clamp(std::floor(top), 0.0, static_cast<double>(m_height));
    const double x1 = std::clamp(std::ceil(right), 0.0, static_cast<double>(m_width));
    const double y1 = std::clamp(std::ceil(bottom), 0.0, static_cast<double>(m_height));
    return cairo_rectangle_int_t{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                                 static_cast<int>(y1 - y0)};
}

// m_drawn reaches 2 only once Update has passed its two-point check.
bool CInkOverlay::ShowsStrokeOn(KXGraphicsContext& ctx) const
{
    return m_drawn >= 2 && IsSameView(ctx);
}

// Lays the layers with their stored blends over the whole view, in view pixels; answers false when
// there is nothing to show on this target.
bool CInkOverlay::Paint(KXGraphicsContext& ctx, double alpha) const
{
    if (!ShowsStrokeOn(ctx))
        return false;
    cairo_t* cr = ctx.GetHDC();
    cairo_save(cr);
    cairo_identity_matrix(cr);
    Lay(cr, [](const Layer& layer) { return layer.blend; }, alpha);
    cairo_restore(cr);
    return true;
}

// Lays the pictures onto another surface of the same geometry, asking the stroke again for each
// layer's blend on that context, in layer order through index.
bool CInkOverlay::PaintOnto(KXGraphicsContext& ctx, CAnnotationInkbased* stroke, double alpha) const
{
    if (m_drawn < 2 || stroke == nullptr || !HasViewGeometry(ctx))
        return false;
    cairo_t* cr = ctx.GetHDC();
    cairo_save(cr);
    cairo_identity_matrix(cr);
    // Only where segments were drawn: laying all of the picture would cost
    // more than a blit of the whole view.
    ClipToInked(cr);
    UINT index = 0;
    Lay(cr, [&](const Layer&) { return stroke->GetNewestSegmentsLayerBlend(ctx, index++); }, alpha);
    cairo_restore(cr);
    return true;
}

// The clip is the union of the inked rectangles; an empty region clips everything away.
void CInkOverlay::ClipToInked(cairo_t* cr) const
{
    const int rectangles = cairo_region_num_rectangles(m_inked);
    for (int i = 0; i < rectangles; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(m_inked, i, &r);
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    }
    cairo_clip(cr);
}

template <class BlendOf>
void CInkOverlay::Lay(cairo_t* cr, BlendOf blendOf, double alpha) const
{
    for (const Layer& layer : m_layers) {
        const InkPictureBlend blend = blendOf(layer);
        cairo_set_source_surface(cr, layer.surface, 0, 0);
        cairo_set_operator(cr, blend.op);
        // Layer and caller opacity multiply, so 0.5 and 0.8 give 0.4; at 1 or more, the plain
        // paint is used.
        const double laid = alpha * blend.alpha;
        if (laid >= 1.0)
            cairo_paint(cr);
        else
            cairo_paint_with_alpha(cr, laid);
    }
}
