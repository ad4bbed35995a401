// What the picture codecs share: Cairo's size limit, new ARGB32 surfaces,
// premultiplied pixels and the check of a size against the picture budget.
#pragma once

#include <cairo.h>

#include <cstdint>

namespace KXImageCodecs {

// Cairo's own limit for image surfaces.
constexpr int kMaxSide = 32767;

uint32_t Premultiply(uint32_t a, uint32_t r, uint32_t g, uint32_t b);
// A new ARGB32 image surface, or null when the size is beyond Cairo's.
cairo_surface_t* NewSurface(int width, int height);
// Whether a picture of that size fits both Cairo's limit and the budget.
bool FitsTheBudget(uint64_t width, uint64_t height);

} // namespace KXImageCodecs
