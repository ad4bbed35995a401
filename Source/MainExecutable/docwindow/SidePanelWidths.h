// The widths the side panel's content tabs accept, which the document
// window snaps its divider to: the page sorter shows whole columns of
// thumbnails, and the gallery never gets narrower than its minimum.
#pragma once

namespace SidePanelWidths {

// Every column of the page sorter's thumbnail grid is this wide.
constexpr float kPageSorterColumnWidth = 90.0f;
constexpr float kGalleryMinimumWidth = 248.0f;

// The nearest whole number of columns (halves round up).
inline float SnapPageSorterWidth(float width)
{
    const float columns = width / kPageSorterColumnWidth + 0.5f;
    // Widths are a window's few hundred points; the guard keeps a hostile
    // value from overflowing the conversion.
    if (!(columns > 0.0f))
        return 0.0f;
    if (columns > 1.0e6f)
        return 1.0e6f * kPageSorterColumnWidth;
    return static_cast<float>(static_cast<int>(columns)) * kPageSorterColumnWidth;
}

inline float SnapGalleryWidth(float width)
{
    return width > kGalleryMinimumWidth ? width : kGalleryMinimumWidth;
}

} // namespace SidePanelWidths
