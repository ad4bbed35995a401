// The region engine of the picture transparency dialog.
#include "dialogs/KXChangeRegionColor.h"

#include "drawing/KXImage.h"
#include "foundation/Check.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <utility>

namespace {

// Alpha 0 makes the pixel fully transparent. ClearRegion writes exactly this value over every
// pixel of a grown region.
constexpr uint32_t kTransparentPixel = 0x00FFFFFFu;

// Thresholds against the seed (first) and against the region's mean
// (second), by the seed's value in that channel.
struct Thresholds
{
    int seed;
    int mean;
};

// Darker seeds get narrower limits. A seed of 100 falls in the second band, so channel values 57
// to 143 count as near the seed, and a pixel outside that range must lie within 18 of the region's
// mean.
Thresholds ThresholdsFor(int seedValue)
{
    if (seedValue <= 64)
        return {35, 15};
    if (seedValue <= 127)
        return {43, 18};
    if (seedValue <= 192)
        return {42, 20};
    return {45, 23};
}

// The smoothing's two passes over the interior columns 1 .. width - 2, in
// blocks of a fixed count so that the compiler can use vector instructions.
constexpr size_t kBlock = 16;

// Writes the 1 2 1 sum across each interior column into sums and leaves columns 0 and width - 1
// unwritten. The block loop runs only while a whole block and its right neighbour fit: for width
// 20 it covers columns 1 to 16, and the tail covers 17 and 18. A sum is at most 4 * 255 = 1020,
// which fits in 16 bits.
void SumAcross(const unsigned char* __restrict row, uint16_t* __restrict sums, size_t width)
{
    size_t x = 1;
    for (; x + kBlock < width; x += kBlock) {
        for (size_t k = 0; k < kBlock; ++k)
            sums[x + k] = static_cast<uint16_t>(row[x + k - 1] + 2 * row[x + k] + row[x + k + 1]);
    }
    for (; x + 1 < width; ++x)
        sums[x] = static_cast<uint16_t>(row[x - 1] + 2 * row[x] + row[x + 1]);
}

// Divides by 16, halves going up.
void SumDown(const uint16_t* __restrict above, const uint16_t* __restrict here, const uint16_t* __restrict below,
             unsigned char* __restrict out, size_t width)
{
    // Weights three rows of sums 1 2 1, for a total weight of 16. Adding 8 before the shift rounds
    // to nearest, and the largest result, (1020 * 4 + 8) >> 4 = 255, still fits a byte.
    size_t x = 1;
    for (; x + kBlock < width; x += kBlock) {
        for (size_t k = 0; k < kBlock; ++k)
            out[x + k] = static_cast<unsigned char>((above[x + k] + 2 * here[x + k] + below[x + k] + 8) >> 4);
    }
    for (; x + 1 < width; ++x)
        out[x] = static_cast<unsigned char>((above[x] + 2 * here[x] + below[x] + 8) >> 4);
}

// Red, green and blue of count ARGB pixels into three planes.
void SplitChannels(const uint32_t* __restrict pixels, unsigned char* __restrict red, unsigned char* __restrict green,
                   unsigned char* __restrict blue, size_t count)
{
    // Red is bits 16 to 23, green bits 8 to 15 and blue bits 0 to 7 of each ARGB pixel, and alpha
    // is dropped. Whole blocks go first and the remainder one pixel at a time.
    size_t i = 0;
    for (; i + kBlock <= count; i += kBlock) {
        for (size_t k = i; k < i + kBlock; ++k) {
            red[k] = static_cast<unsigned char>(pixels[k] >> 16);
            green[k] = static_cast<unsigned char>(pixels[k] >> 8);
            blue[k] = static_cast<unsigned char>(pixels[k]);
        }
    }
    for (; i < count; ++i) {
        red[i] = static_cast<unsigned char>(pixels[i] >> 16);
        green[i] = static_cast<unsigned char>(pixels[i] >> 8);
        blue[i] = static_cast<unsigned char>(pixels[i]);
    }
}

} // namespace

// Only stores the sizes. The band buffers, colour planes and fill stack are all allocated on the
// first click that needs them.
KXChangeRegionColor::KXChangeRegionColor(int height, int width, int size)
    : m_height(height), m_width(width), m_size(size)
{}

