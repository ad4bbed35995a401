/*
 * Translates between Qt's input and the engine's values through two constant tables: kKeys maps a
 * Qt key to its function-key character and hardware code, and kDropActions pairs each engine drag
 * operation with a Qt drop action. Each lookup scans its table in order. A key or operation that
 * no row holds gets a neutral answer: the event's text, -1, or IgnoreAction.
 */
#include "pageview/InputMapping.h"

#include <QString>

namespace {

struct tagKEYROW
{
    int qtKey;
    char16_t character;
    int hardwareCode;
};

// The arrow keys carry -1, so IsKeyUpIgnored lets their key-up through to the page.
constexpr tagKEYROW kKeys[] = {
    {Qt::Key_Up, kCharUpArrow, -1},
    {Qt::Key_Down, kCharDownArrow, -1},
    {Qt::Key_Left, kCharLeftArrow, -1},
    {Qt::Key_Right, kCharRightArrow, -1},
    // The key above Return: the engine's Delete, whose character is 0x7F.
    {Qt::Key_Backspace, kCharDelete, 51},
    // The key that deletes forwards.
    {Qt::Key_Delete, kCharForwardDelete, 117},
    {Qt::Key_Home, kCharHome, 115},
    {Qt::Key_End, kCharEnd, 119},
    {Qt::Key_PageUp, kCharPageUp, 116},
    {Qt::Key_PageDown, kCharPageDown, 121},
};

struct tagDROPROW
{
    UINT operation;
    Qt::DropAction action;
};

constexpr tagDROPROW kDropActions[] = {
    {kDragOperationCopy, Qt::CopyAction},
    {kDragOperationMove, Qt::MoveAction},
};

const tagKEYROW* FindKey(int qtKey)
{
    for (const tagKEYROW& row : kKeys) {
        if (row.qtKey == qtKey)
            return &row;
    }
    return nullptr;
}

} // namespace

tagMODIFIERS ModifiersFromQt(Qt::KeyboardModifiers modifiers)
{
    tagMODIFIERS result;
    result.shift = modifiers.testFlag(Qt::ShiftModifier);
    result.command = modifiers.testFlag(Qt::ControlModifier);
    result.control = modifiers.testFlag(Qt::MetaModifier);
    return result;
}

// The table comes before the text: Key_Up gives 0xF700 whatever text Qt sends, Key_A with text a
// gives 'a', and empty text gives 0.
char16_t KeyCharacter(int qtKey, const QString& text)
{
    if (const tagKEYROW* row = FindKey(qtKey))
        return row->character;
    return text.isEmpty() ? char16_t(0) : static_cast<char16_t>(text.at(0).unicode());
}

int HardwareKeyCode(int qtKey)
{
    const tagKEYROW* row = FindKey(qtKey);
    return row != nullptr ? row->hardwareCode : -1;
}

bool IsKeyUpIgnored(int qtKey) { return HardwareKeyCode(qtKey) >= 0; }

// Only the copy and move bits are read: a mask of 0x11 gives CopyAction | MoveAction, and any
// other bit is dropped.
Qt::DropActions DropActionsFromOperationMask(UINT mask)
{
    Qt::DropActions actions = Qt::IgnoreAction;
    for (const tagDROPROW& row : kDropActions) {
        if ((mask & row.operation) != 0)
            actions |= row.action;
    }
    return actions;
}

UINT OperationMaskFromDropActions(Qt::DropActions actions)
{
    UINT mask = kDragOperationNone;
    for (const tagDROPROW& row : kDropActions) {
        if (actions.testFlag(row.action))
            mask |= row.operation;
    }
    return mask;
}

// Matches a single operation exactly, so the union 0x11 matches no row and gives IgnoreAction.
Qt::DropAction DropActionFromOperation(UINT operation)
{
    for (const tagDROPROW& row : kDropActions) {
        if (operation == row.operation)
            return row.action;
    }
    return Qt::IgnoreAction;
}
