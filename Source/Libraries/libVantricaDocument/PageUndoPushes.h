// CPageUndoPushes: the undo records of one page, built before a change by
// the callers' push operations and handed to the document's undo manager;
// each record reads the page through the model's undo helper and puts an
// earlier state back through the controller's. Part of the page controller
// (CNotePageController).
#pragma once

#include "annotations/AnnProp.h"
#include "foundation/AtlArray.h"
#include "libVantricaDocument/DocumentTypes.h"
#include "libVantricaDocument/UndoRedoRecord.h"

class IDocumentServicesForSubObjects;
class INotePageControllerUndoHelper;
class INotePageModelUndoHelper;

class CPageUndoPushes
{
public:
    CPageUndoPushes(IDocumentServicesForSubObjects* services, INotePageModelUndoHelper* model,
                    INotePageControllerUndoHelper* controller)
        : m_pServices(services), m_pModel(model), m_pController(controller)
    {}

    // Each answers, or pushes, as INotePageController says.
    UINT PushPageStateForUndo(tagUNDOREDOTYPE type, bool keep);
    void PushPropertyForUndo(CAtlArray<tagANNOTATION_ID>& ids, const CAnnProp& property);
    void PushPropertiesForUndo(CAtlArray<tagANNOTATION_ID>& ids, CAtlArray<CAnnProp*>& properties);
    void PushMirrorForUndo(CAtlArray<tagANNOTATION_ID>& ids, PROPERTYID property);
    void PushBackgroundColorForUndo();
    void PushPageNameForUndo();
    void PushShadeStateForUndo();
    void PushShadeStateForUndo(tagUNDOREDOTYPE type);
    void PopLastUndoBecauseNothingHappened();
    void PopNamedUndoBecauseNothingHappened(UINT index);
    void ChangeDragMoveUndoToDragOffPageUndo();
    void BeginUndoGrouping(tagUNDOREDOTYPE type);
    void EndUndoGrouping();

private:
    // The record's position in the undo list.
    UINT PushRecord(CUndoRedoRecord* record);

    IDocumentServicesForSubObjects* m_pServices;
    INotePageModelUndoHelper* m_pModel;
    INotePageControllerUndoHelper* m_pController;
};
