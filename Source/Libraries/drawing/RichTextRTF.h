// RTF in and out for attributed text. The writer produces what the text
// object needs (font and colour tables, bold, italic, underline,
// strike-through, size, colour, super- and subscript, paragraph alignment);
// non-ASCII text is written as \uN escapes so the file is plain ASCII.
// The reader accepts those and refuses nothing well-formed RTF of another
// program holds: destinations it does not know (\*, pictures, field
// instructions, style sheets, document information) are skipped, and
// \'hh bytes are read in the code page of their font or of the document.
#pragma once

#include "drawing/RichText.h"
#include "foundation/WinTypes.h"

#include <string>
#include <string_view>

namespace RichTextRTF {

// The RTF of the whole text.
std::string Write(const CRichText& text);

// Replaces text with the RTF's content. E_INVALIDARG when the bytes do not
// start with "{\rtf"; text that ends before its groups close is kept.
[[nodiscard]] HRESULT Read(std::string_view rtf, CRichText& text);

} // namespace RichTextRTF
