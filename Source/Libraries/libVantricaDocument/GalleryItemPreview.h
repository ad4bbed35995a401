// CGalleryItemPreview: the preview picture of a gallery item, as stored or
// fitted to the size of the page the item shows.
#pragma once

#include "foundation/OrvelFilePath.h"
#include "foundation/WinTypes.h"

#include <cstddef>
#include <cstdint>

class KXImage;

// The margin, in page units, that an item's preview is sized with, and the
// offset a paste of dropped items adds to their position.
constexpr int32_t GALLERYITEMFILEHELPER_FUDGE_X = 26;
constexpr int32_t GALLERYITEMFILEHELPER_FUDGE_Y = GALLERYITEMFILEHELPER_FUDGE_X;

class CGalleryItemPreview
{
public:
    // The item's preview picture, owned by the caller; null when the item
    // has no readable "preview.png". With fit, the picture is scaled to the
    // size of the page in "page0.svg" plus the margins, times the scale,
    // unless it already has that width.
    static KXImage* Load(const COrvelFilePath& item, bool fit, float scale);
    // The width and height the preview is fitted to, from the first bytes
    // of "page0.svg" (at most kPageBytes of them; zero bytes beyond a
    // shorter file): the page's size plus the margins.
    static void TargetSize(const BYTE* pageStart, size_t size, LONG& width, LONG& height);
    static constexpr size_t kPageBytes = 1000;
    // The offset just past the opening quote of the attribute's value, the
    // attribute's name standing after white space at start or later; 0 when
    // there is none within the first bytes. buffer holds kPageBytes bytes
    // and a zero byte.
    static size_t FindToken(const char* buffer, size_t start, const char* token);
};
