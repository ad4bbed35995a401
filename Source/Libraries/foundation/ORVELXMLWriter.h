// The one way the engine writes XML: a forward-only writer with no
// indentation. Its bytes are gathered in a block of the writer's own and
// reach the stream when the block fills, at get_output and when the writer is
// released (a file is complete only then). Writers exist on a plain file, on
// a compressed file, and on memory (handing out the text as an 8-bit string).
// Names and values are 8-bit UTF-8 text; names are never escaped or checked.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlStringA.h"
#include "foundation/AtlStringElementTraits.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/Unknown.h"

class TiXmlElement;

// Why a write's result may go unchecked (IgnoreResult) where a part of a
// document is written by a helper with no result of its own: every writer
// keeps its first failure and writes nothing after it, and its owner learns
// of it when the writing ends.
inline constexpr const char* kWriterKeepsFirstFailure = "the writer keeps its first failure for its owner";

class IORVELXMLWriter : public IUnknown
{
public:
    [[nodiscard]] virtual HRESULT OutputXMLHeader() = 0;
    // The text as it stands, unescaped; an open start tag stays open.
    [[nodiscard]] virtual HRESULT OutputSVGBlockForExport(const char* text) = 0;
    [[nodiscard]] virtual HRESULT startElement(const char* name) = 0;
    [[nodiscard]] virtual HRESULT endElement(const char* name) = 0;
    virtual CAtlStringA get_output() = 0;
    [[nodiscard]] virtual HRESULT WriteTextAttribute(const char* name, const char* value) = 0;
    [[nodiscard]] virtual HRESULT WriteLongTextAttribute(const char* name, const char* value1, const char* value2,
                                                         const char* value3) = 0;
    [[nodiscard]] virtual HRESULT WriteTextAttributeW(const char* name, const CAtlString& value) = 0;
    [[nodiscard]] virtual HRESULT WriteEscapedElementContents(const char* text) = 0;
    [[nodiscard]] virtual HRESULT WriteElementContents(const char* text) = 0;

    // Helpers on top of the operations above, so they serve every writer.
    // Numbers never depend on the C locale: the separator is always a point.
    [[nodiscard]] HRESULT WriteFloatAttribute(const char* name, float value);
    [[nodiscard]] HRESULT WriteLongAttribute(const char* name, LONG value);
    [[nodiscard]] HRESULT WriteBOOLAttribute(const char* name, bool value);
    // "none" for 0xFFFFFFFE and 0xFFFFFFFF, else "#rrggbb" in lower case.
    [[nodiscard]] HRESULT WriteColorAttribute(const char* name, COLORREF color);
    [[nodiscard]] HRESULT WriteBase64Attribute(const char* name, const BYTE* bytes, DWORD length);
    // Writes nothing at all for an empty array.
    [[nodiscard]] HRESULT WriteCommaSeperatedArrayAttribute(const char* name, const CAtlArray<CAtlStringA>& values);
    [[nodiscard]] HRESULT WriteElementValue(const char* text);
    [[nodiscard]] HRESULT WriteSimpleTextElement(const char* name, const char* text);
    [[nodiscard]] HRESULT WriteEscapedSimpleTextElement(const char* name, const char* text);
    // A CDATA section inside the current element. A "]]>" inside the text is
    // split across two sections, so that the text reads back unchanged.
    [[nodiscard]] HRESULT WriteCDATAElement(const char* text);
    [[nodiscard]] HRESULT WriteEscapedCDATAElement(const char* text);
    [[nodiscard]] HRESULT CopyFileToXMLWriter(const COrvelFilePath& path);
    [[nodiscard]] HRESULT CopyElementToXMLWriter(TiXmlElement* element);

    // Each fills *ppWriter with a writer holding one reference for the caller.
    // The file writers fail with E_FAIL and a null pointer when no stream can
    // be made on the path.
    [[nodiscard]] static HRESULT CreateORVELXMLWriter(IORVELXMLWriter** ppWriter, const COrvelFilePath& path);
    [[nodiscard]] static HRESULT CreateORVELXMLWriterCompressed(IORVELXMLWriter** ppWriter, const COrvelFilePath& path);
    [[nodiscard]] static HRESULT CreateORVELXMLWriterOnString(IORVELXMLWriter** ppWriter);
};