KXChangeRegionColor::~KXChangeRegionColor() = default;

// A click either restores the region under the point or grows a new one. The planes are built and
// smoothed from source on the first successful click only, so later clicks work on the colours of
// that first source.
void KXChangeRegionColor::ChangeSpecifiedRegionColor(KXBitmap* source, KXBitmap* output, RegionLabel* labels,
                                                     CPoint point, bool& alreadySmoothed)
{
    if (!source || !output || !labels || m_width <= 0 || m_height <= 0)
        return;
    // Every pixel index must lie inside the planes and the label map.
    if (static_cast<int64_t>(m_width) * m_height > m_size)
        return;
    // Bands are locked with rectangles in the engine's own coordinates, so both bitmaps must be
    // exactly the engine's size.
    if (source->GetWidth() != static_cast<UINT>(m_width) || source->GetHeight() != static_cast<UINT>(m_height) ||
        output->GetWidth() != static_cast<UINT>(m_width) || output->GetHeight() != static_cast<UINT>(m_height))
        return;
    // The seed colour and its label are read at the point itself: a point
    // outside the picture (a click in the view's margins) does nothing.
    if (point.x < 0 || point.y < 0 || point.x >= m_width || point.y >= m_height)
        return;
    if (!EnsureBands())
        return;

    // m_planes[0] stays null until BuildPlanes succeeds, so a failed build is tried again on the
    // next click. alreadySmoothed is only ever set to true here and never cleared.
    if (!m_planes[0]) {
        if (!BuildPlanes(source))
            return;
        alreadySmoothed = true;
    }

    // Planes and labels are row-major with a stride of m_width: point (x 5, y 2) in a picture 100
    // wide is index 205.
    const size_t seedIndex = static_cast<size_t>(point.y) * m_width + point.x;
    for (int c = 0; c < kChannels; ++c) {
        m_seed[c] = m_planes[c][seedIndex];
        const Thresholds limits = ThresholdsFor(m_seed[c]);
        m_seedLimit[c] = limits.seed;
        m_meanLimit[c] = limits.mean;
        // One table per channel lets the fill test nearness to the seed with three array reads
        // instead of subtractions.
        for (int value = 0; value < 256; ++value)
            m_nearSeed[c][value] = std::abs(value - m_seed[c]) <= m_seedLimit[c];
    }

    const Bounds whole{0, 0, m_height - 1, m_width - 1};
    // A nonzero label means the point lies in a region cleared earlier, so the click undoes that
    // region instead of growing a new one.
    const RegionLabel hit = labels[seedIndex];
    if (hit != 0) {
        // A label this engine gave knows its bounds; any other is looked for everywhere.
        const bool known = hit < m_regionBounds.size() && m_regionBounds[hit].bottom >= 0;
        RestoreRegion(source, output, labels, hit, known ? m_regionBounds[hit] : whole);
        return;
    }

    if (!SeedFill(point.y, point.x, m_planes, labels))
        return;
    // m_regionBounds is indexed by label and grows on demand. Entries that are never filled keep
    // bottom -1, which the restore branch above reads as unknown.
    if (m_regionBounds.size() <= m_labelValue)
        m_regionBounds.resize(static_cast<size_t>(m_labelValue) + 1);
    m_regionBounds[m_labelValue] = m_fillBounds;
    ClearRegion(output, labels, m_labelValue, m_fillBounds);
}

bool KXChangeRegionColor::EnsureBands()
{
    // Each band holds kBandRows full rows, the widest a band can be: a width of 1000 gives 32000
    // pixels per buffer. Both buffers are kept once allocated, and a failed allocation is tried
    // again on the next call.
    const size_t bandPixels = static_cast<size_t>(kBandRows) * m_width;
    if (!m_band)
        m_band.reset(new (std::nothrow) uint32_t[bandPixels]);
    if (!m_sourceBand)
        m_sourceBand.reset(new (std::nothrow) uint32_t[bandPixels]);
    return m_band && m_sourceBand;
}

