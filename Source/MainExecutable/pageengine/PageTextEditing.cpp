// A page's text editing and spelling: the replacement of a text object by an
// edited copy, the end of an edit, and the spelling commands passed to the
// view.
#include "pageengine/PageTextEditing.h"

#include "annotations/AnnotationManipulator.h"
#include "annotations/IAnnotation4Base.h"
#include "foundation/Check.h"
#include "libVantricaDocument/INotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/UndoRedoRecord.h"
#include "pageengine/IPageParent.h"
#include "pageengine/IRichEditWrapper.h"
#include "pageengine/PageLayers.h"
#include "pageengine/SelectedAnnotations.h"
#include "pageengine/UpdateLocks.h"
#include "pageengine/WhiteboardPageUtilities.h"

namespace {

// What a replacement repaints: the whole width of the page, far enough down
// for any edited text.
const CRect kReplacementRedraw(0, 0, 800, 2000);

} // namespace

void CPageTextEditing::Attach(IPageParent* parent, CTextEditingLayer* layer)
{
    m_pPageParent = parent;
    m_pTextEditingLayer = layer;
}

// ------------------------------------------------------------ editing

bool CPageTextEditing::IsCurrentlyTextEditing() const
{
    return m_pTextEditingLayer != nullptr && m_pTextEditingLayer->IsCurrentlyEditing();
}

bool CPageTextEditing::FinishAnyTextEditing()
{
    // Answers whether an edit was ended: the editing layer hands back no
    // object when it ends an edit, so its answer alone would say "nothing
    // was being edited" to callers that must know.
    if (m_pTextEditingLayer == nullptr)
        return false;
    const bool wasEditing = m_pTextEditingLayer->IsCurrentlyEditing();
    const CComPtr<IAnnotation4Base> text = m_pTextEditingLayer->FinishEditingText();
    return wasEditing || text != nullptr;
}

void CPageTextEditing::HighlightFontToolbar()
{
    if (m_pTextEditingLayer != nullptr)
        m_pTextEditingLayer->HighlightFontToolbar();
}

void CPageTextEditing::RestoreFocus()
{
    if (IsCurrentlyTextEditing())
        m_pTextEditingLayer->SetFocus();
}

void CPageTextEditing::StartEditingSelectedText()
{
    ISelectedAnnotations* selection = m_pPage->GetSelectedAnnotations();
    INotePageModel* model = m_pPage->GetNotePageModel();
    if (selection == nullptr || model == nullptr)
        return;
    CAtlArray<tagANNOTATION_ID> texts;
    selection->GetSelectedTextAnnotations(texts);
    if (texts.GetCount() != 1 || selection->IsLockedSelection(LOCK_LOCKED, false))
        return;
    const CComPtr<IAnnotation4Base> source = model->FindInMasterList(texts[0]);
    if (source == nullptr)
        return;
    CComPtr<IAnnotation4Base> copy = CAnnotationManipulator::CloneAnnotation(source, m_pPage->GetTempFileManager());
    // The view keeps the editor it opened; the answer is for callers that
    // talk to the editor themselves.
    m_pPage->ReplaceAnnotationAndStartEditing(source, copy);
}

CComPtr<IRichEditWrapper> CPageTextEditing::ReplaceAnnotationAndStartEditing(const CComPtr<IAnnotation4Base>& source,
                                                                             CComPtr<IAnnotation4Base>& copy)
{
    INotePageController* controller = m_pPage->GetNotePageController();
    INotePageModel* model = m_pPage->GetNotePageModel();
    if (controller == nullptr || model == nullptr || source == nullptr || copy == nullptr)
        return CComPtr<IRichEditWrapper>();
    const CUIUpdateLock lock(controller);
    controller->PushPageStateForUndo(UNDOTYPE_TEXT, false);
    // The copy takes the source's place in the stacking order; a source
    // that is not shown leaves the copy on top.
    const auto sourceID = static_cast<tagANNOTATION_ID>(GetAnnotationIDForAnn(source));
    const UINT index = model->GetForegroundAnnotationIndex(sourceID);
    controller->RemoveFromForeground(sourceID);
    const tagANNOTATION_ID copyID = controller->AddToMasterList(copy);
    // Fails only for an id the model does not know; the copy's was just given.
    IgnoreResult(controller->AddToForeground(copyID, index), "the object was just put in the master list");
    CComPtr<IRichEditWrapper> editor = m_pPage->StartEditingText(copy);
    if (m_pTextEditingLayer != nullptr)
        m_pTextEditingLayer->OnTextEditingStarted(editor, copy);
    // A view that opened no editor leaves the copy shown but not edited.
    if (editor != nullptr)
        editor->ActivateTextEditing();
    m_pPage->RequestPageRedraw(kReplacementRedraw);
    return editor;
}

CComPtr<IRichEditWrapper> CPageTextEditing::StartEditingText(CComPtr<IAnnotation4Base>& text)
{
    return m_pPageParent != nullptr ? m_pPageParent->StartEditingText(text) : CComPtr<IRichEditWrapper>();
}

// ------------------------------------------------------------ spelling

void CPageTextEditing::OnSpellingSuggestions()
{
    if (m_pPageParent != nullptr)
        m_pPageParent->DoSpellingSuggestions();
}

void CPageTextEditing::OnCheckSpelling()
{
    CAtlArray<tagANNOTATION_ID> texts;
    ISelectedAnnotations* selection = m_pPage->GetSelectedAnnotations();
    if (selection != nullptr)
        selection->GetSelectedTextAnnotations(texts);
    if (!texts.IsEmpty()) {
        // As the page's UnselectAll: a running edit ends with the selection,
        // whether or not one ran.
        IgnoreResult(FinishAnyTextEditing(), "whether an edit was open does not matter here");
        selection->UnselectAll();
    }
    m_pPage->DoSpellingCheck(&texts);
}

void CPageTextEditing::OnToggleContinuousSpellChecking()
{
    if (m_pPageParent != nullptr)
        m_pPageParent->DoToggleContinuousSpellChecking();
}

void CPageTextEditing::DoSpellingCheck(CAtlArray<tagANNOTATION_ID>* texts)
{
    if (m_pPageParent != nullptr)
        m_pPageParent->DoSpellingCheck(texts);
}

void CPageTextEditing::SetTextAnnotationBeingSpellingChecked(tagANNOTATION_ID id)
{
    if (m_pPageParent != nullptr)
        m_pPageParent->SetTextAnnotationBeingSpellingChecked(id);
}

HRESULT CPageTextEditing::GetIDOfTextAnnotationBeingSpellingChecked(tagANNOTATION_ID& id)
{
    return m_pPageParent != nullptr ? m_pPageParent->GetIDOfTextAnnotationBeingSpellingChecked(id) : E_FAIL;
}
