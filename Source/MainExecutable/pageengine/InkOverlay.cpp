#include "pageengine/InkOverlay.h"

#include "annotations/AnnotationInkbased.h"
#include "drawing/KXGraphicsContext.h"
#include "foundation/Check.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>

namespace {

bool SameMatrix(const cairo_matrix_t& a, const cairo_matrix_t& b)
{
    return a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy && a.x0 == b.x0 && a.y0 == b.y0;
}

} // namespace

CInkPicturePool::~CInkPicturePool()
{
    for (const Block& block : m_spare)
        IgnoreResult(munmap(block.pixels, block.bytes), "the mapping goes with the process at the latest");
}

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
    return pixels == MAP_FAILED ? nullptr : static_cast<unsigned char*>(pixels);
}

void CInkPicturePool::Give(unsigned char* pixels, size_t bytes)
{
    if (pixels == nullptr)
        return;
    // The newest blocks stay: their pages are the ones in memory.
    if (m_spare.size() >= kSpareBlocks) {
        IgnoreResult(munmap(m_spare.front().pixels, m_spare.front().bytes),
                     "the mapping goes with the process at the latest");
        m_spare.erase(m_spare.begin());
    }
    m_spare.push_back(Block{pixels, bytes});
}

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
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, m_width);
    if (stride <= 0)
        return;
    m_bytes = static_cast<size_t>(stride) * static_cast<size_t>(m_height);
    m_pixels = m_pool->Take(m_bytes);
    if (m_pixels == nullptr) {
        m_bytes = 0;
        return;
    }
    m_surface = cairo_image_surface_create_for_data(m_pixels, CAIRO_FORMAT_ARGB32, m_width, m_height, stride);
    if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS) {
        Stop();
        return;
    }
    m_context = cairo_create(m_surface);
    m_target = cairo_surface_reference(target);
    m_inked = cairo_region_create();
}

CInkOverlay::~CInkOverlay()
{
    Stop();
}

void CInkOverlay::Stop()
{
    // Cleared where it was drawn, the memory is all zeros again.
    const bool reusable = m_context != nullptr && m_inked != nullptr && cairo_status(m_context) == CAIRO_STATUS_SUCCESS;
    if (reusable) {
        cairo_save(m_context);
        cairo_identity_matrix(m_context);
        ClipToInked(m_context);
        cairo_set_operator(m_context, CAIRO_OPERATOR_CLEAR);
        cairo_paint(m_context);
        cairo_restore(m_context);
    }
    if (m_context != nullptr)
        cairo_destroy(m_context);
    if (m_surface != nullptr) {
        cairo_surface_finish(m_surface);
        cairo_surface_destroy(m_surface);
    }
    if (m_target != nullptr)
        cairo_surface_destroy(m_target);
    if (m_pixels != nullptr) {
        if (reusable)
            m_pool->Give(m_pixels, m_bytes);
        else
            IgnoreResult(munmap(m_pixels, m_bytes), "the mapping goes with the process at the latest");
    }
    if (m_inked != nullptr)
        cairo_region_destroy(m_inked);
    m_inked = nullptr;
    m_pixels = nullptr;
    m_bytes = 0;
    m_context = nullptr;
    m_surface = nullptr;
    m_target = nullptr;
}

bool CInkOverlay::IsSameView(KXGraphicsContext& ctx) const
{
    cairo_t* cr = ctx.GetHDC();
    return m_context != nullptr && cr != nullptr && cairo_get_target(cr) == m_target && HasViewGeometry(ctx);
}

bool CInkOverlay::HasViewGeometry(KXGraphicsContext& ctx) const
{
    cairo_t* cr = ctx.GetHDC();
    if (m_context == nullptr || cr == nullptr)
        return false;
    cairo_surface_t* target = cairo_get_target(cr);
    if (target == nullptr || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    return SameMatrix(matrix, m_matrix) && cairo_image_surface_get_width(target) == m_width &&
           cairo_image_surface_get_height(target) == m_height;
}

void CInkOverlay::Update(KXGraphicsContext& ctx, CAnnotationInkbased* stroke, float zoom)
{
    if (m_context == nullptr)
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
    const UINT first = m_drawn > 1 ? m_drawn : 1;
    // The pieces are drawn only within the pixels they are known to touch,
    // so that clearing those leaves the memory all zeros again.
    const cairo_rectangle_int_t pixels = DevicePixels(stroke->GetNewestSegmentsRect(first));
    m_blend = stroke->GetNewestSegmentsBlend(ctx);
    m_drawn = count;
    if (pixels.width <= 0 || pixels.height <= 0)
        return;
    if (cairo_region_union_rectangle(m_inked, &pixels) != CAIRO_STATUS_SUCCESS) {
        Stop();
        return;
    }
    cairo_save(m_context);
    cairo_identity_matrix(m_context);
    cairo_rectangle(m_context, pixels.x, pixels.y, pixels.width, pixels.height);
    cairo_clip(m_context);
    cairo_set_matrix(m_context, &m_matrix);
    KXGraphicsContext overlay(m_context);
    const HRESULT drawn = stroke->DrawNewestSegments(&overlay, first, zoom);
    cairo_restore(m_context);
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
    m_drawn = count - 1;
    Update(ctx, stroke, zoom);
}

cairo_rectangle_int_t CInkOverlay::DevicePixels(const tagRECT& area) const
{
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

bool CInkOverlay::ShowsStrokeOn(KXGraphicsContext& ctx) const
{
    return m_drawn >= 2 && IsSameView(ctx);
}

bool CInkOverlay::Paint(KXGraphicsContext& ctx, double alpha) const
{
    if (!ShowsStrokeOn(ctx))
        return false;
    cairo_t* cr = ctx.GetHDC();
    cairo_save(cr);
    cairo_identity_matrix(cr);
    Lay(cr, m_blend, alpha);
    cairo_restore(cr);
    return true;
}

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
    Lay(cr, stroke->GetNewestSegmentsBlend(ctx), alpha);
    cairo_restore(cr);
    return true;
}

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

void CInkOverlay::Lay(cairo_t* cr, InkPictureBlend blend, double alpha) const
{
    cairo_set_source_surface(cr, m_surface, 0, 0);
    cairo_set_operator(cr, blend.op);
    alpha *= blend.alpha;
    if (alpha >= 1.0)
        cairo_paint(cr);
    else
        cairo_paint_with_alpha(cr, alpha);
}
