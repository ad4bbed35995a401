// CAnnotationLinebased: the common base of every page object drawn with a
// stroke (ink, straight lines, shapes). It keeps the stroke's width, dash
// style and end markers, and reads and writes the stroke attributes; the
// stroke colour and alpha are the base's colour and alpha.
#pragma once

#include "annotations/AnnotationBase.h"
#include "drawing/KXPen.h"
#include "foundation/AtlStringA.h"

#include <memory>

class CAnnotationLinebased : public CAnnotationBase
{
public:
    explicit CAnnotationLinebased(ITempFileManager* manager);

    HRESULT PutProperty(const CAnnProp& property) override;
    HRESULT GetProperty(CAnnProp* property) override;
    // "stroke-width" is required; without it nothing else is read and the
    // reader's failure is returned.
    HRESULT LoadFromXML(TiXmlElement* element) override;
    // The stroke of an ink record: flags is the colour, scale the width in
    // thirtieths and reserved the transparency (0 opaque).
    HRESULT LoadFromISF(LONG* data, int count, LONG flags, float scale, LONG reserved) override;

    // The stroke attributes, then the common ones.
    HRESULT AddAttributes(XSAVE mode, IORVELXMLWriter* writer);
    // The "marker" definitions of the last written marker attributes; only
    // the export form carries them.
    [[nodiscard]] HRESULT WriteMarkersIfNeeded(XSAVE mode, IORVELXMLWriter* writer);

    LONG GetStrokeWidth() const { return m_strokeWidth; }
    eKXDashStyle GetDashStyle() const { return m_dashStyle; }
    eKXLineCap GetStartCap() const { return m_startCapKind; }
    eKXLineCap GetEndCap() const { return m_endCapKind; }
    const CAtlStringA& GetStartMarkerId() const { return m_startMarkerId; }
    const CAtlStringA& GetEndMarkerId() const { return m_endMarkerId; }

protected:
    void SetStartCap(eKXLineCap kind);
    void SetEndCap(eKXLineCap kind);
    bool HasCapObject() const { return m_startCap != nullptr || m_endCap != nullptr; }
    // The stroke colour with the object's alpha.
    Color StrokeColor() const;

    LONG m_strokeWidth = 3;
    eKXDashStyle m_dashStyle = DashStyleSolid;
    eKXLineCap m_startCapKind = LineCapNoAnchor;
    eKXLineCap m_endCapKind = LineCapNoAnchor;
    std::unique_ptr<KXCustomLineCap> m_startCap;
    std::unique_ptr<KXCustomLineCap> m_endCap;
    CAtlStringA m_startMarkerId;
    CAtlStringA m_endMarkerId;
};

// The drawing colour of a page object's COLORREF at an alpha (0 to 255).
Color MakeDrawingColor(COLORREF color, LONG alpha);

// True for the marker kinds that are written to XML (square, circle,
// diamond, arrow).
bool IsWrittenMarkerKind(eKXLineCap kind);

// Starts every marker id counter at 0 again (tests and seed writers only:
// the program never reuses an id), so that a writer's output does not
// depend on what the process wrote before.
void ResetMarkerIdCounters();

// Picks the next id of the marker kind for the attribute ("marker-start" or
// "marker-end"), stores it in id and writes the attribute as "url(#id)".
// Every id is new for the life of the process, so ids never repeat within a
// page file. Kinds that are not written markers write nothing.
[[nodiscard]] HRESULT WriteMarkerAttribute(IORVELXMLWriter* writer, const char* name, eKXLineCap kind, CAtlStringA& id);
// The "marker" definition element of the id, filled with the colour.
[[nodiscard]] HRESULT WriteMarkerElement(IORVELXMLWriter* writer, const CAtlStringA& id, eKXLineCap kind,
                                         COLORREF color);
