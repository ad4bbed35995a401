/*
 * Lays round strokes straight into the pixels of a Cairo ARGB32 image instead of having Cairo
 * stroke them. DirectTarget checks that the context draws on such an image with a uniform-scale
 * transform and a one-rectangle clip. DeviceSegments then maps the points to device pixels and
 * cuts the box to where the pens can reach. ForEachNearPixel measures each pixel centre's distance
 * to the segments, and Coverage turns that distance into a share of the pen, merged into the pixel
 * by KeepLarger. Both public functions flush the surface before touching its data and mark the box
 * dirty afterwards so Cairo sees the change.
 */
#include "drawing/RoundStrokeRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Half-open, in device pixels: columns left to right - 1, rows top to bottom - 1.
struct DeviceBox
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool IsEmpty() const { return left >= right || top >= bottom; }
};

// The part of the target the context may draw on, in device pixels; false
// when the clip is not one rectangle. Asked with the identity transform, so
// that Cairo answers in device pixels whatever the drawing's turn.
bool ClipBox(cairo_t* cr, int width, int height, DeviceBox& box)
{
    cairo_matrix_t drawing;
    cairo_get_matrix(cr, &drawing);
    // Clip extents come back in user space, so the matrix is set to identity here and restored
    // before the single return.
    cairo_identity_matrix(cr);
    box = DeviceBox{0, 0, width, height};
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    // A clip that holds the whole target clips nothing.
    bool one = x1 <= 0 && y1 <= 0 && x2 >= width && y2 >= height;
    if (!one) {
        // Cairo gives a non-success status when the clip cannot be listed as rectangles, as with a
        // path clip; more than one rectangle is refused too.
        cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
        one = list->status == CAIRO_STATUS_SUCCESS && list->num_rectangles <= 1;
        if (one && list->num_rectangles == 0) {
            // No rectangles means everything is clipped: the box is empty and true is returned, so
            // callers lay nothing yet report success.
            box = DeviceBox{};
        } else if (one) {
            const cairo_rectangle_t& r = list->rectangles[0];
            // Edges round to whole pixels and are clamped to the target: a clip from x 10.4 to
            // 20.6 gives left 10, right 21.
            const double left = std::round(r.x), top = std::round(r.y);
            const double right = std::round(r.x + r.width), bottom = std::round(r.y + r.height);
            one = std::isfinite(left) && std::isfinite(top) && std::isfinite(right) && std::isfinite(bottom);
            if (one)
                box = DeviceBox{static_cast<int>(std::clamp(left, 0.0, double(width))),
                                static_cast<int>(std::clamp(top, 0.0, double(height))),
                                static_cast<int>(std::clamp(right, 0.0, double(width))),
                                static_cast<int>(std::clamp(bottom, 0.0, double(height)))};
        }
        cairo_rectangle_list_destroy(list);
    }
    cairo_set_matrix(cr, &drawing);
    return one;
}

// The share of a pixel covered by the band of half-width `r` about a path
// whose centre line is `d` from the pixel's centre.
inline float Coverage(float d, float r)
{
    // A linear ramp one pixel wide, centred on the band's edge, so at d = r a pixel is half
    // covered; r = 2, d = 1.8 gives 0.7. The 2r cap keeps a band thinner than a pixel from
    // covering more than its width: r = 0.25 gives at most 0.5, even at d = 0.
    return std::clamp(r + 0.5f - d, 0.0f, std::min(1.0f, 2.0f * r));
}

struct Segment
{
    // Start (ax, ay), vector (dx, dy) to the end, and 1 / length²; a dot stores 0, which makes the
    // projection parameter 0, so its distance is to the start point.
    float ax, ay, dx, dy, inverseLengthSquared;
};

struct Premultiplied
{
    // Cairo's ARGB32 holds premultiplied colour, so each channel is scaled by alpha here, once, in
    // 0..1.
    float a, r, g, b;
    explicit Premultiplied(Color c)
        : a(c.GetA() / 255.0f), r(c.GetR() / 255.0f * a), g(c.GetG() / 255.0f * a), b(c.GetB() / 255.0f * a)
    {}
};

