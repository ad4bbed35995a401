// A rectangle plus an optional path copy.
#include "drawing/KXRegion.h"

#include "drawing/OrvelGeometry.h"
#include "foundation/Check.h"

KXRegion::KXRegion() = default;

KXRegion::KXRegion(const RectF& rect) : m_rect(rect)
{}

KXRegion::KXRegion(const KXGraphicsPath* path)
{
    // A null path leaves an empty region; otherwise the path is copied while the rectangle stays
    // zero.
    IgnoreResult(MakeRegionFromPath(path), "no path makes the empty region");
}

// Copies the other's path into a new one, so the two regions never share it.
KXRegion::KXRegion(const KXRegion& other)
    : m_rect(other.m_rect), m_path(other.m_path ? std::make_unique<KXGraphicsPath>(*other.m_path) : nullptr)
{}

HRESULT KXRegion::MakeRegionFromPath(const KXGraphicsPath* path)
{
    if (!path)
        return E_INVALIDARG;
    m_path = std::make_unique<KXGraphicsPath>(*path);
    return S_OK;
}

HRESULT KXRegion::MakeEmpty()
{
    m_rect = RectF();
    return S_OK;
}

bool KXRegion::IsEmpty(const KXGraphicsContext*) const
{
    // Only size counts: a 0 by 0 rectangle at (5, 5) is empty, a 0 by 10 one is not, and any path
    // makes the region non-empty.
    return m_rect.Width == 0.0f && m_rect.Height == 0.0f && !m_path;
}

HRESULT KXRegion::Complement(const KXGraphicsPath* path)
{
    // Any path gets E_NOTIMPL and the region stays unchanged.
    return path ? E_NOTIMPL : E_INVALIDARG;
}

HRESULT KXRegion::GetBounds(RectF* bounds, const KXGraphicsContext*) const
{
    if (!bounds)
        return E_INVALIDARG;
    *bounds = m_rect;
    return S_OK;
}

bool KXRegion::IsVisible(const PointF& point) const
{
    if (!m_path)
        return false;
    return COrvelGeometry::IsPointInPolygon(m_path->GetPoints(), static_cast<size_t>(m_path->GetNumberOfPoints()),
                                            point, true);
}
