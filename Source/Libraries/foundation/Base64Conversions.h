// Base64 between files, byte buffers and the engine's 8-bit strings: the
// "data:;base64," values of XML attributes and files embedded in XML.
#pragma once

#include "foundation/AtlStringA.h"
#include "foundation/Base64.h"
#include "foundation/OrvelFilePath.h"

// The prefix followed by the complete base64 text of the bytes.
CAtlStringA ConvertRawBytesIntoBase64String(const BYTE* bytes, DWORD length, const CAtlStringA& prefix);
// E_INVALIDARG when the file does not exist; else the prefix and the base64
// text of the whole file, and S_OK.
[[nodiscard]] HRESULT ConvertBinaryFileToBase64String(const COrvelFilePath& path, CAtlStringA& text,
                                                      const CAtlStringA& prefix);
// Decodes length / 4 groups (after a leading "+ ") straight into the file.
// E_INVALIDARG when it cannot be opened; E_FAIL for an invalid group or a
// failed write, and then no file is left behind.
[[nodiscard]] HRESULT decode64ToFile(const COrvelFilePath& path, const char* text, DWORD length);