inline uint32_t ToByte(float v)
{
    // Rounds to nearest: 0.5 gives 128.
    return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// The picture `cr` draws on when strokes may be laid on it directly: its
// size, the scale of its transform and the part its clip leaves (device
// pixels). False as LayRoundStroke explains.
bool DirectTarget(cairo_t* cr, cairo_surface_t*& target, float& scale, int& width, int& height, DeviceBox& box)
{
    if (cr == nullptr || cairo_status(cr) != CAIRO_STATUS_SUCCESS)
        return false;
    if (cairo_get_antialias(cr) == CAIRO_ANTIALIAS_NONE)
        return false;
    // While a group is pushed, drawing goes to the group's surface rather than the target, and
    // that case is refused.
    target = cairo_get_group_target(cr);
    if (target != cairo_get_target(cr) || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
        return false;
    double offsetX = 0, offsetY = 0;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    double deviceScaleX = 1, deviceScaleY = 1;
    cairo_surface_get_device_scale(target, &deviceScaleX, &deviceScaleY);
    // Pixels are indexed by device coordinates as they stand, which needs a surface with no offset
    // and unit scale.
    if (offsetX != 0 || offsetY != 0 || deviceScaleX != 1 || deviceScaleY != 1)
        return false;
    // Widths scale with the transform only when it is a uniform scale,
    // possibly turned or mirrored.
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // across and down are the squared lengths of the images of the unit x and y vectors, and skew
    // is their dot product. Equal lengths and no skew mean a scale with a turn or mirror. A 90°
    // turn at twice the size (xx 0, yx 2, xy -2, yy 0) gives 4, 4 and 0, so scale is 2. The
    // tolerance is relative, and !(across > 0) also catches NaN.
    const double across = m.xx * m.xx + m.yx * m.yx;
    const double down = m.xy * m.xy + m.yy * m.yy;
    const double skew = m.xx * m.xy + m.yx * m.yy;
    const double tolerance = 1e-9 * (across + down);
    if (!(across > 0) || !std::isfinite(across + down) || std::fabs(across - down) > tolerance ||
        std::fabs(skew) > tolerance)
        return false;
    scale = static_cast<float>(std::sqrt(across));
    width = cairo_image_surface_get_width(target);
    height = cairo_image_surface_get_height(target);
    return ClipBox(cr, width, height, box);
}

// The points in device pixels and the segments between them (a lone point
// is a dot: a segment of no length); `box` is cut to the pixels within
// `reach` of them. False for points that do not map to the device.
bool DeviceSegments(cairo_t* cr, const PointF* points, int count, float reach, int width, int height, DeviceBox& box,
                    std::vector<Segment>& segments)
{
    // Kept per thread between calls to spare an allocation on each call.
    thread_local std::vector<PointF> device;
    device.clear();
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (int i = 0; i < count; ++i) {
        double x = points[i].X, y = points[i].Y;
        cairo_user_to_device(cr, &x, &y);
        if (!std::isfinite(x) || !std::isfinite(y))
            return false;
        device.emplace_back(static_cast<float>(x), static_cast<float>(y));
        minX = std::min(minX, device.back().X);
        minY = std::min(minY, device.back().Y);
        maxX = std::max(maxX, device.back().X);
        maxY = std::max(maxY, device.back().Y);
    }
    // Floor and ceil take in partly reached pixels. The -1 and size + 1 limits keep the float
    // within int range before the cast, and the max/min with the clip box keep the result inside
    // the target.
    box.left = std::max(box.left, static_cast<int>(std::max(std::floor(minX - reach), -1.0f)));
    box.top = std::max(box.top, static_cast<int>(std::max(std::floor(minY - reach), -1.0f)));
    box.right = std::min(box.right, static_cast<int>(std::min(std::ceil(maxX + reach), float(width) + 1)));
    box.bottom = std::min(box.bottom, static_cast<int>(std::min(std::ceil(maxY + reach), float(height) + 1)));
    segments.clear();
    // One segment per pair of neighbours, but at least one: 3 points give 0-1 and 1-2, and a
    // single point gives a dot from itself to itself.
    for (size_t i = 0; i == 0 || i + 1 < device.size(); ++i) {
        const PointF& a = device[i];
        const PointF& b = device[std::min(i + 1, device.size() - 1)];
        const float dx = b.X - a.X, dy = b.Y - a.Y;
        const float lengthSquared = dx * dx + dy * dy;
        segments.push_back(Segment{a.X, a.Y, dx, dy, lengthSquared > 0 ? 1.0f / lengthSquared : 0.0f});
    }
    return true;
}

// The squared distance from the pixel centre (px, py) to the nearest segment.
inline float NearestSquared(const std::vector<Segment>& segments, float px, float py)
{
    float nearest = INFINITY;
    for (const Segment& s : segments) {
        const float ex = px - s.ax, ey = py - s.ay;
        // t projects the pixel centre onto the segment, clamped to its ends, so the nearest point
        // lies on the segment, not on its line. Squared distances spare a root per segment.
        const float t = std::clamp((ex * s.dx + ey * s.dy) * s.inverseLengthSquared, 0.0f, 1.0f);
        const float fx = ex - t * s.dx, fy = ey - t * s.dy;
        nearest = std::min(nearest, fx * fx + fy * fy);
    }
    return nearest;
}

// Calls lay(x, y, d) for every pixel of `box` whose centre lies nearer than
// `farthest` to the segments, d being that distance.
template <class Lay>
void ForEachNearPixel(const DeviceBox& box, const std::vector<Segment>& segments, float farthest, Lay lay)
{
    // Only pixels that pass the squared test pay for a sqrt.
    const float farthestSquared = farthest * farthest;
    for (int y = box.top; y < box.bottom; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        for (int x = box.left; x < box.right; ++x) {
            const float nearest = NearestSquared(segments, static_cast<float>(x) + 0.5f, py);
            if (nearest < farthestSquared)
                lay(x, y, std::sqrt(nearest));
        }
    }
}

// Keeps the larger of what the pixel held and what is laid, channel by channel.
inline void KeepLarger(uint32_t& pixel, uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    // Each channel is an 8-bit field of the native 32-bit word, with alpha on top. Each
    // premultiplied channel is no larger than its alpha in both values, so the channel-wise
    // maximum still keeps that rule.
    const uint32_t old = pixel;
    pixel = std::max(old >> 24, a) << 24 | std::max((old >> 16) & 0xFF, r) << 16 |
            std::max((old >> 8) & 0xFF, g) << 8 | std::max(old & 0xFF, b);
}

} // namespace

bool LayRoundStroke(cairo_t* cr, const PointF* points, int count, const RoundStrokePen& outline,
                    const RoundStrokePen& ink)
{
    if (points == nullptr || count < 1)
        return false;
    cairo_surface_t* target = nullptr;
    float scale = 1.0f;
    int width = 0, height = 0;
    DeviceBox box;
    if (!DirectTarget(cr, target, scale, width, height, box))
        return false;

    // Half-widths in device pixels: a pen 3 units wide at scale 2 reaches 3 pixels from the centre
    // line.
    const float outer = outline.width > 0 ? outline.width * scale / 2 : 0.0f;
    const float inner = ink.width > 0 ? ink.width * scale / 2 : 0.0f;
    // One pixel beyond the wider pen, more than the half-pixel ramp that Coverage needs.
    const float reach = std::max(outer, inner) + 1.0f;
    thread_local std::vector<Segment> segments;
    if (!DeviceSegments(cr, points, count, reach, width, height, box, segments))
        return false;
    // The stroke lies wholly outside the clip or target, so nothing is laid and it counts as done.
    if (box.IsEmpty())
        return true;

    const Premultiplied inkColour(ink.colour), outlineColour(outline.colour);
    // Flushed before the data is read or written, so pending Cairo drawing lands first.
    cairo_surface_flush(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    if (data == nullptr)
        return false;
    // Coverage is zero from r + 0.5 on, so pixels farther than that from both pens are skipped.
    ForEachNearPixel(box, segments, std::max(outer, inner) + 0.5f, [&](int x, int y, float d) {
        const float ci = inner > 0 ? Coverage(d, inner) : 0.0f;
        const float co = outer > 0 ? Coverage(d, outer) : 0.0f;
        // The ink laid over the outline, as two strokes would lay them.
        const float keep = 1.0f - inkColour.a * ci;
        // stride counts bytes, hence the byte pointer before the cast.
        uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        KeepLarger(row[x], ToByte(inkColour.a * ci + outlineColour.a * co * keep),
                   ToByte(inkColour.r * ci + outlineColour.r * co * keep),
                   ToByte(inkColour.g * ci + outlineColour.g * co * keep),
                   ToByte(inkColour.b * ci + outlineColour.b * co * keep));
    });
    // Tells Cairo the data inside the box changed, after every write.
    cairo_surface_mark_dirty_rectangle(target, box.left, box.top, box.right - box.left, box.bottom - box.top);
    return true;
}

bool LayRoundStrokes(cairo_t* const* contexts, const RoundStrokePen* inks, int pictures, const PointF* points,
                     int count)
{
    if (contexts == nullptr || inks == nullptr || pictures < 1 || points == nullptr || count < 1)
        return false;
    thread_local std::vector<cairo_surface_t*> targets;
    thread_local std::vector<float> halves;
    // Sized anew on each call; the thread_local vectors keep their storage between calls.
    targets.assign(static_cast<size_t>(pictures), nullptr);
    halves.assign(static_cast<size_t>(pictures), 0.0f);
    float scale = 1.0f;
    int width = 0, height = 0;
    DeviceBox box;
    cairo_matrix_t first{};
    float widest = 0.0f;
    for (int k = 0; k < pictures; ++k) {
        float kScale = 1.0f;
        int kWidth = 0, kHeight = 0;
        DeviceBox kBox;
        if (!DirectTarget(contexts[k], targets[static_cast<size_t>(k)], kScale, kWidth, kHeight, kBox))
            return false;
        cairo_matrix_t m;
        cairo_get_matrix(contexts[k], &m);
        // The first picture sets the size, clip box and matrix that each later one must match
        // exactly, translation included, because the segments are measured once in its device
        // space.
        if (k == 0) {
            scale = kScale;
            width = kWidth;
            height = kHeight;
            box = kBox;
            first = m;
        } else if (kWidth != width || kHeight != height || kBox.left != box.left || kBox.top != box.top ||
                   kBox.right != box.right || kBox.bottom != box.bottom || m.xx != first.xx || m.yx != first.yx ||
                   m.xy != first.xy || m.yy != first.yy || m.x0 != first.x0 || m.y0 != first.y0) {
            return false;
        }
        // scale is the first picture's; the matching matrices make it every picture's.
        halves[static_cast<size_t>(k)] = inks[k].width > 0 ? inks[k].width * scale / 2 : 0.0f;
        widest = std::max(widest, halves[static_cast<size_t>(k)]);
    }
    thread_local std::vector<Segment> segments;
    // The common clip box is cut to the points' reach through the first context's transform.
    if (!DeviceSegments(contexts[0], points, count, widest + 1.0f, width, height, box, segments))
        return false;
    if (box.IsEmpty())
        return true;
    thread_local std::vector<unsigned char*> data;
    thread_local std::vector<Premultiplied> colours;
    data.clear();
    colours.clear();
    for (int k = 0; k < pictures; ++k) {
        // A null data pointer or a different stride ends the call before any pixel is touched,
        // since one row offset serves all pictures.
        cairo_surface_flush(targets[static_cast<size_t>(k)]);
        data.push_back(cairo_image_surface_get_data(targets[static_cast<size_t>(k)]));
        if (data.back() == nullptr || cairo_image_surface_get_stride(targets[static_cast<size_t>(k)]) !=
                                          cairo_image_surface_get_stride(targets[0]))
            return false;
        colours.emplace_back(inks[k].colour);
    }
    const int stride = cairo_image_surface_get_stride(targets[0]);
    // Each distance is measured once for every picture.
    ForEachNearPixel(box, segments, widest + 0.5f, [&](int x, int y, float d) {
        const ptrdiff_t row = static_cast<ptrdiff_t>(y) * stride;
        for (size_t k = 0; k < static_cast<size_t>(pictures); ++k) {
            // A pen of no width lays nothing, and zero coverage would leave the pixel unchanged
            // under KeepLarger anyway.
            if (halves[k] <= 0)
                continue;
            const float c = Coverage(d, halves[k]);
            if (c <= 0)
                continue;
            const Premultiplied& ink = colours[k];
            KeepLarger(reinterpret_cast<uint32_t*>(data[k] + row)[x], ToByte(ink.a * c), ToByte(ink.r * c),
                       ToByte(ink.g * c), ToByte(ink.b * c));
        }
    });
    for (cairo_surface_t* target : targets)
        cairo_surface_mark_dirty_rectangle(target, box.left, box.top, box.right - box.left, box.bottom - box.top);
    return true;
}
