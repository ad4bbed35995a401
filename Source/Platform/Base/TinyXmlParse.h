// The one way text is handed to TinyXML, for every reader in every layer.
// TinyXML trusts its input in three ways that a damaged or hostile file
// turns against it: it steps over a UTF-8 lead byte by the length the byte
// announces, also past the terminator, and reads on behind the text; it
// parses, copies and frees a tree by recursion, one level per element, so
// that elements nested thousands deep exhaust the stack; and it drops a
// text made only of white space, also where that text is all an element
// holds. This entry pads the text, bounds the nesting before TinyXML sees
// it, and keeps blank element text as text.
#pragma once

#include <string>

class TiXmlDocument;

// No file of ours nests elements near this deep (pages, gallery records,
// property lists); the limit stays far below what exhausts a thread's stack.
constexpr int kMaxXmlElementDepth = 512;

// Whether the elements of the text nest at most maxDepth deep, counted as
// TinyXML will read them (comments, CDATA, declarations and quoted
// attribute values skipped).
bool XmlNestsAtMost(const char* text, int maxDepth);

enum eXmlParseResult {
    eXmlParsed,
    eXmlNotWellFormed, // TinyXML reported an error (the document holds it)
    eXmlNestedTooDeep, // more than kMaxXmlElementDepth; the document is left empty
};

// Parses UTF-8 text, which ends at its first zero byte, into the document
// with white-space condensing switched off (for the whole process, and for
// every later parse: white space in text is data). White space that is all
// an element holds is kept as that element's text; white space between
// elements is not.
[[nodiscard]] eXmlParseResult ParseTinyXmlDocument(TiXmlDocument& document, std::string&& text);
// The same for text the caller keeps.
[[nodiscard]] eXmlParseResult ParseTinyXmlDocument(TiXmlDocument& document, const char* text);
