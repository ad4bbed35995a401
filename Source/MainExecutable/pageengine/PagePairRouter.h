// CPagePairRouter: the calls of the view on the side-by-side object that
// are no business of the pair itself: commands, the selection, text and
// spelling, links, keys and the page's life all go to the page that is
// active now. The object that owns the pages adds what concerns both of
// them (layout, painting, points that pick a page) on top.
#pragma once

#include "pageengine/PagePairLayerCalls.h"
#include "pageengine/WhiteboardPage.h"

class CPagePairRouter : public IWhiteboardPage3, public CPagePairLayerCalls
{
public:
    HRESULT OnAppActive(bool active) override;
    void ReloadStrings(const tagWBStrings& strings) override;
    // The active page's.
    IPageSelectionCommands& SelectionCommands() override;
    // Both pages stay on screen: only the selection is drawn again.
    HRESULT OnPageLoseFocus() override;
    HRESULT OnPageGetFocus() override;
    HRESULT OnShowAllLinks(DWORD animationTime) override;
    HRESULT AnimateLinks() override;
    void ClearShowAllLinks() override;
    HRESULT UnselectAll() override;
    void RemoveDraggedAnnotationsFromCurrentPage() override;
    bool DidFlashOriginateDragAndDrop() override;
    bool HasAnnotationWithLinkOnPage() override;
    bool CanInsertHyperlink() override;
    bool CanInsertSound() override;
    HRESULT OnKeyDown(UINT key, UINT flags) override;
    HRESULT OnKeyUp(UINT key, UINT flags) override;
    void OnCurrentToolChanged(TOOL tool, int stream) override;
    bool OnOverrideUndo() override;
    bool OnOverrideRedo() override;
    bool OnOverrideCanUndo() override;
    bool OnOverrideCanRedo() override;
    HRESULT OnSpellingSuggestions() override;
    HRESULT OnCheckSpelling() override;
    HRESULT OnToggleContinuousSpellChecking() override;
    void GetBackgroundColor(DWORD& colour) override;
    HRESULT SetBackgroundColor(DWORD colour) override;
    void HighlightFontToolbar() override;
    void StartEditingSelectedText() override;
    // Text is edited in the view's own editor, over the pair.
    bool IsCurrentlyTextEditing() override { return false; }
    HRESULT ExpandPage(int amount, bool scrollToBottom) override;
    HRESULT DebugShowSnapTo(KXGraphicsContext& ctx) override;
    HRESULT DebugSaveSnapToPoints(KXGraphicsContext& ctx) override;
    void StopSoundForAnnotationID(tagANNOTATION_ID id) override;
};
