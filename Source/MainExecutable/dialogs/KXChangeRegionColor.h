// KXChangeRegionColor: the engine of the picture transparency dialog. A click
// grows the 4-connected region of similar colour around the clicked pixel
// and makes it transparent in the output copy of the picture; a click inside
// a region made transparent before makes exactly that region opaque again.
// Plain C++ over the bitmaps' locked pixels, so it needs no display.
#pragma once

#include "foundation/Rect.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class KXBitmap;

// One label per pixel; 0 is no region. 32 bits, so that a long session of
// clicks never wraps a label round to "no region".
using RegionLabel = uint32_t;

class KXChangeRegionColor
{
public:
    static constexpr int kChannels = 3;
    // The fill's segment stack; a region too ragged for it stays partly unfilled.
    static constexpr int kMaxSegments = 100000;

    // size is (width + 1) * (height + 1): the element count of each colour
    // plane and of the caller's label map.
    KXChangeRegionColor(int height, int width, int size);
    ~KXChangeRegionColor();
    KXChangeRegionColor(const KXChangeRegionColor&) = delete;
    KXChangeRegionColor& operator=(const KXChangeRegionColor&) = delete;

    // One click at point (x column, y row). source is only read; output is
    // changed in place; labels (size entries, zero-filled by the caller) keep
    // the regions of one opening. A point outside the picture, or pictures
    // of another size than the engine's, change nothing.
    void ChangeSpecifiedRegionColor(KXBitmap* source, KXBitmap* output, RegionLabel* labels, CPoint point,
                                    bool& alreadySmoothed);

private:
    struct Segment
    {
        int32_t row;
        int32_t left;
        int32_t right;
        int32_t direction;
    };

    // The running colour sums of the region being grown. Whole numbers, so
    // that the truncated mean is exact and is only worked out for pixels
    // too far from the seed.
    struct RegionSums
    {
        uint64_t sum[kChannels] = {};
        uint64_t count = 0;
    };

    // The rows and columns one region spans, inclusive.
    struct Bounds
    {
        int top = 0;
        int left = 0;
        int bottom = -1;
        int right = -1;
    };

    // Grows and labels one region from (row, column); false when the stack
    // cannot be allocated.
    bool SeedFill(int row, int column, unsigned char** planes, RegionLabel* labels);
    bool IsSimilarColor(int row, int column, const unsigned char* pixel, unsigned char** planes,
                        const RegionLabel* labels, const RegionSums& region) const;
    // Smooths one plane in place.
    void GaussFilter3x3(unsigned char* plane);
    bool BuildPlanes(KXBitmap* source);
    // Band buffers of kBandRows rows, kept for the engine's life.
    bool EnsureBands();
    // Runs work over the rows of bounds a band at a time, with the band of
    // source (when given) locked for reading into m_sourceBand and that of
    // output (when given) for reading and writing in m_band, columns wide;
    // false when a lock fails.
    bool ForEachBand(KXBitmap* source, KXBitmap* output, const Bounds& bounds,
                     const std::function<void(int top, int rows, int columns)>& work);
    // Makes the pixels labelled label within bounds transparent in output.
    void ClearRegion(KXBitmap* output, const RegionLabel* labels, RegionLabel label, const Bounds& bounds);
    // Gives the pixels labelled label within bounds their source values back
    // in output, and unlabels them.
    void RestoreRegion(KXBitmap* source, KXBitmap* output, RegionLabel* labels, RegionLabel label,
                       const Bounds& bounds);

    // Pictures are read and written a band of rows at a time, through buffers
    // that live as long as the engine, so that a click needs no memory the
    // size of the picture.
    static constexpr int kBandRows = 32;

    std::unique_ptr<unsigned char[]> m_planeStore[kChannels];
    unsigned char* m_planes[kChannels] = {};
    std::unique_ptr<Segment[]> m_stack;
    std::unique_ptr<uint32_t[]> m_band;
    std::unique_ptr<uint32_t[]> m_sourceBand;
    // Three rows of the smoothing's sums across, only while the planes are built.
    std::unique_ptr<uint16_t[]> m_filterRows;
    // The bounds of each region of this engine, by label.
    std::vector<Bounds> m_regionBounds;
    Bounds m_fillBounds;
    int m_height = 0;
    int m_width = 0;
    int m_size = 0;
    unsigned char m_seed[kChannels] = {};
    // The seed's thresholds against itself and against the mean, by channel.
    int m_seedLimit[kChannels] = {};
    int m_meanLimit[kChannels] = {};
    // Whether each value of a channel lies within the seed's threshold.
    bool m_nearSeed[kChannels][256] = {};
    // The label of the latest fill; each fill takes the next one.
    RegionLabel m_labelValue = 0;
};
