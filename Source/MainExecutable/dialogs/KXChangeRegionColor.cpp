// The region engine of the picture transparency dialog.
#include "dialogs/KXChangeRegionColor.h"

#include "drawing/KXImage.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t kTransparentPixel = 0x00FFFFFFu;

// Thresholds against the seed (first) and against the region's mean
// (second), by the seed's value in that channel.
struct Thresholds
{
    int seed;
    int mean;
};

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

// Locks a whole bitmap as straight ARGB and unlocks it when it leaves scope.
class CLockedPixels
{
public:
    CLockedPixels(KXBitmap* bitmap, int width, int height) : m_bitmap(bitmap)
    {
        const KXRect whole{0, 0, width, height};
        if (m_bitmap && m_bitmap->LockBits(&whole, 0, KXPixelFormat32bppARGB, &m_data) == S_OK)
            m_locked = true;
    }
    ~CLockedPixels()
    {
        if (m_locked && m_bitmap->UnlockBits(&m_data) != S_OK)
            std::free(m_data.Scan0);
    }
    CLockedPixels(const CLockedPixels&) = delete;
    CLockedPixels& operator=(const CLockedPixels&) = delete;

    uint32_t* Pixels() const { return m_locked ? static_cast<uint32_t*>(m_data.Scan0) : nullptr; }

private:
    KXBitmap* m_bitmap;
    KXBitmapData m_data;
    bool m_locked = false;
};

} // namespace

KXChangeRegionColor::KXChangeRegionColor(int height, int width, int size)
    : m_height(height), m_width(width), m_size(size)
{
}

KXChangeRegionColor::~KXChangeRegionColor() = default;

void KXChangeRegionColor::ChangeSpecifiedRegionColor(KXBitmap* source, KXBitmap* output, RegionLabel* labels,
                                                     CPoint point, bool& alreadySmoothed)
{
    if (!source || !output || !labels || m_width <= 0 || m_height <= 0)
        return;
    // Every pixel index must lie inside the planes and the label map.
    if (static_cast<int64_t>(m_width) * m_height > m_size)
        return;
    if (source->GetWidth() != static_cast<UINT>(m_width) || source->GetHeight() != static_cast<UINT>(m_height) ||
        output->GetWidth() != static_cast<UINT>(m_width) || output->GetHeight() != static_cast<UINT>(m_height))
        return;
    // The seed colour and its label are read at the point itself: a point
    // outside the picture (a click in the view's margins) does nothing.
    if (point.x < 0 || point.y < 0 || point.x >= m_width || point.y >= m_height)
        return;

    const CLockedPixels sourceLock(source, m_width, m_height);
    const CLockedPixels outputLock(output, m_width, m_height);
    const uint32_t* sourcePixels = sourceLock.Pixels();
    uint32_t* outputPixels = outputLock.Pixels();
    if (!sourcePixels || !outputPixels)
        return;

    if (!m_planes[0]) {
        if (!BuildPlanes(sourcePixels))
            return;
        alreadySmoothed = true;
    }

    const size_t seedIndex = static_cast<size_t>(point.y) * m_width + point.x;
    for (int c = 0; c < kChannels; ++c) {
        m_seed[c] = m_planes[c][seedIndex];
        const Thresholds limits = ThresholdsFor(m_seed[c]);
        m_seedLimit[c] = limits.seed;
        m_meanLimit[c] = limits.mean;
    }

    const size_t pixelCount = static_cast<size_t>(m_width) * m_height;
    const RegionLabel hit = labels[seedIndex];
    if (hit != 0) {
        for (size_t i = 0; i < pixelCount; ++i) {
            if (labels[i] == hit) {
                outputPixels[i] = sourcePixels[i];
                labels[i] = 0;
            }
        }
        return;
    }

    if (!SeedFill(point.y, point.x, m_planes, labels))
        return;
    for (size_t i = 0; i < pixelCount; ++i) {
        if (labels[i] == m_labelValue)
            outputPixels[i] = kTransparentPixel;
    }
}

