// CPointBounds: the running minimum and maximum of the points fed to it.
#pragma once

#include "annotations/GraphicsPathCommand.h"
#include "drawing/RectF.h"
#include "foundation/WinTypes.h"

#include <algorithm>

class CPointBounds
{
public:
    CPointBounds() = default;

    void Empty();
    bool IsEmpty() const { return m_empty; }
    float GetMinX() const { return m_minX; }
    float GetMaxX() const { return m_maxX; }
    float GetMinY() const { return m_minY; }
    float GetMaxY() const { return m_maxY; }
    float GetWidth() const { return m_maxX - m_minX; }
    float GetHeight() const { return m_maxY - m_minY; }
    SizeF GetSize() const { return SizeF(GetWidth(), GetHeight()); }
    RectF GetRectF() const { return RectF(m_minX, m_minY, GetWidth(), GetHeight()); }

    // Inline: the thinning of a finished stroke runs it over every point.
    void AddPoint(float x, float y)
    {
        if (m_empty) {
            m_minX = m_maxX = x;
            m_minY = m_maxY = y;
            m_empty = false;
            return;
        }
        m_minX = std::min(m_minX, x);
        m_maxX = std::max(m_maxX, x);
        m_minY = std::min(m_minY, y);
        m_maxY = std::max(m_maxY, y);
    }
    void AddPoint(const PointF& p) { AddPoint(p.X, p.Y); }
    void AddPoints(const CAtlArray<PointF>& points);
    void Union(const CPointBounds& other);
    // Only 'L' and 'M' commands count.
    HRESULT AddGraphicsPathCommand(const CGraphicsPathCommand& command);
    HRESULT AddGraphicsPath(const CGraphicsPathCommandArray& path);

private:
    bool m_empty = true;
    float m_minX = 0.0f;
    float m_maxX = 0.0f;
    float m_minY = 0.0f;
    float m_maxY = 0.0f;
};
