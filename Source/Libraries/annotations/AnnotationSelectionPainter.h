// CAnnotationSelectionPainter: what a page draws round a selected or linked
// object: the dashed selection frame with its handles and context button,
// the highlight, the link and sound badges and the pulse that shows a link.
// Made for one call over an object, like CAnnotationHandles; the places come
// from the object's own overridable locations.
#pragma once

#include "drawing/Color.h"
#include "drawing/RectF.h"
#include "foundation/ResultCodes.h"
#include "foundation/WinTypes.h"

class CAnnotationBase;
class KXGraphicsContext;

class CAnnotationSelectionPainter
{
public:
    explicit CAnnotationSelectionPainter(CAnnotationBase& object) : m_object(object) {}

    HRESULT DrawAnnotationSelectionStuff(KXGraphicsContext* context, float zoom, DWORD requestMask,
                                         bool highlighted) const;
    // The context button, 16 screen pixels at any zoom, with the host's lock
    // or cloner badge on it; nothing at (kNoContextButton, kNoContextButton).
    void DrawDropdownButton(KXGraphicsContext* context, float zoom, PointF at) const;
    HRESULT DrawAnnotationHighlight(KXGraphicsContext* context, float zoom) const;
    HRESULT DrawLink(KXGraphicsContext* context, float zoom) const;
    HRESULT DrawSound(KXGraphicsContext* context, float zoom) const;
    HRESULT DrawAnnotationLinkAnimation(KXGraphicsContext* context, float zoom, DWORD startTick) const;
    // The pulse: the rectangle grown by LinkAnimationGrowth, filled faintly
    // and outlined in the colour.
    static void DrawAnimation2(KXGraphicsContext* context, Color color, float zoom, DWORD startTick, RectF rect);
    // How far the pulse rectangle grows, t milliseconds after its start.
    static int LinkAnimationGrowth(DWORD elapsed);

private:
    CAnnotationBase& m_object;
};
