// CToolState: what the tool manager knows per input stream: the stream's
// tool, whether its board contact is down, and a pen-tray tool description
// that arrived while it was down and waits for the contact to end.
#pragma once

#include "foundation/AtlMap.h"
#include "foundation/AtlStringElementTraits.h"

class CDrawingTool;

class CToolState
{
public:
    CToolState();
    ~CToolState();
    CToolState(const CToolState&) = delete;
    CToolState& operator=(const CToolState&) = delete;

    // The stream's tool, or null; the table keeps its own count.
    CDrawingTool* GetTool(int stream) const;
    // A null tool is ignored; otherwise the stream's previous tool is
    // released and the new one gets a count of the table's.
    void SetTool(CDrawingTool* tool, int stream);

    // False for a stream that never had a contact.
    bool GetToolState(int stream) const;
    void SetToolState(int stream, bool down);

    // Empty for a stream without a pending description.
    CAtlString GetCachedTool(int stream) const;
    void SetCachedTool(int stream, LPCWSTR xml);

private:
    CAtlMap<int, CDrawingTool*> m_tools;
    CAtlMap<int, bool> m_contactDown;
    CAtlMap<int, CAtlString> m_pendingTools;
};
