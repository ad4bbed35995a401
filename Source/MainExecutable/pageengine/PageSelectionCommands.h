// CPageSelectionCommands: a page's IPageSelectionCommands. Properties and
// what is selected go down the page's layer chain, where a layer above the
// selection may take them (the text being edited takes the font); the
// selection's own operations go to the selected-object layer's selection
// interface. Until the page has built its chain there is no selection:
// commands answer "not handled" and questions answer no.
#pragma once

#include "pageengine/IPageSelectionCommands.h"

class CPageLayer;
class ISelectedAnnotations;

class CPageSelectionCommands : public IPageSelectionCommands
{
public:
    // The page's own pointers, read at each call: the page sets them when
    // it builds its chain, after this object is made.
    CPageSelectionCommands(CPageLayer* const& headLayer, ISelectedAnnotations* const& selection)
        : m_pHeadLayer(headLayer), m_pSelection(selection)
    {}
    CPageSelectionCommands(const CPageSelectionCommands&) = delete;
    CPageSelectionCommands& operator=(const CPageSelectionCommands&) = delete;

    HRESULT GetSelectedItemsProperty(CAnnProp* prop) override;
    HRESULT PutSelectedItemsProperty(const CAnnProp& prop) override;
    HRESULT PutSelectedItemsProperties(CAtlArray<CAnnProp*>& props) override;
    HRESULT PutSelectedItemsLinkProperties(const CAtlString& link, const CAtlString& target, int kind) override;
    HRESULT MirrorSelectedItems(PROPERTYID mirror) override;
    HRESULT InvokePropertyDlgOnSelectedAnnotations() override;
    HRESULT OnModifyPictureBackgroundTransparency() override;

    HRESULT OnSelectAll() override;
    HRESULT OnSelectAllLocked() override;
    void Select(CAtlArray<tagANNOTATION_ID>& ids) override;
    UINT GetSelectedAnnotationCount() override;
    bool IsLockedSelection(int lockMask, bool any) override;
    bool IsClonerSelection() override;
    HRESULT GetSelectedAnnotationTypes(CAtlArray<ANNOTATION_TYPE>& types) override;
    HRESULT GetSelectedAnnotations(CAnnotationArray& objects) override;
    bool IsOnlyNoPropertyAnns() override;
    bool HasSoundAndObjectLaunchAnns() override;
    bool HasLinkAndObjectLaunchAnns() override;
    bool HasFlashAnnotations() override;
    bool HasVideoAnnotations() override;
    bool HasFlashOrVideoAnnotations() override;

    HRESULT OnClone() override;
    HRESULT OnDelete() override;
    HRESULT OnRecognize() override;
    HRESULT OnRecognize(UINT index, const CAtlString& text) override;
    IInkReadingQueue::Ticket ReadCandidatesLater(RecognitionCandidatesDone done) override;
    HRESULT DoGroup() override;
    HRESULT DoUngroup() override;
    HRESULT DoMoveToFront() override;
    HRESULT DoMoveToBack() override;
    HRESULT DoMoveForwards() override;
    HRESULT DoMoveBackwards() override;
    bool CanMoveForward() override;
    bool CanMoveBackward() override;
    bool CanMoveToBack() override;
    bool CanMoveToFront() override;
    bool CanGroup() override;
    bool CanUngroup() override;
    bool CanCopyAsText() override { return false; }
    bool CanRecognize() override;

private:
    CPageLayer* const& m_pHeadLayer;
    ISelectedAnnotations* const& m_pSelection;
};