bool KXChangeRegionColor::ForEachBand(KXBitmap* source, KXBitmap* output, const Bounds& bounds,
                                      const std::function<void(int top, int rows, int columns)>& work)
{
    // An empty span of columns leaves nothing to visit, and that counts as success.
    const int columns = bounds.right - bounds.left + 1;
    if (columns <= 0)
        return true;
    // Bands step down 32 rows at a time, and the last band is cut short: rows 0 to 69 give bands
    // of 32, 32 and 6 rows.
    for (int top = bounds.top; top <= bounds.bottom; top += kBandRows) {
        const int rows = std::min(kBandRows, bounds.bottom - top + 1);
        const KXRect rect{bounds.left, top, columns, rows};
        KXBitmapData from;
        from.Scan0 = m_sourceBand.get();
        // A stride of columns * 4 packs the locked rows tightly, so row y of a band starts at y *
        // columns in the buffer.
        from.Stride = columns * 4;
        // Source is locked before output. If the output lock fails, the source lock already taken
        // is released before returning false. Bands finished before a failed lock keep their
        // changes.
        if (source && source->LockBits(&rect, KXImageLockModeRead | KXImageLockModeUserInputBuf, KXPixelFormat32bppARGB,
                                       &from) != S_OK)
            return false;
        KXBitmapData to;
        to.Scan0 = m_band.get();
        to.Stride = columns * 4;
        if (output && output->LockBits(&rect, KXImageLockModeRead | KXImageLockModeWrite | KXImageLockModeUserInputBuf,
                                       KXPixelFormat32bppARGB, &to) != S_OK) {
            if (source)
                IgnoreResult(source->UnlockBits(&from), "a read lock has nothing to write back");
            return false;
        }
        work(top, rows, columns);
        // Output, the bitmap locked for writing, is unlocked first, then source, in the reverse
        // order of locking.
        if (output)
            IgnoreResult(output->UnlockBits(&to), "the buffer it was locked with unlocks");
        if (source)
            IgnoreResult(source->UnlockBits(&from), "a read lock has nothing to write back");
    }
    return true;
}

void KXChangeRegionColor::ClearRegion(KXBitmap* output, const RegionLabel* labels, RegionLabel label,
                                      const Bounds& bounds)
{
    // Only output is locked. The band holds its current pixels, and the labels pick which of them
    // turn transparent.
    ForEachBand(nullptr, output, bounds, [&](int top, int rows, int columns) {
        for (int y = 0; y < rows; ++y) {
            const RegionLabel* labelRow = labels + static_cast<size_t>(top + y) * m_width + bounds.left;
            uint32_t* pixelRow = m_band.get() + static_cast<size_t>(y) * columns;
            // Written whether taken or not, in blocks of a fixed count, so
            // that the compiler can use vector instructions.
            int x = 0;
            for (; x + static_cast<int>(kBlock) <= columns; x += static_cast<int>(kBlock)) {
                for (size_t k = 0; k < kBlock; ++k)
                    pixelRow[x + k] = labelRow[x + k] == label ? kTransparentPixel : pixelRow[x + k];
            }
            for (; x < columns; ++x)
                pixelRow[x] = labelRow[x] == label ? kTransparentPixel : pixelRow[x];
        }
    });
}

void KXChangeRegionColor::RestoreRegion(KXBitmap* source, KXBitmap* output, RegionLabel* labels, RegionLabel label,
                                        const Bounds& bounds)
{
    // Both bitmaps are locked over the same rectangle, so the source and output rows of a band
    // line up pixel for pixel.
    ForEachBand(source, output, bounds, [&](int top, int rows, int columns) {
        for (int y = 0; y < rows; ++y) {
            RegionLabel* labelRow = labels + static_cast<size_t>(top + y) * m_width + bounds.left;
            const uint32_t* sourceRow = m_sourceBand.get() + static_cast<size_t>(y) * columns;
            uint32_t* pixelRow = m_band.get() + static_cast<size_t>(y) * columns;
            for (int x = 0; x < columns; ++x) {
                if (labelRow[x] == label) {
                    pixelRow[x] = sourceRow[x];
                    // Clearing the label frees the pixel, so a later click here grows a new region
                    // instead of restoring again.
                    labelRow[x] = 0;
                }
            }
        }
    });
}

