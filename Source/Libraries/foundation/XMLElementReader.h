// Typed getters over a parsed TinyXML tree, so that every reader in the
// engine treats a missing attribute, an empty one, a number, a colour, a
// boolean or a base64 value the same way. Every getter takes an element that
// may be null (E_INVALIDARG at once) and leaves its out-parameter untouched
// when it fails, unless noted. Text is UTF-8; values are never trimmed.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"
#include "foundation/AtlStringElementTraits.h"

#include "Base/TinyXmlParse.h"

#include <string>
#include <string_view>

class TiXmlAttribute;
class TiXmlDocument;
class TiXmlElement;

// Parses UTF-8 text through the one TinyXML entry (Base/TinyXmlParse.h:
// white-space condensing switched off for the whole process, blank element
// text kept); S_OK, or E_INVALIDARG when the parser reports an error or when
// elements nest more than kMaxXmlElementDepth deep (the document is then
// left empty).
[[nodiscard]] HRESULT InitializeTiXmlDocumentFromText(TiXmlDocument* document, const char* text);
// The same for text the caller gives up (read from a file): parsed in place
// without a copy; the text ends at its first zero byte, as above.
[[nodiscard]] HRESULT InitializeTiXmlDocumentFromText(TiXmlDocument* document, std::string&& text);

// Appends the element's attributes in document order; does not empty the array.
[[nodiscard]] HRESULT GetNodeAttributes(TiXmlElement* element, CAtlArray<TiXmlAttribute*>& attributes);

// A number at the start of the text as atof and atol read it in the C
// locale, whatever the process's locale: blanks and a "+" are skipped, text
// without a leading number reads as 0, and out-of-range values saturate
// (infinity or zero for the double, the 32-bit limits for the long).
double ReadCLocaleDouble(const char* text);
// The same over a piece of a longer text, which need not end with a NUL.
double ReadCLocaleDouble(std::string_view text);
LONG ReadCLocaleLong(const char* text);

class CXMLElementReader
{
public:
    [[nodiscard]] static HRESULT GetNodeName(TiXmlElement* element, CAtlStringA& name);
    // The element with its attributes, text and child elements, as XML text.
    [[nodiscard]] static HRESULT GetNodeXML(TiXmlElement* element, CAtlStringA& xml);
    [[nodiscard]] static HRESULT GetChildNodes(TiXmlElement* element, CAtlArray<TiXmlElement*>& children);
    // The elements reached by a path of child names such as "/Whiteboard/svg";
    // the part before the first "/" stands for the element itself.
    [[nodiscard]] static HRESULT GetNamedChildNodes(TiXmlElement* element, CAtlArray<TiXmlElement*>& children,
                                                    const char* path);
    static TiXmlElement* GetFirstNonEmptyChild(TiXmlElement* element);
    static TiXmlElement* GetNamedChildNode(TiXmlElement* element, const char* name);

    // E_INVALIDARG for a missing attribute; the typed getters also answer
    // E_FAIL for an empty value.
    [[nodiscard]] static HRESULT GetTextAttributeFromNode(TiXmlElement* element, const char* name, CAtlStringA& value);
    [[nodiscard]] static HRESULT GetTextAttributeFromNodeW(TiXmlElement* element, const char* name, CAtlString& value);
    // Numbers are read as atof/atoi read them in the C locale, whatever the
    // process's locale is: text without a leading number reads as 0.
    [[nodiscard]] static HRESULT GetFloatAttributeFromNode(TiXmlElement* element, const char* name, float* value);
    [[nodiscard]] static HRESULT GetLongAttributeFromNode(TiXmlElement* element, const char* name, LONG* value);
    [[nodiscard]] static HRESULT GetBOOLAttributeFromNode(TiXmlElement* element, const char* name, bool* value);
    // "none" is 0xFFFFFFFF; "#rrggbb" gives red in the low byte. Hex pairs
    // that are missing or do not parse count as 0.
    [[nodiscard]] static HRESULT GetColorAttributeFromNode(TiXmlElement* element, const char* name, COLORREF* value);
    // The base64 text with every "data:;base64," removed (not decoded).
    [[nodiscard]] static HRESULT GetBase64AttributeFromNode(TiXmlElement* element, const char* name,
                                                            CAtlStringA& value);
    [[nodiscard]] static HRESULT GetBase64FlashDataFromNode(TiXmlElement* element, const char* name,
                                                            CAtlStringA& value);
    [[nodiscard]] static HRESULT GetCommaSeperatedArrayAttribute(TiXmlElement* element, const char* name,
                                                                 CAtlArray<CAtlStringA>& values);

    // The text of the element's first child when that child is text (CDATA
    // too), joined with the text nodes that follow it directly.
    [[nodiscard]] static HRESULT GetElementValue(TiXmlElement* element, CAtlStringA& value);
    [[nodiscard]] static HRESULT GetDataElementValue(TiXmlElement* element, CAtlStringA& value);
    // As GetElementValue, but a missing or non-text first child gives S_OK
    // and leaves the string unchanged.
    [[nodiscard]] static HRESULT GetElementValueW(TiXmlElement* element, CAtlString& value);

    // The typed getters for an attribute that may be absent: the value read,
    // or the fallback when the attribute is missing or empty.
    static float FloatAttributeOr(TiXmlElement* element, const char* name, float fallback);
    static LONG LongAttributeOr(TiXmlElement* element, const char* name, LONG fallback);
    static bool BoolAttributeOr(TiXmlElement* element, const char* name, bool fallback);
    static COLORREF ColorAttributeOr(TiXmlElement* element, const char* name, COLORREF fallback);
};
