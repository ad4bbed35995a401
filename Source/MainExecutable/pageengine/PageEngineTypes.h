// The small vocabulary of the page engine's interfaces: what a layer tells
// the view after a button-down, the tool kinds, the pointer flags and input
// streams, the cursor kinds of the platform services and the captions the
// view translates.
#pragma once

#include "foundation/WinTypes.h"

// Set by the layer that handled a button-down; the page object starts it
// at 0 before the call travels down.
using CURSORACTION = int32_t;

// The kinds of tool a tool manager hands out per input stream.
enum TOOL : int32_t {
    TOOL_NONE = 0,
    TOOL_SELECT = 1,
    TOOL_PEN = 2,
    TOOL_HIGHLIGHTER = 3,
    TOOL_CREATIVE_PEN = 4,
    TOOL_TEXT = 5,
    TOOL_CONNECTOR = 6,
    TOOL_SHAPE = 7,
    TOOL_ERASER = 8,
};

// Flags of a pointer event: the mouse-key bits and the board contact mark.
constexpr UINT POINTER_LEFT_BUTTON = 0x1;
constexpr UINT POINTER_RIGHT_BUTTON = 0x2;
constexpr UINT POINTER_SHIFT = 0x4;
constexpr UINT POINTER_COMMAND = 0x8;
constexpr UINT POINTER_BOARD_CONTACT = 0x80;

// Input stream 0 is the mouse; a board contact's stream is its pointer
// identifier, which carries the board number in its low eight bits. Every
// layer asks the tool manager with the board number, so that all contacts
// of one board share that board's tool.
constexpr short kMouseInputStream = 0;
inline int BoardNumberOfStream(short stream)
{
    return static_cast<int>(static_cast<uint16_t>(stream) & 0xFFu);
}

// The cursor kinds IPlatformServices::SetCursor shows.
enum PFCURSOR : int32_t {
    PFCURSOR_ARROW = 0,
    PFCURSOR_RESIZE_UP_DOWN = 1,
    // Shows no cursor of its own: the extend-page button of a page that
    // cannot grow.
    PFCURSOR_NO_CURSOR = 3,
    PFCURSOR_POINTING_HAND = 4,
    PFCURSOR_RESIZE_LEFT_RIGHT = 5,
    // Takes away the cursor shown last and shows none, so that the view's
    // own cursor shows.
    PFCURSOR_VIEW_CURSOR = 6,
    PFCURSOR_STRAIGHT_LINE = 7,
    PFCURSOR_ERASER = 8,
    PFCURSOR_CREATIVE_PEN = 9,
    PFCURSOR_HIGHLIGHTER = 10,
    PFCURSOR_PEN = 11,
    PFCURSOR_SHAPE = 12,
    PFCURSOR_TEXT = 13,
    PFCURSOR_SELECTED_BODY = 14,
    PFCURSOR_RESIZE = 15,
    PFCURSOR_ROTATE = 16,
    PFCURSOR_BLANK = 17,
};

// The page-navigation captions the view translates.
enum tagTSCALLBACK : int32_t {
    TSCALLBACK_NEXT_PAGE = 0,
    TSCALLBACK_PREVIOUS_PAGE = 1,
    TSCALLBACK_FIRST_PAGE = 2,
    TSCALLBACK_LAST_PAGE = 3,
};

// Key codes of the arrow keys as the view passes them.
constexpr UINT KEY_UP_ARROW = 0xF700;
constexpr UINT KEY_DOWN_ARROW = 0xF701;
constexpr UINT KEY_LEFT_ARROW = 0xF702;
constexpr UINT KEY_RIGHT_ARROW = 0xF703;
