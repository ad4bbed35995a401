/*
 * Implements the page undo records. Each record reads the values it must restore through the model
 * helper when it is built, before the change. Its Undo first reads the current values as the redo
 * state, then puts the earlier ones back through the controller helper. Its Redo writes only what
 * the last Undo read, so Redo is meaningful only after an Undo. A property record keeps old values
 * per object plus the new values, and may own a page-state record for objects replaced by copies.
 * The drag record owns the state records of the pages a drag touched.
 */
#include "libVantricaDocument/PageUndoRedo.h"

#include "annotations/AnnotationManipulator.h"
#include "foundation/Check.h"
#include "libVantricaDocument/PageObjectHelpers.h"
#include "libVantricaDocument/PageRepaint.h"

void DeleteAnnPropArray(CAtlArray<CAnnProp*>& properties)
{
    // The array owns each pointer; every one is deleted by index before the array is emptied.
    for (UINT i = 0; i < properties.GetCount(); ++i)
        delete properties[i];
    properties.RemoveAll();
}

bool PropertyChangeRequiresCloning(IAnnotation4Base* object, PROPERTYID property)
{
    // Only the colour, text-model and font properties can force a copy, and only on a text object
    // or a group holding text; any other property answers false without looking at the object.
    if (property != PROP_COLOR && property != PROP_TEXT_MODEL && property != PROP_FONT)
        return false;
    return CAnnotationManipulator::IsTextAnnotation(object) ||
           (CAnnotationManipulator::IsCollectionAnnotation(object) &&
            CAnnotationManipulator::CollectionHasTextAnnotations(object));
}

// ---------------------------------------------------------------- page state

CPageStateUndoRedo::CPageStateUndoRedo(tagUNDOREDOTYPE type, INotePageModelUndoHelper* model,
                                       INotePageControllerUndoHelper* controller, bool keep)
    : CUndoRedoRecord(type), m_pModel(model), m_pController(controller), m_keep(keep)
{
    if (m_pModel == nullptr)
        return;
    // Without a model nothing is read, and Undo and Redo then do nothing either.
    m_pModel->SavePageStateForUndo(m_idsBefore, m_positionsBefore, NeedToSaveSubPositions(type));
    m_colourBefore = m_pModel->GetBackgroundColor();
    m_nonRepeatingBefore = m_pModel->GetProtectedNonRepeatingPattern().p();
    m_repeatingBefore = m_pModel->GetProtectedRepeatingPattern().p();
}

void CPageStateUndoRedo::Undo()
{
    if (m_pModel == nullptr || m_pController == nullptr)
        return;
    const CRepaintsHeld held(*m_pController);
    // The after state is read afresh on each Undo, so the arrays are emptied first; otherwise a
    // second Undo after a Redo would append to the earlier state.
    m_idsAfter.RemoveAll();
    m_positionsAfter.RemoveAll();
    m_pModel->SavePageStateForUndo(m_idsAfter, m_positionsAfter, NeedToSaveSubPositions(m_type));
    m_colourAfter = m_pModel->GetBackgroundColor();
    m_pController->SetBackgroundColor(m_colourBefore);
    m_pController->RestorePageStateForUndo(m_idsBefore, m_positionsBefore);
    // Each pattern's current value is read just before the earlier one is set, so the redo state
    // is the one shown when Undo began.
    m_nonRepeatingAfter = m_pModel->GetProtectedNonRepeatingPattern().p();
    m_pController->SetProtectedNonRepeatingPattern(m_nonRepeatingBefore);
    m_repeatingAfter = m_pModel->GetProtectedRepeatingPattern().p();
    m_pController->SetProtectedRepeatingPattern(m_repeatingBefore);
}

void CPageStateUndoRedo::Redo()
{
    if (m_pModel == nullptr || m_pController == nullptr)
        return;
    const CRepaintsHeld held(*m_pController);
    // Writes the state the last Undo read; before any Undo the after arrays are empty and the
    // colour is 0.
    m_pController->RestorePageStateForUndo(m_idsAfter, m_positionsAfter);
    m_pController->SetProtectedNonRepeatingPattern(m_nonRepeatingAfter);
    m_pController->SetProtectedRepeatingPattern(m_repeatingAfter);
    m_pController->SetBackgroundColor(m_colourAfter);
}

// ------------------------------------------------------------ property values

