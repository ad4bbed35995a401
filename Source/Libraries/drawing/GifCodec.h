// The GIF codec under the picture codecs (ImageCodecs.h): decoding the first
// frame or the whole animation from a file's bytes, and encoding a still
// picture.
#pragma once

#include "drawing/ImageCodecs.h"

#include <cairo.h>

#include <string>
#include <vector>

namespace KXImageCodecs::Gif {

// The first frame, or null with giflib's text of the failure in errorText.
cairo_surface_t* DecodeFirstFrame(const std::vector<unsigned char>& bytes, std::string& errorText);
// Every frame, composited as the file's disposal methods ask; false (and
// out empty) unless there are two frames or more within the budget.
bool DecodeAnimation(const std::vector<unsigned char>& bytes, AnimatedFrames& out);
// What DecodeAnimation would answer, and the delays it would give, from a
// decoding that keeps no pixels.
bool ReadAnimationDelays(const std::vector<unsigned char>& bytes, std::vector<uint32_t>& delays);
bool Encode(cairo_surface_t* surface, std::vector<unsigned char>& out);

} // namespace KXImageCodecs::Gif
