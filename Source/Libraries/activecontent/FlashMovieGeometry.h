// CFlashMovieGeometry: where a Flash object's movie lies on the page and how
// points pass between the page and the movie. The movie fills the object's
// bounding rectangle (a unit square for an object with no extent), turned
// about its centre and mirrored within it as the object's interior is. The
// player takes pointer input in screen pixels from the movie's top-left
// corner; pen input, drags and the movie's own requests are in movie units,
// which scale the shown size to the movie's size (in the player's no-scale
// mode, screen pixels).
#pragma once

#include "activecontent/FlashObjectPart.h"
#include "drawing/RectF.h"
#include "foundation/Rect.h"

class CFlashMovieGeometry : private CFlashObjectPart
{
public:
    using CFlashObjectPart::CFlashObjectPart;

    // Whether a zoom can be divided by: the title bar and the handles are
    // measured in screen pixels.
    static bool IsUsableZoom(float zoom);

    // Where the movie is drawn: the bounding rectangle, or a unit square
    // for an object with no extent.
    RectF CalcFlashRect();
    // The zoom the object last drew or converted a pointer point at; a zoom
    // that is not usable leaves it as it is.
    float GetZoom() const { return m_fZoom; }
    void NoteZoom(float zoom);

    // A page point in screen pixels from the movie's top-left corner, at the
    // zoom, which is noted.
    PointF ConvertDocPointToFlashMouseCoordinate(tagPOINT point, float zoom);
    // A page point in movie units.
    PointF ConvertZRKPointToFlashPoint(tagPOINT point);
    // A movie point as a page offset from the movie's top-left corner: the
    // inverse of the conversion to movie units.
    PointF ConvertFlashPointToZRKPagePoint(float x, float y);
    PointF ConvertFlashPointToZRKPoint(float x, float y);
    // A movie point as a page offset from the movie's corner in the movie's
    // own frame: scaled, not turned.
    PointF MovieToPageOffset(float x, float y);
    // A size in movie units as page units, at the scale the movie is shown
    // at.
    SizeF MovieSizeOnPage(int width, int height);

private:
    // Movie units per page unit: the shown size over the movie's size, or
    // one in the player's no-scale mode.
    PointF MovieScale(bool noScale);
    bool IsNoScale();
    // A page point in the frame the movie is drawn in: its turn and mirror
    // undone.
    PointF PageToMovieFrame(PointF point);
    // The movie is drawn turned about the centre of its rectangle and
    // mirrored within it (in that order), as the object's interior is.
    void MirrorInFlashRect(PointF& point) const;

    RectF m_rcFlash{0.0f, 0.0f, 0.0f, 0.0f};
    float m_fZoom = 1.0f;
};