bool KXChangeRegionColor::BuildPlanes(const uint32_t* source)
{
    for (int c = 0; c < kChannels; ++c) {
        m_planeStore[c].reset(new (std::nothrow) unsigned char[static_cast<size_t>(m_size)]);
        if (!m_planeStore[c]) {
            for (auto& plane : m_planeStore)
                plane.reset();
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
    for (size_t i = 0; i < pixelCount; ++i) {
        const uint32_t p = source[i];
        red[i] = static_cast<unsigned char>(p >> 16);
        green[i] = static_cast<unsigned char>(p >> 8);
        blue[i] = static_cast<unsigned char>(p);
    }
    // One work buffer serves the three planes; only its interior is read.
    m_work.reset(new (std::nothrow) unsigned char[static_cast<size_t>(m_size)]);
    for (int c = 0; c < kChannels; ++c) {
        if (!m_work || !GaussFilter3x3(m_planeStore[c].get())) {
            m_work.reset();
            for (auto& plane : m_planeStore)
                plane.reset();
            return false;
        }
    }
    m_work.reset();
    // Published only once smoothed, so that a failed filter leaves no planes.
    for (int c = 0; c < kChannels; ++c)
        m_planes[c] = m_planeStore[c].get();
    return true;
}

bool KXChangeRegionColor::GaussFilter3x3(unsigned char* plane) const
{
    // Too small for an interior: every pixel is a border pixel and keeps its value.
    if (m_width < 3 || m_height < 3)
        return true;
    unsigned char* work = m_work.get();
    if (!work)
        return false;
    const size_t w = static_cast<size_t>(m_width);
    for (int y = 1; y < m_height - 1; ++y) {
        const unsigned char* above = plane + (y - 1) * w;
        const unsigned char* here = plane + y * w;
        const unsigned char* below = plane + (y + 1) * w;
        unsigned char* out = work + y * w;
        for (size_t x = 1; x + 1 < w; ++x) {
            const unsigned sum = above[x - 1] + 2u * above[x] + above[x + 1] + 2u * here[x - 1] + 4u * here[x] +
                                 2u * here[x + 1] + below[x - 1] + 2u * below[x] + below[x + 1];
            out[x] = static_cast<unsigned char>((sum + 8) >> 4);
        }
    }
    for (int y = 1; y < m_height - 1; ++y) {
        const size_t row = y * w;
        for (size_t x = 1; x + 1 < w; ++x)
            plane[row + x] = work[row + x];
    }
    return true;
}

bool KXChangeRegionColor::IsSimilarColor(int row, int column, const unsigned char* pixel, unsigned char**,
                                         const RegionLabel* labels, const double* mean) const
{
    if (!labels)
        return false;
    const int64_t index = static_cast<int64_t>(row) * m_width + column;
    if (index < 0 || index >= m_size || labels[index] != 0)
        return false;
    bool nearSeed = true;
    bool nearMean = true;
    for (int c = 0; c < kChannels; ++c) {
        const int value = pixel[c];
        nearSeed = nearSeed && std::abs(value - m_seed[c]) <= m_seedLimit[c];
        nearMean = nearMean && std::abs(value - static_cast<int>(mean[c])) <= m_meanLimit[c];
    }
    return nearSeed || nearMean;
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
    const RegionLabel label = ++m_labelValue;
    double sum[kChannels] = {};
    double mean[kChannels] = {};
    double count = 0;
    int depth = 0;

    auto push = [&](int y, int left, int right, int direction) {
        const int target = y + direction;
        if (depth < kMaxSegments && target >= 0 && target < m_height)
            stack[depth++] = Segment{y, left, right, direction};
    };
    auto inside = [&](int y, int x) {
        const int64_t index = static_cast<int64_t>(y) * m_width + x;
        if (index < 0 || index >= m_size)
            return false;
        const unsigned char pixel[kChannels] = {planes[0][index], planes[1][index], planes[2][index]};
        return IsSimilarColor(y, x, pixel, planes, labels, mean);
    };
    auto take = [&](int y, int x) {
        const size_t index = static_cast<size_t>(y) * m_width + x;
        labels[index] = label;
        count += 1;
        for (int c = 0; c < kChannels; ++c) {
            sum[c] += planes[c][index];
            mean[c] = sum[c] / count;
        }
    };

    push(row, column, column, 1);
    push(row + 1, column, column, -1);
    while (depth > 0) {
        const Segment segment = stack[--depth];
        const int r = segment.row + segment.direction;
        const int x1 = segment.left;
        const int x2 = segment.right;
        const int dy = segment.direction;
        int x = x1;
        for (; x >= 0 && inside(r, x); --x)
            take(r, x);
        int left = 0;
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
                push(r, left, x - 1, dy);
                if (x > x2 + 1)
                    push(r, x2 + 1, x - 1, -dy);
            }
            for (++x; x <= x2 && !inside(r, x); ++x) {
            }
            left = x;
            scanRight = true;
        } while (x <= x2);
    }
    return true;
}
