/*
 * Holds one ink of a calligraphic pen and turns its template objects into drawing tools and XML.
 * LoadFromXML reads the style, an optional tile size and the templates. UpdatePen, reached once
 * through GetPen, then builds either a round-capped pen from the first template's colour, width
 * and alpha, or a texture-brush pen over a tile into which a copy of the first template is drawn.
 * Stamp inks get no pen: SizeInk sets the stamp size that DrawAnnoAt uses to place and cull each
 * stamp. SaveToXML writes either the ink's own form, with the attributes LoadFromXML reads, or SVG
 * built from clones of every template along the caller's points.
 */
#include "annotations/PenInk.h"

#include "annotations/AnnotationLinebased.h"
#include "annotations/AnnotationManipulator.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/MathUtilities.h"
#include "foundation/Check.h"
#include "foundation/NumberText.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The side of an image ink's tile: "tiled_size", 20 when it is not given.
// The size comes from the page, so it is held to a tile a page can afford.
constexpr LONG kDefaultTileSide = 20;
constexpr LONG kMaxTileSide = 1024;

// A missing or non-positive size gives the default, and a large one is capped: 0 gives 20, 5000
// gives 1024 and 64 stays 64.
LONG TileSide(LONG tiledSize)
{
    if (tiledSize <= 0)
        return kDefaultTileSide;
    return std::min(tiledSize, kMaxTileSide);
}

// The export id of one template, for example "KXImage3_0" for order 3 and counter 0.
std::string PictureId(LONG order, LONG counter)
{
    std::string id = "KXImage";
    AppendInteger(id, order);
    id.push_back('_');
    AppendInteger(id, counter);
    return id;
}

} // namespace

CPenInk::~CPenInk()
{
    m_templates.RemoveAll();
    m_tile.reset();
    m_pen.reset();
    m_textureBrush.reset();
}

LONG CPenInk::Release()
{
    // The count is kept in a local so that it can still be returned after the object is deleted.
    const LONG count = --m_refCount;
    if (count == 0)
        delete this;
    return count;
}

