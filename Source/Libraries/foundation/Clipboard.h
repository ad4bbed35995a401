// Clipboard format ids and the window calls that the engine's code makes.
// The clipboard itself belongs to the application shell: everything here
// but RegisterClipboardFormat does nothing.
#pragma once

#include "foundation/WinTypes.h"

using HWND = void*;
using HDC = void*;
using HANDLE = void*;
struct tagRECT;

// The fixed id (27 to 39) of a known format name, compared by case-sensitive
// collation; 0 for any other name or null.
UINT RegisterClipboardFormat(const char16_t* name);
UINT RegisterClipboardFormat(const uint16_t* name);

BOOL OpenClipboard(HWND owner);
BOOL EmptyClipboard();
HANDLE SetClipboardData(UINT format, HANDLE data);
BOOL CloseClipboard();
int GetClipboardFormatName(UINT format, char16_t* name, int size);
BOOL IsClipboardFormatAvailable(UINT format);
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
BOOL ClipCursor(const tagRECT* rect);