namespace {

// The kind of a change of one property, as the Undo command names it.
tagUNDOREDOTYPE TypeForSingleProperty(PROPERTYID property)
{
    switch (property) {
    case PROP_COLOR:
        return UNDOTYPE_COLOR;
    case PROP_FILL_COLOR:
        return UNDOTYPE_FILL_COLOR;
    case PROP_LINE_WIDTH:
        return UNDOTYPE_LINE_THICKNESS;
    case PROP_ALPHA:
        return UNDOTYPE_TRANSPARENCY;
    case PROP_LOCK_FLAGS:
        return UNDOTYPE_LOCK_IN_PLACE;
    case PROP_CLONER:
        return UNDOTYPE_INFINITE_CLONER;
    case PROP_LINK:
        return UNDOTYPE_HYPERLINK;
    case PROP_LINK_LAUNCH:
        return UNDOTYPE_PROPERTY_10;
    case PROP_SOUND:
        return UNDOTYPE_INSERT_SOUND;
    case PROP_SOUND_LAUNCH:
        return UNDOTYPE_PROPERTY_12;
    case PROP_START_CAP:
    case PROP_END_CAP:
        return UNDOTYPE_LINE_ENDS;
    case PROP_DASH_STYLE:
        return UNDOTYPE_DASH_STYLE;
    case PROP_FONT:
        return UNDOTYPE_TEXT_FONT_CHANGE;
    default:
        // Any other property (the text model, a format of the text being
        // edited) names no kind: its step is undone all the same, under the
        // bare "Undo". This is no broken state, so it stops nothing, in a
        // debug build or a release one.
        return UNDOTYPE_NONE;
    }
}

tagUNDOREDOTYPE TypeForProperties(const CAtlArray<CAnnProp*>& properties)
{
    // Several properties name a kind only when the first is the cloner or link property; e.g. link
    // with its launch property gives UNDOTYPE_HYPERLINK, while colour with fill colour gives
    // UNDOTYPE_NONE. An empty array or a null first entry gives UNDOTYPE_NONE.
    if (properties.IsEmpty() || properties[0] == nullptr)
        return UNDOTYPE_NONE;
    const PROPERTYID first = properties[0]->GetPropertyId();
    if (properties.GetCount() == 1)
        return TypeForSingleProperty(first);
    if (first == PROP_CLONER)
        return UNDOTYPE_INFINITE_CLONER;
    return first == PROP_LINK ? UNDOTYPE_HYPERLINK : UNDOTYPE_NONE;
}

// Properties that belong to a group as a whole rather than to its members.
bool IsWholeObjectProperty(PROPERTYID property)
{
    // These are set on a group itself, so SaveRecursively saves the group's value instead of
    // descending into its members.
    switch (property) {
    case PROP_LOCK_FLAGS:
    case PROP_CLONER:
    case PROP_LINK:
    case PROP_LINK_LAUNCH:
    case PROP_SOUND:
    case PROP_SOUND_LAUNCH:
        return true;
    default:
        return false;
    }
}

bool Contains(const CAtlArray<tagANNOTATION_ID>& ids, tagANNOTATION_ID id)
{
    for (UINT i = 0; i < ids.GetCount(); ++i)
        if (ids[i] == id)
            return true;
    return false;
}

} // namespace

CItemPropertyUndoRedo::CItemPropertyUndoRedo(INotePageModelUndoHelper* model, INotePageControllerUndoHelper* controller,
                                             CAtlArray<tagANNOTATION_ID>& ids, CAtlArray<CAnnProp*>& properties,
                                             bool* copiesNeeded)
    : CUndoRedoRecord(TypeForProperties(properties)), m_pModel(model), m_pController(controller)
{
    if (copiesNeeded != nullptr)
        *copiesNeeded = false;
    for (UINT p = 0; p < properties.GetCount(); ++p) {
        if (properties[p] == nullptr)
            continue;
        for (UINT i = 0; i < ids.GetCount(); ++i) {
            // Without a model the object is null and nothing is saved for that ID.
            const CComPtr<IAnnotation4Base> object = m_pModel != nullptr ? m_pModel->FindInMasterList(ids[i]) : nullptr;
            if (SaveRecursively(object, *properties[p]) && copiesNeeded != nullptr)
                *copiesNeeded = true;
        }
        // The new value is kept once per property, whether or not any object differed.
        m_newValues.Add(properties[p]->Clone());
    }
}

CItemPropertyUndoRedo::~CItemPropertyUndoRedo()
{
    DeleteAnnPropArray(m_oldValues);
    DeleteAnnPropArray(m_newValues);
    delete m_pPageState;
}

bool CItemPropertyUndoRedo::SaveRecursively(IAnnotation4Base* object, const CAnnProp& property)
{
    if (object == nullptr)
        return false;
    const CComPtr<IAnnotation4List> list = AsAnnotationList(object);
    if (IsWholeObjectProperty(property.GetPropertyId()) || list == nullptr)
        return SaveOne(object, property);
    bool copies = false;
    const LONG count = MemberCount(list);
    for (LONG i = 0; i < count; ++i)
        copies = SaveRecursively(MemberAt(list, i), property) || copies;
    return copies;
}

bool CItemPropertyUndoRedo::SaveOne(IAnnotation4Base* object, const CAnnProp& property)
{
    // An object that is replaced by a copy has no value saved here: the page-state record restores
    // it instead.
    if (PropertyChangeRequiresCloning(object, property.GetPropertyId()))
        return true;
    CAnnProp* current = property.Clone();
    // Only a value that differs from the new one is saved; e.g. setting red on a red object and a
    // blue one saves only blue, paired by index with the blue object's ID in m_saved.
    if (SUCCEEDED(object->GetProperty(current)) && !current->IsEqual(property)) {
        const auto id = static_cast<tagANNOTATION_ID>(GetAnnotationIDForAnn(object));
        m_saved.Add(id);
        m_oldValues.Add(current);
        // m_changed holds each ID once, even when several properties differed on the same object.
        if (!Contains(m_changed, id))
            m_changed.Add(id);
        return false;
    }
    delete current;
    return false;
}

