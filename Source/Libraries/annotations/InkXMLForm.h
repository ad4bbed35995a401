// CInkXMLForm: the XML of an ink object: its "polyline" of object points
// (a filled "ellipse" in the export form for a one-point stroke), the width
// attributes of a stroke drawn at another width than its own, and reading
// them back. Made for one call over the object, like the base's parts.
#pragma once

#include "annotations/AnnotationTypes.h"
#include "foundation/ResultCodes.h"

class CAnnotationInkbased;
class IORVELXMLWriter;
class TiXmlElement;

class CInkXMLForm
{
public:
    explicit CInkXMLForm(CAnnotationInkbased& ink) : m_ink(ink) {}

    // A pen stroke's or highlighter's element. A highlighter's polyline is
    // marked "hilighter" and always has round caps; it writes no markers.
    HRESULT SaveInkElement(XSAVE mode, IORVELXMLWriter* writer, bool highlighter) const;
    // "OrigWidth" and "thicknessMultiplier" when the stroke is drawn at
    // another width than its own, then the stroke attributes.
    HRESULT AddAttributes(XSAVE mode, IORVELXMLWriter* writer) const;
    // The stroke attributes and the points; never fails: missing attributes
    // and points that are no numbers leave the defaults.
    HRESULT LoadAttributes(TiXmlElement* element) const;
    // The "points" text of the object points, "x,y " each with one decimal,
    // in a buffer kept by the thread so that writing ink allocates nothing
    // per point. Valid until the next call on the same thread.
    const char* FormatPointsText() const;

private:
    HRESULT WriteSinglePointEllipse(IORVELXMLWriter* writer) const;

    CAnnotationInkbased& m_ink;
};
