// CAnnotationManipulator: operations on whole page objects that callers
// outside the object need (the clipboard, thumbnails, drag images, groups),
// all through IAnnotation4Base without knowing the kind.
#pragma once

#include "annotations/IAnnotation4Base.h"
#include "drawing/RectF.h"
#include "foundation/ComPtr.h"

class ITempFileManager;

class KXBitmap;

// The longest side of an object picture; larger requests are held to it so
// that a huge or damaged object cannot ask for a bitmap beyond memory.
constexpr int kMaxObjectPictureSide = 16384;

class CAnnotationManipulator
{
public:
    // Renders the object into a new bitmap that the caller owns. The size
    // follows the object's redraw rectangle: a width alone keeps the
    // proportions, width and height with keepAspect fit inside both, and
    // neither gives the rectangle's own size. Null for a null object.
    static KXBitmap* CreateImageForAnnotation(IAnnotation4Base* object, int width, int height, bool keepAspect);
    // The bitmap size CreateImageForAnnotation picks for a redraw rectangle
    // of W x H.
    static SIZE PictureSizeFor(float redrawWidth, float redrawHeight, int width, int height, bool keepAspect);

    // Kind and flag tests; false for a null object.
    static bool IsCollectionAnnotation(IAnnotation4Base* object);
    // PROP_GROUPABLE read into a record holding false: an object that does
    // not answer cannot be grouped.
    static bool CanGroupAnnotation(IAnnotation4Base* object);

    // The centre of the object's unrotated rectangle; (0,0) when it has none.
    static PointF GetAnnotationCenter(IAnnotation4Base* object);
    // Turns the object about the pivot: its centre moves along the turn and
    // its own rotation grows by the angle. Nothing for an angle of 0.
    static void RotateAnnotationAroundPoint(IAnnotation4Base* object, PointF pivot, float angle);
    // Hands a member the placement its group gives it on the page: the
    // group's mirroring about the group's centre, then the group's rotation
    // about that centre, so that the member keeps its look when it leaves
    // the group.
    static void PositionRelativeToParent(IAnnotation4Base* parent, IAnnotation4Base* child);

    // Scales the object's raw edges about the page origin; the object's
    // answer to the new edges.
    static HRESULT ScaleAnnotation(IAnnotation4Base* object, float factor);
    // An independent copy made from what the object writes of itself (save
    // mode 0), bound to the working folder; null when that fails.
    static CComPtr<IAnnotation4Base> CloneAnnotation(IAnnotation4Base* object, ITempFileManager* manager);
};
