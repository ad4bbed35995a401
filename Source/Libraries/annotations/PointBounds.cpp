// Running bounds of points.
#include "annotations/PointBounds.h"

#include <algorithm>

void CPointBounds::Empty()
{
    *this = CPointBounds();
}

void CPointBounds::AddPoints(const CAtlArray<PointF>& points)
{
    for (UINT i = 0; i < points.GetCount(); ++i)
        AddPoint(points[i]);
}

void CPointBounds::Union(const CPointBounds& other)
{
    if (other.m_empty)
        return;
    if (m_empty) {
        *this = other;
        return;
    }
    // Adding the two corners of a non-empty other is enough: bounds 0..5 joined with 3..9 give
    // 0..9.
    AddPoint(other.m_minX, other.m_minY);
    AddPoint(other.m_maxX, other.m_maxY);
}

HRESULT CPointBounds::AddGraphicsPathCommand(const CGraphicsPathCommand& command)
{
    // Other commands, curves among them, add no points.
    if (command.GetCommand() != 'L' && command.GetCommand() != 'M')
        return S_OK;
    PointF p;
    const HRESULT hr = command.GetPoint(p);
    if (FAILED(hr))
        return hr;
    AddPoint(p);
    return S_OK;
}

HRESULT CPointBounds::AddGraphicsPath(const CGraphicsPathCommandArray& path)
{
    for (UINT i = 0; i < path.GetCount(); ++i) {
        const HRESULT hr = AddGraphicsPathCommand(path[i]);
        // Points from commands before a failing one stay added.
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}
