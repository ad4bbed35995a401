// A text editor double for the page tests: every call writes a line to the
// shared log (its own log when the test gives none), activations, focus and
// font-toolbar calls are counted, and the test chooses what the editor
// answers: whether a point hits its frame (and the frame a drag of it ends
// at), its own undo history, its cursor answer, the result of property calls,
// and the frame, scale and text it hands back when it closes.
#pragma once

#include "drawing/TextProperties.h"
#include "pageengine/IRichEditWrapper.h"

#include <memory>
#include <string>
#include <vector>

class CRecordingRichEdit : public IRichEditWrapper
{
public:
    CRecordingRichEdit() : m_log(m_ownLog) {}
    explicit CRecordingRichEdit(std::vector<std::string>& log) : m_log(log) {}
    CRecordingRichEdit(const CRecordingRichEdit&) = delete;
    CRecordingRichEdit& operator=(const CRecordingRichEdit&) = delete;

    // IUnknown
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOTIMPL;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

    bool HitTestAgainstRectTracker(tagPOINT, bool track, CRect* rect) override
    {
        m_log.push_back(std::string("Editor HitTest") + (track ? " track" : ""));
        if (hit && track && rect != nullptr)
            *rect = trackedFrame;
        return hit;
    }
    HRESULT GetSelectedItemsProperty(CAnnProp* property) override
    {
        m_log.push_back("Editor GetProperty " + std::to_string(property->GetPropertyId()));
        return S_OK;
    }
    HRESULT SetControlProperty(const CAnnProp& property) override
    {
        m_log.push_back("Editor SetProperty " + std::to_string(property.GetPropertyId()));
        return property.GetPropertyId() == failingProperty ? E_FAIL : S_OK;
    }
    void SelectAll() override { m_log.push_back("Editor SelectAll"); }
    bool CanUndo() override { return canUndo; }
    bool CanRedo() override { return canRedo; }
    void Undo() override { m_log.push_back("Editor Undo"); }
    void Redo() override { m_log.push_back("Editor Redo"); }
    void Delete() override { m_log.push_back("Editor Delete"); }
    void CreateFromChar(UINT ch) override { m_log.push_back("Editor Char " + std::to_string(ch)); }
    CTextProperties* FinishEditingText(CRect* rect, float* scale) override
    {
        m_log.push_back("Editor Finish");
        *rect = frame;
        *scale = frameScale;
        return text != nullptr ? text->Clone() : nullptr;
    }
    int SetCursor() override { return cursor; }
    void MoveRichEditCtrl(int, int) override {}
    void HighlightFontToolbar() override
    {
        m_log.push_back("Editor HighlightFontToolbar");
        ++highlights;
    }
    void SetFocus() override
    {
        m_log.push_back("Editor SetFocus");
        ++focuses;
    }
    void ActivateTextEditing() override
    {
        m_log.push_back("Editor Activate");
        ++activations;
    }

    bool hit = false;
    CRect trackedFrame{0, 0, 0, 0};
    bool canUndo = false;
    bool canRedo = false;
    int cursor = 0;
    PROPERTYID failingProperty = PROPERTYID(-1);
    // What the editor hands back when it closes; no text means the user
    // deleted it all.
    CRect frame{0, 0, 0, 0};
    float frameScale = 1.0f;
    std::unique_ptr<CTextProperties> text;

    int activations = 0;
    int focuses = 0;
    int highlights = 0;

private:
    std::vector<std::string> m_ownLog;
    std::vector<std::string>& m_log;
    ULONG m_refs = 0;
};
