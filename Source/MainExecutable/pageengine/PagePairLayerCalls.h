// CPagePairLayerCalls: the calls the layers make on their page
// (IWhiteboardPageUtilities) as the side-by-side object answers them for
// the view: each goes to the page that is active now, and a menu shown at a
// view point gets the point in that page's units. The object that owns the
// pages says which page is active and how view points map to it.
#pragma once

#include "pageengine/WhiteboardPageUtilities.h"

class CDualWhiteboardPage;

class CPagePairLayerCalls : public IWhiteboardPageUtilities
{
public:
    // The page under a view point becomes the target of the call (and with
    // switchPage stays the active page); answers the point in its units.
    virtual tagPOINT TransformPoint(tagPOINT pt, bool switchPage) = 0;

    INotePageController* GetNotePageController() override;
    INotePageModel* GetNotePageModel() override;
    ITempFileManager* GetTempFileManager() override;
    ISelectedAnnotations* GetSelectedAnnotations() override;
    [[nodiscard]] HRESULT ModifyImageToHaveTransparentBackground(const COrvelFilePath& source,
                                                                 COrvelFilePath* result) override;
    void RequestPageRedraw(CRect rect) override;
    void SelectedAnnotationsChanged() override;
    bool InvokeDragAndDrop(CAnnotationArray& objects) override;
    HRESULT OnSelectAll() override;
    HRESULT ShowUnlockMenu(tagPOINT point) override;
    HRESULT ShowClonerMenu(tagPOINT point) override;
    int ShowBackgroundContextMenu(tagPOINT point) override;
    HRESULT ShowContextMenu(tagCONTEXT_MENU_SETTINGS* settings, tagPOINT point) override;
    bool HasFocus() override;
    bool PromptForAColor(bool flag, DWORD current, DWORD& chosen) override;
    HRESULT ActivateHyperlink(CAtlString& link) override;
    HRESULT ActivateHyperlinkOnTimer(const CAtlString& link) override;
    HRESULT OnSoundClicked(tagANNOTATION_ID id, const COrvelFilePath& sound) override;
    CComPtr<IRichEditWrapper> ReplaceAnnotationAndStartEditing(const CComPtr<IAnnotation4Base>& source,
                                                               CComPtr<IAnnotation4Base>& copy) override;
    HRESULT InvokePropertiesDialog(CAnnotationArray& objects) override;
    HRESULT InvokeHyperlinkDialog() override;
    HRESULT InvokeSoundDialog() override;
    void DoSpellingCheck(CAtlArray<tagANNOTATION_ID>* texts) override;
    void SetTextAnnotationBeingSpellingChecked(tagANNOTATION_ID id) override;
    HRESULT GetIDOfTextAnnotationBeingSpellingChecked(tagANNOTATION_ID& id) override;
    void GetTranslatedStringCallback(tagTSCALLBACK which, CAtlString& text) override;
    KXImage* GetScreenShadeCloseButtonImage() override;
    void LockPageRedraw() override;
    void UnlockPageRedraw() override;

protected:
    // The page that receives the calls; never null once constructed.
    virtual CDualWhiteboardPage* Active() const = 0;
};
