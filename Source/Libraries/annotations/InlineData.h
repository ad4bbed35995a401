// Files carried inside XML attribute values as "data:;base64," followed by
// the base64 text of the file's bytes: pictures stored inside page files.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/OrvelFilePath.h"

class IORVELXMLWriter;

constexpr int kBase64PrefixLength = 13;
// The most base64 characters an inline value may carry (192 MiB of file).
constexpr LONG kMaxInlineDataCharacters = 256L * 1024 * 1024;

// True when the text begins with exactly "data:;base64,".
bool HasBase64Prefix(const char* text);

// Writes the whole file as an inline value under the name. E_INVALIDARG
// when the file does not exist or cannot be read.
[[nodiscard]] HRESULT AddBase64hrefToElement(const CAtlString& path, const char* name, IORVELXMLWriter* writer);

// The extension a file of these first bytes gets: ".png", ".swf", ".flv",
// ".gif", else ".jpeg".
CAtlString GuessInlineDataExtension(const BYTE* bytes, DWORD count);

// Decodes the inline value (length characters, prefix included) into a new
// temporary file whose path is stored in *path; the extension comes from the
// file's signature when none is given. E_INVALIDARG without the prefix, for
// a length that the text does not hold or that exceeds the inline limit
// (checked before anything is made); otherwise the decoder's result.
[[nodiscard]] HRESULT CreateTempFileFromBase64Bytes(const char* data, LONG length, COrvelFilePath* path,
                                                    const CAtlString& extension);
