// The one table between Qt's input and the values the page engine and the
// view's handlers were written for, used by every view of the program:
// modifier keys, the function-key characters and hardware key codes of the
// key handlers, and drag operations.
//
// The engine's Command key is Ctrl here; the Control key of the Control-click
// rule is Meta (Qt already swaps the two on macOS, so the mapping holds
// there too).
#pragma once

#include "foundation/WinTypes.h"

#include <Qt>

// Key-state flags of the page engine's input calls.
constexpr UINT kKeyStateLeftButton = 0x1;
constexpr UINT kKeyStateShift = 0x4;
constexpr UINT kKeyStateCommand = 0x8;
constexpr UINT kKeyStateBoardContact = 0x80;
constexpr UINT kKeyStateNonProjected = 0x8000;

// The modifier state of an event as the handlers test it.
struct tagMODIFIERS
{
    bool shift = false;
    bool command = false;
    bool control = false;
};
tagMODIFIERS ModifiersFromQt(Qt::KeyboardModifiers modifiers);

// The characters of the keys the view handles itself.
constexpr char16_t kCharBackspace = 0x08;
constexpr char16_t kCharDelete = 0x7F;
constexpr char16_t kCharUpArrow = 0xF700;
constexpr char16_t kCharDownArrow = 0xF701;
constexpr char16_t kCharLeftArrow = 0xF702;
constexpr char16_t kCharRightArrow = 0xF703;
constexpr char16_t kCharForwardDelete = 0xF728;
constexpr char16_t kCharHome = 0xF729;
constexpr char16_t kCharEnd = 0xF72B;
constexpr char16_t kCharPageUp = 0xF72C;
constexpr char16_t kCharPageDown = 0xF72D;

// The character a key gives with its modifiers ignored: the function-key
// character for the keys of the table, else the first character of the
// event's text, else 0.
char16_t KeyCharacter(int qtKey, const QString& text);

// The hardware key code the key-up rule tests (51 Delete, 115 Home, 116
// Page Up, 117 Forward Delete, 119 End, 121 Page Down); -1 for other keys.
int HardwareKeyCode(int qtKey);
// Key-up of these keys never reaches the page: the view took their key-down.
bool IsKeyUpIgnored(int qtKey);

// Drag operations: 1 copy, 0x10 move, and their union.
constexpr UINT kDragOperationNone = 0;
constexpr UINT kDragOperationCopy = 0x1;
constexpr UINT kDragOperationMove = 0x10;
Qt::DropActions DropActionsFromOperationMask(UINT mask);
UINT OperationMaskFromDropActions(Qt::DropActions actions);
Qt::DropAction DropActionFromOperation(UINT operation);
