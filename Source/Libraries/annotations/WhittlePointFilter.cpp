// Thinning of point paths, run by run ('M' starts a run).
#include "annotations/WhittlePointFilter.h"

#include "annotations/PointBounds.h"
#include "annotations/WhittleRun.h"
#include "foundation/Check.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

// The widest angle accepted as a threshold: the cosine of 135 degrees, as
// the float with bits 0xBF3504F7.
const float kMaxCosThreshold = std::bit_cast<float>(static_cast<uint32_t>(0xBF3504F7u));

void FinishRun(CWhittleRun& run, CGraphicsPathCommandArray& out)
{
    float x = 0.0f;
    float y = 0.0f;
    if (run.IsStarted() && run.Finish(x, y))
        out.Add(CGraphicsPathCommand('L', x, y));
}

} // namespace

HRESULT CWhittlePointFilter::FilterPath(const CGraphicsPathCommandArray& in, CGraphicsPathCommandArray& out, SizeF size,
                                        float cosThreshold, float sizeFraction)
{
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

    if (size.Width == 0.0f && size.Height == 0.0f) {
        CPointBounds bounds;
        const HRESULT hr = bounds.AddGraphicsPath(in);
        if (FAILED(hr))
            return hr;
        size = bounds.GetSize();
    }
    CWhittleRun run(cosThreshold, std::fabs(size.Width * sizeFraction), std::fabs(size.Height * sizeFraction));

    for (UINT i = 0; i < in.GetCount(); ++i) {
        const CGraphicsPathCommand& command = in[i];
        const char kind = command.GetCommand();
        if (kind == 'Z') {
            // A close ends its run; a following 'M' starts the next one.
            FinishRun(run, out);
            out.Add(command);
            continue;
        }
        if (kind != 'M' && kind != 'L')
            return E_INVALIDARG;
        if (kind == 'M')
            FinishRun(run, out);
        PointF p;
        IgnoreResult(command.GetPoint(p), "the out values keep their defaults when nothing is read");
        if (!run.IsStarted()) {
            run.Start(p.X, p.Y);
            out.Add(command);
            continue;
        }
        float keptX = 0.0f;
        float keptY = 0.0f;
        if (run.Add(p.X, p.Y, keptX, keptY))
            out.Add(CGraphicsPathCommand('L', keptX, keptY));
    }
    FinishRun(run, out);
    return S_OK;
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
