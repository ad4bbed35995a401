/*
 * Builds the undo records for changes to one page and hands each to the document services' undo
 * list through PushRecord. Each record reads the page through the model helper when it is built,
 * so each push must come before the change it covers. The pop methods delete records taken back
 * when a change did nothing, and grouping calls are passed on unchanged.
 * ChangeDragMoveUndoToDragOffPageUndo rewrites the top of the list after a drag, joining the state
 * this page pushed with the state pushed by the page dropped on.
 */
#include "libVantricaDocument/PageUndoPushes.h"

#include "foundation/Check.h"
#include "libVantricaDocument/DocumentServices.h"
#include "libVantricaDocument/INotePageController.h"
#include "libVantricaDocument/PageUndoRedo.h"

// Ownership of the record always passes here: with no services it is deleted at once and
// kNoUndoPosition returned, so a caller never touches the pointer afterwards.
UINT CPageUndoPushes::PushRecord(CUndoRedoRecord* record)
{
    if (m_pServices == nullptr) {
        delete record;
        return kNoUndoPosition;
    }
    return m_pServices->PushUndoRecord(record);
}

UINT CPageUndoPushes::PushPageStateForUndo(tagUNDOREDOTYPE type, bool keep)
{
    return PushRecord(new CPageStateUndoRedo(type, m_pModel, m_pController, keep));
}

void CPageUndoPushes::PushPropertyForUndo(CAtlArray<tagANNOTATION_ID>& ids, const CAnnProp& property)
{
    CAtlArray<CAnnProp*> properties;
    // The record clones each value it keeps, so this one-item array owns a temporary clone that is
    // freed once the push is done.
    properties.Add(property.Clone());
    PushPropertiesForUndo(ids, properties);
    DeleteAnnPropArray(properties);
}

void CPageUndoPushes::PushPropertiesForUndo(CAtlArray<tagANNOTATION_ID>& ids, CAtlArray<CAnnProp*>& properties)
{
    bool copiesNeeded = false;
    auto* record = new CItemPropertyUndoRedo(m_pModel, m_pController, ids, properties, &copiesNeeded);
    // Some object is changed by replacing it with a copy, which property values alone cannot undo;
    // this page-state record, taken before the change, restores it after the values are put back.
    if (copiesNeeded)
        record->SetPageStateRecord(new CPageStateUndoRedo(UNDOTYPE_NONE, m_pModel, m_pController, false));
    PushRecord(record);
}

void CPageUndoPushes::PushMirrorForUndo(CAtlArray<tagANNOTATION_ID>& ids, PROPERTYID property)
{
    PushRecord(new CMirrorUndoRedo(m_pController, ids, property));
}

void CPageUndoPushes::PushBackgroundColorForUndo()
{
    PushRecord(new CBackgroundColorUndo(m_pModel, m_pController));
}

void CPageUndoPushes::PushPageNameForUndo()
{
    PushRecord(new CPageNameUndo(m_pModel, m_pController));
}

void CPageUndoPushes::PushShadeStateForUndo()
{
    PushRecord(new CScreenShadeUndo(m_pModel, m_pController));
}

void CPageUndoPushes::PushShadeStateForUndo(tagUNDOREDOTYPE type)
{
    PushRecord(new CScreenShadeUndo(type, m_pModel, m_pController));
}

void CPageUndoPushes::PopLastUndoBecauseNothingHappened()
{
    if (m_pServices != nullptr)
        delete m_pServices->PopLastUndo();
}

void CPageUndoPushes::PopNamedUndoBecauseNothingHappened(UINT index)
{
    if (m_pServices != nullptr)
        delete m_pServices->PopNamedUndo(index);
}

void CPageUndoPushes::BeginUndoGrouping(tagUNDOREDOTYPE type)
{
    if (m_pServices != nullptr)
        m_pServices->BeginUndoGrouping(type);
}

void CPageUndoPushes::EndUndoGrouping()
{
    if (m_pServices != nullptr)
        m_pServices->EndUndoGrouping();
}

void CPageUndoPushes::ChangeDragMoveUndoToDragOffPageUndo()
{
    if (m_pServices == nullptr)
        return;
    // The top record should be the state pushed by the page the objects were dropped on; a record
    // of any other kind is deleted and nothing more is done.
    CUndoRedoRecord* last = m_pServices->PopLastUndo();
    auto* destination = dynamic_cast<CPageStateUndoRedo*>(last);
    if (destination == nullptr) {
        delete last;
        return;
    }
    if (destination->GetKeepFlag()) {
        IgnoreResult(m_pServices->PushUndoRecord(destination),
                     "without a record the step cannot be undone, nothing else");
        return;
    }
    // The top state came from this page's own controller, so there is no second page to join; the
    // record is deleted and the one beneath stays.
    if (destination->GetControllerHelper() == m_pController) {
        delete destination;
        return;
    }
    CUndoRedoRecord* previous = m_pServices->PopLastUndo();
    auto* source = dynamic_cast<CPageStateUndoRedo*>(previous);
    if (source == nullptr || source->GetControllerHelper() != m_pController) {
        // Not the state this page pushed when the drag began: leave the
        // history as it was rather than join unrelated steps.
        if (previous != nullptr)
            IgnoreResult(m_pServices->PushUndoRecord(previous),
                         "without a record the step cannot be undone, nothing else");
        IgnoreResult(m_pServices->PushUndoRecord(destination),
                     "without a record the step cannot be undone, nothing else");
        return;
    }
    // The combined record owns both; the destination replaces the source when both report the same
    // unique page ID, else it becomes the second page.
    auto* combined = new CDragOffPageUndo(source);
    combined->AddOptionalDestinationPage(destination);
    IgnoreResult(m_pServices->PushUndoRecord(combined), "without a record the step cannot be undone, nothing else");
}