HRESULT CPenInk::LoadFromXML(TiXmlElement* element, ITempFileManager* manager)
{
    if (element == nullptr)
        return E_INVALIDARG;
    // A missing or unreadable style ends the load before any template is read, and that reader's
    // error is returned.
    HRESULT hr = CXMLElementReader::GetLongAttributeFromNode(element, "inkstyle", &m_inkStyle);
    if (FAILED(hr))
        return hr;
    // Any result other than S_OK, failures included, leaves the size at 0, which TileSide turns
    // into the default tile.
    if (CXMLElementReader::GetLongAttributeFromNode(element, "tiled_size", &m_tiledSize) != S_OK)
        m_tiledSize = 0;
    // Pen and image inks read their templates from the element itself. Every other style reads
    // them from each child element in turn and stops at the first failing child, keeping any
    // templates already loaded.
    if (m_inkStyle == kPenInk || m_inkStyle == kImageInk)
        return CXMLAnnotationHelper::LoadSubAnnotationsFromNode(m_templates, element, manager);
    for (TiXmlElement* child = element->FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
        hr = CXMLAnnotationHelper::LoadSubAnnotationsFromNode(m_templates, child, manager);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

void CPenInk::UpdatePen(float width)
{
    // The old pen is dropped first, so for a stamp ink or an unknown style the pen stays null
    // after this call.
    m_pen.reset();
    if (m_inkStyle == kPenInk) {
        CColorProp colour(PROP_COLOR, 0xFFFFFFFEu);
        CLongProp stroke(PROP_LINE_WIDTH, 3);
        CLongProp alpha(PROP_ALPHA, 255);
        // Without a template the defaults set just above are used. With one, a stroke of 3 and a
        // width of 2 give a pen 5 wide.
        if (!m_templates.IsEmpty()) {
            CComPtr<IAnnotation4Base> model = m_templates[0];
            IgnoreResult(model->GetProperty(&colour), "an object without the property leaves the value as it was set");
            IgnoreResult(model->GetProperty(&stroke), "an object without the property leaves the value as it was set");
            IgnoreResult(model->GetProperty(&alpha), "an object without the property leaves the value as it was set");
        }
        m_pen = std::make_unique<KXPen>(MakeDrawingColor(colour.m_value, alpha.m_value),
                                        static_cast<float>(stroke.m_value) + width);
    } else if (m_inkStyle == kImageInk) {
        // The tile is drawn only once for the ink's life, so a later call reuses it even if the
        // template has changed since.
        if (!m_tile) {
            const LONG side = TileSide(m_tiledSize);
            m_tile = std::make_unique<KXBitmap>(side, side);
            std::unique_ptr<KXGraphicsContext> context(KXGraphicsContext::FromImage(m_tile.get()));
            if (context) {
                IgnoreResult(context->SetSmoothingMode(2), kPaintingGoesOn);
                KXSolidBrush white{Color(0xFFFFFFFFu)};
                IgnoreResult(context->FillRectangle(&white, RectF(-1.0f, -1.0f, 100.0f, 100.0f)), kPaintingGoesOn);
                // A clone is drawn so that resizing it to the tile does not move the kept
                // template.
                CComPtr<IAnnotation4Base> copy = m_templates.IsEmpty()
                                                     ? CComPtr<IAnnotation4Base>()
                                                     : CAnnotationManipulator::CloneAnnotation(m_templates[0], nullptr);
                if (copy) {
                    const float t = static_cast<float>(side);
                    IgnoreResult(copy->put_RawPosition(0.0f, 0.0f, t, t),
                                 "a kind without a frame of its own ignores it");
                    IgnoreResult(copy->DrawAnnotation(context.get(), RectF(0.0f, 0.0f, 10000.0f, 1000.0f), false, 1.0f),
                                 "an object that cannot draw leaves a gap");
                }
            }
        }
        // The brush is rebuilt on every call over the same tile, and the pen is made 3 narrower
        // than the width asked for.
        m_textureBrush = std::make_unique<KXTextureBrush>(m_tile.get());
        m_pen = std::make_unique<KXPen>(m_textureBrush.get(), width - 3.0f);
    } else {
        return;
    }
    // Stamp inks and unknown styles have already returned, so m_pen is set on this path.
    IgnoreResult(m_pen->SetStartCap(LineCapRound), kPaintingGoesOn);
    IgnoreResult(m_pen->SetEndCap(LineCapRound), kPaintingGoesOn);
    IgnoreResult(m_pen->SetLineJoin(LineJoinRound), kPaintingGoesOn);
}

KXPen* CPenInk::GetPen(float width)
{
    if (m_inkStyle == kStampInk)
        return nullptr;
    // The pen is built only when missing, so a later call with another width returns the pen built
    // earlier. UpdatePen rebuilds it.
    if (!m_pen)
        UpdatePen(width);
    return m_pen.get();
}

void CPenInk::SizeInk(UINT index, float size)
{
    // An index out of range sizes no template but still sets the stamp size used by DrawAnnoAt.
    if (index < m_templates.GetCount())
        IgnoreResult(m_templates[index]->put_RawPosition(0.0f, 0.0f, size, size),
                     "a kind without a frame of its own ignores it");
    m_stampSize = size;
}

void CPenInk::DrawAnnoAt(UINT index, float x, float y, float, KXGraphicsContext* context, bool flag)
{
    if (context == nullptr)
        return;
    RectF visible;
    if (FAILED(context->GetVisibleClipBounds(&visible)))
        return;
    const float s = m_stampSize;
    // The clip grows by the stamp size on each side so that stamps overlapping its edge are still
    // drawn. A clip of (0,0,100,100) with s = 10 accepts x in [-10, 110).
    visible = RectF(visible.X - s, visible.Y - s, visible.Width + 2.0f * s, visible.Height + 2.0f * s);
    if (!(x >= visible.X && x < visible.GetRight() && y >= visible.Y && y < visible.GetBottom()) ||
        index >= m_templates.GetCount())
        return;
    // The template is drawn at its own origin. Shifting by half the stamp size centres an s-by-s
    // template on (x, y), and the second translate undoes the shift.
    IgnoreResult(context->TranslateTransform(x - s / 2.0f, y - s / 2.0f), kPaintingGoesOn);
    IgnoreResult(m_templates[index]->DrawAnnotation(context, RectF(0.0f, 0.0f, 10000.0f, 10000.0f), flag, 1.0f),
                 "an object that cannot draw leaves a gap");
    IgnoreResult(context->TranslateTransform(s / 2.0f - x, s / 2.0f - y), kPaintingGoesOn);
}

void CPenInk::ResetTransform()
{
    if (!m_textureBrush)
        return;
    // The brush's transform is reset and the brush is then set on the pen again.
    IgnoreResult(m_textureBrush->ResetTransform(), kPaintingGoesOn);
    if (m_pen)
        IgnoreResult(m_pen->SetBrush(m_textureBrush.get()), kPaintingGoesOn);
}

namespace {

// The export form of a plain pen ink: the template drawn as a stroke along
// the points, its width grown by the pen's.
HRESULT ExportPenTemplate(IAnnotation4Base* copy, IORVELXMLWriter* writer, const CAtlArray<PointF>& points, float width)
{
    // Fewer than 2 points write nothing and count as success.
    if (points.GetCount() < 2)
        return S_OK;
    CAtlArray<PointF> list;
    // The template is given its own copy of the points.
    list.Copy(points);
    IgnoreResult(copy->InitializeAnnotationFromVectorList(list), "a stroke without points stays empty");
    CLongProp stroke(PROP_LINE_WIDTH, 0);
    IgnoreResult(copy->GetProperty(&stroke), "an object without the property leaves the value as it was set");
    // A width read from a file may be anything: the sum is made in double
    // and clamped, never overflowed.
    const LONG sum = ClampToInt<LONG>(std::trunc(static_cast<double>(width)) + stroke.m_value);
    IgnoreResult(copy->PutProperty(CLongProp(PROP_LINE_WIDTH, sum)), "a kind without the property keeps its own");
    // For example, a width of 2.7 and a template stroke of 3 write a stroke 5 wide.
    return copy->SaveToXML(XSAVE_EXPORT, writer, 0);
}

// The export form of a stamp ink: the template defined once at the size of
// the stamp and used, centred, at every point.
HRESULT ExportStamps(IAnnotation4Base* copy, IORVELXMLWriter* writer, const std::string& id,
                     const CAtlArray<PointF>& points, float width)
{
    const float half = width / 2.0f;
    // The clone is sized to the stamp, so each use is shifted by half the width to centre it on
    // its point.
    IgnoreResult(copy->put_RawPosition(0.0f, 0.0f, width, width), "a kind without a frame of its own ignores it");
    // The definition is written even when there are no points. Every writer call below still runs
    // after a failure, because its result is evaluated before KeepFirstFailure is called.
    HRESULT hr = writer->startElement("defs");
    KeepFirstFailure(hr, writer->startElement("g"));
    KeepFirstFailure(hr, writer->WriteTextAttribute("class", "group"));
    KeepFirstFailure(hr, writer->WriteTextAttribute("id", id.c_str()));
    KeepFirstFailure(hr, copy->SaveToXML(XSAVE_EXPORT, writer, 0));
    KeepFirstFailure(hr, writer->endElement("g"));
    KeepFirstFailure(hr, writer->endElement("defs"));
    const std::string href = "#" + id;
    // A point (50, 40) with width 10 writes translate(45.00,35.00). The loop stops after the first
    // failing point.
    for (UINT i = 0; i < points.GetCount() && SUCCEEDED(hr); ++i) {
        std::string transform = "translate(";
        AppendFixed(transform, points[i].X - half, 2);
        transform.push_back(',');
        AppendFixed(transform, points[i].Y - half, 2);
        transform.push_back(')');
        hr = writer->startElement("use");
        KeepFirstFailure(hr, writer->WriteTextAttribute("xlink:href", href.c_str()));
        KeepFirstFailure(hr, writer->WriteTextAttribute("transform", transform.c_str()));
        KeepFirstFailure(hr, writer->endElement("use"));
    }
    return hr;
}

// The export form of an image ink: the template as a pattern of the drawn
// tile's side, stroked along the points.
HRESULT ExportImageInk(IAnnotation4Base* copy, IORVELXMLWriter* writer, const std::string& id, LONG side,
                       const CAtlArray<PointF>& points, float width)
{
    const float t = static_cast<float>(side);
    IgnoreResult(copy->put_RawPosition(0.0f, 0.0f, t, t), "a kind without a frame of its own ignores it");
    HRESULT hr = writer->startElement("defs");
    KeepFirstFailure(hr, writer->startElement("pattern"));
    KeepFirstFailure(hr, writer->WriteTextAttribute("id", id.c_str()));
    KeepFirstFailure(hr, writer->WriteTextAttribute("patternUnits", "userSpaceOnUse"));
    KeepFirstFailure(hr, writer->WriteLongAttribute("x", 0));
    KeepFirstFailure(hr, writer->WriteLongAttribute("y", 0));
    KeepFirstFailure(hr, writer->WriteLongAttribute("width", side));
    KeepFirstFailure(hr, writer->WriteLongAttribute("height", side));
    KeepFirstFailure(hr, copy->SaveToXML(XSAVE_EXPORT, writer, 0));
    KeepFirstFailure(hr, writer->endElement("pattern"));
    KeepFirstFailure(hr, writer->endElement("defs"));
    std::string text;
    // Each point is written as "x,y " with one decimal, so the list ends with a space.
    for (UINT i = 0; i < points.GetCount(); ++i) {
        AppendFixed(text, points[i].X, 1);
        text.push_back(',');
        AppendFixed(text, points[i].Y, 1);
        text.push_back(' ');
    }
    const std::string stroke = "url(#" + id + ")";
    KeepFirstFailure(hr, writer->startElement("polyline"));
    KeepFirstFailure(hr, writer->WriteTextAttribute("points", text.c_str()));
    KeepFirstFailure(hr, writer->WriteTextAttribute("stroke-linecap", "round"));
    KeepFirstFailure(hr, writer->WriteTextAttribute("stroke-linejoin", "round"));
    KeepFirstFailure(hr, writer->WriteTextAttribute("stroke", stroke.c_str()));
    KeepFirstFailure(hr, writer->WriteTextAttribute("fill", "none"));
    // At least 1, also for a pen whose scaled width is no number.
    KeepFirstFailure(hr, writer->WriteLongAttribute("stroke-width", ClampToInt<LONG>(std::fmax(width - 3.0f, 1.0f))));
    KeepFirstFailure(hr, writer->endElement("polyline"));
    return hr;
}

} // namespace

HRESULT CPenInk::SaveToXML(XSAVE mode, IORVELXMLWriter* writer, LONG order, const CAtlArray<PointF>* points,
                           float width)
{
    if (writer == nullptr)
        return E_POINTER;
    if (mode != XSAVE_EXPORT)
        return SaveOwnForm(mode, writer, order);
    const CAtlArray<PointF> none;
    // A null list is treated as empty: pen templates then write nothing, and stamp and image
    // templates write only their definitions.
    const CAtlArray<PointF>& along = points != nullptr ? *points : none;
    HRESULT hr = S_OK;
    for (UINT k = 0; k < m_templates.GetCount() && SUCCEEDED(hr); ++k) {
        // Each template is exported through a clone, so the resizing and width changes made by the
        // helpers leave the kept template as it was.
        CComPtr<IAnnotation4Base> copy = CAnnotationManipulator::CloneAnnotation(m_templates[k], nullptr);
        if (!copy)
            continue;
        if (m_inkStyle == kPenInk)
            hr = ExportPenTemplate(copy, writer, along, width);
        else if (m_inkStyle == kStampInk)
            hr = ExportStamps(copy, writer, PictureId(order, m_idCounter++), along, width);
        else if (m_inkStyle == kImageInk)
            hr = ExportImageInk(copy, writer, PictureId(order, m_idCounter++), TileSide(m_tiledSize), along, width);
    }
    return hr;
}

HRESULT CPenInk::SaveOwnForm(XSAVE mode, IORVELXMLWriter* writer, LONG order)
{
    HRESULT hr = writer->startElement("g");
    KeepFirstFailure(hr, writer->WriteTextAttribute("class", "penink"));
    KeepFirstFailure(hr, writer->WriteLongAttribute("inkstyle", m_inkStyle));
    KeepFirstFailure(hr, writer->WriteLongAttribute("order", order));
    // A size of 0 is left out, and LoadFromXML reads its absence back as 0.
    if (m_tiledSize != 0)
        KeepFirstFailure(hr, writer->WriteLongAttribute("tiled_size", m_tiledSize));
    // A template that cannot write itself ends the ink with its error, but
    // the elements opened are still closed, so that the page stays
    // well-formed and the pen can go on with its next ink.
    for (UINT k = 0; k < m_templates.GetCount() && SUCCEEDED(hr); ++k) {
        if (m_inkStyle == kStampInk) {
            // Each stamp template is wrapped in its own group, numbered by its place among the
            // templates.
            hr = writer->startElement("g");
            KeepFirstFailure(hr, writer->WriteTextAttribute("class", "imageink"));
            KeepFirstFailure(hr, writer->WriteLongAttribute("anno_num", static_cast<LONG>(k)));
            KeepFirstFailure(hr, m_templates[k]->SaveToXML(mode, writer, 0));
            KeepFirstFailure(hr, writer->endElement("g"));
        } else {
            hr = m_templates[k]->SaveToXML(mode, writer, 0);
        }
    }
    KeepFirstFailure(hr, writer->endElement("g"));
    return hr;
}
