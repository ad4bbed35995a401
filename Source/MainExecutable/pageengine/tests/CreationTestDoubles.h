// Doubles for the object-creation tests: the recording selection and a
// stroke that records how it was grown.
#pragma once

#include "RecordingSelection.h"
#include "TestPage.h"

#include <string>
#include <vector>

// A pen-kind object that records the context each creation call brought
// ("ctx" or "null") and whether it is still alive.
class CRecordingStroke : public CFillObject
{
public:
    CRecordingStroke(CallLog& log, LONG alpha, ANNOTATION_TYPE kind, bool* alive)
        : CFillObject(0xFF000000u), m_log(log), m_kind(kind), m_pAlive(alive)
    {
        m_alpha = alpha;
        *m_pAlive = true;
    }
    ~CRecordingStroke() override { *m_pAlive = false; }
    HRESULT OnCreateButtonDown(KXGraphicsContext* context, float x, float y, UINT, float) override
    {
        Note("CreateDown", context);
        return put_RawPosition(x, y, x, y);
    }
    HRESULT OnCreateMouseMove(KXGraphicsContext* context, float, float, UINT, float, tagRECT* dirty) override
    {
        Note("CreateMove", context);
        *dirty = CRect(0, 0, 0, 0);
        return S_OK;
    }
    HRESULT OnCreateButtonUp(KXGraphicsContext* context, float, float, float) override
    {
        Note("CreateUp", context);
        return S_OK;
    }
    ANNOTATION_TYPE GetAnnotationType() override { return m_kind; }

private:
    void Note(const char* call, KXGraphicsContext* context)
    {
        m_log.push_back(std::string(call) + (context != nullptr ? " ctx" : " null"));
    }
    CallLog& m_log;
    ANNOTATION_TYPE m_kind;
    bool* m_pAlive;
};
