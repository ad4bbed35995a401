// What the streaming XML reader (CTinySAXParser) reports, in document order.
// Paths are element paths such as "/pwl/defs": StartElement, EndElement and
// the two base64 calls get the path of the element's parent (empty for the
// root), NodeBody the path of the element whose content holds the text.
// Names, values and texts are the document's UTF-8 bytes with the five
// entities decoded.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlStringA.h"
#include "foundation/AtlStringElementTraits.h"
#include "foundation/OrvelFilePath.h"

namespace ZRK {

class ITinySAXNotifier
{
public:
    virtual ~ITinySAXNotifier() = default;

    // After an element's start tag. The two arrays are parallel, in document
    // order, and the notifier may change them. A negative result stops the
    // reading.
    virtual HRESULT StartElement(const CAtlStringA& path, const CAtlStringA& name, CAtlArray<CAtlStringA>& names,
                                 CAtlArray<CAtlStringA>& values) = 0;
    // After the end tag, or right after StartElement for an empty element.
    virtual HRESULT EndElement(const CAtlStringA& path, const CAtlStringA& name) = 0;
    // Each run of text between tags that is not empty (white space counts).
    virtual HRESULT NodeBody(const CAtlStringA& path, const CAtlStringA& text) = 0;
    // Three times for a CDATA section: "<![CDATA[", its text, "]]>".
    virtual void OutputRawText(const char* text) = 0;
    // For an attribute value that begins with "data:;base64,": true, with
    // the file filled in, to have the rest decoded straight into that file
    // (the attribute is then left out of the arrays); false keeps the value.
    virtual bool ShouldPutBase64IntoFile(const CAtlStringA& path, const CAtlStringA& element,
                                         const CAtlStringA& attribute, COrvelFilePath* file) = 0;
    // At the end of a start tag whose value went into the file, before
    // StartElement; the attribute is the last one so streamed. The result
    // is not looked at.
    virtual HRESULT HavePutBase64IntoFile(const COrvelFilePath& file, const CAtlStringA& path,
                                          const CAtlStringA& element, const CAtlStringA& attribute,
                                          CAtlArray<CAtlStringA>& names, CAtlArray<CAtlStringA>& values) = 0;
};

} // namespace ZRK
