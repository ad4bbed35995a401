// The page-list record restores an order through the list's undo helpers.
#include "libVantricaDocument/PageListUndoRedo.h"

// The order before the action is taken when the record is made, so the record must be made before
// the list changes.
CPageListUndoRedo::CPageListUndoRedo(tagUNDOREDOTYPE type, IPageListModelUndoHelper* model,
                                     IPageListControllerUndoHelper* controller, const tagPAGEID& currentPage)
    : CUndoRedoRecord(type), m_pModel(model), m_pController(controller), m_currentPage(currentPage)
{
    m_pModel->SavePageList(m_before);
}

void CPageListUndoRedo::Undo()
{
    // The after order is taken at each undo, so redo restores the list exactly as it stood just
    // before undoing.
    m_pModel->SavePageList(m_after);
    m_pController->RestorePageList(m_before, m_currentPage);
}

void CPageListUndoRedo::Redo()
{
    m_pController->RestorePageList(m_after, m_currentPage);
}
