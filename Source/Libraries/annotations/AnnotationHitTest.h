// CAnnotationHitTest: which part of a page object a pointer hits (its link
// and sound badges, its handles, its context button or its body) and how
// much of it a rubber band covers. Made for one call over an object, like
// CAnnotationHandles; each step asks the object's own overridable test, so
// that a kind that places a part otherwise is asked about it.
#pragma once

#include "annotations/AnnotationTypes.h"
#include "drawing/RectF.h"
#include "foundation/AtlString.h"
#include "foundation/Rect.h"

class CAnnotationBase;

class CAnnotationHitTest
{
public:
    explicit CAnnotationHitTest(CAnnotationBase& object) : m_object(object) {}

    // A page point: badges first, then the handles, the context button and
    // the body; a body hit opens the link or the sound where the object's
    // whole body does so. The target names the link or the sound file.
    HITTEST HitTestAnnotationAgainstPoint(tagPOINT point, float zoom, DWORD requestMask, CAtlString& target) const;
    // Points in the object's own frame.
    HITTEST HitTestResizeHandles(PointF point, float zoom, DWORD requestMask) const;
    HITTEST HitTestContextButton(PointF point, float zoom) const;
    HITTEST HitTestShortcutButton(PointF point, float zoom, CAtlString& target) const;
    HITTEST HitTestSoundButton(PointF point, float zoom, CAtlString& target) const;
    HITTEST HitTestBody(PointF point, DWORD requestMask) const;

    HITTEST HitTestAnnotationAgainstBoundingRect(const tagRECT& rect) const;
    HITTEST HitTestAnnotationAgainstRedrawRect(const tagRECT& rect) const;

private:
    CAnnotationBase& m_object;
};

// The rectangle tests of rubber-band selection; plain functions of their
// arguments. More than half the object covered is the body, less is partly.
class CAnnotationHitTester
{
public:
    static HITTEST DoHitTest(const RectF& object, const RectF& test);
    // An object without width (or height) is tested as 2 units wide (high).
    static HITTEST HitTestCheckForZeroDimension(RectF& intersection, const RectF& object, const RectF& test);
    static HITTEST HitTestCheckForPartialSelection(const RectF& intersection, const RectF& object);
};
