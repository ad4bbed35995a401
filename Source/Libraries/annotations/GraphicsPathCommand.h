// CGraphicsPathCommand: one command of a point path ('M' move, 'L' line,
// 'Z' close) with its point, in the text form "M1.50 2.25 " that ink
// objects store.
#pragma once

#include "drawing/RectF.h"
#include "foundation/AtlArray.h"
#include "foundation/AtlStringA.h"
#include "foundation/WinTypes.h"

#include <string_view>

class CGraphicsPathCommand
{
public:
    CGraphicsPathCommand() = default;
    CGraphicsPathCommand(char command, float x, float y) : m_command(command), m_x(x), m_y(y) {}

    char GetCommand() const { return m_command; }
    // 'L', 'M' and 'Z' only.
    HRESULT SetCommand(char command);
    // Only 'L' and 'M' carry a point; others give E_NOTIMPL. Here, so that
    // the thinning of long strokes reads points without a call per point.
    HRESULT GetPoint(PointF& point) const
    {
        if (!HasPoint())
            return E_NOTIMPL;
        point = PointF(m_x, m_y);
        return S_OK;
    }
    HRESULT SetPoint(const PointF& point);

    // Numbers are written and read without regard to the C locale.
    HRESULT ToString(CAtlStringA& text) const;
    HRESULT FromString(const CAtlStringA& text);

    bool Equals(const CGraphicsPathCommand& other) const;

private:
    bool HasPoint() const { return m_command == 'L' || m_command == 'M'; }

    char m_command = 'Z';
    float m_x = 0.0f;
    float m_y = 0.0f;
};

using CGraphicsPathCommandArray = CAtlArray<CGraphicsPathCommand>;

// Index of the first character at or after start that is not a blank
// (code 32), or -1 when start lies outside the text or only blanks follow.
int FindNonSpace(const CAtlStringA& text, int start);
