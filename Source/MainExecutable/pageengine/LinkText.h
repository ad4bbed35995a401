// LinkText: the link dialogs' reading of link texts, from the selection (a
// lesson file's) or typed by the user: which panel a current link opens in,
// the path a typed file field stands for, and alert texts that carry what
// the user typed. Plain string work, without windows, so that it is fuzzed
// on its own.
#pragma once

#include "foundation/AtlString.h"

namespace LinkText {

// Whether the text begins with the ASCII prefix, compared with or without
// regard to case; and the text without that prefix (unchanged without it).
bool HasPrefix(const CAtlString& text, const char16_t* prefix, bool ignoreCase);
CAtlString WithoutPrefix(const CAtlString& text, const char16_t* prefix, bool ignoreCase);

// The panel a current link opens in: a page move or page link the page
// panel, a link into the attachments folder ("file://attachments" in any
// case) the attachments panel, any other file link the file panel, and
// everything else (no link, a web address, any other text) the web panel.
enum class eLinkPanel { Web, Page, File, Attachments };
eLinkPanel InitialPanel(const CAtlString& link);

// The path a file field's text stands for: trimmed, every backslash a
// slash, one leading "file://" (in any case) dropped.
CAtlString TypedFilePath(const CAtlString& typed);

// The translated text with its first "%s" replaced by value, which is
// taken as it stands: nothing in it is read as a format.
CAtlString WithPlaceholder(const CAtlString& translated, const CAtlString& value);

} // namespace LinkText
