/*
 * Turns a 9.x text element into the XML of a current text object in two passes. An element that
 * already has "editwidth" is copied as it stands. Otherwise WriteLegacyTextIntermediate has
 * CLegacyTextProperties measure the runs, writes an intermediate "text" element into a string
 * writer, and hands back the scale from width over nativewidth. FixTextAlignment then loads that
 * XML as an annotation and wraps its text again to an edit rectangle in headless window
 * coordinates, widening the rectangle if needed. PositionAnnotationFromEditRect places the object,
 * and the object's own XML becomes the result.
 */
#include "converter/LegacyTextFix.h"

#include "annotations/AnnotationText.h"
#include "annotations/AnnotationTypes.h"
#include "annotations/TextHelper.h"
#include "annotations/TextShape.h"
#include "annotations/XMLAnnotationHelper.h"
#include "converter/LegacyText.h"
#include "drawing/MathUtilities.h"
#include "drawing/OrvelGeometry.h"
#include "drawing/TextProperties.h"
#include "foundation/Check.h"
#include "foundation/NumberText.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

// The headless window's left edge in document coordinates is -149.
constexpr int kWindowOffsetX = 149;
// Extra width an edit rectangle gets beyond its text, and the most it grows
// when wrapping made the text taller.
constexpr int kEditSlack = 25;
constexpr float kWideningSpan = 205.0f;
// An angle whose magnitude is below this counts as no turn, so the rotation correction is skipped
// and x, y stay the transform's translation.
constexpr float kNoRotation = 0.0001f;
// A new position this close to the old one keeps the old one.
constexpr float kSnapDistance = 3.0f;

// A window or rectangle coordinate from a float, truncated toward zero.
int Truncated(double value)
{
    return ClampToInt<int>(std::trunc(value));
}

// A deleter that calls Release instead of delete, so a string writer is given back on every early
// return of the functions below.
struct WriterRelease
{
    void operator()(IORVELXMLWriter* writer) const { writer->Release(); }
};
using WriterPtr = std::unique_ptr<IORVELXMLWriter, WriterRelease>;

// Gives null when the writer cannot be made; callers turn that into E_OUTOFMEMORY.
WriterPtr MakeStringWriter()
{
    IORVELXMLWriter* writer = nullptr;
    if (FAILED(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer)))
        return nullptr;
    return WriterPtr(writer);
}

} // namespace

// Window x 149 is document x 0, so window (200, 40) becomes document (51, 40); y passes through
// unchanged, and the function below adds the offset back.
CPoint MockConvertFromWindowToDocumentCoordinates(CPoint point)
{
    return CPoint(Truncated(double(point.x) - kWindowOffsetX), point.y);
}

CPoint MockConvertFromDocumentToWindowCoordinates(CPoint point)
{
    return CPoint(Truncated(double(point.x) + kWindowOffsetX), point.y);
}