bool KXChangeRegionColor::BuildPlanes(KXBitmap* source)
{
    const auto dropPlanes = [this] {
        for (auto& plane : m_planeStore)
            plane.reset();
    };
    for (int c = 0; c < kChannels; ++c) {
        // Each plane has m_size entries, the same as the label map, so the index checks against
        // m_size hold for both.
        m_planeStore[c].reset(new (std::nothrow) unsigned char[static_cast<size_t>(m_size)]);
        if (!m_planeStore[c]) {
            dropPlanes();
            return false;
        }
    }
    const size_t pixelCount = static_cast<size_t>(m_width) * m_height;
    // Every pixel's entry is written below; only the spare tail is cleared.
    for (auto& plane : m_planeStore)
        std::memset(plane.get() + pixelCount, 0, static_cast<size_t>(m_size) - pixelCount);
    unsigned char* red = m_planeStore[0].get();
    unsigned char* green = m_planeStore[1].get();
    unsigned char* blue = m_planeStore[2].get();
    const bool read =
        ForEachBand(source, nullptr, Bounds{0, 0, m_height - 1, m_width - 1}, [&](int top, int rows, int columns) {
            // The walk spans the whole width, so columns equals m_width, and a band starting at
            // row top begins at top * m_width in each plane.
            const size_t first = static_cast<size_t>(top) * columns;
            SplitChannels(m_sourceBand.get(), red + first, green + first, blue + first,
                          static_cast<size_t>(rows) * columns);
        });
    if (!read) {
        dropPlanes();
        return false;
    }
    // Three rows of sums, one per row of the 3x3 window. They are reused for all three planes and
    // freed once every plane is smoothed.
    m_filterRows.reset(new (std::nothrow) uint16_t[3 * static_cast<size_t>(m_width)]);
    if (!m_filterRows) {
        dropPlanes();
        return false;
    }
    for (auto& plane : m_planeStore)
        GaussFilter3x3(plane.get());
    m_filterRows.reset();
    // Published only once smoothed, so that a failed build leaves no planes.
    for (int c = 0; c < kChannels; ++c)
        m_planes[c] = m_planeStore[c].get();
    return true;
}

void KXChangeRegionColor::GaussFilter3x3(unsigned char* plane)
{
    // Too small for an interior: every pixel is a border pixel and keeps its value.
    if (m_width < 3 || m_height < 3)
        return;
    // The kernel is the product of 1 2 1 across and 1 2 1 down: each row's
    // sums across are taken before the row is overwritten, three rows of
    // them at a time.
    const size_t w = static_cast<size_t>(m_width);
    // Rows 0 and height - 1, and columns 0 and width - 1, are never written, so border pixels keep
    // their unsmoothed values.
    uint16_t* above = m_filterRows.get();
    uint16_t* here = above + w;
    uint16_t* below = here + w;
    SumAcross(plane, above, w);
    SumAcross(plane + w, here, w);
    // Row y is overwritten only after its own sums were taken, so every output reads unsmoothed
    // input. The buffers then rotate instead of being copied: the old above buffer receives the
    // sums of row y + 2 on the next pass.
    for (int y = 1; y < m_height - 1; ++y) {
        SumAcross(plane + (y + 1) * w, below, w);
        SumDown(above, here, below, plane + y * w, w);
        uint16_t* spare = above;
        above = here;
        here = below;
        below = spare;
    }
}

bool KXChangeRegionColor::IsSimilarColor(int row, int column, const unsigned char* pixel, unsigned char**,
                                         const RegionLabel* labels, const RegionSums& region) const
{
    if (!labels)
        return false;
    const int64_t index = static_cast<int64_t>(row) * m_width + column;
    // Pixels outside the label map, or already in any region (this one included), are rejected.
    if (index < 0 || index >= m_size || labels[index] != 0)
        return false;
    if (m_nearSeed[0][pixel[0]] & m_nearSeed[1][pixel[1]] & m_nearSeed[2][pixel[2]])
        return true;
    // Otherwise every channel must lie within its mean limit of the region's mean. With a sum of
    // 300 over 4 pixels the mean is 75, so under a limit of 18 the values 57 to 93 pass.
    for (int c = 0; c < kChannels; ++c) {
        // The mean truncated towards zero; 0 before the first pixel is taken.
        const int mean = region.count == 0 ? 0 : static_cast<int>(region.sum[c] / region.count);
        if (std::abs(pixel[c] - mean) > m_meanLimit[c])
            return false;
    }
    return true;
}

