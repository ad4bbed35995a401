// The layout of the gallery's displays: margins, sizes and spacings of
// folder headers, categories, tiles, thumbnails and their overlays, and of
// the suggestion and conversion displays, in display units.
#pragma once

#include <cstdint>

// Margins as left, top, right, bottom; sizes and spacings as width (x) and
// height (y).
struct CGalleryLayoutMargins
{
    float left, top, right, bottom;
};
struct CGalleryLayoutSize
{
    float width, height;
};

struct CGalleryDisplayLayout
{
    static constexpr CGalleryLayoutMargins FolderHeaderMargin{5, 3, 3, 3};
    static constexpr CGalleryLayoutSize FolderHeaderIconSize{48, 48};
    static constexpr CGalleryLayoutSize FolderHeaderIconSpacing{5, 0};
    static constexpr CGalleryLayoutMargins CategoryMargin{0, 1, 0, 0};
    static constexpr CGalleryLayoutMargins CategoryTitleMargin{3, 9, 3, 2};
    static constexpr CGalleryLayoutSize CategoryExpanderSize{11, 11};
    static constexpr CGalleryLayoutSize CategoryExpanderSpacing{0, 0};
    static constexpr CGalleryLayoutSize CategorySize{0, 26};
    static constexpr CGalleryLayoutMargins TileAreaMargin{5, 7, 5, 7};
    static constexpr CGalleryLayoutSize TileSpacing{7, 5};
    static constexpr CGalleryLayoutMargins ThumbnailMargin{7, 3, 7, 3};
    static constexpr CGalleryLayoutMargins ThumbnailTitleMargin{3, 0, 3, 3};
    static constexpr CGalleryLayoutSize ThumbnailTitleSize{94, 26};
    static constexpr CGalleryLayoutSize ThumbnailSize{68, 68};
    static constexpr CGalleryLayoutSize TileSize{100, 100};
    static constexpr CGalleryLayoutSize OverlaySize{18, 18};
    static constexpr CGalleryLayoutSize OverlayOverhang{7, 5};
    static constexpr CGalleryLayoutSize ShortcutSize{18, 18};
    static constexpr CGalleryLayoutSize ShortcutOverhang{2, 2};
    static constexpr CGalleryLayoutMargins SuggestionMargin{11, 11, 5, 11};
    static constexpr CGalleryLayoutSize SuggestionSpacing{5, 0};
    static constexpr CGalleryLayoutMargins ConvertDisplayMargin{11, 11, 5, 11};
    static constexpr CGalleryLayoutSize ConvertLinkSpacing{7, 7};
    static constexpr CGalleryLayoutMargins ActivityThumbnailMargin{7, 9, 5, 6};
    static constexpr CGalleryLayoutSize ActivityThumbnailSpacing{4, 3};
};
