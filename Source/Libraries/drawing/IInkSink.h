// A receiver that a graphics context may carry for plain pen strokes: a
// target that writes such strokes better than by stroking them through
// Cairo (the PDF export's own writer) takes them whole, and everything else
// is drawn as usual. Only strokes whose look is one or two solid round
// polylines are offered.
#pragma once

#include "drawing/Color.h"
#include "drawing/RectF.h"
#include "foundation/WinTypes.h"

class KXGraphicsContext;

// One connected run of a stroke, in the context's current coordinates:
// when `outline` is set, first a line of `outlineWidth` in `outlineColour`,
// then over it the ink line of `inkWidth` in `inkColour`; both solid with
// round caps and joins, the same path painted twice.
struct tagINKRUN
{
    const PointF* points = nullptr;
    int count = 0;
    Color inkColour;
    float inkWidth = 1.0f;
    bool outline = false;
    Color outlineColour;
    float outlineWidth = 1.0f;
};

class IInkSink
{
public:
    virtual ~IInkSink() = default;
    // Takes the runs of one stroke, drawn on `context` in that order: S_OK
    // when all are taken, S_FALSE when none is (the context's transform is
    // one the sink cannot write), and the stroke is then to be drawn on
    // the context as usual.
    [[nodiscard]] virtual HRESULT TakeStroke(const KXGraphicsContext& context, const tagINKRUN* runs, int count) = 0;
};
