/*
 * Maps points and sizes between page units and two movie coordinate systems: the player's pointer
 * pixels, which scale a page offset by the zoom, and movie units, which divide it by MovieScale.
 * CalcFlashRect caches the movie's rectangle in m_rcFlash, which MovieScale and MirrorInFlashRect
 * read, so each public conversion calls it first. Page-to-movie conversions undo the frame's turn
 * about the rectangle's centre and then mirror, and the movie-to-page path mirrors and then turns.
 */
#include "activecontent/FlashMovieGeometry.h"

#include "activecontent/AnnotationFlash.h"

#include <cmath>

bool CFlashMovieGeometry::IsUsableZoom(float zoom)
{
    return zoom > 0.0f && std::isfinite(zoom);
}

RectF CFlashMovieGeometry::CalcFlashRect()
{
    const RectF& bounds = m_object.GetRect();
    // The unit square is chosen only when both sides are under 1; a 0.5 by 200 object keeps its
    // bounds.
    if (bounds.Width < 1.0f && bounds.Height < 1.0f)
        m_rcFlash = RectF(0.0f, 0.0f, 1.0f, 1.0f);
    else
        m_rcFlash = bounds;
    return m_rcFlash;
}

void CFlashMovieGeometry::NoteZoom(float zoom)
{
    if (IsUsableZoom(zoom))
        m_fZoom = zoom;
}

bool CFlashMovieGeometry::IsNoScale()
{
    IFlashInterface* player = m_object.Player().Get();
    return player != nullptr && player->IsScaleModeSetToNoScale();
}

PointF CFlashMovieGeometry::MovieScale(bool noScale)
{
    if (noScale)
        return PointF(1.0f, 1.0f);
    // A movie whose size could not be read is taken to be shown at its own
    // size.
    const CSize movie = m_object.PageFile().GetMovieSize();
    // Example: a movie 200 wide shown 400 wide gives 2 page units per movie unit.
    const auto factor = [](float shown, LONG size) { return size > 0 ? shown / static_cast<float>(size) : 1.0f; };
    return PointF(factor(m_rcFlash.Width, movie.cx), factor(m_rcFlash.Height, movie.cy));
}

void CFlashMovieGeometry::MirrorInFlashRect(PointF& point) const
{
    if (m_object.m_mirrorLeftRight)
        point.X = 2.0f * m_rcFlash.X + m_rcFlash.Width - point.X;
    if (m_object.m_mirrorTopBottom)
        point.Y = 2.0f * m_rcFlash.Y + m_rcFlash.Height - point.Y;
}

PointF CFlashMovieGeometry::PageToMovieFrame(PointF point)
{
    const RectF flash = CalcFlashRect();
    m_object.Frame().UntransformAroundPoint(point, PointF(flash.X + flash.Width / 2.0f, flash.Y + flash.Height / 2.0f));
    MirrorInFlashRect(point);
    return point;
}

PointF CFlashMovieGeometry::ConvertDocPointToFlashMouseCoordinate(tagPOINT point, float zoom)
{
    NoteZoom(zoom);
    const RectF flash = CalcFlashRect();
    const PointF p = PageToMovieFrame(PointF(static_cast<float>(point.x), static_cast<float>(point.y)));
    return PointF((p.X - flash.X) * m_fZoom, (p.Y - flash.Y) * m_fZoom);
}

PointF CFlashMovieGeometry::ConvertZRKPointToFlashPoint(tagPOINT point)
{
    const RectF flash = CalcFlashRect();
    // m_fZoom starts at 1 and NoteZoom accepts only positive finite zooms, so this division never
    // meets zero.
    const PointF scale = IsNoScale() ? PointF(1.0f / m_fZoom, 1.0f / m_fZoom) : MovieScale(false);
    const PointF p = PageToMovieFrame(PointF(static_cast<float>(point.x), static_cast<float>(point.y)));
    // Example: a point 100 page units right of the corner, at a scale of 2, lands at 50 movie
    // units.
    return PointF((p.X - flash.X) / scale.X, (p.Y - flash.Y) / scale.Y);
}

PointF CFlashMovieGeometry::MovieToPageOffset(float x, float y)
{
    CalcFlashRect();
    const PointF scale = MovieScale(IsNoScale());
    return PointF(x * scale.X, y * scale.Y);
}

// Scaled to page units in the movie's frame, then mirrored and turned as
// the movie is drawn.
PointF CFlashMovieGeometry::ConvertFlashPointToZRKPagePoint(float x, float y)
{
    const PointF offset = MovieToPageOffset(x, y);
    const RectF& flash = m_rcFlash;
    PointF p(flash.X + offset.X, flash.Y + offset.Y);
    MirrorInFlashRect(p);
    m_object.Frame().TransformAroundPoint(p, PointF(flash.X + flash.Width / 2.0f, flash.Y + flash.Height / 2.0f));
    return PointF(p.X - flash.X, p.Y - flash.Y);
}

PointF CFlashMovieGeometry::ConvertFlashPointToZRKPoint(float x, float y)
{
    const PointF p = ConvertFlashPointToZRKPagePoint(x, y);
    return PointF(p.X + m_rcFlash.X, p.Y + m_rcFlash.Y);
}

SizeF CFlashMovieGeometry::MovieSizeOnPage(int width, int height)
{
    CalcFlashRect();
    const PointF scale = MovieScale(IsNoScale());
    return SizeF(static_cast<float>(width) * scale.X, static_cast<float>(height) * scale.Y);
}