void CItemPropertyUndoRedo::SetPageStateRecord(CUndoRedoRecord* record)
{
    delete m_pPageState;
    m_pPageState = record;
}

void CItemPropertyUndoRedo::Undo()
{
    if (m_pController == nullptr)
        return;
    const CRepaintsHeld held(*m_pController);
    // m_saved and m_oldValues are filled together, so index k pairs an object with its own old
    // value. The page-state record is undone after the values.
    for (UINT k = 0; k < m_saved.GetCount(); ++k)
        IgnoreResult(m_pController->PutAnnotationProperty(m_saved[k], *m_oldValues[k], nullptr),
                     "a kind without the property keeps its own");
    if (m_pPageState != nullptr)
        m_pPageState->Undo();
}

void CItemPropertyUndoRedo::Redo()
{
    if (m_pController == nullptr)
        return;
    const CRepaintsHeld held(*m_pController);
    // Every new value goes to every object in m_changed, whichever property differed on it.
    for (UINT k = 0; k < m_changed.GetCount(); ++k)
        for (UINT p = 0; p < m_newValues.GetCount(); ++p)
            IgnoreResult(m_pController->PutAnnotationProperty(m_changed[k], *m_newValues[p], nullptr),
                         "a kind without the property keeps its own");
    if (m_pPageState != nullptr)
        m_pPageState->Redo();
}

// ------------------------------------------------------ mirror, colour, name

CMirrorUndoRedo::CMirrorUndoRedo(INotePageControllerUndoHelper* controller, CAtlArray<tagANNOTATION_ID>& ids,
                                 PROPERTYID property)
    : CUndoRedoRecord(UNDOTYPE_FLIP), m_property(property), m_pController(controller)
{
    // The IDs are copied, so the caller's array may change after construction.
    m_ids.Copy(ids);
}

void CMirrorUndoRedo::Undo()
{
    // Mirroring twice restores the objects, so undo and redo are one step.
    if (m_pController != nullptr)
        IgnoreResult(m_pController->MirrorAnnotations(m_ids, m_property),
                     "a change that cannot be made leaves the object as it was");
}

CScreenShadeUndo::CScreenShadeUndo(tagUNDOREDOTYPE type, INotePageModelUndoHelper* model,
                                   INotePageControllerUndoHelper* controller)
    : CUndoRedoRecord(type), m_rectBefore(0, 0, 0, 0), m_stateBefore(0), m_pModel(model), m_pController(controller)
{
    if (m_pModel != nullptr)
        m_stateBefore = m_pModel->GetScreenShade(m_rectBefore);
}

void CScreenShadeUndo::Undo()
{
    if (m_pModel == nullptr || m_pController == nullptr)
        return;
    // The shade shown now becomes the redo state, read before the earlier shade is set.
    m_stateAfter = m_pModel->GetScreenShade(m_rectAfter);
    m_pController->SetScreenShade(m_rectBefore, m_stateBefore, true);
}

void CScreenShadeUndo::Redo()
{
    if (m_pController != nullptr)
        m_pController->SetScreenShade(m_rectAfter, m_stateAfter, true);
}

// ------------------------------------------------------------ drag off page

CDragOffPageUndo::CDragOffPageUndo(CPageStateUndoRedo* firstPage)
    : CUndoRedoRecord(UNDOTYPE_DRAG_AND_DROP), m_pFirst(firstPage)
{}

CDragOffPageUndo::~CDragOffPageUndo()
{
    delete m_pSecond;
    delete m_pFirst;
}

void CDragOffPageUndo::Undo()
{
    // The second page is undone before the first, and Redo keeps the same order.
    if (m_pSecond != nullptr)
        m_pSecond->Undo();
    if (m_pFirst != nullptr)
        m_pFirst->Undo();
}

void CDragOffPageUndo::Redo()
{
    if (m_pSecond != nullptr)
        m_pSecond->Redo();
    if (m_pFirst != nullptr)
        m_pFirst->Redo();
}

void CDragOffPageUndo::AddOptionalDestinationPage(CPageStateUndoRedo* record)
{
    if (record == nullptr)
        return;
    // Same page only when both records have a model helper and those report the same unique page
    // ID. The replaced record is deleted either way, so this record owns at most two.
    const bool samePage = m_pFirst != nullptr && m_pFirst->GetModelHelper() != nullptr &&
                          record->GetModelHelper() != nullptr &&
                          m_pFirst->GetModelHelper()->GetUniquePageID() == record->GetModelHelper()->GetUniquePageID();
    if (samePage) {
        delete m_pFirst;
        m_pFirst = record;
        return;
    }
    delete m_pSecond;
    m_pSecond = record;
}
