/*
 * Implements a page's selection commands on two pointers that the page owns and that are read
 * afresh at each call. Property, deletion, select-all and selection-count calls go down the head
 * of the layer chain. Grouping, stacking, mirroring, cloning, recognition and questions about the
 * kinds of selected objects go to the selection interface's parts (Arrangement, Recognition,
 * PropertyQueries, FlashQueries). Until the page sets a pointer, commands answer E_NOTIMPL, counts
 * answer 0 and yes/no questions answer false.
 */
#include "pageengine/PageSelectionCommands.h"

#include "pageengine/PageLayer.h"
#include "pageengine/SelectedAnnotations.h"

// ------------------------------------------------------------ through the chain

HRESULT CPageSelectionCommands::GetSelectedItemsProperty(CAnnProp* prop)
{
    // The head layer answers first, so a layer above the selection (such as a running text edit)
    // can take the property before the selected objects do.
    return m_pHeadLayer != nullptr ? m_pHeadLayer->GetSelectedItemsProperty(prop) : E_NOTIMPL;
}

HRESULT CPageSelectionCommands::PutSelectedItemsProperty(const CAnnProp& prop)
{
    return m_pHeadLayer != nullptr ? m_pHeadLayer->PutSelectedItemsProperty(prop) : E_NOTIMPL;
}

HRESULT CPageSelectionCommands::PutSelectedItemsProperties(CAtlArray<CAnnProp*>& props)
{
    return m_pHeadLayer != nullptr ? m_pHeadLayer->PutSelectedItemsProperties(props) : E_NOTIMPL;
}

HRESULT CPageSelectionCommands::PutSelectedItemsLinkProperties(const CAtlString& link, const CAtlString& target,
                                                               int kind)
{
    return m_pHeadLayer != nullptr ? m_pHeadLayer->PutSelectedItemsLinkProperties(link, target, kind) : E_NOTIMPL;
}

// Deletion also goes down the chain rather than to the selection, so the top layer decides what a
// delete key removes.
HRESULT CPageSelectionCommands::OnDelete()
{
    return m_pHeadLayer != nullptr ? m_pHeadLayer->OnDelete() : E_NOTIMPL;
}

HRESULT CPageSelectionCommands::OnSelectAll()
{
    // The command's name differs from the layer's: OnSelectAll reaches the layer's SelectAll, and
    // OnSelectAllLocked its SelectAllLocked.
    return m_pHeadLayer != nullptr ? m_pHeadLayer->SelectAll() : E_NOTIMPL;
}

HRESULT CPageSelectionCommands::OnSelectAllLocked()
{
    return m_pHeadLayer != nullptr ? m_pHeadLayer->SelectAllLocked() : E_NOTIMPL;
}

// Without a chain the ids are dropped and nothing reports it, since this call has no result.
void CPageSelectionCommands::Select(CAtlArray<tagANNOTATION_ID>& ids)
{
    if (m_pHeadLayer != nullptr)
        m_pHeadLayer->Select(ids);
}

// No chain reads as an empty selection: a count of 0.
UINT CPageSelectionCommands::GetSelectedAnnotationCount()
{
    return m_pHeadLayer != nullptr ? m_pHeadLayer->GetSelectedAnnotationCount() : 0;
}

// The && short-circuits, so with no chain a lock question answers false whatever lockMask and any
// say.
bool CPageSelectionCommands::IsLockedSelection(int lockMask, bool any)
{
    return m_pHeadLayer != nullptr && m_pHeadLayer->IsLockedSelection(lockMask, any);
}

bool CPageSelectionCommands::IsClonerSelection()
{
    return m_pHeadLayer != nullptr && m_pHeadLayer->IsClonerSelection();
}

// ------------------------------------------------------------ the selection's own operations

HRESULT CPageSelectionCommands::MirrorSelectedItems(PROPERTYID mirror)
{
    return m_pSelection != nullptr ? m_pSelection->Arrangement().MirrorSelectedItems(mirror) : E_NOTIMPL;
}

HRESULT CPageSelectionCommands::OnClone()
{
    // Unlike the other commands, cloning reports S_OK whether or not a selection exists, and
    // passes on no answer from DoClone.
    if (m_pSelection != nullptr)
        m_pSelection->Arrangement().DoClone();
    return S_OK;
}

HRESULT CPageSelectionCommands::OnRecognize()
{
    return m_pSelection != nullptr ? m_pSelection->Recognition().OnRecognize() : E_NOTIMPL;
}

HRESULT CPageSelectionCommands::OnRecognize(UINT index, const CAtlString& text)
{
    return m_pSelection != nullptr ? m_pSelection->Recognition().OnRecognize(index, text) : E_NOTIMPL;
}

IInkReadingQueue::Ticket CPageSelectionCommands::ReadCandidatesLater(RecognitionCandidatesDone done)
{
    // With no selection an empty Ticket comes back, and the callback is destroyed here without
    // ever being handed on.
    return m_pSelection != nullptr ? m_pSelection->Recognition().ReadCandidatesLater(std::move(done))
                                   : IInkReadingQueue::Ticket();
}

