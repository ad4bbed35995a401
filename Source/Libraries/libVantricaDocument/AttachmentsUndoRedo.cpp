// The attachments record restores a list through the undo helpers.
#include "libVantricaDocument/AttachmentsUndoRedo.h"

#include "libVantricaDocument/AttachmentsModel.h"

CAttachmentsUndoRedo::CAttachmentsUndoRedo(tagUNDOREDOTYPE type, IAttachmentsModelUndoRedoHelper* model,
                                           IAttachmentsControllerUndoRedoHelper* controller)
    : CUndoRedoRecord(type), m_pModel(model), m_pController(controller)
{
    // The before list is taken at construction, so the record has to be made before the list
    // changes.
    m_pModel->SaveAttachmentListforUndo(m_before);
}

void CAttachmentsUndoRedo::Undo()
{
    // The after list is taken only when undoing, from the list as it stands at that moment.
    m_pModel->SaveAttachmentListforUndo(m_after);
    m_pController->RestoreAttachmentListforUndo(m_before);
}

void CAttachmentsUndoRedo::Redo()
{
    // Redo goes through the controller, as Undo does.
    m_pController->RestoreAttachmentListforUndo(m_after);
}
