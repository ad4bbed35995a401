/*
 * Writes an ink object as XML and reads it back. Saving writes a polyline carrying the points text
 * and the stroke attributes, or a filled ellipse for a one-point stroke on export, and markers
 * follow for ink that is not a highlighter. The width scaling is written as OrigWidth and a
 * multiplier, with the drawn width in the stroke attributes. Loading reads the base attributes,
 * the points, the width and the multiplier, then hands the finite points to the object.
 */
#include "annotations/InkXMLForm.h"

#include "annotations/AnnotationInkbased.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/MathUtilities.h"
#include "foundation/Check.h"
#include "foundation/NumberText.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"

#include <algorithm>
#include <cmath>
#include <string>

const char* CInkXMLForm::FormatPointsText() const
{
    // One buffer per thread, grown to the longest stroke written so far:
    // after the first page, writing ink allocates nothing.
    thread_local std::string text;
    // The returned pointer stays valid only until the next call on the same thread, so
    // SaveInkElement uses it at once.
    text.clear();
    const UINT count = m_ink.GetNumberOfPoints();
    // "-123456.7,-123456.7 " fits in 24 characters; longer numbers grow
    // the buffer below.
    text.reserve(static_cast<size_t>(count) * 24 + 1);
    // Each point gives "x,y " with one decimal and a trailing space; (12.34, 7) gives "12.3,7.0 ".
    for (UINT i = 0; i < count; ++i) {
        const PointF p = m_ink.GetPoint(i, false, false);
        AppendFixed(text, p.X, 1);
        text.push_back(',');
        AppendFixed(text, p.Y, 1);
        text.push_back(' ');
    }
    return text.c_str();
}

HRESULT CInkXMLForm::WriteSinglePointEllipse(IORVELXMLWriter* writer) const
{
    RectF selection = m_ink.m_rect;
    m_ink.AdjustBoundingRectToSelectionRect(selection, 0.0f);
    // A circle whose diameter is the shorter side, placed at the selection's top left: a selection
    // at (10, 20) of 6 × 4 gives s = 4, a centre of (12, 22) and radii of 2.
    const float s = std::min(selection.Width, selection.Height);
    HRESULT hr = writer->startElement("ellipse");
    KeepFirstFailure(hr, writer->WriteFloatAttribute("cx", selection.X + s / 2.0f));
    KeepFirstFailure(hr, writer->WriteFloatAttribute("cy", selection.Y + s / 2.0f));
    KeepFirstFailure(hr, writer->WriteFloatAttribute("rx", s / 2.0f));
    KeepFirstFailure(hr, writer->WriteFloatAttribute("ry", s / 2.0f));
    KeepFirstFailure(hr, writer->WriteColorAttribute("fill", m_ink.m_color));
    // The base class's attributes are written directly, without the width adjustment of this
    // class's AddAttributes.
    KeepFirstFailure(hr, m_ink.CAnnotationLinebased::AddAttributes(XSAVE_EXPORT, writer));
    KeepFirstFailure(hr, writer->endElement("ellipse"));
    return hr;
}

HRESULT CInkXMLForm::SaveInkElement(XSAVE mode, IORVELXMLWriter* writer, bool highlighter) const
{
    HRESULT hr;
    // Only export writes a lone point as an ellipse; a save keeps it as a polyline.
    if (mode == XSAVE_EXPORT && m_ink.GetNumberOfPoints() == 1) {
        hr = WriteSinglePointEllipse(writer);
    } else {
        hr = writer->startElement("polyline");
        KeepFirstFailure(hr, writer->WriteTextAttribute("fill", "none"));
        KeepFirstFailure(hr, writer->WriteTextAttribute("points", FormatPointsText()));
        if (highlighter || m_ink.m_dashStyle == DashStyleSolid) {
            KeepFirstFailure(hr, writer->WriteTextAttribute("stroke-linecap", "round"));
            KeepFirstFailure(hr, writer->WriteTextAttribute("stroke-linejoin", "round"));
        }
        if (highlighter)
            KeepFirstFailure(hr, writer->WriteLongAttribute("hilighter", 1));
        KeepFirstFailure(hr, AddAttributes(mode, writer));
        KeepFirstFailure(hr, writer->endElement("polyline"));
    }
    if (FAILED(hr))
        return hr;
    // Markers follow only for ink that is not a highlighter, and only when the element was
    // written.
    return highlighter ? S_OK : m_ink.WriteMarkersIfNeeded(mode, writer);
}

HRESULT CInkXMLForm::AddAttributes(XSAVE mode, IORVELXMLWriter* writer) const
{
    if (writer == nullptr)
        return E_POINTER;
    const float g = m_ink.GetMinRatio() * m_ink.m_thicknessMultiplier;
    // Without scaling, the stored width is the drawn width and nothing extra is written.
    if (g == 1.0f)
        return m_ink.CAnnotationLinebased::AddAttributes(mode, writer);
    HRESULT hr = writer->WriteLongAttribute("OrigWidth", m_ink.m_strokeWidth);
    KeepFirstFailure(hr, writer->WriteFloatAttribute("thicknessMultiplier", g));
    // The stroke attributes carry the width as drawn.
    const LONG stored = m_ink.m_strokeWidth;
    const float width = m_ink.GetAdjustedPenWidth();
    // While the base writes, the stroke width is swapped for the drawn width, rounded and at least
    // 1, and then put back: stored 4 with a drawn 6.4 writes 6, and a drawn 0.3 writes 1.
    m_ink.m_strokeWidth = width >= 1.0f ? ClampToInt(width + 0.5f) : 1;
    KeepFirstFailure(hr, m_ink.CAnnotationLinebased::AddAttributes(mode, writer));
    m_ink.m_strokeWidth = stored;
    return hr;
}

HRESULT CInkXMLForm::LoadAttributes(TiXmlElement* element) const
{
    IgnoreResult(m_ink.CAnnotationLinebased::LoadFromXML(element),
                 "an element that cannot be read leaves the object's defaults");
    CAtlArray<PointF> points;
    IgnoreResult(CXMLAnnotationHelper::GetPointsAttributeFromNode(element, points),
                 "the out values keep their defaults when nothing is read");
    float& multiplier = m_ink.m_thicknessMultiplier;
    float origWidth = 0.0f;
    if (CXMLElementReader::GetFloatAttributeFromNode(element, "OrigWidth", &origWidth) == S_OK) {
        // Without a multiplier it is derived from the loaded stroke width, so a width of 6 with an
        // OrigWidth of 4 gives 1.5; the stored width then becomes OrigWidth.
        if (CXMLElementReader::GetFloatAttributeFromNode(element, "thicknessMultiplier", &multiplier) != S_OK)
            multiplier = origWidth != 0.0f ? static_cast<float>(m_ink.m_strokeWidth) / origWidth : 1.0f;
        m_ink.m_strokeWidth = ClampToInt(origWidth);
    }
    // A multiplier that is no finite number (an "OrigWidth" of 0, damaged
    // text) would make every width and rectangle meaningless.
    if (!(multiplier > 0.0f) || !std::isfinite(multiplier))
        multiplier = 1.0f;
    // Points that are no finite numbers cannot be drawn or measured.
    UINT kept = 0;
    // Finite points are packed to the front in order, and only the kept count goes to the object.
    for (UINT i = 0; i < points.GetCount(); ++i) {
        if (std::isfinite(points[i].X) && std::isfinite(points[i].Y))
            points[kept++] = points[i];
    }
    m_ink.SetPointsFromBox(points.GetData(), kept);
    return S_OK;
}
