/*
 * Checks how a stamp press ends: either as a click, which gives the object a fixed size, or as a
 * drag, which spans the press and end points. The choice depends on the ticks since the creation
 * tick and on how far the pointer moved.
 */
#include "annotations/AnnotationStamp.h"

#include "annotations/TestSupport/FakeAnnotationTick.h"

#include <gtest/gtest.h>

namespace {

struct StampCase
{
    const char* name;
    RectF rect; // the object before the press
    // Ticks from creation to release: 150 and 200 still give a click, while 201 and 250 give a
    // drag; a move of 4 to the right also gives a drag.
    DWORD elapsed;
    PointF end;
    RectF expected;
    PointF expectedEnd;
};

TEST(Stamping, ClickOrDragByTimeAndDistance)
{
    const StampCase cases[] = {
        {"a click", RectF(100, 200, 40, 20), 150, PointF(102, 202), RectF(100, 200, 64, 32), PointF(164, 232)},
        {"a click moved back", RectF(100, 200, 40, 20), 200, PointF(103, 197), RectF(100, 200, 64, 32),
         PointF(164, 232)},
        {"too slow", RectF(100, 200, 40, 20), 250, PointF(102, 202), RectF(100, 200, 2, 2), PointF(102, 202)},
        {"too slow by one", RectF(100, 200, 40, 20), 201, PointF(101, 201), RectF(100, 200, 1, 1), PointF(101, 201)},
        {"too far", RectF(100, 200, 40, 20), 150, PointF(104, 201), RectF(100, 200, 4, 1), PointF(104, 201)},
        {"dragged up and left", RectF(100, 200, 40, 20), 150, PointF(90, 195), RectF(90, 195, 10, 5), PointF(90, 195)},
        {"a zero side counts as one", RectF(100, 200, 0, 0), 0, PointF(100, 200), RectF(100, 200, 64, 64),
         PointF(164, 264)},
        {"a tall object keeps its proportions", RectF(100, 200, 20, 40), 0, PointF(100, 200), RectF(100, 200, 32, 64),
         PointF(132, 264)},
    };
    for (const StampCase& c : cases) {
        // Each row gets a fresh fake tick source and stamp, so no case sees the ticks of another.
        CFakeAnnotationTick tick(1000);
        CAnnotationStamp stamp;
        stamp.SetCreationTick(1000);
        tick.Advance(c.elapsed);
        RectF rect = c.rect;
        PointF end = c.end;
        // The press is always (100,200), and 64 is the size the longer side gets on a click. For
        // example, 40x20 becomes 64x32, and a 0x0 object counts as 1x1 and becomes 64x64, with the
        // end moved to the new far corner.
        ASSERT_EQ(stamp.StampAnnotationOrUpdateBoundingRect(rect, PointF(100, 200), end, 64.0f), S_OK);
        EXPECT_TRUE(rect.Equals(c.expected))
            << c.name << ": " << rect.X << "," << rect.Y << " " << rect.Width << "x" << rect.Height;
        EXPECT_TRUE(end.Equals(c.expectedEnd)) << c.name << ": " << end.X << "," << end.Y;
    }
}

} // namespace
