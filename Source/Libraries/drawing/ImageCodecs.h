// The codec layer under KXImage: gdk-pixbuf for decoding and encoding PNG,
// JPEG, BMP and TIFF (and decoding ICO, portable bitmaps and X bitmaps), giflib for reading and writing GIF
// (still or animated), and the atomic file write that every encoder ends
// with.
// Surfaces here are Cairo ARGB32 image surfaces.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace KXImageCodecs {

// What one decoded picture may take in memory: a still picture's pixels, or
// all frames of an animation (which is otherwise shown as its first frame).
// A file that claims more is refused before anything is allocated for it.
// Tests may lower the current budget.
constexpr uint64_t kMaxPictureBytes = 1ull << 30;
extern uint64_t nMaxPictureBytes_G;

// A decoded still picture, or null when the file is unreadable or not one
// of PNG, JPEG, GIF, BMP, TIFF, ICO, the portable bitmaps (PBM, PGM, PPM)
// and X bitmaps.
cairo_surface_t* DecodeStill(const std::string& utf8Path);
// The same picture reduced for drawing into width x height pixels: each side
// divided by the largest whole factor that keeps it at least that large
// (ReducedPicture.h). A PNG file (not interlaced) is reduced row by row as
// it is read, so only the reduced picture must fit the budget; JPEG files
// are scaled by libjpeg, and the others decoded whole and reduced after,
// within the budget for the whole. whole, when given, tells whether the
// picture came at its own size.
cairo_surface_t* DecodeStillReduced(const std::string& utf8Path, uint32_t width, uint32_t height,
                                    bool* whole = nullptr);

struct AnimatedFrames
{
    std::vector<cairo_surface_t*> frames;
    // Milliseconds.
    std::vector<uint32_t> delays;
};
// True only for a GIF of two frames or more, each frame composited over
// the ones before as the file's disposal methods ask.
bool DecodeAnimatedGif(const std::string& utf8Path, AnimatedFrames& out);
// Whether DecodeAnimatedGif succeeds on the file, and with which delays,
// without holding its frames: memory of one line of the picture.
bool ReadAnimatedGifDelays(const std::string& utf8Path, std::vector<uint32_t>& delays);

enum class Encoder { PNG, JPEG, BMP, TIFF, GIF };
bool Encode(cairo_surface_t* image, Encoder encoder, std::vector<unsigned char>& out);

// Writes to a temporary file in the same folder, flushes it, renames it
// over the target and flushes the folder: a failure leaves an existing file
// as it was.
bool WriteFileAtomically(const std::string& utf8Path, const std::vector<unsigned char>& bytes);

// The picture library's own text for the last decoding or encoding failure
// on this thread (for the log); empty after a success.
const std::string& LastErrorText();

// An ARGB32 copy of a surface, or null.
cairo_surface_t* CopySurface(cairo_surface_t* image);

} // namespace KXImageCodecs
