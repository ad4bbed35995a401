// The kinds of undoable action and the records the undo manager keeps: the
// base every record derives from and the group that holds a nested action.
#pragma once

#include "foundation/AtlArray.h"

#include <cstdint>

enum tagUNDOREDOTYPE : int32_t {
    UNDOTYPE_NONE = 0,
    UNDOTYPE_COLOR = 1,
    UNDOTYPE_FILL_COLOR = 2,
    UNDOTYPE_LINE_THICKNESS = 3,
    UNDOTYPE_HYPERLINK = 4,
    UNDOTYPE_PROPERTY_10 = 5,
    UNDOTYPE_LOCK_IN_PLACE = 6,
    UNDOTYPE_TEXT_CHANGE = 7,
    UNDOTYPE_TEXT_ITALIC = 8,
    UNDOTYPE_TEXT_BOLD = 9,
    UNDOTYPE_TEXT_UNDERLINE = 10,
    UNDOTYPE_TEXT_FONT_CHANGE = 11,
    UNDOTYPE_LINE_ENDS = 12,
    UNDOTYPE_FLIP = 13,
    UNDOTYPE_CLEAR_PAGE = 14,
    UNDOTYPE_TEXT = 15,
    UNDOTYPE_PASTE = 16,
    UNDOTYPE_ERASING = 17,
    UNDOTYPE_WRITING = 18,
    UNDOTYPE_SHAPE = 19,
    UNDOTYPE_LINE = 20,
    UNDOTYPE_CLONE = 21,
    UNDOTYPE_BACKGROUND_TRANSPARENCY = 22,
    UNDOTYPE_ORDER_CHANGE = 23,
    UNDOTYPE_DELETE = 24,
    UNDOTYPE_UNGROUP = 25,
    UNDOTYPE_GROUP = 26,
    UNDOTYPE_RECOGNIZE = 27,
    UNDOTYPE_RESIZE = 28,
    UNDOTYPE_ROTATE = 29,
    UNDOTYPE_MOVE = 30,
    UNDOTYPE_DRAG_COPY = 31,
    UNDOTYPE_DROP = 32,
    UNDOTYPE_REMOVE_FROM_CONTAINER = 33,
    UNDOTYPE_TRANSPARENCY = 34,
    UNDOTYPE_RENAME_PAGE = 35,
    UNDOTYPE_DRAG_AND_DROP = 36,
    UNDOTYPE_DASH_STYLE = 37,
    UNDOTYPE_BACKGROUND_COLOR = 38,
    UNDOTYPE_PROPERTY_CHANGES = 39,
    UNDOTYPE_INSERT = 40,
    UNDOTYPE_INSERT_HYPERLINK = 41,
    UNDOTYPE_DELETE_ATTACHMENT = 42,
    UNDOTYPE_ADD_ATTACHMENT = 43,
    UNDOTYPE_ADD_PAGE = 44,
    UNDOTYPE_CLONE_PAGE = 45,
    UNDOTYPE_DELETE_PAGE = 46,
    UNDOTYPE_DRAG_COPY_PAGE = 47,
    UNDOTYPE_SCREEN_CAPTURE = 48,
    UNDOTYPE_SCREEN_SHADE = 49,
    UNDOTYPE_ADD_TEMPLATE = 50,
    UNDOTYPE_INSERT_SOUND = 51,
    UNDOTYPE_VIDEO_INSERTION = 52,
    UNDOTYPE_PROPERTY_12 = 53,
    UNDOTYPE_MOVE_SCREEN_SHADE = 54,
    UNDOTYPE_SHOW_SCREEN_SHADE = 55,
    UNDOTYPE_HIDE_SCREEN_SHADE = 56,
    UNDOTYPE_INFINITE_CLONER = 57,
    UNDOTYPE_CUT = 58,
};

// Page-state records of these kinds also keep the positions of objects
// inside groups (erasing, grouping and ungrouping rebuild groups).
bool NeedToSaveSubPositions(tagUNDOREDOTYPE type);

// A record captures "before" when it is made; Undo captures "after" and
// restores "before"; Redo restores "after".
class CUndoRedoRecord
{
public:
    explicit CUndoRedoRecord(tagUNDOREDOTYPE type) : m_type(type) {}
    CUndoRedoRecord(const CUndoRedoRecord&) = delete;
    CUndoRedoRecord& operator=(const CUndoRedoRecord&) = delete;
    virtual ~CUndoRedoRecord() = default;

    virtual void Undo() = 0;
    virtual void Redo() = 0;
    virtual tagUNDOREDOTYPE GetType() { return m_type; }

protected:
    tagUNDOREDOTYPE m_type;
};

// A group: undoes its children last first and redoes them first first.
class CCompoundUndoRedo : public CUndoRedoRecord
{
public:
    explicit CCompoundUndoRedo(tagUNDOREDOTYPE type = UNDOTYPE_NONE) : CUndoRedoRecord(type) {}
    ~CCompoundUndoRedo() override;

    void Undo() override;
    void Redo() override;
    // A group begun without a kind reports the kind of its last child.
    tagUNDOREDOTYPE GetType() override;
    // The caller owns the child returned; null when there is none.
    virtual CUndoRedoRecord* PopLastChild();
    virtual void AddChild(CUndoRedoRecord* child);
    UINT GetCount() const { return m_children.GetCount(); }
    CUndoRedoRecord* GetChild(UINT index) const { return m_children[index]; }

private:
    CAtlArray<CUndoRedoRecord*> m_children;
};
