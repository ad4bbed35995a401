// CPageServiceCalls: the layers' requests (IWhiteboardPageUtilities) that
// the page passes on to the services around it: the view's menus, dialogs,
// focus, colour prompt, hyperlinks, drags and translated strings through
// the page parent; text editing and the spelling check through the page's
// text editing; a clicked sound through the page's sound manager. Without
// a page parent the view's requests fail (or answer nothing) quietly.
#pragma once

#include "pageengine/PageTextEditing.h"
#include "pageengine/SoundManager.h"
#include "pageengine/WhiteboardPageUtilities.h"

class IPageParent;

class CPageServiceCalls : public IWhiteboardPageUtilities
{
public:
    [[nodiscard]] HRESULT ModifyImageToHaveTransparentBackground(const COrvelFilePath& source,
                                                                 COrvelFilePath* result) override;
    void SelectedAnnotationsChanged() override;
    bool InvokeDragAndDrop(CAnnotationArray& objects) override;
    HRESULT ShowUnlockMenu(tagPOINT point) override;
    HRESULT ShowClonerMenu(tagPOINT point) override;
    int ShowBackgroundContextMenu(tagPOINT point) override;
    HRESULT ShowContextMenu(tagCONTEXT_MENU_SETTINGS* settings, tagPOINT point) override;
    bool HasFocus() override;
    bool PromptForAColor(bool flag, DWORD current, DWORD& chosen) override;
    HRESULT ActivateHyperlink(CAtlString& link) override;
    HRESULT ActivateHyperlinkOnTimer(const CAtlString& link) override;
    HRESULT InvokePropertiesDialog(CAnnotationArray& objects) override;
    HRESULT InvokeHyperlinkDialog() override;
    HRESULT InvokeSoundDialog() override;
    void GetTranslatedStringCallback(tagTSCALLBACK which, CAtlString& text) override;
    KXImage* GetScreenShadeCloseButtonImage() override;

    CComPtr<IRichEditWrapper> ReplaceAnnotationAndStartEditing(const CComPtr<IAnnotation4Base>& source,
                                                               CComPtr<IAnnotation4Base>& copy) override;
    CComPtr<IRichEditWrapper> StartEditingText(CComPtr<IAnnotation4Base>& text) override;
    void DoSpellingCheck(CAtlArray<tagANNOTATION_ID>* texts) override;
    void SetTextAnnotationBeingSpellingChecked(tagANNOTATION_ID id) override;
    HRESULT GetIDOfTextAnnotationBeingSpellingChecked(tagANNOTATION_ID& id) override;

    HRESULT OnSoundClicked(tagANNOTATION_ID id, const COrvelFilePath& sound) override;

protected:
    IPageParent* m_pPageParent = nullptr;
    CPageTextEditing m_textEditing{this};
    CSoundManager m_soundManager;
};
