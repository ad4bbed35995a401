// The group record and the kinds that keep positions of grouped objects.
#include "libVantricaDocument/UndoRedoRecord.h"

bool NeedToSaveSubPositions(tagUNDOREDOTYPE type)
{
    return type == UNDOTYPE_ERASING || type == UNDOTYPE_UNGROUP || type == UNDOTYPE_GROUP;
}

// A group owns its children: deleting it deletes every child.
CCompoundUndoRedo::~CCompoundUndoRedo()
{
    for (UINT i = 0; i < m_children.GetCount(); i++)
        delete m_children[i];
    m_children.RemoveAll();
}

void CCompoundUndoRedo::Undo()
{
    // Counting down from the count and indexing with i - 1 keeps the unsigned index from wrapping.
    // With no children the loop is skipped.
    for (UINT i = m_children.GetCount(); i > 0; i--)
        m_children[i - 1]->Undo();
}

void CCompoundUndoRedo::Redo()
{
    for (UINT i = 0; i < m_children.GetCount(); i++)
        m_children[i]->Redo();
}

tagUNDOREDOTYPE CCompoundUndoRedo::GetType()
{
    if (m_type != UNDOTYPE_NONE)
        return m_type;
    if (m_children.IsEmpty())
        return UNDOTYPE_NONE;
    // For example, a group with no kind holding MOVE then RESIZE reports RESIZE. A nested group as
    // the last child answers by the same rule.
    return m_children[m_children.GetCount() - 1]->GetType();
}

CUndoRedoRecord* CCompoundUndoRedo::PopLastChild()
{
    if (m_children.IsEmpty())
        return nullptr;
    const UINT last = m_children.GetCount() - 1;
    CUndoRedoRecord* child = m_children[last];
    m_children.RemoveAt(last);
    return child;
}

void CCompoundUndoRedo::AddChild(CUndoRedoRecord* child)
{
    m_children.Add(child);
}
