// CUndoRedoManager: the document's one undo and redo history. Two stacks of
// records and a stack of open groups; records pushed while a group is open
// become children of the group, so one Undo takes back the whole action.
#pragma once

#include "libVantricaDocument/UndoRedoRecord.h"

class IUndoRedoManager
{
public:
    virtual ~IUndoRedoManager() = default;
    virtual tagUNDOREDOTYPE GetUndoType() = 0;
    virtual bool CanRedo() = 0;
    virtual bool CanUndo() = 0;
    virtual tagUNDOREDOTYPE GetRedoType() = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    // Takes ownership; answers the index ("name") of the record on the undo
    // stack, or of the outermost open group that now holds it.
    virtual UINT PushUndoRecord(CUndoRedoRecord* record) = 0;
    // The caller owns the record returned; null when there is none.
    virtual CUndoRedoRecord* PopLastUndo() = 0;
    virtual CUndoRedoRecord* PopNamedUndo(UINT index) = 0;
    virtual void EmptyUndoRedoHistory() = 0;
    virtual void BeginUndoGrouping(tagUNDOREDOTYPE type = UNDOTYPE_NONE) = 0;
    virtual void EndUndoGrouping() = 0;
};

class CUndoRedoManager : public IUndoRedoManager
{
public:
    CUndoRedoManager() = default;
    CUndoRedoManager(const CUndoRedoManager&) = delete;
    CUndoRedoManager& operator=(const CUndoRedoManager&) = delete;
    ~CUndoRedoManager() override;

    tagUNDOREDOTYPE GetUndoType() override;
    bool CanRedo() override { return !m_redoStack.IsEmpty(); }
    bool CanUndo() override { return !m_undoStack.IsEmpty(); }
    tagUNDOREDOTYPE GetRedoType() override;
    void Undo() override;
    void Redo() override;
    UINT PushUndoRecord(CUndoRedoRecord* record) override;
    CUndoRedoRecord* PopLastUndo() override;
    CUndoRedoRecord* PopNamedUndo(UINT index) override;
    void EmptyUndoRedoHistory() override;
    void BeginUndoGrouping(tagUNDOREDOTYPE type = UNDOTYPE_NONE) override;
    void EndUndoGrouping() override;

    UINT GetUndoCount() const { return m_undoStack.GetCount(); }
    UINT GetRedoCount() const { return m_redoStack.GetCount(); }
    UINT GetGroupDepth() const { return m_groupDepth; }
    // The record at an index of the undo stack (0 is the oldest).
    CUndoRedoRecord* GetUndoRecord(UINT index) const { return m_undoStack[index]; }

private:
    static void DestroyAll(CAtlArray<CUndoRedoRecord*>& stack);
    tagUNDOREDOTYPE TypeOfTop(const CAtlArray<CUndoRedoRecord*>& stack) const;
    void CloseOpenGroups();
    void ForgetOpenGroups();

    CAtlArray<CUndoRedoRecord*> m_undoStack;
    CAtlArray<CUndoRedoRecord*> m_redoStack;
    UINT m_groupDepth = 0;
    CAtlArray<CUndoRedoRecord*> m_groupStack;
    CCompoundUndoRedo* m_currentGroup = nullptr;
};
