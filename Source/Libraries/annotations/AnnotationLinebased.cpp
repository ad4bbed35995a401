/*
 * Implements the stroke base shared by ink, lines and shapes: property reading and writing for
 * width, caps and dash style, loading from ink records and XML, and writing the stroke attributes
 * and SVG marker definitions. Marker ids come from process-wide counters, one per marker kind.
 * AddAttributes asks WriteMarkerAttribute for each cap's id and stores it in m_startMarkerId or
 * m_endMarkerId. WriteMarkersIfNeeded later writes the "marker" elements for those stored ids, so
 * it must follow AddAttributes. Setting a cap kind always rebuilds the matching cap object too.
 */
#include "annotations/AnnotationLinebased.h"

#include "annotations/XMLAnnotationHelper.h"
#include "drawing/MathUtilities.h"
#include "foundation/Check.h"
#include "foundation/NumberText.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace {

// One counter per marker kind (arrows: one per end), shared by the whole
// process. They are 64 bits wide so that no id ever comes round again, and
// atomic because pages may be written from more than one thread.
std::atomic<uint64_t> g_squareCounter{0};
std::atomic<uint64_t> g_circleCounter{0};
std::atomic<uint64_t> g_diamondCounter{0};
std::atomic<uint64_t> g_arrowStartCounter{0};
std::atomic<uint64_t> g_arrowEndCounter{0};

// The counter of the kind for the attribute, or null when that pair makes
// no id (an arrow on an attribute that is neither start nor end).
std::atomic<uint64_t>* MarkerCounter(const char* name, eKXLineCap kind, const char** prefix)
{
    // A null name becomes the empty string, so an arrow with no attribute name matches neither end
    // and gets no counter.
    const std::string attribute = name != nullptr ? name : "";
    switch (kind) {
    case LineCapSquareAnchor:
        *prefix = "Square";
        return &g_squareCounter;
    case LineCapRoundAnchor:
        *prefix = "Circle";
        return &g_circleCounter;
    case LineCapDiamondAnchor:
        *prefix = "Diamond";
        return &g_diamondCounter;
    // For arrows, only the attribute name picks the counter: "marker-start" draws from ArrowStart,
    // "marker-end" from ArrowEnd.
    case LineCapArrowAnchor:
        if (attribute == "marker-start") {
            *prefix = "ArrowStart";
            return &g_arrowStartCounter;
        }
        if (attribute == "marker-end") {
            *prefix = "ArrowEnd";
            return &g_arrowEndCounter;
        }
        return nullptr;
    // LineCapNoAnchor and every kind outside the four written ones land here; prefix is left
    // untouched.
    default:
        return nullptr;
    }
}

// An arrow id points forwards when its name reads "End" from the sixth
// character on ("ArrowEnd..."), backwards otherwise.
bool IsEndArrowId(const CAtlStringA& id)
{
    // Mid(5, 3) takes characters 5 to 7, case-insensitively: "ArrowEnd0" gives "End" (forwards),
    // while "ArrowStart0" gives "Sta" (backwards).
    return id.GetLength() >= 8 && id.Mid(5, 3).CompareNoCase("End") == 0;
}

} // namespace

Color MakeDrawingColor(COLORREF color, LONG alpha)
{
    // Color takes alpha first. The cast keeps only the low byte, so alpha should stay within 0 to
    // 255.
    return Color(static_cast<BYTE>(alpha), GetRValue(color), GetGValue(color), GetBValue(color));
}

bool IsWrittenMarkerKind(eKXLineCap kind)
{
    // This is a range test, so it relies on square, circle and diamond lying between the square
    // and arrow enumerators in eKXLineCap.
    return kind >= LineCapSquareAnchor && kind <= LineCapArrowAnchor;
}

void ResetMarkerIdCounters()
{
    // Each store is relaxed, the same as the fetch_add that hands out ids.
    for (std::atomic<uint64_t>* counter :
         {&g_squareCounter, &g_circleCounter, &g_diamondCounter, &g_arrowStartCounter, &g_arrowEndCounter})
        counter->store(0, std::memory_order_relaxed);
}

HRESULT WriteMarkerAttribute(IORVELXMLWriter* writer, const char* name, eKXLineCap kind, CAtlStringA& id)
{
    if (writer == nullptr)
        return E_POINTER;
    const char* prefix = nullptr;
    std::atomic<uint64_t>* counter = MarkerCounter(name, kind, &prefix);
    // With no counter, nothing is written, id keeps its old value, and the call still succeeds.
    if (counter == nullptr)
        return S_OK;
    std::string text = prefix;
    // fetch_add returns the value before the increment, so the first ids are "Square0", then
    // "Square1", and so on.
    AppendInteger(text, static_cast<long long>(counter->fetch_add(1, std::memory_order_relaxed)));
    // The id is stored before the attribute is written, so it is set even if the write fails.
    id = CAtlStringA(text.c_str(), static_cast<int>(text.size()));
    // Id "Circle4", for example, is written as "url(#Circle4)", the reference the marker element's
    // id attribute answers.
    const std::string value = "url(#" + text + ")";
    return writer->WriteTextAttribute(name, value.c_str());
}

