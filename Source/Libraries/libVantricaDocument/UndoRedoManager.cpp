// The undo manager. Undo and Redo first close any group still open: the
// open outermost group sits on the undo stack, and moving it to the redo
// stack while records are still pushed into it would let the next push
// (which empties the redo stack) destroy the group being recorded into.
#include "libVantricaDocument/UndoRedoManager.h"

namespace {

CUndoRedoRecord* TakeLast(CAtlArray<CUndoRedoRecord*>& stack)
{
    const UINT last = stack.GetCount() - 1;
    CUndoRedoRecord* record = stack[last];
    stack.RemoveAt(last);
    return record;
}

} // namespace

CUndoRedoManager::~CUndoRedoManager()
{
    EmptyUndoRedoHistory();
}

void CUndoRedoManager::DestroyAll(CAtlArray<CUndoRedoRecord*>& stack)
{
    for (UINT i = 0; i < stack.GetCount(); i++)
        delete stack[i];
    stack.RemoveAll();
}

// Inside a group the current group speaks for both stacks.
tagUNDOREDOTYPE CUndoRedoManager::TypeOfTop(const CAtlArray<CUndoRedoRecord*>& stack) const
{
    if (stack.IsEmpty())
        return UNDOTYPE_NONE;
    if (m_groupDepth > 0 && m_currentGroup != nullptr)
        return m_currentGroup->GetType();
    return stack[stack.GetCount() - 1]->GetType();
}

tagUNDOREDOTYPE CUndoRedoManager::GetUndoType()
{
    return TypeOfTop(m_undoStack);
}

tagUNDOREDOTYPE CUndoRedoManager::GetRedoType()
{
    return TypeOfTop(m_redoStack);
}

void CUndoRedoManager::Undo()
{
    if (m_undoStack.IsEmpty())
        return;
    CloseOpenGroups();
    if (m_undoStack.IsEmpty())
        return;
    CUndoRedoRecord* record = TakeLast(m_undoStack);
    m_redoStack.Add(record);
    record->Undo();
}

void CUndoRedoManager::Redo()
{
    if (m_redoStack.IsEmpty())
        return;
    CloseOpenGroups();
    CUndoRedoRecord* record = TakeLast(m_redoStack);
    m_undoStack.Add(record);
    record->Redo();
}

UINT CUndoRedoManager::PushUndoRecord(CUndoRedoRecord* record)
{
    if (m_groupDepth > 0 && m_currentGroup != nullptr)
        m_currentGroup->AddChild(record);
    else
        m_undoStack.Add(record);
    DestroyAll(m_redoStack);
    return m_undoStack.GetCount() - 1;
}

CUndoRedoRecord* CUndoRedoManager::PopLastUndo()
{
    if (m_undoStack.IsEmpty())
        return nullptr;
    if (m_groupDepth > 0 && m_currentGroup != nullptr)
        return m_currentGroup->PopLastChild();
    return TakeLast(m_undoStack);
}

CUndoRedoRecord* CUndoRedoManager::PopNamedUndo(UINT index)
{
    if (index >= m_undoStack.GetCount())
        return nullptr;
    // The outermost open group is always the top record; handing it out
    // hands out every open group with it, so none stays recorded here.
    if (m_groupDepth > 0 && index == m_undoStack.GetCount() - 1)
        ForgetOpenGroups();
    CUndoRedoRecord* record = m_undoStack[index];
    m_undoStack.RemoveAt(index);
    return record;
}

void CUndoRedoManager::EmptyUndoRedoHistory()
{
    DestroyAll(m_undoStack);
    DestroyAll(m_redoStack);
    ForgetOpenGroups();
}

void CUndoRedoManager::BeginUndoGrouping(tagUNDOREDOTYPE type)
{
    auto* group = new CCompoundUndoRedo(type);
    PushUndoRecord(group);
    m_groupDepth++;
    m_currentGroup = group;
    m_groupStack.Add(group);
}

void CUndoRedoManager::EndUndoGrouping()
{
    if (m_undoStack.IsEmpty())
        return;
    if (m_groupDepth == 0) {
        m_currentGroup = nullptr;
        return;
    }
    m_groupDepth--;
    auto* ended = static_cast<CCompoundUndoRedo*>(TakeLast(m_groupStack));
    m_currentGroup = ended;
    if (m_groupDepth > 0)
        return;
    // Records pushed while an outer group is open go into the group that
    // ended last; only at depth 0 is there nothing left to record into.
    m_currentGroup = nullptr;
    if (ended->GetCount() == 0 && m_undoStack[m_undoStack.GetCount() - 1] == ended)
        delete TakeLast(m_undoStack);
}

void CUndoRedoManager::CloseOpenGroups()
{
    while (m_groupDepth > 0 && !m_undoStack.IsEmpty())
        EndUndoGrouping();
    ForgetOpenGroups();
}

void CUndoRedoManager::ForgetOpenGroups()
{
    m_groupStack.RemoveAll();
    m_groupDepth = 0;
    m_currentGroup = nullptr;
}
