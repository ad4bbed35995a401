// IPageSelectionCommands: what the menus, the toolbars and the property
// panels ask of the selection on a page and tell it to do: its properties,
// its order, grouping and recognition, and the questions that enable those
// commands. A page hands out its own (IWhiteboardPage3::SelectionCommands);
// the side-by-side view hands out its active page's.
#pragma once

#include "annotations/AnnProp.h"
#include "annotations/AnnotationArray.h"
#include "annotations/AnnotationTypes.h"
#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "libVantricaDocument/DocumentTypes.h"
#include "pageengine/ISelectionRecognition.h"

class IPageSelectionCommands
{
public:
    virtual ~IPageSelectionCommands() = default;

    // The properties of the selected objects.
    virtual HRESULT GetSelectedItemsProperty(CAnnProp* prop) = 0;
    virtual HRESULT PutSelectedItemsProperty(const CAnnProp& prop) = 0;
    virtual HRESULT PutSelectedItemsProperties(CAtlArray<CAnnProp*>& props) = 0;
    virtual HRESULT PutSelectedItemsLinkProperties(const CAtlString& link, const CAtlString& target, int kind) = 0;
    virtual HRESULT MirrorSelectedItems(PROPERTYID mirror) = 0;
    virtual HRESULT InvokePropertyDlgOnSelectedAnnotations() = 0;
    virtual HRESULT OnModifyPictureBackgroundTransparency() = 0;

    // What is selected.
    virtual HRESULT OnSelectAll() = 0;
    virtual HRESULT OnSelectAllLocked() = 0;
    virtual void Select(CAtlArray<tagANNOTATION_ID>& ids) = 0;
    virtual UINT GetSelectedAnnotationCount() = 0;
    virtual bool IsLockedSelection(int lockMask, bool any) = 0;
    virtual bool IsClonerSelection() = 0;
    virtual HRESULT GetSelectedAnnotationTypes(CAtlArray<ANNOTATION_TYPE>& types) = 0;
    virtual HRESULT GetSelectedAnnotations(CAnnotationArray& objects) = 0;
    virtual bool IsOnlyNoPropertyAnns() = 0;
    virtual bool HasSoundAndObjectLaunchAnns() = 0;
    virtual bool HasLinkAndObjectLaunchAnns() = 0;
    virtual bool HasFlashAnnotations() = 0;
    virtual bool HasVideoAnnotations() = 0;
    virtual bool HasFlashOrVideoAnnotations() = 0;

    // The commands on the selected objects, and whether each can run.
    virtual HRESULT OnClone() = 0;
    virtual HRESULT OnDelete() = 0;
    virtual HRESULT OnRecognize() = 0;
    virtual HRESULT OnRecognize(UINT index, const CAtlString& text) = 0;
    // The candidates of the one selected object, read away from the main
    // thread (ISelectionRecognition::ReadCandidatesLater).
    [[nodiscard]] virtual IInkReadingQueue::Ticket ReadCandidatesLater(RecognitionCandidatesDone done) = 0;
    virtual HRESULT DoGroup() = 0;
    virtual HRESULT DoUngroup() = 0;
    virtual HRESULT DoMoveToFront() = 0;
    virtual HRESULT DoMoveToBack() = 0;
    virtual HRESULT DoMoveForwards() = 0;
    virtual HRESULT DoMoveBackwards() = 0;
    virtual bool CanMoveForward() = 0;
    virtual bool CanMoveBackward() = 0;
    virtual bool CanMoveToBack() = 0;
    virtual bool CanMoveToFront() = 0;
    virtual bool CanGroup() = 0;
    virtual bool CanUngroup() = 0;
    virtual bool CanCopyAsText() = 0;
    virtual bool CanRecognize() = 0;
};
