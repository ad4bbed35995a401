// CEraserLayer: erases while an input stream's tool is the eraser. A round
// eraser of the tool's diameter is swept along the pointer's path: each
// path segment erases a circle at its ends and the band between them in the
// page's foreground objects, through the page's controller (each object
// decides how much of itself goes). A quick tap inside a loop just drawn
// with the eraser erases everything inside the loop. Every stream erases
// with a context of its own, so the mouse and the pens of several boards can
// erase at once; the layer draws the eraser's outline at each.
#pragma once

#include "drawing/KXRegion.h"
#include "drawing/RectF.h"
#include "foundation/AtlArray.h"
#include "pageengine/PageLayer.h"

#include <functional>
#include <map>
#include <memory>

class IDocumentUIState;
class IToolManager;
class IWhiteboardPageUtilities;

// The millisecond tick the eraser times its taps and moves with.
using EraserTickSource = std::function<DWORD()>;

// One stroke of one stream: where the eraser is and which points it went
// through.
class CEraserContext
{
public:
    // A point must move this far (squared, page units) from the last erased
    // point, or wait longer than kStillTime, to erase the next segment.
    static constexpr float kMoveDistanceSquared = 400.0f;
    static constexpr DWORD kStillTime = 1000;

    explicit CEraserContext(const EraserTickSource& clock) : m_clock(clock) {}
    virtual ~CEraserContext() = default;
    CEraserContext(const CEraserContext&) = delete;
    CEraserContext& operator=(const CEraserContext&) = delete;

    void StartEraserPoint(int diameter, UINT flags, PointF point);
    // 1 when the point ends a segment to erase, whose ends go to from and to.
    int AddEraserPoint(PointF point, UINT flags, PointF& from, PointF& to);
    void CheckIfThisPointMoved(PointF& point);
    // No point of the stroke has moved away from the last erased one yet.
    bool IsTap() const { return m_bNotATap == 0; }
    void GetStartPoint(PointF& point) const { point = m_ptStart; }

    float GetDiameter() const { return m_fDiameter; }
    PointF GetCurrentPoint() const { return m_ptCurrent; }
    CAtlArray<PointF>& GetRecordedPoints() { return m_points; }

private:
    const EraserTickSource& m_clock;
    CAtlArray<PointF> m_points;
    PointF m_ptCurrent;
    PointF m_ptStart;
    float m_fDiameter = 0.0f;
    // The board-contact bit of the contact-down's flags.
    int m_nOrigin = 0;
    int m_bMoved = 0;
    int m_bNotATap = 0;
    DWORD m_dwTick = 0;
};

class CEraserLayer : public CPageLayer
{
public:
    // A tap must come this soon (ms) after the loop it erases.
    static constexpr DWORD kLoopTapTime = 999;
    // A loop needs more recorded points than this.
    static constexpr UINT kLoopMinimumPoints = 8;

    CEraserLayer(IToolManager* tools, IDocumentUIState* state, IWhiteboardPageUtilities* utilities, CPageLayer* next);
    ~CEraserLayer() override;

    void RefreshBackingStore(KXGraphicsContext& ctx, const tagRECT& dirty) override;
    HRESULT OnLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt, CURSORACTION& action) override;
    HRESULT OnLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt) override;
    HRESULT OnMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt) override;

    // Null goes back to the system's tick.
    void SetTickSource(EraserTickSource source);

    // The band of half-width radius around the segment from a to b, as four
    // corners; a segment without length has no direction, and then all four
    // corners are a.
    static void FindAreaToErase(PointF a, PointF b, float radius, PointF* corners);

private:
    bool IsEraser(short stream);
    void EraseBetweenPoints(PointF from, PointF to, float radius, bool first);
    void CreateCircleAndTapRegion(CEraserContext* context, UINT count);
    void ForgetLoop();
    DWORD Now() const { return m_clock(); }

    IWhiteboardPageUtilities* m_pUtilities;
    IToolManager* m_pToolManager;
    [[maybe_unused]] IDocumentUIState* m_pDocumentUIState;
    std::map<short, std::unique_ptr<CEraserContext>> m_contexts;
    DWORD m_dwLoopTime = 0;
    // Replaced rather than cleared when the loop is forgotten: a region
    // keeps its path through MakeEmpty.
    std::unique_ptr<KXRegion> m_pLoopRegion;
    int m_bErasing = 0;
    PointF m_ptLoopFirst;
    PointF m_ptLoopLast;
    EraserTickSource m_clock;
};
