// A picture as it arrives in a document, a gallery item or a drop: decoded
// by the drawing library's codec layer, once as a still picture (every
// format we accept, through gdk-pixbuf, JPEG through libjpeg) and once as
// an animation (our GIF frame compositor over giflib), whose delays are
// also read without frames; and once more reduced for drawing small (a PNG
// file read row by row, a JPEG file scaled by libjpeg). The bytes go to a
// file because the decoders read files; the file lives on the fuzzers'
// memory file system.
//
// Outcome: Accepted when either decoder made a picture, Rejected when both
// refused the bytes.
#include "targets/FuzzScratch.h"
#include "targets/FuzzTargets.h"
#include "targets/PictureBudget.h"

#include "drawing/ImageCodecs.h"

#include <cairo.h>

#include <algorithm>
#include <string>
#include <vector>

FuzzOutcome FuzzPicture(const uint8_t* data, size_t size)
{
    if (size > 1u << 20)
        return FuzzOutcome::Rejected;
    const CFuzzPictureBudget budget;
    CFuzzScratch scratch("picture");
    FuzzCheck(scratch.IsReady(), "no scratch folder");
    // The compositor takes only names ending in ".gif"; the still decoder
    // goes by the bytes.
    FuzzCheck(scratch.Write("picture.gif", data, size), "cannot write the input file");
    const std::string path = scratch.U8("picture.gif");

    cairo_surface_t* still = KXImageCodecs::DecodeStill(path);
    if (still) {
        FuzzCheck(cairo_surface_status(still) == CAIRO_STATUS_SUCCESS, "a still picture in error");
        FuzzCheck(cairo_image_surface_get_format(still) == CAIRO_FORMAT_ARGB32, "a still picture not in ARGB32");
    }

    // Reduced for a drawing of 24 x 16 pixels: never larger than the whole
    // picture, never smaller than asked where the whole is larger. (Either
    // decoder may take what the other refuses: a PNG file's whole picture
    // need not fit the budget when read row by row, and a damaged one is
    // not decoded whole for the sake of its reduced picture.)
    constexpr uint32_t kWantedWidth = 24;
    constexpr uint32_t kWantedHeight = 16;
    cairo_surface_t* reduced = KXImageCodecs::DecodeStillReduced(path, kWantedWidth, kWantedHeight);
    if (reduced) {
        FuzzCheck(cairo_surface_status(reduced) == CAIRO_STATUS_SUCCESS, "a reduced picture in error");
        FuzzCheck(cairo_image_surface_get_format(reduced) == CAIRO_FORMAT_ARGB32, "a reduced picture not in ARGB32");
    }
    if (still && reduced) {
        const int width = cairo_image_surface_get_width(still);
        const int height = cairo_image_surface_get_height(still);
        const int reducedWidth = cairo_image_surface_get_width(reduced);
        const int reducedHeight = cairo_image_surface_get_height(reduced);
        FuzzCheck(reducedWidth <= width && reducedHeight <= height, "a reduced picture larger than the whole");
        FuzzCheck(reducedWidth >= std::min<int>(width, kWantedWidth) &&
                      reducedHeight >= std::min<int>(height, kWantedHeight),
                  "a reduced picture smaller than asked");
    }
    if (still)
        cairo_surface_destroy(still);
    if (reduced)
        cairo_surface_destroy(reduced);

    KXImageCodecs::AnimatedFrames animation;
    const bool animated = KXImageCodecs::DecodeAnimatedGif(path, animation);
    // The delays read without frames, as the working folder reads them when
    // a file is registered, answer as the decoding did.
    std::vector<uint32_t> delays;
    FuzzCheck(KXImageCodecs::ReadAnimatedGifDelays(path, delays) == animated && delays == animation.delays,
              "the delays read without frames differ from the decoded animation");
    if (animated) {
        FuzzCheck(animation.frames.size() >= 2, "an animation of fewer than two frames");
        FuzzCheck(animation.delays.size() == animation.frames.size(), "a delay missing for a frame");
        const int width = cairo_image_surface_get_width(animation.frames[0]);
        const int height = cairo_image_surface_get_height(animation.frames[0]);
        for (cairo_surface_t* frame : animation.frames) {
            FuzzCheck(cairo_image_surface_get_width(frame) == width && cairo_image_surface_get_height(frame) == height,
                      "frames of one animation differ in size");
            cairo_surface_destroy(frame);
        }
    } else {
        FuzzCheck(animation.frames.empty() && animation.delays.empty(), "a refused animation left frames");
    }
    return still || reduced || animated ? FuzzOutcome::Accepted : FuzzOutcome::Rejected;
}