HRESULT WriteMarkerElement(IORVELXMLWriter* writer, const CAtlStringA& id, eKXLineCap kind, COLORREF color)
{
    if (writer == nullptr)
        return E_POINTER;
    if (!IsWrittenMarkerKind(kind))
        return S_OK;
    // Every later write is attempted even after a failure; KeepFirstFailure folds each result into
    // hr, which is returned at the end.
    HRESULT hr = writer->startElement("marker");
    KeepFirstFailure(hr, writer->WriteTextAttribute("id", id));
    // The diamond uses a 5 by 5 box with its reference point at the centre (2.5, 2.5); the other
    // kinds use 4 by 4 centred at (2, 2).
    if (kind == LineCapDiamondAnchor) {
        KeepFirstFailure(hr, writer->WriteFloatAttribute("refX", 2.5f));
        KeepFirstFailure(hr, writer->WriteFloatAttribute("refY", 2.5f));
        KeepFirstFailure(hr, writer->WriteLongAttribute("markerWidth", 5));
    } else {
        KeepFirstFailure(hr, writer->WriteLongAttribute("refX", 2));
        KeepFirstFailure(hr, writer->WriteLongAttribute("refY", 2));
        KeepFirstFailure(hr, writer->WriteLongAttribute("markerWidth", 4));
    }
    KeepFirstFailure(hr, writer->WriteLongAttribute("markerHeight", kind == LineCapDiamondAnchor ? 5 : 4));
    // In SVG, strokeWidth units scale the marker with the line's width, and orient "auto" turns it
    // along the line's direction.
    KeepFirstFailure(hr, writer->WriteTextAttribute("markerUnits", "strokeWidth"));
    KeepFirstFailure(hr, writer->WriteTextAttribute("orient", "auto"));
    // The circle is an ellipse of radius 2 at the centre. The same shape name closes the element
    // below, so open and close always match.
    const char* shape = kind == LineCapRoundAnchor ? "ellipse" : "path";
    KeepFirstFailure(hr, writer->startElement(shape));
    switch (kind) {
    case LineCapRoundAnchor:
        for (const char* name : {"cx", "cy", "rx", "ry"})
            KeepFirstFailure(hr, writer->WriteLongAttribute(name, 2));
        break;
    case LineCapSquareAnchor:
        KeepFirstFailure(hr, writer->WriteTextAttribute("d", "M 0 0 L 4 0 L 4 4 L 0 4 z"));
        break;
    case LineCapDiamondAnchor:
        KeepFirstFailure(hr, writer->WriteTextAttribute("d", "M 2.5 0 L 5.0 2.5 L 2.5 5.0 L 0 2.5 z"));
        break;
    // Only arrows reach here, because IsWrittenMarkerKind has already filtered out the other
    // kinds. An end id points the tip to (4, 2); a start id points it to (0, 2).
    default:
        KeepFirstFailure(
            hr, writer->WriteTextAttribute("d", IsEndArrowId(id) ? "M 0 0 L 4 2 L 0 4 z" : "M 4 0 L 0 2 L 4 4 z"));
        break;
    }
    // The fill is the plain COLORREF; the object's alpha is not written into the marker.
    KeepFirstFailure(hr, writer->WriteColorAttribute("fill", color));
    KeepFirstFailure(hr, writer->endElement(shape));
    KeepFirstFailure(hr, writer->endElement("marker"));
    return hr;
}

CAnnotationLinebased::CAnnotationLinebased(ITempFileManager* manager) : CAnnotationBase(manager)
{}

Color CAnnotationLinebased::StrokeColor() const
{
    return MakeDrawingColor(m_color, m_alpha);
}

void CAnnotationLinebased::SetStartCap(eKXLineCap kind)
{
    m_startCapKind = kind;
    // reset deletes the previous cap object, so the kind and the object always describe the same
    // cap.
    m_startCap.reset(CreateLineCap(kind));
}

void CAnnotationLinebased::SetEndCap(eKXLineCap kind)
{
    m_endCapKind = kind;
    m_endCap.reset(CreateLineCap(kind));
}

HRESULT CAnnotationLinebased::GetProperty(CAnnProp* property)
{
    if (property == nullptr)
        return E_POINTER;
    switch (property->m_id) {
    case PROP_LINE_WIDTH:
        return ReadInto<CLongProp>(property, m_strokeWidth);
    case PROP_START_CAP:
    case PROP_END_CAP:
        // The start and end caps share one reading path; the id picks which stored kind is read.
        return ReadInto<CLineCapProp>(property, property->m_id == PROP_START_CAP ? m_startCapKind : m_endCapKind);
    case PROP_DASH_STYLE:
        return ReadInto<CDashStyleProp>(property, m_dashStyle);
    default:
        return CAnnotationBase::GetProperty(property);
    }
}

