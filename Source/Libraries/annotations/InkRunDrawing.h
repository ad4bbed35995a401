// Drawing one connected run of an ink stroke, under a clip that may cover a
// small part of it: a repaint of a few pixels must not stroke thousands of
// points that draw nothing there.
#pragma once

#include "drawing/RectF.h"
#include "foundation/WinTypes.h"

#include <cstdint>

class KXGraphicsContext;
class KXPen;

// The points of a run are cut into pieces of this many segments.
constexpr uint32_t kInkRunPieceSegments = 32;

// A run of more points than this is thinned before it is drawn (points
// closer than half a device pixel to the last one kept are left out) and, when
// still this long, stroked as separate pieces of kLongRunPieceSegments
// segments: one path of a million points costs Cairo far more than in
// proportion to its points. Shorter runs are drawn exactly as given.
constexpr uint32_t kLongInkRunPoints = 4096;
constexpr uint32_t kLongRunPieceSegments = 512;

// Strokes the `count` points of one connected run with `pen`, as
// KXGraphicsContext::DrawLines would. When the pen draws in one colour with
// round caps and joins and no dashes or custom caps, and the context's clip
// leaves out some pieces of the run (their bounds, widened by half the
// pen's width and a margin, miss the clip), only the other pieces are
// stroked, together as one shape: the stroke of a polyline with round caps
// and joins is the union of the discs along it, so the pieces left out add
// nothing inside the clip.
HRESULT DrawInkRun(KXGraphicsContext* context, const KXPen* pen, const PointF* points, int count);