bool KXChangeRegionColor::SeedFill(int row, int column, unsigned char** planes, RegionLabel* labels)
{
    // Kept for the engine's life: a fresh 1.6 MB block per click costs more
    // than a small fill itself.
    if (!m_stack)
        m_stack.reset(new (std::nothrow) Segment[kMaxSegments]);
    if (!m_stack)
        return false;
    Segment* stack = m_stack.get();
    // Labels only increase, so the label of a restored region is never given to a later fill.
    const RegionLabel label = ++m_labelValue;
    RegionSums region;
    Bounds bounds{row, column, row, column};
    int depth = 0;

    // A segment is a span of columns in row y that is already in the region, together with the
    // direction of the row still to scan. A span is dropped when its next row lies outside the
    // picture or the stack is full.
    auto push = [&](int y, int left, int right, int direction) {
        const int target = y + direction;
        if (depth < kMaxSegments && target >= 0 && target < m_height)
            stack[depth++] = Segment{y, left, right, direction};
    };
    auto inside = [&](int y, int x) {
        const int64_t index = static_cast<int64_t>(y) * m_width + x;
        if (index < 0 || index >= m_size || labels[index] != 0)
            return false;
        const unsigned char pixel[kChannels] = {planes[0][index], planes[1][index], planes[2][index]};
        // Most pixels of a region are near the seed: that test is inlined
        // here, the full one runs for the rest.
        if (m_nearSeed[0][pixel[0]] & m_nearSeed[1][pixel[1]] & m_nearSeed[2][pixel[2]])
            return true;
        return IsSimilarColor(y, x, pixel, planes, labels, region);
    };
    auto take = [&](int y, int x) {
        const size_t index = static_cast<size_t>(y) * m_width + x;
        labels[index] = label;
        region.count += 1;
        for (int c = 0; c < kChannels; ++c)
            region.sum[c] += planes[c][index];
        bounds.top = std::min(bounds.top, y);
        bounds.bottom = std::max(bounds.bottom, y);
        bounds.left = std::min(bounds.left, x);
        bounds.right = std::max(bounds.right, x);
    };
    // The second push scans the seed's own row (row + 1 going up). It is pushed last, so it is
    // popped first; the first push scans the row below.
    push(row, column, column, 1);
    push(row + 1, column, column, -1);
    while (depth > 0) {
        const Segment segment = stack[--depth];
        const int r = segment.row + segment.direction;
        const int x1 = segment.left;
        const int x2 = segment.right;
        const int dy = segment.direction;
        int x = x1;
        // Scans left from x1 while pixels belong. take labels each pixel at once, so a pixel met
        // again is rejected.
        for (; x >= 0 && inside(r, x); --x)
            take(r, x);
        int left = 0;
        // If anything was taken left of x1, the run overhangs the parent's span on the left. That
        // overhang, left to x1 - 1, is pushed back towards the parent row.
        bool scanRight = x < x1;
        if (scanRight) {
            left = x + 1;
            if (left < x1)
                push(r, left, x1 - 1, -dy);
            x = x1 + 1;
        }
        do {
            if (scanRight) {
                for (; x < m_width && inside(r, x); ++x)
                    take(r, x);
                // The run is pushed for the next row in the same direction. Any part of it beyond
                // x2 + 1 also leaks back towards the parent row.
                push(r, left, x - 1, dy);
                if (x > x2 + 1)
                    push(r, x2 + 1, x - 1, -dy);
            }
            // Skips the pixels that do not belong, up to the next one that does or the end of the
            // parent's span. A new run starts there.
            for (++x; x <= x2 && !inside(r, x); ++x) {
            }
            left = x;
            scanRight = true;
        } while (x <= x2);
    }
    // The inclusive box of every pixel taken. It starts as the seed pixel itself.
    m_fillBounds = bounds;
    return true;
}
