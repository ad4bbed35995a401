/*
 * Reads the base part every page-object record shares, then the bodies of straight-line,
 * pen-stroke and rectangle or ellipse records, and writes each one as an SVG-style XML element.
 * Each LoadAnnotation calls LoadAnnotationBase first. That call fills the bounding box from field
 * 0 and steps over the attribute part. The body is then read with a fresh serializer on the same
 * stream, so reading carries on where the base part stopped. Stream failures arrive as thrown
 * CException pointers, which CodeOf turns into HRESULTs. The SaveToXML methods try every attribute
 * and use KeepFirstFailure to return the first failing code.
 */
#include "converter/AnnotationBaseData.h"

#include "converter/IStreamSerializer.h"
#include "converter/VoteTable.h"
#include "foundation/Exception.h"
#include "foundation/NumberText.h"
#include "foundation/ResultCodes.h"

#include <algorithm>
#include <cmath>

namespace ZRK {

// Each record begins with one of these class identifiers. CAnnotationShapeData::LoadAnnotation
// compares against the rectangle and circle identifiers to choose its kind.
const CLSID CLSID_AnnotationLine = {0x82AC9263, 0x6680, 0x11D1, {0x8F, 0xBE, 0x00, 0x60, 0x97, 0xC2, 0xB1, 0x90}};
const CLSID CLSID_AnnotationPen = {0x82AC9267, 0x6680, 0x11D1, {0x8F, 0xBE, 0x00, 0x60, 0x97, 0xC2, 0xB1, 0x90}};
const CLSID CLSID_AnnotationRectangle = {0x82AC9265, 0x6680, 0x11D1, {0x8F, 0xBE, 0x00, 0x60, 0x97, 0xC2, 0xB1, 0x90}};
const CLSID CLSID_AnnotationCircle = {0xD2ABB82B, 0x65B2, 0x11D1, {0x8F, 0xBD, 0x00, 0x60, 0x97, 0xC2, 0xB1, 0x90}};
const CLSID CLSID_AnnotationText = {0xC4112617, 0x6744, 0x11D1, {0x8F, 0xC0, 0x00, 0x60, 0x97, 0xC2, 0xB1, 0x90}};
const CLSID CLSID_AnnotationGroup = {0x6780BF83, 0x6740, 0x11D1, {0x8F, 0xC0, 0x00, 0x60, 0x97, 0xC2, 0xB1, 0x90}};
const CLSID CLSID_AnnotationDIB = {0xC4112615, 0x6744, 0x11D1, {0x8F, 0xC0, 0x00, 0x60, 0x97, 0xC2, 0xB1, 0x90}};
const CLSID CLSID_AnnotationMetaFile = {0xC4112613, 0x6744, 0x11D1, {0x8F, 0xC0, 0x00, 0x60, 0x97, 0xC2, 0xB1, 0x90}};
const CLSID CLSID_AnnotationList = {0x55925073, 0x66BE, 0x11D1, {0x8F, 0xBF, 0x00, 0x60, 0x97, 0xC2, 0xB1, 0x90}};
const CLSID CLSID_AnnotationAttributes = {0xFBF7C525, 0x4187, 0x11D1, {0x8F, 0x95, 0x00, 0x60, 0x97, 0xC2, 0xB1, 0x90}};
const CLSID CLSID_VantricaDataExchange = {0x9542BEE3, 0x90EB, 0x11D1, {0x8F, 0xEE, 0x00, 0x60, 0x97, 0xC2, 0xB1, 0x90}};

namespace {

// Only field 0 with a length of 8 is read as the bounding rectangle. Any other id or length is
// skipped by its length.
constexpr WORD kBoundingRectField = 0;
constexpr int kBoundingRectLength = 8;
// Raster operation code 13 is the only one that gives a fully opaque transparency.
constexpr WORD kCopyPen = 13;

// The ids of the attribute part. Each known id is read in its own format, and any other id is
// skipped by its length.
enum AttributeId : WORD { kNameAttribute = 0, kWordAttribute = 1, kDateAttribute = 2, kWord2Attribute = 3, kVotes = 4 };

// Moves the stream forward by count bytes from its current position. A failed seek is thrown as an
// OLE exception, and the callers' catch blocks turn it into an HRESULT.
void SkipForward(IStream* pStream, LONGLONG count)
{
    LARGE_INTEGER move;
    move.QuadPart = count;
    const HRESULT hr = pStream->Seek(move, STREAM_SEEK_CUR, nullptr);
    if (FAILED(hr))
        AfxThrowOleException(hr);
}

// Takes the HRESULT that the exception carries and deletes the exception. The catcher owns the
// exception, so each catch of CException* must go through here or call Delete itself.
HRESULT CodeOf(CException* e)
{
    const HRESULT hr = COleException::Process(e);
    e->Delete();
    return hr;
}

} // namespace

// Example: 13 gives 255, and WriteCommonAttributes then writes no opacity. Any other code gives
// 128, which is written as an opacity of 128/255, about 0.502.
LONG CAnnotationBaseData::TransparencyForRasterOperation(WORD rasterOperation)
{
    return rasterOperation == kCopyPen ? 255 : 128;
}

// The rectangle is read as left, top, right, bottom and stored as position and size. Example: 10,
// 20, 110, 70 gives x 10, y 20, width 100, height 50. An override must consume exactly length
// bytes, or the next field header is read from the wrong place.
HRESULT CAnnotationBaseData::AnnBaseLoadFieldFromStream(WORD id, int length, IStream* pStream)
{
    if (id == kBoundingRectField && length == kBoundingRectLength) {
        CIStreamSerializer serializer(pStream);
        const tagRECT rect = serializer.GetRect();
        m_x = static_cast<float>(rect.left);
        m_y = static_cast<float>(rect.top);
        m_width = static_cast<float>(rect.right - rect.left);
        m_height = static_cast<float>(rect.bottom - rect.top);
        return S_OK;
    }
    SkipForward(pStream, length);
    return S_OK;
}

HRESULT CAnnotationBaseData::LoadAnnotationBase(IStream* pStream)
{
    try {
        CIStreamSerializer serializer(pStream);
        const WORD nFields = serializer.GetWord();
        // A field count of 0 reads no field and leaves the bounding box as it was.
        for (WORD i = 0; i < nFields; ++i) {
            const WORD id = serializer.GetWord();
            const WORD length = serializer.GetWord();
            AnnBaseLoadFieldFromStream(id, length, pStream);
        }
        // The attribute part follows the last field directly. Exceptions it throws are caught by
        // this same handler.
        return LoadAnnotationAttributes(pStream);
    } catch (CException* e) {
        return CodeOf(e);
    }
}

// For known ids the declared length is not used: the value is read by its own format only to move
// past it. Only unknown ids are skipped by length.
HRESULT CAnnotationBaseData::LoadAnnotationAttributes(IStream* pStream)
{
    CIStreamSerializer serializer(pStream);
    const WORD nAttributes = serializer.GetWord();
    for (WORD i = 0; i < nAttributes; ++i) {
        const WORD id = serializer.GetWord();
        const WORD length = serializer.GetWord();
        switch (id) {
        case kNameAttribute: {
            CAtlString name;
            serializer.GetString(name);
            break;
        }
        case kWordAttribute:
        case kWord2Attribute:
            serializer.GetWord();
            break;
        case kDateAttribute:
            serializer.GetDate();
            break;
        case kVotes: {
            // The vote table reads from the stream itself rather than through the serializer, and
            // the table is discarded.
            CVoteTable votes;
            votes.Load(pStream);
            break;
        }
        default:
            SkipForward(pStream, length);
            break;
        }
    }
    return S_OK;
}

// Example: left 50, right 10, top 5, bottom 5 gives x 10, y 5, width 40 and height 1, because a
// height of 0 is raised to 1. The differences are taken in 64 bits, so a rectangle spanning the
// whole LONG range does not overflow.
void CAnnotationBaseData::put_BoundingRect(const tagRECT& rect)
{
    const LONG left = std::min(rect.left, rect.right);
    const LONG top = std::min(rect.top, rect.bottom);
    const LONGLONG width = std::llabs(static_cast<LONGLONG>(rect.right) - rect.left);
    const LONGLONG height = std::llabs(static_cast<LONGLONG>(rect.bottom) - rect.top);
    m_x = static_cast<float>(left);
    m_y = static_cast<float>(top);
    m_width = static_cast<float>(width == 0 ? 1 : width);
    m_height = static_cast<float>(height == 0 ? 1 : height);
}

HRESULT CAnnotationLineBasedData::WriteCommonAttributes(IORVELXMLWriter* pWriter) const
{
    HRESULT hr = S_OK;
    KeepFirstFailure(hr, pWriter->WriteColorAttribute("stroke", m_colour));
    KeepFirstFailure(hr, pWriter->WriteLongAttribute("stroke-width", m_strokeWidth));
    // An opacity of 255 writes no attribute, so opaque elements carry only stroke and
    // stroke-width.
    if (m_transparency != 255)
        KeepFirstFailure(hr, pWriter->WriteFloatAttribute("opacity", static_cast<float>(m_transparency) / 255.0f));
    return hr;
}

// ---- Straight line ------------------------------------------------------

HRESULT CAnnotationLineData::LoadAnnotation(IStream* pStream)
{
    // The base part's failure is not looked at, and stream failures are
    // left to the caller.
    LoadAnnotationBase(pStream);
    // The body holds the colour, a WORD stroke width, the start and end points as float pairs, and
    // the raster operation.
    CIStreamSerializer serializer(pStream);
    m_colour = serializer.GetColor();
    // A stored width of 0 becomes 1.
    m_strokeWidth = std::max<LONG>(serializer.GetWord(), 1);
    const CFloatPoint start = serializer.GetFloatPoint();
    const CFloatPoint end = serializer.GetFloatPoint();
    m_x1 = start.x;
    m_y1 = start.y;
    m_x2 = end.x;
    m_y2 = end.y;
    m_transparency = TransparencyForRasterOperation(serializer.GetWord());
    return S_OK;
}

// The line keeps its loaded end points. The bounding box is not used here.
HRESULT CAnnotationLineData::SaveToXML(IORVELXMLWriter* pWriter)
{
    HRESULT hr = S_OK;
    KeepFirstFailure(hr, pWriter->startElement("line"));
    KeepFirstFailure(hr, pWriter->WriteFloatAttribute("x1", m_x1));
    KeepFirstFailure(hr, pWriter->WriteFloatAttribute("y1", m_y1));
    KeepFirstFailure(hr, pWriter->WriteFloatAttribute("x2", m_x2));
    KeepFirstFailure(hr, pWriter->WriteFloatAttribute("y2", m_y2));
    KeepFirstFailure(hr, pWriter->WriteTextAttribute("stroke-linecap", "round"));
    KeepFirstFailure(hr, pWriter->WriteTextAttribute("stroke-linejoin", "miter"));
    KeepFirstFailure(hr, pWriter->WriteFloatAttribute("stroke-miterlimit", 10.0f));
    KeepFirstFailure(hr, WriteCommonAttributes(pWriter));
    KeepFirstFailure(hr, pWriter->endElement("line"));
    return hr;
}

// ---- Pen stroke -----------------------------------------------------------

HRESULT CAnnotationPenData::LoadAnnotation(IStream* pStream)
{
    // A failed base part ends the load before the body is read.
    const HRESULT hr = LoadAnnotationBase(pStream);
    if (FAILED(hr))
        return hr;
    try {
        CIStreamSerializer serializer(pStream);
        // The body order is WORD width (no minimum is applied), WORD raster operation, DWORD
        // colour, the source rectangle, one byte, WORD point count, then the points.
        m_strokeWidth = serializer.GetWord();
        m_transparency = TransparencyForRasterOperation(serializer.GetWord());
        m_colour = serializer.GetDWord();
        const tagRECT source = serializer.GetRect();
        m_sourceLeft = static_cast<float>(source.left);
        m_sourceTop = static_cast<float>(source.top);
        m_sourceWidth = static_cast<float>(source.right - source.left);
        m_sourceHeight = static_cast<float>(source.bottom - source.top);
        // This byte is read only to move past it.
        serializer.GetByte();
        const WORD nPoints = serializer.GetWord();
        // The count comes from a WORD, so at most 65535 points are reserved.
        m_points.reserve(nPoints);
        for (WORD i = 0; i < nPoints; ++i) {
            CPenPoint point;
            point.x = serializer.GetFloat();
            point.y = serializer.GetFloat();
            point.flag = serializer.GetByte() != 0;
            m_points.push_back(point);
        }
    } catch (CException* e) {
        return CodeOf(e);
    }
    return S_OK;
}

// Maps a point from the source rectangle into the bounding box. Example: source 0, 0, width 200,
// height 100 and box 10, 20, width 100, height 50 give scale 0.5 on both sides, so the point (50,
// 40) becomes (35, 40). The index is not checked against m_points.
void CAnnotationPenData::GetPoint(size_t index, float& x, float& y) const
{
    const CPenPoint& point = m_points[index];
    const float scaleX = m_sourceWidth != 0 ? m_width / m_sourceWidth : 1.0f;
    const float scaleY = m_sourceHeight != 0 ? m_height / m_sourceHeight : 1.0f;
    x = (point.x - m_sourceLeft) * scaleX + m_x;
    y = (point.y - m_sourceTop) * scaleY + m_y;
}

HRESULT CAnnotationPenData::SaveToXML(IORVELXMLWriter* pWriter)
{
    HRESULT hr = S_OK;
    std::string points;
    // Each mapped point is added as x,y followed by a space, formatted by FixedText with precision
    // 1.
    for (size_t i = 0; i < m_points.size(); ++i) {
        float x = 0;
        float y = 0;
        GetPoint(i, x, y);
        points += FixedText(x, 1) + "," + FixedText(y, 1) + " ";
    }
    KeepFirstFailure(hr, pWriter->startElement("polyline"));
    KeepFirstFailure(hr, pWriter->WriteTextAttribute("fill", "none"));
    KeepFirstFailure(hr, pWriter->WriteTextAttribute("points", points.c_str()));
    KeepFirstFailure(hr, pWriter->WriteTextAttribute("stroke-linecap", "round"));
    KeepFirstFailure(hr, pWriter->WriteTextAttribute("stroke-linejoin", "round"));
    KeepFirstFailure(hr, WriteCommonAttributes(pWriter));
    KeepFirstFailure(hr, pWriter->endElement("polyline"));
    return hr;
}

// ---- Rectangle and ellipse -----------------------------------------------

HRESULT CAnnotationShapeData::LoadAnnotation(IStream* pStream)
{
    // The class identifier decides rectangle or ellipse. Any other class returns E_FAIL before
    // anything is read.
    const bool bRectangle = IsEqualGUID(GetClassID(), CLSID_AnnotationRectangle);
    if (!bRectangle && !IsEqualGUID(GetClassID(), CLSID_AnnotationCircle))
        return E_FAIL;
    try {
        LoadAnnotationBase(pStream);
        CIStreamSerializer serializer(pStream);
        const bool bFilled = serializer.GetByte() != 0;
        // The stroke width here is a single byte, raised to at least 1.
        m_strokeWidth = std::max<LONG>(serializer.GetByte(), 1);
        // The outline is drawn inside the box.
        const float half = static_cast<float>(m_strokeWidth) / 2.0f;
        m_x += half;
        m_y += half;
        m_width -= static_cast<float>(m_strokeWidth);
        m_height -= static_cast<float>(m_strokeWidth);
        m_colour = serializer.GetDWord();
        m_transparency = TransparencyForRasterOperation(serializer.GetWord());
        // A filled shape uses its outline colour. An unfilled one gets 0xFFFFFFFF.
        m_fillColour = BFillToFillColor(bFilled);
        m_kind = bRectangle ? kRectangle : kEllipse;
    } catch (CException* e) {
        return CodeOf(e);
    }
    return S_OK;
}

HRESULT CAnnotationShapeData::SaveToXML(IORVELXMLWriter* pWriter)
{
    HRESULT hr = S_OK;
    // Example ellipse: box 12, 12, width 96, height 56 gives cx 60, cy 40, rx 48, ry 28. A
    // rectangle is written as a four-corner polygon running clockwise from the top-left.
    const char* element = m_kind == kEllipse ? "ellipse" : "polygon";
    KeepFirstFailure(hr, pWriter->startElement(element));
    if (m_kind == kEllipse) {
        KeepFirstFailure(hr, pWriter->WriteFloatAttribute("cx", m_x + m_width / 2));
        KeepFirstFailure(hr, pWriter->WriteFloatAttribute("cy", m_y + m_height / 2));
        KeepFirstFailure(hr, pWriter->WriteFloatAttribute("rx", m_width / 2));
        KeepFirstFailure(hr, pWriter->WriteFloatAttribute("ry", m_height / 2));
    } else {
        const float corners[4][2] = {
            {m_x, m_y}, {m_x + m_width, m_y}, {m_x + m_width, m_y + m_height}, {m_x, m_y + m_height}};
        std::string points;
        for (const auto& corner : corners)
            points += FixedText(corner[0], 2) + "," + FixedText(corner[1], 2) + " ";
        KeepFirstFailure(hr, pWriter->WriteTextAttribute("points", points.c_str()));
        KeepFirstFailure(hr, pWriter->WriteTextAttribute("stroke-linecap", "miter"));
        KeepFirstFailure(hr, pWriter->WriteTextAttribute("stroke-linejoin", "miter"));
        KeepFirstFailure(hr, pWriter->WriteFloatAttribute("stroke-miterlimit", 10.0f));
    }
    // 0xFFFFFFFF writes fill "none". 0xFFFFFFFE writes no fill attribute at all. Any other value
    // is written as the fill colour.
    if (m_fillColour == 0xFFFFFFFF)
        KeepFirstFailure(hr, pWriter->WriteTextAttribute("fill", "none"));
    else if (m_fillColour != 0xFFFFFFFE)
        KeepFirstFailure(hr, pWriter->WriteColorAttribute("fill", m_fillColour));
    KeepFirstFailure(hr, WriteCommonAttributes(pWriter));
    KeepFirstFailure(hr, pWriter->endElement(element));
    return hr;
}

} // namespace ZRK
