// Recording doubles of what the page engine talks to: the view's parent
// interface, the platform services and the document's view state. Each call
// writes one line to a shared log.
#pragma once

#include "libVantricaDocument/DocumentUIState.h"
#include "pageengine/ContextMenuSettings.h"
#include "pageengine/IPageParent.h"
#include "pageengine/PlatformServices.h"
#include "pageengine/TestSupport/RecordingRichEdit.h"

#include <functional>
#include <string>
#include <vector>

using CallLog = std::vector<std::string>;

// Formats a rectangle as "left,top,right,bottom", so {1, 2, 30, 40} becomes "1,2,30,40".
inline std::string RectText(const tagRECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Writes the call to the log and hands its result back.
template <class T>
T NoteCall(CallLog& log, const char* call, T result)
{
    // Only the call's name is logged, not its arguments. T is deduced from the result, so the same
    // helper serves HRESULT and bool calls.
    log.push_back(call);
    return result;
}

// The base of a double that writes each call it takes to a shared log.
class CCallRecorder
{
protected:
    explicit CCallRecorder(CallLog& log) : m_log(log) {}
    // Writes the call and hands its result back.
    template <class T>
    T Note(const char* call, T result)
    {
        return NoteCall(m_log, call, result);
    }

    // This is a reference, so the log must outlive the recorder. TPageDoubles declares its log
    // before the doubles that take it.
    CallLog& m_log;
};

// CCallRecorder is inherited privately, so Note and m_log are used only inside the double.
class CRecordingPageParent : public IPageParent, private CCallRecorder
{
public:
    explicit CRecordingPageParent(CallLog& log) : CCallRecorder(log) {}
    HRESULT ShowUnlockMenu(tagPOINT) override { return Note("ShowUnlockMenu", S_OK); }
    HRESULT ShowClonerMenu(tagPOINT) override { return Note("ShowClonerMenu", S_OK); }
    // The point goes into the log line, and the answer is always 0.
    int ShowBackgroundContextMenu(tagPOINT pt) override
    {
        m_log.push_back("ShowBackgroundContextMenu " + std::to_string(pt.x) + "," + std::to_string(pt.y));
        return 0;
    }
    HRESULT ShowContextMenu(tagCONTEXT_MENU_SETTINGS* settings, tagPOINT) override
    {
        // The callback runs before the log line is written, so any calls it makes appear in the
        // log ahead of "ShowContextMenu".
        if (onContextMenu && settings != nullptr)
            onContextMenu(*settings);
        return Note("ShowContextMenu", S_OK);
    }
    HRESULT InvokePropertiesDialog(CAnnotationArray&) override { return Note("InvokePropertiesDialog", S_OK); }
    HRESULT InvokeHyperlinkDialog() override { return Note("InvokeHyperlinkDialog", S_OK); }
    HRESULT InvokeSoundDialog() override { return Note("InvokeSoundDialog", S_OK); }
    bool InvokeDragAndDrop(CAnnotationArray&) override { return Note("InvokeDragAndDrop", false); }
    void DoSpellingSuggestions() override { m_log.push_back("DoSpellingSuggestions"); }
    void DoSpellingCheck(CAtlArray<tagANNOTATION_ID>* texts) override
    {
        // A null array is logged as a count of 0.
        m_log.push_back("DoSpellingCheck " + std::to_string(texts != nullptr ? texts->GetCount() : 0));
    }
    void DoToggleContinuousSpellChecking() override { m_log.push_back("DoToggleContinuousSpellChecking"); }
    // This setter and the getter below pass the id through spellingChecked without writing to the
    // log.
    void SetTextAnnotationBeingSpellingChecked(tagANNOTATION_ID id) override { spellingChecked = id; }
    HRESULT GetIDOfTextAnnotationBeingSpellingChecked(tagANNOTATION_ID& id) override
    {
        id = spellingChecked;
        return S_OK;
    }
    // Fixed answers: there is never a next page with text, and the page never holds a text.
    bool LoopToNextPageWithText(const tagPAGEID&) override { return false; }
    bool HasNoTextAnnotations(INotePageModel*) override { return true; }
    void OnPageCallbackRefreshScreen(tagRECT rect) override { m_log.push_back("Refresh " + RectText(rect)); }
    void OnPageCallbackSetScrollbarsEtc(tagRECT page, tagRECT visible, bool horizontal) override
    {
        // For example, "SetScrollbars 0,0,800,600 0,0,400,300 horz"; the suffix appears only for a
        // horizontal call.
        m_log.push_back("SetScrollbars " + RectText(page) + " " + RectText(visible) + (horizontal ? " horz" : ""));
    }
    void OnSelectedAnnotationsChanged() override { m_log.push_back("OnSelectedAnnotationsChanged"); }
    bool HasFocus() override { return true; }
    bool PromptForAColor(bool, DWORD, DWORD& chosen) override
    {
        // Always reports the prompt as accepted, with the fixed colour 0x0000FF as the choice.
        chosen = 0x0000FF;
        return Note("PromptForAColor", true);
    }
    HRESULT ModifyImageToHaveTransparentBackground(const COrvelFilePath&, COrvelFilePath* result) override
    {
        // A null out-pointer receives nothing; otherwise it is given transparentPicture.
        if (result != nullptr)
            *result = transparentPicture;
        return Note("ModifyImageToHaveTransparentBackground", S_OK);
    }
    HRESULT ActivateHyperlink(CAtlString&) override { return Note("ActivateHyperlink", S_OK); }
    HRESULT ActivateHyperlinkOnTimer(const CAtlString&) override { return Note("ActivateHyperlinkOnTimer", S_OK); }
    ISoundPlayer* CreateSoundPlayer(const COrvelFilePath&) override { return nullptr; }
    CComPtr<IRichEditWrapper> StartEditingText(CComPtr<IAnnotation4Base>&) override
    {
        // Returns a null editor unless OpenEditor ran first.
        // CTextEditingLayer::OnTextEditingStarted then stops early and starts no edit.
        m_log.push_back("StartEditingText");
        return editor;
    }
    // Every translated-string request receives the same text.
    void GetTranslatedStringCallback(tagTSCALLBACK, CAtlString& text) override { text = u"Next Page"; }
    KXImage* GetScreenShadeCloseButtonImage() override { return nullptr; }
    void SetDualViewScrollbarValues(float, float, RectF, int) override {}
    float GetDualViewScrollbarValue(int) override { return 0.0f; }
    void RemoveDualViewScrollbars() override {}
    void DualViewChangedActivePage(const tagPAGEID&) override {}

    // Gives the view an editor to open for the next StartEditingText; the
    // view holds it.
    CRecordingRichEdit* OpenEditor()
    {
        // The editor's count starts at 0 and Attach does not add a reference, so the AddRef gives
        // this double's pointer its own count of 1. The raw pointer returned stays valid while
        // this double or the view still holds a reference, and a second call drops this double's
        // hold on the earlier editor.
        auto* made = new CRecordingRichEdit();
        editor.Attach(made);
        editor->AddRef();
        return made;
    }

    CComPtr<IRichEditWrapper> editor;
    // Holds kNoAnnotationID until the view sets an id.
    tagANNOTATION_ID spellingChecked = kNoAnnotationID;
    // Sees the object menu's record while the menu is "open": the place to
    // read it or to run a chosen command.
    std::function<void(tagCONTEXT_MENU_SETTINGS&)> onContextMenu;
    // The picture the transparency tool "writes"; empty writes none.
    COrvelFilePath transparentPicture;
};

class CRecordingPlatformServices : public IPlatformServices
{
public:
    explicit CRecordingPlatformServices(CallLog& log) : m_log(log) {}
    // The cursor is logged as its numeric value.
    void SetCursor(PFCURSOR cursor) override { m_log.push_back("SetCursor " + std::to_string(cursor)); }
    void SetToolTipForLink() override {}
    float GetScrollBarWidth() override { return scrollBarWidth; }

    // Tests may change this width; the getter returns it unchanged.
    float scrollBarWidth = 15.4f;

private:
    CallLog& m_log;
};

// The view state as the page reads it: a visible part, anti-aliasing and
// the navigation calls, recorded.
class CRecordingUIState : public IDocumentUIState
{
public:
    explicit CRecordingUIState(CallLog& log) : m_log(log) {}
    // The zoom is stored without logging and starts at 100.
    void SetGlobalZoomRatio(tagZOOMRATIO zoom) override { m_zoom = zoom; }
    tagZOOMRATIO GetGlobalZoomRatio() override { return m_zoom; }
    // A test may set this rectangle directly; it starts at 0,0,800,600.
    CRect GetVisiblePartOfDocument() override { return visible; }
    void SetVisiblePartOfDocument(CRect rect) override { visible = rect; }
    bool AllowRecognition() override { return false; }
    bool IsDrawingAntiAliased() override { return antiAliased; }
    void SetCurrentPage(const tagPAGEID&, bool) override {}
    // Only the four navigation calls and OnWhiteboardActivated write to the log; the other methods
    // either answer fixed values or do nothing.
    void ViewNextPage() override { m_log.push_back("ViewNextPage"); }
    void ViewPreviousPage() override { m_log.push_back("ViewPreviousPage"); }
    void ViewFirstPage() override { m_log.push_back("ViewFirstPage"); }
    void ViewLastPage() override { m_log.push_back("ViewLastPage"); }
    // This matches the page id that CPageModelDoubles gives its model, so the page under test is
    // always the current one, at index 0.
    tagPAGEID GetCurrentPage() override { return u"page0.svg"; }
    int GetCurrentPageIndex() override { return 0; }
    void SetFullScreen(bool) override {}
    bool IsFullScreen() override { return false; }
    bool ShouldShowDebugSnapHints() override { return false; }
    void SetAllowRecognition(bool) override {}
    void NotifyThatCurrentPageChanged(const tagPAGEID&, const tagPAGEID&) override {}
    // Always reports that no text editing UI had to be finished.
    bool FinishAnyTextEditingUI() override { return false; }
    void ResetForNewDocument(IVantricaDocument*, tagZOOMRATIO) override {}
    void SetObservers(IZoomChangedNotifier*, IVisiblePartOfDocumentChangedNotifier*, ICurrentPageChangedNotifier*,
                      IFullScreenChangedNotifier*, IWhiteboardActivatedObserver*, IFinishTextEditingNotifier*) override
    {}
    void OnWhiteboardActivated() override { m_log.push_back("OnWhiteboardActivated"); }
    void ToggleShowSnapHints() override {}

    CRect visible{0, 0, 800, 600};
    bool antiAliased = false;

private:
    tagZOOMRATIO m_zoom = 100;
    CallLog& m_log;
};
