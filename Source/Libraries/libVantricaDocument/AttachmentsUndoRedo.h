// CAttachmentsUndoRedo: the attachment list before and after an add or a
// delete. Files are never touched: deleted attachments keep theirs.
#pragma once

#include "foundation/AtlArray.h"
#include "libVantricaDocument/DocumentTypes.h"
#include "libVantricaDocument/UndoRedoRecord.h"

class IAttachmentsModelUndoRedoHelper;

class IAttachmentsControllerUndoRedoHelper
{
public:
    virtual ~IAttachmentsControllerUndoRedoHelper() = default;
    virtual void RestoreAttachmentListforUndo(const CAtlArray<tagATTACHMENT_ID>& list) = 0;
};

class CAttachmentsUndoRedo : public CUndoRedoRecord
{
public:
    CAttachmentsUndoRedo(tagUNDOREDOTYPE type, IAttachmentsModelUndoRedoHelper* model,
                         IAttachmentsControllerUndoRedoHelper* controller);

    void Undo() override;
    void Redo() override;

private:
    IAttachmentsModelUndoRedoHelper* m_pModel;
    IAttachmentsControllerUndoRedoHelper* m_pController;
    CAtlArray<tagATTACHMENT_ID> m_before;
    CAtlArray<tagATTACHMENT_ID> m_after;
};
