// KXRegion: the simple region of hit tests and text ranges, a rectangle and
// optionally a copy of a path whose shape points form the hit polygon.
#pragma once

#include "drawing/KXGraphicsPath.h"
#include "drawing/RectF.h"

#include <memory>

class KXGraphicsContext;

class KXRegion
{
public:
    KXRegion();
    explicit KXRegion(const RectF& rect);
    explicit KXRegion(const KXGraphicsPath* path);
    KXRegion(const KXRegion& other);
    KXRegion& operator=(const KXRegion&) = delete;
    virtual ~KXRegion() = default;

    [[nodiscard]] HRESULT MakeRegionFromPath(const KXGraphicsPath* path);
    // Clears the rectangle only; a path stays.
    [[nodiscard]] HRESULT MakeEmpty();
    bool IsEmpty(const KXGraphicsContext* context) const;
    [[nodiscard]] HRESULT Complement(const KXGraphicsPath* path);
    // The rectangle; the path is not measured.
    [[nodiscard]] HRESULT GetBounds(RectF* bounds, const KXGraphicsContext* context) const;
    // The path's shape points as a polygon, edges included; false without a path.
    bool IsVisible(const PointF& point) const;

    // Text measurement writes the rectangle directly.
    RectF* GetRawRect() { return &m_rect; }
    const KXGraphicsPath* GetPath() const { return m_path.get(); }

private:
    RectF m_rect;
    std::unique_ptr<KXGraphicsPath> m_path;
};
