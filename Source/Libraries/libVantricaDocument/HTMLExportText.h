// The three forms in which the HTML export puts the teacher's texts (page,
// attachment and file names, the document's title, the translated labels)
// into the web page and its SVG document. Every text arrives as it was typed:
// an "&" or "<" would break the XML, a quote or a line break would end a
// script string early and run the rest as script in the viewer's browser,
// and a "#" or "?" in a file name would change which file a link reaches.
// Each function answers UTF-8.
#pragma once

#include "foundation/AtlString.h"

#include <string>
#include <string_view>

namespace HTMLExportText {

// XML character data, good inside an element and inside a double-quoted
// attribute: "&", "<", ">" and '"' become entities; a character XML does not
// allow (a control other than tab, line feed and carriage return, an
// unpaired surrogate, U+FFFE, U+FFFF) becomes U+FFFD.
std::string XMLText(const CAtlString& text);
std::string XMLText(std::string_view utf8);

// The inside of a JavaScript string literal in either kind of quotes, safe
// inside a CDATA section and inside an HTML script element: backslash and
// both quotes are escaped, line breaks and other controls, U+2028, U+2029
// and "<", ">" are written as escapes, so the text can neither end the
// string nor form "]]>", "</script" or "<!--". The script reads back exactly
// the text given (an unpaired surrogate included).
std::string ScriptString(const CAtlString& text);
std::string ScriptString(std::string_view utf8);

// One segment of a relative address that names a file by its name: "%",
// "#", "?", ":" and "\" (which browsers take for "/") and the controls are
// percent-encoded; everything else stays, so "My Lesson" stays readable.
std::string URLPathSegment(const CAtlString& name);

} // namespace HTMLExportText
