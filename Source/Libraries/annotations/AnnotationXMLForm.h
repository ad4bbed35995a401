// CAnnotationXMLForm: the XML that every kind of page object shares: the
// common attributes inside each kind's element, reading them back, the
// export form's link element round the object, and the picture that older
// documents get of an object they cannot describe. Made for one call over
// an object, like CAnnotationHandles.
#pragma once

#include "annotations/AnnotationTypes.h"
#include "foundation/ResultCodes.h"
#include "foundation/WinTypes.h"

class CAnnotationBase;
class IAnnotationResource;
class IORVELXMLWriter;
class TiXmlElement;

// The namespace every element that carries "xlink:href" declares, so that
// outside XML tools can read the page files.
constexpr const char* kXLinkNamespace = "http://www.w3.org/1999/xlink";

class CAnnotationXMLForm
{
public:
    explicit CAnnotationXMLForm(CAnnotationBase& object) : m_object(object) {}

    // The common attributes, written inside the kind's element; the first
    // failure is the result.
    HRESULT AddAttributes(XSAVE mode, IORVELXMLWriter* writer) const;
    // Reads them back; an attribute the element leaves out keeps the
    // object's default. Fails only when the element has no name.
    HRESULT LoadAttributes(TiXmlElement* element) const;
    // An "image" element holding a PNG picture of the object.
    HRESULT SaveLegacyAnnotation(IORVELXMLWriter* writer) const;
    // The export form's "a" element round the object (mode 4 only).
    HRESULT WriteStartLinkTagIfNeeded(LONG mode, IORVELXMLWriter* writer, LONG pageIndex) const;
    HRESULT WriteEndLinkTagIfNeeded(LONG mode, IORVELXMLWriter* writer, LONG pageIndex) const;
    // The kind's own element between the link tags. The closing tag is
    // written even after a failed element, so that a failure that is not
    // the writer's (a picture missing from its folder) still leaves the link
    // closed; the first failure is the result.
    HRESULT SaveElementInLinkTags(XSAVE mode, IORVELXMLWriter* writer, LONG pageIndex) const;

private:
    using LinkTagWriter = HRESULT (*)(IORVELXMLWriter*, const WCHAR*, float, float, float, float, bool, LONG,
                                      IAnnotationResource*);
    HRESULT WriteLinkTagIfNeeded(LONG mode, IORVELXMLWriter* writer, LONG pageIndex, LinkTagWriter write) const;

    CAnnotationBase& m_object;
};
