// Thinning of point paths, run by run ('M' starts a run).
#include "annotations/WhittlePointFilter.h"

#include "annotations/PointBounds.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

// The widest angle accepted as a threshold: the cosine of 135 degrees, as
// the float with bits 0xBF3504F7.
const float kMaxCosThreshold = std::bit_cast<float>(static_cast<uint32_t>(0xBF3504F7u));

float Length(float x, float y)
{
    return std::sqrt(x * x + y * y);
}

} // namespace

HRESULT CWhittlePointFilter::FilterPath(const CGraphicsPathCommandArray& in, CGraphicsPathCommandArray& out, SizeF size,
                                        float cosThreshold, float sizeFraction)
{
    m_output = &out;
    m_cosThreshold = cosThreshold;
    m_sizeFraction = sizeFraction;
    m_size = size;
    out.RemoveAll();

    if (!(cosThreshold >= -1.0f && cosThreshold <= kMaxCosThreshold))
        return E_INVALIDARG;
    if (!(sizeFraction >= 0.0f && sizeFraction <= 1.0f))
        return E_INVALIDARG;
    if (in.IsEmpty())
        return S_OK;
    if (in[0].GetCommand() != 'M')
        return E_INVALIDARG;
    // The output is never longer than the input: room for all of it at
    // once, not a regrowth every few points.
    if (!out.GrowBuffer(in.GetCount()))
        return E_OUTOFMEMORY;

    if (m_size.Width == 0.0f && m_size.Height == 0.0f) {
        CPointBounds bounds;
        const HRESULT hr = bounds.AddGraphicsPath(in);
        if (FAILED(hr))
            return hr;
        m_size = bounds.GetSize();
    }
    m_xTolerance = std::fabs(m_size.Width * m_sizeFraction);
    m_yTolerance = std::fabs(m_size.Height * m_sizeFraction);
    m_count = 0;

    for (UINT i = 0; i < in.GetCount(); ++i) {
        const CGraphicsPathCommand& command = in[i];
        HRESULT hr = S_OK;
        switch (command.GetCommand()) {
        case 'M':
            hr = FinishPoly();
            if (SUCCEEDED(hr))
                hr = AddToPoly(command);
            break;
        case 'L':
            hr = AddToPoly(command);
            break;
        case 'Z':
            // A close ends its run; a following 'M' starts the next one.
            hr = ClosePoly(command);
            break;
        default:
            hr = E_INVALIDARG;
            break;
        }
        if (FAILED(hr))
            return hr;
    }
    return FinishPoly();
}

HRESULT CWhittlePointFilter::FilterPoints(const CAtlArray<PointF>& in, CAtlArray<PointF>& out, SizeF size,
                                          float cosThreshold, float sizeFraction)
{
    out.RemoveAll();
    CGraphicsPathCommandArray path;
    if (!path.SetCount(in.GetCount()))
        return E_OUTOFMEMORY;
    for (UINT i = 0; i < in.GetCount(); ++i)
        path[i] = CGraphicsPathCommand(i == 0 ? 'M' : 'L', in[i].X, in[i].Y);
    CGraphicsPathCommandArray filtered;
    const HRESULT hr = FilterPath(path, filtered, size, cosThreshold, sizeFraction);
    if (FAILED(hr))
        return hr;
    for (UINT i = 0; i < filtered.GetCount(); ++i) {
        PointF p;
        if (SUCCEEDED(filtered[i].GetPoint(p)))
            out.Add(p);
    }
    return hr;
}

HRESULT CWhittlePointFilter::AddToPoly(const CGraphicsPathCommand& command)
{
    if (m_count == 0) {
        m_anchor = command;
        m_output->Add(command);
        ++m_count;
        return S_OK;
    }

    PointF a, bp, c;
    HRESULT hr = m_anchor.GetPoint(a);
    if (SUCCEEDED(hr))
        hr = command.GetPoint(c);
    if (FAILED(hr))
        return hr;

    if (m_count == 1) {
        m_pending = command;
        m_directionX = a.X - c.X;
        m_directionY = a.Y - c.Y;
        m_length = Length(m_directionX, m_directionY);
        ++m_count;
        return S_OK;
    }

    hr = m_pending.GetPoint(bp);
    if (FAILED(hr))
        return hr;
    const float dx = c.X - bp.X;
    const float dy = c.Y - bp.Y;
    const float dLength = Length(dx, dy);
    const float ex = c.X - a.X;
    const float ey = c.Y - a.Y;

    const bool anchorNearPending = nearf(a, bp);
    float cosine = -1.0f;
    float t = 0.0f;
    if (!anchorNearPending && !nearf(bp, c)) {
        cosine = (dx * m_directionX + dy * m_directionY) / (dLength * m_length);
        t = cosine + 1.0f;
    }

    const bool straightOn = std::fabs(t) < 0.0001f;
    const bool withinTolerance =
        cosine <= m_cosThreshold && std::fabs(ex) <= m_xTolerance && std::fabs(ey) <= m_yTolerance;
    if (straightOn || withinTolerance) {
        m_pending = command;
        if (anchorNearPending) {
            m_directionX = a.X - c.X;
            m_directionY = a.Y - c.Y;
            m_length = Length(m_directionX, m_directionY);
        }
    } else {
        m_output->Add(m_pending);
        m_anchor = m_pending;
        m_pending = command;
        m_directionX = -dx;
        m_directionY = -dy;
        m_length = dLength;
    }
    ++m_count;
    return S_OK;
}

HRESULT CWhittlePointFilter::FinishPoly()
{
    if (m_count > 1) {
        PointF a, bp;
        HRESULT hr = m_anchor.GetPoint(a);
        if (SUCCEEDED(hr))
            hr = m_pending.GetPoint(bp);
        if (FAILED(hr))
            return hr;
        if (!nearf(a, bp))
            m_output->Add(m_pending);
    }
    m_count = 0;
    return S_OK;
}

HRESULT CWhittlePointFilter::ClosePoly(const CGraphicsPathCommand& command)
{
    const HRESULT hr = FinishPoly();
    if (FAILED(hr))
        return hr;
    m_output->Add(command);
    return S_OK;
}
