// Doubles for the object-creation tests: a selection that records what is
// done to it and a stroke that records how it was grown.
#pragma once

#include "TestPage.h"
#include "pageengine/SelectedAnnotations.h"

#include <string>
#include <vector>

class CRecordingSelection : public ISelectedAnnotations
{
public:
    explicit CRecordingSelection(CallLog& log) : m_log(log) {}
    unsigned int GetCount() override { return 0; }
    bool IsLockedSelection(int, bool) override { return false; }
    bool IsClonerSelection() override { return false; }
    CComPtr<IAnnotation4Base> GetAt(unsigned int) override { return {}; }
    void UnselectAll() override { m_log.push_back("UnselectAll"); }
    void Select(CAtlArray<tagANNOTATION_ID>&) override { m_log.push_back("Select"); }
    void AddSelection(IAnnotation4Base*) override { m_log.push_back("AddSelection"); }
    void AddSelectionActive(IAnnotation4Base*, unsigned int, tagPOINT) override
    {
        m_log.push_back("AddSelectionActive");
    }
    void Unselect(IAnnotation4Base*) override {}
    bool IsSelected(IAnnotation4Base*) override { return false; }
    bool HasGroupedItems() override { return false; }
    bool CanGroup() override { return false; }
    bool HasTextAnnotations() override { return false; }
    bool CanRecognize() override { return false; }
    HRESULT OnRecognize() override { return E_NOTIMPL; }
    HRESULT OnRecognize(unsigned int, const CAtlString&) override { return E_NOTIMPL; }
    HRESULT MirrorSelectedItems(PROPERTYID) override { return E_NOTIMPL; }
    HRESULT DoMoveForward() override { return E_NOTIMPL; }
    HRESULT DoMoveBackward() override { return E_NOTIMPL; }
    HRESULT DoMoveToFront() override { return E_NOTIMPL; }
    HRESULT DoMoveToBack() override { return E_NOTIMPL; }
    HRESULT DoGroup() override { return E_NOTIMPL; }
    HRESULT DoUngroup() override { return E_NOTIMPL; }
    void DoClone() override {}
    void ModifyImageBackgroundTransparency() override {}
    bool CanMoveToBack() override { return false; }
    bool CanMoveForward() override { return false; }
    bool CanMoveBackward() override { return false; }
    bool CanMoveToFront() override { return false; }
    void ForceRedraw() override {}
    void GetSelectedTextAnnotations(CAtlArray<tagANNOTATION_ID>&) override {}
    void GetSelectedAnnotations(CAnnotationArray&) override {}
    HRESULT InvokePropertyDlg() override { return E_NOTIMPL; }
    void GetSelectedAnnotationTypes(CAtlArray<ANNOTATION_TYPE>&) override {}
    bool IsOnlyNoPropertyAnns() override { return false; }
    bool HasSoundAndObjectLaunchAnns() override { return false; }
    bool HasLinkAndObjectLaunchAnns() override { return false; }
    bool HasFlashAnnotations() override { return false; }
    bool HasVideoAnnotations() override { return false; }
    bool HasFlashOrVideoAnnotations() override { return false; }

private:
    CallLog& m_log;
};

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
