// Two Windows-style functions with which the board maker's programs name
// their inter-process objects: a window-class number and a message number
// derived from a message's name. Every program of the board software
// computes the same numbers, so a name means the same thing in each process.
#pragma once

#include "foundation/WinTypes.h"

// The 1-based position of className in the fixed table of the board
// software's window classes, or 1 when it is not there (also for null). The
// window name is not used. "VantricaUniqueClass", the main program's own
// class, is the second entry.
int FindWindow(LPCWSTR className, LPCWSTR windowName);

// 0 for null; otherwise the sum over the name's units of (1-based position
// times unit), in wrapping 32-bit arithmetic, modulo 16383, plus 49152: a
// number from 49152 to 65534.
UINT RegisterWindowMessage(LPCWSTR name);