// The "text" element is started only after LoadLegacyXML has succeeded, so a text that cannot be
// read leaves the writer untouched, though scale has already been set.
HRESULT WriteLegacyTextIntermediate(TiXmlElement* e, IORVELXMLWriter* w, float& scale)
{
    if (e == nullptr || w == nullptr)
        return E_INVALIDARG;
    using R = CXMLElementReader;
    // Without a "transform" attribute, tx and ty stay -1 and the other values stay 0, and those
    // are what reach the translate; the fourth and fifth values are used as half the size when
    // "width" or "height" is missing.
    float tx = -1.0f, ty = -1.0f, angle = 0.0f, rcx = 0.0f, rcy = 0.0f, sx = 0.0f, sy = 0.0f;
    if (const char* transform = e->Attribute("transform")) {
        float* values[7] = {&tx, &ty, &angle, &rcx, &rcy, &sx, &sy};
        ScanTextTransform(transform, values);
    }
    float width = 0.0f, height = 0.0f;
    if (FAILED(R::GetFloatAttributeFromNode(e, "width", &width)))
        width = 2.0f * rcx;
    if (FAILED(R::GetFloatAttributeFromNode(e, "height", &height)))
        height = 2.0f * rcy;
    // For example, width 300 and nativewidth 200 give a scale of 1.5; a missing nativewidth keeps
    // the scale at 1.
    scale = 1.0f;
    float nativeWidth = 0.0f;
    // A native width of zero (only a damaged file has one) leaves the scale.
    if (SUCCEEDED(R::GetFloatAttributeFromNode(e, "nativewidth", &nativeWidth)) && nativeWidth != 0.0f)
        scale = width / nativeWidth;

    CLegacyTextProperties text;
    float yAdjustment = 0.0f;
    const HRESULT loaded = text.LoadLegacyXML(e, &yAdjustment);
    if (FAILED(loaded))
        return loaded;

    // w0 is the measured width at drawing scale and h0 keeps the measured aspect: a control of 200
    // by 50 at scale 1.5 gives 300 by 75. A zero control width gives h0 = 0 instead of dividing by
    // zero.
    const float w0 = scale * text.GetControlWidth();
    const float controlWidth = text.GetControlWidth();
    const float h0 = controlWidth != 0.0f ? w0 * text.GetControlHeight() / controlWidth : 0.0f;
    // Each later write runs only while hr has succeeded, and every attribute comes before
    // GenerateSVG so it lands on the open element; locked, shortcut and opacity are written only
    // when the source element yields them.
    HRESULT hr = w->startElement("text");
    bool locked = false;
    if (SUCCEEDED(hr) && SUCCEEDED(R::GetBOOLAttributeFromNode(e, "locked", &locked)))
        hr = w->WriteTextAttribute("locked", locked ? "1" : "0");
    if (const char* shortcut = e->Attribute("shortcut"); SUCCEEDED(hr) && shortcut != nullptr)
        hr = w->WriteTextAttribute("shortcut", shortcut);
    float opacity = 0.0f;
    if (SUCCEEDED(hr) && SUCCEEDED(R::GetFloatAttributeFromNode(e, "opacity", &opacity)))
        hr = w->WriteTextAttribute("opacity", FixedText(opacity, 2).c_str());

    // Turned, the box keeps its place: the older text turned about the
    // middle of its own height, the new one about the middle of the
    // measured one.
    float x = tx, y = ty;
    const PointF centre(w0 / 2.0f, h0 / 2.0f);
    if (std::fabs(angle) >= kNoRotation) {
        PointF p1(0.0f, 0.0f), p2(0.0f, 0.0f);
        COrvelGeometry::RotatePointAroundPoint(p1, centre, angle);
        COrvelGeometry::RotatePointAroundPoint(p2, PointF(w0 / 2.0f, height / 2.0f), angle);
        // The difference between where the top-left corner goes when turned about the new centre
        // and where it goes when turned about the old one is added to the translation.
        x += p1.X - p2.X;
        y += p1.Y - p2.Y;
    }
    // The first line's ascent, scaled, is added to y; positions, angle and centre are written with
    // no decimals and the scale with three.
    const std::string transform = "translate(" + FixedText(x, 0) + "," + FixedText(y + scale * yAdjustment, 0) + ") rotate(" +
                                  FixedText(angle, 0) + "," + FixedText(centre.X, 0) + "," + FixedText(centre.Y, 0) + ") scale(" +
                                  FixedText(scale, 3) + "," + FixedText(scale, 3) + ")";
    if (SUCCEEDED(hr))
        hr = w->WriteTextAttribute("transform", transform.c_str());
    if (SUCCEEDED(hr))
        hr = text.GenerateSVG(w);
    if (SUCCEEDED(hr))
        hr = w->endElement("text");
    return hr;
}

HRESULT FixBroken9XText(TiXmlDocument* document, IORVELXMLWriter* page)
{
    if (document == nullptr || page == nullptr)
        return E_INVALIDARG;
    // Only the document's first child element is converted.
    TiXmlElement* e = document->FirstChildElement();
    if (e == nullptr)
        return E_FAIL;
    // An element with "editwidth" is already in the current form, and its XML goes to the page
    // unchanged.
    if (e->Attribute("editwidth") != nullptr) {
        CAtlStringA xml;
        const HRESULT hr = CXMLElementReader::GetNodeXML(e, xml);
        if (FAILED(hr))
            return hr;
        return page->WriteElementContents(xml.GetString());
    }
    // The intermediate writer stays alive until FixTextAlignment has read its output; scale
    // carries the drawing scale from the first pass into the second.
    WriterPtr intermediate = MakeStringWriter();
    if (!intermediate)
        return E_OUTOFMEMORY;
    float scale = 1.0f;
    HRESULT hr = WriteLegacyTextIntermediate(e, intermediate.get(), scale);
    if (FAILED(hr))
        return hr;
    CAtlStringA result;
    hr = FixTextAlignment(intermediate.get(), result, scale);
    if (FAILED(hr))
        return hr;
    return page->WriteElementContents(result.GetString());
}

