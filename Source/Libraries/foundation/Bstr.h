// Counted UTF-16 strings (BSTR). The block holds a 32-bit byte length, the
// text and a zero unit; the BSTR points at the text, just after the length.
// A null BSTR is an empty string.
#pragma once

#include "foundation/Guid.h"
#include "foundation/WinTypes.h"

using BSTR = OLECHAR*;

BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocString(const uint16_t* text);
BSTR SysAllocStringLen(const OLECHAR* text, UINT n);
BSTR SysAllocStringLen(const uint16_t* text, UINT n);
BSTR SysAllocStringByteLen(const char* bytes, UINT n);
BOOL SysReAllocString(BSTR* slot, const OLECHAR* text);
BOOL SysReAllocStringLen(BSTR* slot, const OLECHAR* text, UINT n);
void SysFreeString(BSTR bstr);
UINT SysStringByteLen(BSTR bstr);
UINT SysStringLen(BSTR bstr);
