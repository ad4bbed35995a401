// The page as a layer sees it (IWhiteboardPageUtilities): zoom, model,
// controller, selection and working folder given by the test, redraw
// requests, links and sounds written to a log; every other question answers
// "no". Tests that need more override the calls they watch.
#pragma once

#include "foundation/FilePathText.h"
#include "pageengine/TestSupport/RecordingDoubles.h"
#include "pageengine/WhiteboardPageUtilities.h"

#include <string>

// The text as UTF-8, for test output. A name of its own because the tests
// hand it anything that converts to a CAtlString.
inline std::string Narrow(const CAtlString& text)
{
    // Converts through FilePathText::ToUtf8, so a log line holds UTF-8 whatever characters a link
    // or a sound path contains.
    return FilePathText::ToUtf8(text);
}

// Each override does one of three things: it answers from a public field the test sets, it writes
// one line to the shared CallLog, or it gives a fixed refusal (E_NOTIMPL, false, 0, null or an
// empty pointer). No call changes the public fields.
class CRecordingPageUtilities : public IWhiteboardPageUtilities
{
public:
    // The log is held by reference, so it must outlive this object. Several doubles can share one
    // log, which then shows the order of calls across all of them.
    explicit CRecordingPageUtilities(CallLog& log) : m_log(log) {}

    // Reads the field at each call, so a test can change the zoom between steps.
    float GetRawZoom() override { return zoom; }
    HRESULT ExpandPage(int, bool) override { return E_NOTIMPL; }
    // Hands back the raw pointer the test stored, with no reference taken. It is null until the
    // test sets it.
    INotePageController* GetNotePageController() override { return controller; }
    INotePageModel* GetNotePageModel() override { return model; }
    ITempFileManager* GetTempFileManager() override { return workingFolder; }
    ISelectedAnnotations* GetSelectedAnnotations() override { return selection; }
    HRESULT ModifyImageToHaveTransparentBackground(const COrvelFilePath&, COrvelFilePath*) override
    {
        return E_NOTIMPL;
    }
    // Each request becomes "Redraw " plus RectText of the rectangle, so tests compare redraw areas
    // as text.
    void RequestPageRedraw(CRect rect) override { m_log.push_back("Redraw " + RectText(rect)); }
    void SelectedAnnotationsChanged() override {}
    // Refuses every drag-and-drop request without looking at the objects.
    bool InvokeDragAndDrop(CAnnotationArray&) override { return false; }
    HRESULT OnSelectAll() override { return E_NOTIMPL; }
    HRESULT ShowUnlockMenu(tagPOINT) override { return E_NOTIMPL; }
    HRESULT ShowClonerMenu(tagPOINT) override { return E_NOTIMPL; }
    int ShowBackgroundContextMenu(tagPOINT) override { return 0; }
    HRESULT ShowContextMenu(tagCONTEXT_MENU_SETTINGS*, tagPOINT) override { return E_NOTIMPL; }
    // Always reports that the page has focus.
    bool HasFocus() override { return true; }
    bool PromptForAColor(bool, DWORD, DWORD&) override { return false; }
    // Logs "ActivateHyperlink " plus the link as UTF-8 and reports success. The link is not
    // followed.
    HRESULT ActivateHyperlink(CAtlString& link) override
    {
        m_log.push_back("ActivateHyperlink " + Narrow(link));
        return S_OK;
    }
    HRESULT ActivateHyperlinkOnTimer(const CAtlString& link) override
    {
        m_log.push_back("ActivateHyperlinkOnTimer " + Narrow(link));
        return S_OK;
    }
    // Logs the ID in decimal and then the sound's path string, so an ID of 7 gives "OnSoundClicked
    // 7 " followed by the path.
    HRESULT OnSoundClicked(tagANNOTATION_ID id, const COrvelFilePath& sound) override
    {
        m_log.push_back("OnSoundClicked " + std::to_string(id) + " " + Narrow(sound.GetFilePathString()));
        return S_OK;
    }
    void StopSoundForAnnotationID(tagANNOTATION_ID) override {}
    // An empty pointer stands for no editor: neither annotation is replaced.
    CComPtr<IRichEditWrapper> ReplaceAnnotationAndStartEditing(const CComPtr<IAnnotation4Base>&,
                                                               CComPtr<IAnnotation4Base>&) override
    {
        return {};
    }
    CComPtr<IRichEditWrapper> StartEditingText(CComPtr<IAnnotation4Base>&) override { return {}; }
    HRESULT InvokePropertiesDialog(CAnnotationArray&) override { return E_NOTIMPL; }
    HRESULT InvokeHyperlinkDialog() override { return E_NOTIMPL; }
    HRESULT InvokeSoundDialog() override { return E_NOTIMPL; }
    void DoSpellingCheck(CAtlArray<tagANNOTATION_ID>*) override {}
    void SetTextAnnotationBeingSpellingChecked(tagANNOTATION_ID) override {}
    HRESULT GetIDOfTextAnnotationBeingSpellingChecked(tagANNOTATION_ID&) override { return E_NOTIMPL; }
    // Both text-editing questions answer false, as if no text editing were ever in progress.
    bool FinishAnyTextEditing() override { return false; }
    bool IsCurrentlyTextEditing() override { return false; }
    void GetTranslatedStringCallback(tagTSCALLBACK, CAtlString&) override {}
    KXImage* GetScreenShadeCloseButtonImage() override { return nullptr; }
    // Lock and unlock are logged as separate lines, so a test can check that they pair up around
    // the Redraw lines between them.
    void LockPageRedraw() override { m_log.push_back("LockPageRedraw"); }
    void UnlockPageRedraw() override { m_log.push_back("UnlockPageRedraw"); }

    // A zoom of 1 makes page units and view pixels the same until a test changes it.
    float zoom = 1.0f;
    // None of these four pointers is owned. Each stays null until the test assigns it.
    INotePageModel* model = nullptr;
    INotePageController* controller = nullptr;
    ISelectedAnnotations* selection = nullptr;
    ITempFileManager* workingFolder = nullptr;

protected:
    // Protected so that a derived double that overrides a call can write to the same log.
    CallLog& m_log;
};
