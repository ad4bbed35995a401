// The layers' requests that the page passes on to the services around it.
#include "pageengine/PageServiceCalls.h"

#include "pageengine/IPageParent.h"
#include "pageengine/IRichEditWrapper.h"

// ------------------------------------------------------------ the view, through the page parent

HRESULT CPageServiceCalls::ModifyImageToHaveTransparentBackground(const COrvelFilePath& source, COrvelFilePath* result)
{
    // The calls to the view fail quietly without a page parent: E_FAIL for results, false for
    // yes/no questions and nothing for notifications. They differ from the selection commands,
    // which answer E_NOTIMPL.
    return m_pPageParent != nullptr ? m_pPageParent->ModifyImageToHaveTransparentBackground(source, result) : E_FAIL;
}

void CPageServiceCalls::SelectedAnnotationsChanged()
{
    if (m_pPageParent != nullptr)
        m_pPageParent->OnSelectedAnnotationsChanged();
}

// No page parent means no drag was started, so false comes back.
bool CPageServiceCalls::InvokeDragAndDrop(CAnnotationArray& objects)
{
    return m_pPageParent != nullptr && m_pPageParent->InvokeDragAndDrop(objects);
}

HRESULT CPageServiceCalls::ShowUnlockMenu(tagPOINT point)
{
    return m_pPageParent != nullptr ? m_pPageParent->ShowUnlockMenu(point) : E_FAIL;
}

HRESULT CPageServiceCalls::ShowClonerMenu(tagPOINT point)
{
    return m_pPageParent != nullptr ? m_pPageParent->ShowClonerMenu(point) : E_FAIL;
}

int CPageServiceCalls::ShowBackgroundContextMenu(tagPOINT point)
{
    // Answers 0 without a page parent; the meaning of other values belongs to the parent's menu.
    return m_pPageParent != nullptr ? m_pPageParent->ShowBackgroundContextMenu(point) : 0;
}

HRESULT CPageServiceCalls::ShowContextMenu(tagCONTEXT_MENU_SETTINGS* settings, tagPOINT point)
{
    return m_pPageParent != nullptr ? m_pPageParent->ShowContextMenu(settings, point) : E_FAIL;
}

bool CPageServiceCalls::HasFocus()
{
    return m_pPageParent != nullptr && m_pPageParent->HasFocus();
}

bool CPageServiceCalls::PromptForAColor(bool flag, DWORD current, DWORD& chosen)
{
    // Without a page parent the answer is false and chosen is not written, so the caller's value
    // stays as it was.
    return m_pPageParent != nullptr && m_pPageParent->PromptForAColor(flag, current, chosen);
}

HRESULT CPageServiceCalls::ActivateHyperlink(CAtlString& link)
{
    return m_pPageParent != nullptr ? m_pPageParent->ActivateHyperlink(link) : E_FAIL;
}

HRESULT CPageServiceCalls::ActivateHyperlinkOnTimer(const CAtlString& link)
{
    return m_pPageParent != nullptr ? m_pPageParent->ActivateHyperlinkOnTimer(link) : E_FAIL;
}

HRESULT CPageServiceCalls::InvokePropertiesDialog(CAnnotationArray& objects)
{
    return m_pPageParent != nullptr ? m_pPageParent->InvokePropertiesDialog(objects) : E_FAIL;
}

HRESULT CPageServiceCalls::InvokeHyperlinkDialog()
{
    return m_pPageParent != nullptr ? m_pPageParent->InvokeHyperlinkDialog() : E_FAIL;
}

HRESULT CPageServiceCalls::InvokeSoundDialog()
{
    return m_pPageParent != nullptr ? m_pPageParent->InvokeSoundDialog() : E_FAIL;
}

void CPageServiceCalls::GetTranslatedStringCallback(tagTSCALLBACK which, CAtlString& text)
{
    // Without a page parent, text is left as the caller passed it.
    if (m_pPageParent != nullptr)
        m_pPageParent->GetTranslatedStringCallback(which, text);
}

KXImage* CPageServiceCalls::GetScreenShadeCloseButtonImage()
{
    // Callers get nullptr without a page parent and must test for it before drawing.
    return m_pPageParent != nullptr ? m_pPageParent->GetScreenShadeCloseButtonImage() : nullptr;
}

// ------------------------------------------------------------ text editing and spelling (CPageTextEditing)

CComPtr<IRichEditWrapper> CPageServiceCalls::ReplaceAnnotationAndStartEditing(const CComPtr<IAnnotation4Base>& source,
                                                                            CComPtr<IAnnotation4Base>& copy)
{
    // CPageTextEditing was built with this object as its page, so during the replacement it calls
    // back into StartEditingText below through the virtual interface. A class that overrides that
    // method changes which editor is opened.
    return m_textEditing.ReplaceAnnotationAndStartEditing(source, copy);
}

CComPtr<IRichEditWrapper> CPageServiceCalls::StartEditingText(CComPtr<IAnnotation4Base>& text)
{
    // CPageTextEditing tests its own page parent, set by its Attach, not m_pPageParent. Both must
    // be set for editing to reach the view.
    return m_textEditing.StartEditingText(text);
}

void CPageServiceCalls::DoSpellingCheck(CAtlArray<tagANNOTATION_ID>* texts)
{
    // The spelling check in CPageTextEditing::OnCheckSpelling comes back through this override
    // before it reaches the view.
    m_textEditing.DoSpellingCheck(texts);
}

void CPageServiceCalls::SetTextAnnotationBeingSpellingChecked(tagANNOTATION_ID id)
{
    m_textEditing.SetTextAnnotationBeingSpellingChecked(id);
}

HRESULT CPageServiceCalls::GetIDOfTextAnnotationBeingSpellingChecked(tagANNOTATION_ID& id)
{
    // The result comes from CPageTextEditing, which answers E_FAIL when it has no page parent of
    // its own.
    return m_textEditing.GetIDOfTextAnnotationBeingSpellingChecked(id);
}

// ------------------------------------------------------------ sounds

HRESULT CPageServiceCalls::OnSoundClicked(tagANNOTATION_ID id, const COrvelFilePath& sound)
{
    // The page parent goes to the sound manager as it is, null or not, unlike the calls above,
    // which test it here first.
    return m_soundManager.OnSoundClicked(m_pPageParent, id, sound);
}