HRESULT CAnnotationLinebased::PutProperty(const CAnnProp& property)
{
    switch (property.m_id) {
    case PROP_LINE_WIDTH:
        return WriteFrom<CLongProp>(property, m_strokeWidth);
    case PROP_START_CAP:
        // The caps go through their setters so that the cap object is rebuilt; the width and dash
        // style are stored directly.
        return WriteThrough<CLineCapProp>(property, [this](eKXLineCap kind) { SetStartCap(kind); });
    case PROP_END_CAP:
        return WriteThrough<CLineCapProp>(property, [this](eKXLineCap kind) { SetEndCap(kind); });
    case PROP_DASH_STYLE:
        return WriteFrom<CDashStyleProp>(property, m_dashStyle);
    default:
        return CAnnotationBase::PutProperty(property);
    }
}

// The point data and count are not used here; only the stroke's look is read.
HRESULT CAnnotationLinebased::LoadFromISF(LONG*, int, LONG flags, float scale, LONG reserved)
{
    // A scale of 90, for example, gives a width of 3.
    m_strokeWidth = ClampToInt<LONG>(static_cast<double>(scale) / 30.0);
    m_color = static_cast<COLORREF>(flags);
    // A transparency of 0 gives alpha 255; a transparency of 55 gives 200.
    m_alpha = 255 - reserved;
    return S_OK;
}

HRESULT CAnnotationLinebased::AddAttributes(XSAVE mode, IORVELXMLWriter* writer)
{
    if (writer == nullptr)
        return E_POINTER;
    HRESULT hr = writer->WriteColorAttribute("stroke", m_color);
    KeepFirstFailure(hr, writer->WriteLongAttribute("stroke-width", m_strokeWidth));
    // The ratio flag is written only when it is set. A loader that finds no "fixedratio" keeps its
    // default.
    if (m_sizeFlag)
        KeepFirstFailure(hr, writer->WriteLongAttribute("fixedratio", 1));
    // Solid lines write no dash array. The dash pattern is written together with the stroke width.
    if (m_dashStyle != DashStyleSolid)
        KeepFirstFailure(
            hr, CXMLAnnotationHelper::WriteDashStyleAttribute(writer, "stroke-dasharray", m_dashStyle, m_strokeWidth));
    // Writing a marker attribute stores a fresh id, which WriteMarkersIfNeeded then turns into a
    // definition.
    if (m_startCapKind != LineCapNoAnchor)
        KeepFirstFailure(hr, WriteMarkerAttribute(writer, "marker-start", m_startCapKind, m_startMarkerId));
    if (m_endCapKind != LineCapNoAnchor)
        KeepFirstFailure(hr, WriteMarkerAttribute(writer, "marker-end", m_endCapKind, m_endMarkerId));
    KeepFirstFailure(hr, CAnnotationXMLForm(*this).AddAttributes(mode, writer));
    return hr;
}

HRESULT CAnnotationLinebased::WriteMarkersIfNeeded(XSAVE mode, IORVELXMLWriter* writer)
{
    // Outside export, no definitions are written, even when marker ids exist.
    if (mode != XSAVE_EXPORT)
        return S_OK;
    if (!m_startMarkerId.IsEmpty() && m_startCapKind != LineCapNoAnchor) {
        const HRESULT hr = WriteMarkerElement(writer, m_startMarkerId, m_startCapKind, m_color);
        // Unlike AddAttributes, this stops at the first failure, so the end marker is then never
        // written.
        if (FAILED(hr))
            return hr;
    }
    if (!m_endMarkerId.IsEmpty() && m_endCapKind != LineCapNoAnchor) {
        const HRESULT hr = WriteMarkerElement(writer, m_endMarkerId, m_endCapKind, m_color);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CAnnotationLinebased::LoadFromXML(TiXmlElement* element)
{
    LONG width = 0;
    const HRESULT hr = CXMLElementReader::GetLongAttributeFromNode(element, "stroke-width", &width);
    if (FAILED(hr))
        return hr;
    // The width changes only after a successful read, so a failed load leaves the object as it
    // was.
    m_strokeWidth = width;
    COLORREF color = 0;
    // Only S_OK counts as a read; any other result, failing or not, keeps the current colour.
    if (CXMLElementReader::GetColorAttributeFromNode(element, "stroke", &color) == S_OK)
        m_color = color;
    LONG fixedRatio = 0;
    if (CXMLElementReader::GetLongAttributeFromNode(element, "fixedratio", &fixedRatio) == S_OK)
        m_sizeFlag = fixedRatio != 0;
    IgnoreResult(CXMLAnnotationHelper::GetDashStyleAttributeFromElement(element, "stroke-dasharray", &m_dashStyle),
                 "the out values keep their defaults when nothing is read");
    eKXLineCap cap = LineCapNoAnchor;
    if (CXMLAnnotationHelper::GetLineCapFromNode(element, "marker-start", &cap) == S_OK)
        SetStartCap(cap);
    // The cap is reset before the second read so that the end cap never takes the start cap's kind
    // when the end read does not write it.
    cap = LineCapNoAnchor;
    if (CXMLAnnotationHelper::GetLineCapFromNode(element, "marker-end", &cap) == S_OK)
        SetEndCap(cap);
    // The base reads the common attributes last, and its result is what the whole load returns.
    return CAnnotationBase::LoadFromXML(element);
}
