// The side-by-side object's calls that go to the active page as they are.
#include "pageengine/PagePairRouter.h"

#include "pageengine/DualWhiteboardPage.h"
#include "pageengine/SelectedAnnotations.h"

// Each call goes to the page Active() reports at that moment, with no point conversion.
HRESULT CPagePairRouter::OnAppActive(bool active) { return Active()->OnAppActive(active); }
void CPagePairRouter::ReloadStrings(const tagWBStrings& strings) { Active()->ReloadStrings(strings); }
// Returns a reference owned by the active page; it stays tied to that page if another one becomes
// active later.
IPageSelectionCommands& CPagePairRouter::SelectionCommands() { return Active()->SelectionCommands(); }
// Does not pass the focus loss to the page: it only makes the active page's selection repaint,
// skips that when there is no selection, and always reports S_OK.
HRESULT CPagePairRouter::OnPageLoseFocus()
{
    if (ISelectedAnnotations* selection = GetSelectedAnnotations())
        selection->ForceRedraw();
    return S_OK;
}
// Focus gain, unlike focus loss, goes to the page itself.
HRESULT CPagePairRouter::OnPageGetFocus() { return Active()->OnPageGetFocus(); }
HRESULT CPagePairRouter::OnShowAllLinks(DWORD animationTime) { return Active()->OnShowAllLinks(animationTime); }
HRESULT CPagePairRouter::AnimateLinks() { return Active()->AnimateLinks(); }
void CPagePairRouter::ClearShowAllLinks() { Active()->ClearShowAllLinks(); }
HRESULT CPagePairRouter::UnselectAll() { return Active()->UnselectAll(); }
// Acts on the page active when called; once a drag has crossed to the other page, OnDragOver has
// made that the page under the pointer.
void CPagePairRouter::RemoveDraggedAnnotationsFromCurrentPage() { Active()->RemoveDraggedAnnotationsFromCurrentPage(); }
bool CPagePairRouter::DidFlashOriginateDragAndDrop() { return Active()->DidFlashOriginateDragAndDrop(); }
bool CPagePairRouter::HasAnnotationWithLinkOnPage() { return Active()->HasAnnotationWithLinkOnPage(); }
bool CPagePairRouter::CanInsertHyperlink() { return Active()->CanInsertHyperlink(); }
bool CPagePairRouter::CanInsertSound() { return Active()->CanInsertSound(); }
// Key down and key up go separately to the active page, so a key pressed on one page is released
// on the other if the active page changes in between.
HRESULT CPagePairRouter::OnKeyDown(UINT key, UINT flags) { return Active()->OnKeyDown(key, flags); }
HRESULT CPagePairRouter::OnKeyUp(UINT key, UINT flags) { return Active()->OnKeyUp(key, flags); }
void CPagePairRouter::OnCurrentToolChanged(TOOL tool, int stream) { Active()->OnCurrentToolChanged(tool, stream); }
// Undo and redo, and the checks whether they can run, belong to the active page alone.
bool CPagePairRouter::OnOverrideUndo() { return Active()->OnOverrideUndo(); }
bool CPagePairRouter::OnOverrideRedo() { return Active()->OnOverrideRedo(); }
bool CPagePairRouter::OnOverrideCanUndo() { return Active()->OnOverrideCanUndo(); }
bool CPagePairRouter::OnOverrideCanRedo() { return Active()->OnOverrideCanRedo(); }
HRESULT CPagePairRouter::OnSpellingSuggestions() { return Active()->OnSpellingSuggestions(); }
HRESULT CPagePairRouter::OnCheckSpelling() { return Active()->OnCheckSpelling(); }
HRESULT CPagePairRouter::OnToggleContinuousSpellChecking() { return Active()->OnToggleContinuousSpellChecking(); }
void CPagePairRouter::GetBackgroundColor(DWORD& colour) { Active()->GetBackgroundColor(colour); }
HRESULT CPagePairRouter::SetBackgroundColor(DWORD colour) { return Active()->SetBackgroundColor(colour); }
void CPagePairRouter::HighlightFontToolbar() { Active()->HighlightFontToolbar(); }
HRESULT CPagePairRouter::ExpandPage(int amount, bool scrollToBottom)
{
    return Active()->ExpandPage(amount, scrollToBottom);
}
// Debug drawing goes into the given context, from the active page only.
HRESULT CPagePairRouter::DebugShowSnapTo(KXGraphicsContext& ctx) { return Active()->DebugShowSnapTo(ctx); }
HRESULT CPagePairRouter::DebugSaveSnapToPoints(KXGraphicsContext& ctx) { return Active()->DebugSaveSnapToPoints(ctx); }
void CPagePairRouter::StopSoundForAnnotationID(tagANNOTATION_ID id) { Active()->StopSoundForAnnotationID(id); }

void CPagePairRouter::StartEditingSelectedText() { Active()->StartEditingSelectedText(); }