HRESULT FixTextAlignment(IORVELXMLWriter* intermediate, CAtlStringA& result, float scale)
{
    if (intermediate == nullptr)
        return E_INVALIDARG;
    const CAtlStringA xml = intermediate->get_output();
    IAnnotation4Base* made = nullptr;
    HRESULT hr = CXMLAnnotationHelper::CreateAnnotationFromXMLText(xml.GetString(), nullptr, &made);
    if (FAILED(hr))
        return hr;
    CComPtr<IAnnotation4Base> object;
    // Attach adopts made without an AddRef, so its one reference is released when object goes out
    // of scope.
    object.Attach(made);

    float l = 0.0f, t = 0.0f, r = 0.0f, b = 0.0f;
    IgnoreResult(object->get_RawPosition(&l, &t, &r, &b), "a kind without a frame answers zeros");
    CTextPropertiesPtr modelRecord;
    hr = object->GetProperty(&modelRecord);
    // The unique_ptr deletes the properties that GetProperty returned, on every path out of the
    // function, including the failure return just below.
    const std::unique_ptr<CTextProperties> model(modelRecord.m_value);
    if (FAILED(hr) || !model)
        return FAILED(hr) ? hr : E_FAIL;
    CTextShape shape;
    IgnoreResult(object->GetProperty(&shape), "an object without the property leaves the value as it was set");
    // The height as loaded, before any wrapping, decides below whether wrapping made the text
    // taller.
    const float h0 = model->GetControlHeight(true);

    const RectF edit = CTextHelper::BoundingRectToEditRect(RectF(l, t, r - l, b - t), shape.m_layout);
    const CPoint origin = MockConvertFromDocumentToWindowCoordinates(CPoint(Truncated(edit.X), Truncated(edit.Y)));
    // For example, an edit rectangle at (10.7, 20.2) measuring 300.9 by 75.5 gives left 159, top
    // 20, right 159 + 300 + 25 = 484 and bottom 95.
    CRect frame(origin.x, origin.y, Truncated(double(origin.x) + std::trunc(double(edit.Width)) + kEditSlack),
                Truncated(double(origin.y) + std::trunc(double(edit.Height))));
    std::unique_ptr<CTextProperties> wrapped(CTextHelper::Rewrap(model.get(), frame, scale));
    if (!wrapped)
        return E_FAIL;
    const float h1 = wrapped->GetControlHeight(true);
    // Wrapping in our fonts may take more lines than the older program's
    // did: the box grows wider, the more the taller the text became.
    if (h1 > h0 && h1 != 0.0f) {
        // For example, h0 = 40 and h1 = 60 move the right edge by trunc((1 - 40/60) * 205) = 68.
        // The second wrap starts again from the loaded model, not from the first wrap.
        frame.right = Truncated(double(frame.right) + std::trunc((1.0f - h0 / h1) * kWideningSpan));
        wrapped.reset(CTextHelper::Rewrap(model.get(), frame, scale));
        if (!wrapped)
            return E_FAIL;
    }
    hr = object->PutProperty(CTextPropertiesPtr(wrapped.get()));
    if (FAILED(hr))
        return hr;
    // The final frame goes back to document coordinates, because that is where the object is
    // placed.
    const CPoint topLeft = MockConvertFromWindowToDocumentCoordinates(CPoint(frame.left, frame.top));
    const CPoint bottomRight = MockConvertFromWindowToDocumentCoordinates(CPoint(frame.right, frame.bottom));
    PositionAnnotationFromEditRect(object, scale, CRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y),
                                   wrapped->IsRightJustified());

    WriterPtr writer = MakeStringWriter();
    if (!writer)
        return E_OUTOFMEMORY;
    hr = object->SaveToXML(XSAVE_CURRENT, writer.get(), 0);
    if (FAILED(hr))
        return hr;
    result = writer->get_output();
    return S_OK;
}

// With a shape, the bounding rectangle comes from the edit rectangle through the shape's layout.
// Without one, the current frame size is scaled and anchored at the rectangle's bottom-right
// corner for right-justified text and at its top-left corner otherwise. A null object changes
// nothing.
void PositionAnnotationFromEditRect(CComPtr<IAnnotation4Base> object, float scale, const CRect& rect,
                                    bool rightJustified)
{
    if (!object)
        return;
    float l = 0.0f, t = 0.0f, r = 0.0f, b = 0.0f;
    IgnoreResult(object->get_RawPosition(&l, &t, &r, &b), "a kind without a frame answers zeros");
    CTextShape shape;
    const bool hasShape = SUCCEEDED(object->GetProperty(&shape)) && shape.m_shape != nullptr;
    float left = 0.0f, top = 0.0f, width = 0.0f, height = 0.0f;
    if (hasShape) {
        const RectF bounding = CTextHelper::EditRectToBoundingRect(
            RectF(float(rect.left), float(rect.top), float(rect.Width()), float(rect.Height())), shape.m_layout);
        left = bounding.X;
        top = bounding.Y;
        width = bounding.Width;
        height = bounding.Height;
    } else {
        width = (r - l) * scale;
        height = (b - t) * scale;
        if (rightJustified) {
            left = float(rect.right) - width;
            top = float(rect.bottom) - height;
        } else {
            left = float(rect.left);
            top = float(rect.top);
        }
    }
    // Only text that is not right-justified snaps: an old left of 100 and a new left of 102.5 keep
    // 100, while 104 is taken.
    if (!rightJustified) {
        if (std::fabs(left - l) <= kSnapDistance)
            left = l;
        if (std::fabs(top - t) <= kSnapDistance)
            top = t;
    }
    IgnoreResult(object->put_RawPosition(left, top, left + width, top + height),
                 "a kind without a frame of its own ignores it");
}
