// JPEG pictures decoded in one pass by libjpeg, within bounded time and
// memory whatever the bytes are.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace KXImageCodecs {

// Every scan of a progressive file is decoded over the whole picture, so a
// small file of thousands of scans would take minutes; real files have a
// few dozen at most. A file of more scans is refused.
constexpr size_t kMaxJpegScans = 100;

// The picture as a Cairo ARGB32 image surface, or null with the reason in
// error. A picture whose pixels would take more than maxBytes, or a side
// over Cairo's limit, is refused before its pixels are allocated. A
// progressive picture whose data ends early gives nothing; a sequential one
// gives the rows that arrived, as picture viewers show them.
//
// With a wanted size, the picture is decoded reduced for drawing into it:
// by libjpeg's scaling (down to an eighth) while it is read, then by
// averaging blocks, to no less than the wanted size (ReducedPicture.h).
// The picture's own size goes into fullWidth and fullHeight when given.
cairo_surface_t* DecodeJpeg(const std::vector<unsigned char>& bytes, uint64_t maxBytes, std::string& error,
                            uint32_t wantedWidth = 0, uint32_t wantedHeight = 0, uint32_t* fullWidth = nullptr,
                            uint32_t* fullHeight = nullptr);

} // namespace KXImageCodecs
