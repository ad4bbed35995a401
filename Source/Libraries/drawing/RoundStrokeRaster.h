// Lays a few round-capped, round-joined segments onto the picture of one
// stroke in a single pass over the pixels they touch: each pixel's coverage
// comes from its distance to the segments. A pointer move adds a segment or
// two to a stroke being drawn; stroking them with Cairo costs its path,
// polygon and scan-converter set-up for each pen (outline and ink), which is
// most of the move's time.
#pragma once

#include "drawing/Color.h"
#include "drawing/RectF.h"

#include <cairo.h>

struct RoundStrokePen
{
    Color colour;
    // In the context's user units; 0 lays nothing with this pen.
    float width = 0.0f;
};

// Lays `ink` over `outline` along `points` (the context's user space) onto
// the context's target. The target must hold this one stroke only: a pixel
// keeps the larger of what it held and what is laid, channel by channel, so
// pieces laid one after another give their union, as the stroke drawn whole
// does, instead of darkening the antialiased edges where they overlap.
//
// False, having laid nothing, when the target is not an ARGB32 picture in
// memory drawn on directly, the transform is not a uniform scale with a
// turn, the clip is not one rectangle, or antialiasing is off; the caller
// then strokes the points itself.
bool LayRoundStroke(cairo_t* cr, const PointF* points, int count, const RoundStrokePen& outline,
                    const RoundStrokePen& ink);

// LayRoundStroke of one ink (no outline) into each of several pictures of
// the same size, transform and clip at once: the distance of each pixel to
// the points is measured once for all of them. False, having laid nothing,
// when any picture could not take LayRoundStroke or they differ.
bool LayRoundStrokes(cairo_t* const* contexts, const RoundStrokePen* inks, int pictures, const PointF* points,
                     int count);
