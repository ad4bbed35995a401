// The layers' calls on the side-by-side object, answered by the active page.
#include "pageengine/PagePairLayerCalls.h"

#include "pageengine/DualWhiteboardPage.h"
#include "pageengine/IRichEditWrapper.h"

// Every call here goes to Active() as it is at the moment of the call; none of them names a page,
// so whichever page the owner reports gets it.
INotePageController* CPagePairLayerCalls::GetNotePageController() { return Active()->GetNotePageController(); }
INotePageModel* CPagePairLayerCalls::GetNotePageModel() { return Active()->GetNotePageModel(); }
ITempFileManager* CPagePairLayerCalls::GetTempFileManager() { return Active()->GetTempFileManager(); }
ISelectedAnnotations* CPagePairLayerCalls::GetSelectedAnnotations() { return Active()->GetSelectedAnnotations(); }
HRESULT CPagePairLayerCalls::ModifyImageToHaveTransparentBackground(const COrvelFilePath& source, COrvelFilePath* result)
{
    return Active()->ModifyImageToHaveTransparentBackground(source, result);
}
// The rectangle passes unchanged, unlike the menu points below.
void CPagePairLayerCalls::RequestPageRedraw(CRect rect) { Active()->RequestPageRedraw(rect); }
void CPagePairLayerCalls::SelectedAnnotationsChanged() { Active()->SelectedAnnotationsChanged(); }
bool CPagePairLayerCalls::InvokeDragAndDrop(CAnnotationArray& objects) { return Active()->InvokeDragAndDrop(objects); }
// The view point is converted to page units with switchPage false, so the page under it is not
// kept as the active page afterwards.
HRESULT CPagePairLayerCalls::ShowUnlockMenu(tagPOINT point) { return Active()->ShowUnlockMenu(TransformPoint(point, false)); }
HRESULT CPagePairLayerCalls::ShowClonerMenu(tagPOINT point) { return Active()->ShowClonerMenu(TransformPoint(point, false)); }
int CPagePairLayerCalls::ShowBackgroundContextMenu(tagPOINT point)
{
    return Active()->ShowBackgroundContextMenu(TransformPoint(point, false));
}
HRESULT CPagePairLayerCalls::ShowContextMenu(tagCONTEXT_MENU_SETTINGS* settings, tagPOINT point)
{
    return Active()->ShowContextMenu(settings, TransformPoint(point, false));
}
bool CPagePairLayerCalls::HasFocus() { return Active()->HasFocus(); }
// The page fills chosen, and its result comes back unchanged.
bool CPagePairLayerCalls::PromptForAColor(bool flag, DWORD current, DWORD& chosen)
{
    return Active()->PromptForAColor(flag, current, chosen);
}
HRESULT CPagePairLayerCalls::ActivateHyperlink(CAtlString& link) { return Active()->ActivateHyperlink(link); }
// The timed variant takes the link by const reference, while the direct one above takes it by a
// reference that is not const.
HRESULT CPagePairLayerCalls::ActivateHyperlinkOnTimer(const CAtlString& link)
{
    return Active()->ActivateHyperlinkOnTimer(link);
}
HRESULT CPagePairLayerCalls::OnSoundClicked(tagANNOTATION_ID id, const COrvelFilePath& sound)
{
    return Active()->OnSoundClicked(id, sound);
}
// copy is an out parameter the page fills; the editing wrapper it returns comes back as is.
CComPtr<IRichEditWrapper> CPagePairLayerCalls::ReplaceAnnotationAndStartEditing(const CComPtr<IAnnotation4Base>& source,
                                                                            CComPtr<IAnnotation4Base>& copy)
{
    return Active()->ReplaceAnnotationAndStartEditing(source, copy);
}
HRESULT CPagePairLayerCalls::InvokePropertiesDialog(CAnnotationArray& objects)
{
    return Active()->InvokePropertiesDialog(objects);
}
HRESULT CPagePairLayerCalls::InvokeHyperlinkDialog() { return Active()->InvokeHyperlinkDialog(); }
HRESULT CPagePairLayerCalls::InvokeSoundDialog() { return Active()->InvokeSoundDialog(); }
// The array pointer goes to the page as given, null included.
void CPagePairLayerCalls::DoSpellingCheck(CAtlArray<tagANNOTATION_ID>* texts) { Active()->DoSpellingCheck(texts); }
void CPagePairLayerCalls::SetTextAnnotationBeingSpellingChecked(tagANNOTATION_ID id)
{
    Active()->SetTextAnnotationBeingSpellingChecked(id);
}
HRESULT CPagePairLayerCalls::GetIDOfTextAnnotationBeingSpellingChecked(tagANNOTATION_ID& id)
{
    return Active()->GetIDOfTextAnnotationBeingSpellingChecked(id);
}
void CPagePairLayerCalls::GetTranslatedStringCallback(tagTSCALLBACK which, CAtlString& text)
{
    Active()->GetTranslatedStringCallback(which, text);
}
// Hands back the page's own image pointer; nothing here takes it over or copies it.
KXImage* CPagePairLayerCalls::GetScreenShadeCloseButtonImage() { return Active()->GetScreenShadeCloseButtonImage(); }
// Lock and unlock each go to the page active at that moment, so they reach the same page only
// while the active page does not change between them.
void CPagePairLayerCalls::LockPageRedraw() { Active()->LockPageRedraw(); }
void CPagePairLayerCalls::UnlockPageRedraw() { Active()->UnlockPageRedraw(); }
// Selects all on the active page only, never on both.
HRESULT CPagePairLayerCalls::OnSelectAll() { return Active()->OnSelectAll(); }