HRESULT CPageSelectionCommands::DoGroup()
{
    return m_pSelection != nullptr ? m_pSelection->Arrangement().DoGroup() : E_NOTIMPL;
}

HRESULT CPageSelectionCommands::DoUngroup()
{
    return m_pSelection != nullptr ? m_pSelection->Arrangement().DoUngroup() : E_NOTIMPL;
}

HRESULT CPageSelectionCommands::DoMoveToFront()
{
    return m_pSelection != nullptr ? m_pSelection->Arrangement().DoMoveToFront() : E_NOTIMPL;
}

HRESULT CPageSelectionCommands::DoMoveToBack()
{
    return m_pSelection != nullptr ? m_pSelection->Arrangement().DoMoveToBack() : E_NOTIMPL;
}

HRESULT CPageSelectionCommands::DoMoveForwards()
{
    // The plural command names map onto the singular ones of Arrangement (DoMoveForwards to
    // DoMoveForward, DoMoveBackwards to DoMoveBackward).
    return m_pSelection != nullptr ? m_pSelection->Arrangement().DoMoveForward() : E_NOTIMPL;
}

HRESULT CPageSelectionCommands::DoMoveBackwards()
{
    return m_pSelection != nullptr ? m_pSelection->Arrangement().DoMoveBackward() : E_NOTIMPL;
}

HRESULT CPageSelectionCommands::GetSelectedAnnotationTypes(CAtlArray<ANNOTATION_TYPE>& types)
{
    // Both list queries fill the caller's array and answer S_OK; only a missing selection gives
    // E_NOTIMPL, and the array is then left as the caller passed it.
    if (m_pSelection == nullptr)
        return E_NOTIMPL;
    m_pSelection->PropertyQueries().GetSelectedAnnotationTypes(types);
    return S_OK;
}

HRESULT CPageSelectionCommands::GetSelectedAnnotations(CAnnotationArray& objects)
{
    if (m_pSelection == nullptr)
        return E_NOTIMPL;
    m_pSelection->GetSelectedAnnotations(objects);
    return S_OK;
}

bool CPageSelectionCommands::IsOnlyNoPropertyAnns()
{
    return m_pSelection != nullptr && m_pSelection->PropertyQueries().IsOnlyNoPropertyAnns();
}

bool CPageSelectionCommands::HasSoundAndObjectLaunchAnns()
{
    return m_pSelection != nullptr && m_pSelection->PropertyQueries().HasSoundAndObjectLaunchAnns();
}

bool CPageSelectionCommands::HasLinkAndObjectLaunchAnns()
{
    return m_pSelection != nullptr && m_pSelection->PropertyQueries().HasLinkAndObjectLaunchAnns();
}

bool CPageSelectionCommands::HasFlashAnnotations()
{
    return m_pSelection != nullptr && m_pSelection->FlashQueries().HasFlashAnnotations();
}

bool CPageSelectionCommands::HasVideoAnnotations()
{
    return m_pSelection != nullptr && m_pSelection->FlashQueries().HasVideoAnnotations();
}

bool CPageSelectionCommands::HasFlashOrVideoAnnotations()
{
    return m_pSelection != nullptr && m_pSelection->FlashQueries().HasFlashOrVideoAnnotations();
}

bool CPageSelectionCommands::CanMoveForward()
{
    return m_pSelection != nullptr && m_pSelection->Arrangement().CanMoveForward();
}

bool CPageSelectionCommands::CanMoveBackward()
{
    return m_pSelection != nullptr && m_pSelection->Arrangement().CanMoveBackward();
}

bool CPageSelectionCommands::CanMoveToBack()
{
    // Moving to the back is offered exactly when one step backward is possible, and moving to the
    // front when one step forward is.
    return m_pSelection != nullptr && m_pSelection->Arrangement().CanMoveBackward();
}

bool CPageSelectionCommands::CanMoveToFront()
{
    return m_pSelection != nullptr && m_pSelection->Arrangement().CanMoveForward();
}

bool CPageSelectionCommands::CanGroup()
{
    return m_pSelection != nullptr && m_pSelection->Arrangement().CanGroup();
}

bool CPageSelectionCommands::CanUngroup()
{
    // Ungrouping is offered when the selection holds grouped items.
    return m_pSelection != nullptr && m_pSelection->Arrangement().HasGroupedItems();
}

bool CPageSelectionCommands::CanRecognize()
{
    return m_pSelection != nullptr && m_pSelection->Recognition().CanRecognize();
}

HRESULT CPageSelectionCommands::InvokePropertyDlgOnSelectedAnnotations()
{
    // The dialog is asked of the selection's property queries, not of the chain, so a text edit
    // cannot take it.
    return m_pSelection != nullptr ? m_pSelection->PropertyQueries().InvokePropertyDlg() : E_NOTIMPL;
}

HRESULT CPageSelectionCommands::OnModifyPictureBackgroundTransparency()
{
    // Succeeds once a selection exists; whether the image was changed is not reported.
    if (m_pSelection == nullptr)
        return E_NOTIMPL;
    m_pSelection->PropertyQueries().ModifyImageBackgroundTransparency();
    return S_OK;
}
