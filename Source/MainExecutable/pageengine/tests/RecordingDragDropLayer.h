// The drag-and-drop layer with the drags it was asked to start: each one
// is written to the log with its objects and point.
#pragma once

#include "pageengine/DragAndDropLayer.h"
#include "pageengine/TestSupport/RecordingDoubles.h"

#include <string>

class CRecordingDragDropLayer : public CDragAndDropLayer
{
public:
    explicit CRecordingDragDropLayer(CallLog& log) : CDragAndDropLayer(nullptr, nullptr, nullptr), m_log(log) {}
    HRESULT StartDragAndDrop(CAtlArray<tagANNOTATION_ID>& ids, CPoint pt) override
    {
        std::string line = "StartDragAndDrop";
        for (UINT i = 0; i < ids.GetCount(); i++)
            line += " " + std::to_string(ids[i]);
        m_log.push_back(line + " at " + std::to_string(pt.x) + "," + std::to_string(pt.y));
        return S_OK;
    }
    CAtlArray<tagANNOTATION_ID>& GetIDsOfDraggedAnnotations() override { return dragged; }

    CAtlArray<tagANNOTATION_ID> dragged;

private:
    CallLog& m_log;
};
