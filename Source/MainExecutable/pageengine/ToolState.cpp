#include "pageengine/ToolState.h"

#include "pageengine/DrawingTool.h"

// The maps' default sizes suit these small tables (the mouse and a few
// boards).
CToolState::CToolState() = default;

CToolState::~CToolState()
{
    POSITION position = m_tools.GetStartPosition();
    while (position != nullptr)
        m_tools.GetNext(position)->m_value->Release();
    m_tools.RemoveAll();
    m_contactDown.RemoveAll();
    m_pendingTools.RemoveAll();
}

CDrawingTool* CToolState::GetTool(int stream) const
{
    const auto* pair = m_tools.Lookup(stream);
    return pair != nullptr ? pair->m_value : nullptr;
}

void CToolState::SetTool(CDrawingTool* tool, int stream)
{
    if (tool == nullptr)
        return;
    // Counted before the old one is let go, so that setting a stream's own
    // tool again never frees it in between.
    tool->AddRef();
    CDrawingTool* previous = GetTool(stream);
    m_tools.SetAt(stream, tool);
    if (previous != nullptr)
        previous->Release();
}

bool CToolState::GetToolState(int stream) const
{
    const auto* pair = m_contactDown.Lookup(stream);
    return pair != nullptr && pair->m_value;
}

void CToolState::SetToolState(int stream, bool down)
{
    m_contactDown.SetAt(stream, down);
}

CAtlString CToolState::GetCachedTool(int stream) const
{
    const auto* pair = m_pendingTools.Lookup(stream);
    return pair != nullptr ? pair->m_value : CAtlString();
}

void CToolState::SetCachedTool(int stream, LPCWSTR xml)
{
    m_pendingTools.SetAt(stream, xml != nullptr ? CAtlString(xml) : CAtlString());
}
