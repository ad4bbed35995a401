// Pictures decoded at the size they are drawn: a picture of 16 000 pixels a
// side drawn 1 000 pixels wide needs no more than those 1 000. The reduction
// divides both sides by one whole factor, the largest that keeps the picture
// at least as large as asked, so that drawing it into the asked size shows
// what the whole picture would show. Each reduced pixel averages its block:
// every pixel of a block of up to 4 x 4, else 4 x 4 samples spread over
// it, so that the time goes with the reduced size, not the whole. PNG files
// are reduced while their rows are read (libpng, one row at a time), so the
// memory is that of the reduced picture; JPEG files by libjpeg's own scaling.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace KXImageCodecs {

// The factor that reduces a picture of width x height to no less than
// wanted (sides of 0 count as 1): 1 when the picture is not larger.
uint32_t ReductionFactor(uint32_t width, uint32_t height, uint32_t wantedWidth, uint32_t wantedHeight);

// A PNG file's picture with each side divided by the factor (rounded up),
// as a Cairo ARGB32 surface; null with
// the reason in error. declined is set, and nothing decoded, for an
// interlaced file, whose rows do not come in order: the caller decodes it
// whole. The picture's own size is checked by the caller.
cairo_surface_t* DecodePngReduced(const std::vector<unsigned char>& bytes, uint32_t factor, std::string& error,
                                  bool& declined);

// The surface reduced by the factor, as a PNG file is; the surface
// itself, with a new reference, when the factor is 1. Null when no memory.
cairo_surface_t* ReduceSurface(cairo_surface_t* surface, uint32_t factor);

} // namespace KXImageCodecs
