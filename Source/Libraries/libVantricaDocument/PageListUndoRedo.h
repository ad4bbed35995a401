// CPageListUndoRedo: the order of the pages before and after an action on
// the list (adding, deleting, moving pages), and the page that was current.
#pragma once

#include "libVantricaDocument/PageListInterfaces.h"

class CPageListUndoRedo : public CUndoRedoRecord
{
public:
    CPageListUndoRedo(tagUNDOREDOTYPE type, IPageListModelUndoHelper* model, IPageListControllerUndoHelper* controller,
                      const tagPAGEID& currentPage);

    void Undo() override;
    void Redo() override;

private:
    IPageListModelUndoHelper* m_pModel;
    IPageListControllerUndoHelper* m_pController;
    CAtlArray<tagPAGEID> m_before;
    CAtlArray<tagPAGEID> m_after;
    tagPAGEID m_currentPage;
};
