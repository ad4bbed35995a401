// The text page object: properties, its XML forms, scaling, drawing and
// creation by pointer.
#include "annotations/AnnotationText.h"

#include "annotations/GroupOfNothing.h"
#include "annotations/TextHelper.h"
#include "annotations/TextShape.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXPen.h"
#include "drawing/MathUtilities.h"
#include "foundation/Check.h"
#include "foundation/NumberText.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Below this size a control width or a scale counts as zero.
constexpr float kTiny = 0.0001f;

} // namespace

// Reads the seven numbers of a text transform into values, in pattern order. A space in the
// pattern matches any run of white space, none included, and every other character must match
// exactly. The first mismatch or unreadable number ends the scan and leaves the remaining targets
// untouched, so callers preset them: "translate(10,20)" alone fills only the first two.
void ScanTextTransform(const char* text, float* values[7])
{
    static constexpr const char* kPattern = "translate(%f,%f) rotate(%f,%f,%f) scale(%f,%f)";
    const char* p = text;
    int field = 0;
    for (const char* q = kPattern; *q; ++q) {
        if (q[0] == '%' && q[1] == 'f') {
            ++q;
            while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
                ++p;
            // A leading plus is stepped over because from_chars does not accept one.
            const char* start = *p == '+' ? p + 1 : p;
            double value = 0;
            const auto r = std::from_chars(start, start + std::strlen(start), value);
            if (r.ec != std::errc() || r.ptr == start)
                return;
            *values[field++] = static_cast<float>(value);
            p = r.ptr;
        } else if (*q == ' ') {
            while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
                ++p;
        } else if (*p++ != *q) {
            return;
        }
    }
}

CoAnnotationText::CoAnnotationText(ITempFileManager* manager)
    : CAnnotationBase(manager), m_model(std::make_unique<CTextProperties>())
{
    // A new object starts with an empty text model and the size flag set; PROP_TEXT_SHAPE later
    // sets the flag to whether there is no shape.
    m_sizeFlag = true;
}

CoAnnotationText::~CoAnnotationText() = default;

// Scale of the text: the layout area's width in the box over the text's control width, e.g. box
// width 200, layout width 0.5 and control width 50 give 2. A control width near zero gives 1, and
// a scale near zero gives 0.1 rather than a value SetUpGraphics and DrawAnnotation would divide
// by.
float CoAnnotationText::GetScaling() const
{
    const float cw = m_model->GetControlWidth();
    if (std::fabs(cw) < kTiny)
        return 1.0f;
    const float s = m_rect.Width * m_layout.Width / cw;
    return std::fabs(s) < kTiny ? 0.1f : s;
}

// Sizes the box so the layout area holds the text at scale 1: a control 120 wide in a layout width
// of 0.5 gives a box 240 wide.
void CoAnnotationText::CalculateAppropriateBoundingRect()
{
    m_rect.Width = m_model->GetControlWidth() / m_layout.Width;
    m_rect.Height = m_model->GetControlHeight() / m_layout.Height;
}

HRESULT CoAnnotationText::PutProperty(const CAnnProp& property)
{
    switch (property.m_id) {
    case PROP_COLOR:
        // Colour goes to the shape and to the text's formatting; once the record has the right
        // type, their failures are ignored and the call succeeds.
        if (AnnPropCast<CColorProp>(&property) == nullptr)
            return E_INVALIDARG;
        if (m_shape)
            IgnoreResult(m_shape->PutProperty(property), "a kind without the property keeps its own");
        IgnoreResult(ApplyFormatingToTextAnnotation(property),
                     "a change that cannot be made leaves the object as it was");
        return S_OK;
    case PROP_FILL_COLOR:
    case PROP_LINE_WIDTH:
    case PROP_DASH_STYLE:
        // Fill, line width and dash belong only to a shape frame, so without one they are not
        // supported.
        return m_shape ? m_shape->PutProperty(property) : E_NOTIMPL;
    case PROP_ALPHA:
        // Alpha goes to the shape as well as to the object itself.
        if (m_shape)
            IgnoreResult(m_shape->PutProperty(property), "a kind without the property keeps its own");
        return CAnnotationBase::PutProperty(property);
    case PROP_TEXT_MODEL: {
        const CTextPropertiesPtr* record = AnnPropCast<CTextPropertiesPtr>(&property);
        if (record == nullptr || record->m_value == nullptr)
            return E_INVALIDARG;
        // The model is stored as a clone of the one given. The width always follows the new text;
        // the height follows it too, but with a shape frame it only grows, never shrinking below
        // the frame.
        m_model.reset(record->m_value->Clone());
        m_rect.Width = m_model->GetControlWidth() / m_layout.Width;
        const float height = m_model->GetControlHeight() / m_layout.Height;
        if (!m_shape || height > m_rect.Height)
            m_rect.Height = height;
        return S_OK;
    }
    case PROP_TEXT_SHAPE: {
        const CTextShape* record = AnnPropCast<CTextShape>(&property);
        if (record == nullptr)
            return E_INVALIDARG;
        // Shape and layout are replaced together, the box is resized for the text, and the size
        // flag is set only when there is no shape.
        m_shape = record->m_shape;
        m_layout = record->m_layout;
        CalculateAppropriateBoundingRect();
        m_sizeFlag = !m_shape;
        return S_OK;
    }
    case PROP_PLAIN_TEXT:
        return S_OK;
    case PROP_FONT:
        if (AnnPropCast<CFontInfoProp>(&property) == nullptr)
            return E_INVALIDARG;
        IgnoreResult(ApplyFormatingToTextAnnotation(property),
                     "a change that cannot be made leaves the object as it was");
        return S_OK;
    default:
        return CAnnotationBase::PutProperty(property);
    }
}

HRESULT CoAnnotationText::GetProperty(CAnnProp* property)
{
    if (property == nullptr)
        return E_INVALIDARG;
    switch (property->m_id) {
    case PROP_COLOR:
        // With a shape frame, colour is the frame's; otherwise it is the cached font's colour.
        if (m_shape)
            return m_shape->GetProperty(property);
        return ReadInto<CColorProp>(property, m_model->m_cachedFont.GetFontColor());
    case PROP_FILL_COLOR:
    case PROP_LINE_WIDTH:
    case PROP_DASH_STYLE:
        return m_shape ? m_shape->GetProperty(property) : E_NOTIMPL;
    case PROP_TEXT_MODEL: {
        CTextPropertiesPtr* record = AnnPropCast<CTextPropertiesPtr>(property);
        if (record == nullptr)
            return E_INVALIDARG;
        // Each call hands out a new clone of the model.
        record->m_value = m_model->Clone();
        return S_OK;
    }
    case PROP_TEXT_SHAPE: {
        CTextShape* record = AnnPropCast<CTextShape>(property);
        if (record == nullptr)
            return E_INVALIDARG;
        // The answer is built from the current shape and layout and copied into the caller's
        // record.
        const CTextShape value(PROP_TEXT_SHAPE, m_shape, m_layout);
        return record->CopyFrom(value);
    }
    case PROP_PLAIN_TEXT:
        return ReadInto<CStringProp>(property, m_model->GetPlainText());
    case PROP_FONT:
        return ReadInto<CFontInfoProp>(property, m_model->m_cachedFont);
    default:
        return CAnnotationBase::GetProperty(property);
    }
}

bool CoAnnotationText::ApplyFormatingToTextAnnotation(const CAnnProp& property)
{
    CFontInfo font;
    // Builds a font change from a colour record, with only the colour in its mask, or takes a
    // whole font record; any other id returns false with nothing changed.
    if (const CColorProp* colour = property.m_id == PROP_COLOR ? AnnPropCast<CColorProp>(&property) : nullptr) {
        font.m_mask = CFM_COLOR;
        font.m_colour = colour->m_value;
    } else if (const CFontInfoProp* description =
                   property.m_id == PROP_FONT ? AnnPropCast<CFontInfoProp>(&property) : nullptr) {
        font = description->m_value;
    } else {
        return false;
    }
    // The scale is taken before the text is reformatted so a box without a shape keeps it: at
    // scale 2 a reformatted control 60 wide in a full-width layout gives a box 120 wide. With a
    // shape the frame keeps its size. A failed reformat returns false with the old model kept.
    const float s = GetScaling();
    std::unique_ptr<CTextProperties> model(CTextHelper::Reformat(m_model.get(), font));
    if (!model)
        return false;
    m_model = std::move(model);
    if (!m_shape) {
        m_rect.Width = m_model->GetControlWidth() / m_layout.Width * s;
        m_rect.Height = m_model->GetControlHeight() / m_layout.Height * s;
    }
    return true;
}

HRESULT CoAnnotationText::put_RawPosition(float left, float top, float right, float bottom)
{
    m_rect.X = left;
    m_rect.Y = top;
    m_rect.Width = right - left;
    // The box takes the new left, top and width. With a shape, the text is rewrapped to the layout
    // width in the new box when that differs from its control width, the height is taken as given,
    // and the shape gets the same position and lends its rotation to the object.
    const float cw = m_model->GetControlWidth();
    if (m_shape) {
        if (m_rect.Width * m_layout.Width != cw) {
            std::unique_ptr<CTextProperties> model(CTextHelper::Rewrap(m_model.get(), m_rect.Width * m_layout.Width));
            if (model)
                m_model = std::move(model);
        }
        m_rect.Height = bottom - top;
        IgnoreResult(m_shape->put_RawPosition(left, top, right, bottom),
                     "a kind without a frame of its own ignores it");
        CAnnotationBase::put_Rotation(m_shape->get_Rotation());
    } else if (m_creating) {
        // While the box is being dragged out it takes the height given.
        m_rect.Height = bottom - top;
    } else {
        // Otherwise the height follows the width in the text's proportions and bottom is not used,
        // e.g. a control 100 by 40 set 250 wide gets height 100; a control width near zero gives
        // height 0.
        m_rect.Height = std::fabs(cw) < kTiny ? 0.0f : m_model->GetControlHeight() * m_rect.Width / cw;
    }
    return S_OK;
}

HRESULT CoAnnotationText::put_Rotation(float degrees)
{
    // A shape frame turns with the text.
    if (m_shape)
        IgnoreResult(m_shape->put_Rotation(degrees), "a kind that does not turn ignores it");
    return CAnnotationBase::put_Rotation(degrees);
}

CRect CoAnnotationText::get_RedrawRect(bool withBadges, float zoom)
{
    // The redraw area covers both the text's own area and the shape's.
    CRect rect = CAnnotationBase::get_RedrawRect(withBadges, zoom);
    if (m_shape) {
        const CRect shape = m_shape->get_RedrawRect(withBadges, zoom);
        rect = CRect(std::min(rect.left, shape.left), std::min(rect.top, shape.top), std::max(rect.right, shape.right),
                     std::max(rect.bottom, shape.bottom));
    }
    return rect;
}

HITTEST CoAnnotationText::HitTestBody(PointF point, float, DWORD)
{
    // The box is half-open: a point on its right or bottom edge misses.
    return point.X >= m_rect.X && point.X < m_rect.X + m_rect.Width && point.Y >= m_rect.Y &&
                   point.Y < m_rect.Y + m_rect.Height
               ? HITTEST_BODY
               : HITTEST_NONE;
}

bool CoAnnotationText::NeedsLegacySave(XSAVE mode) const
{
    // The two older save modes always take the legacy form; others defer to the base class.
    return mode == XSAVE_VERSION_90 || mode == XSAVE_VERSION_8X || CAnnotationBase::NeedsLegacySave(mode);
}

HRESULT CoAnnotationText::GetPDFLinkCoords(PointF& from, PointF& to)
{
    // Launch mode 1 makes the whole box the link, from bottom-left to top-right; otherwise it is a
    // 16 by 16 square under the box's left end, from Y + Height to 16 beyond it.
    if (m_links.GetLinkLaunch() == 1) {
        from = PointF(m_rect.X, m_rect.Y + m_rect.Height);
        to = PointF(m_rect.X + m_rect.Width, m_rect.Y);
    } else {
        from = PointF(m_rect.X, m_rect.Y + m_rect.Height + 16.0f);
        to = PointF(m_rect.X + 16.0f, m_rect.Y + m_rect.Height);
    }
    return S_OK;
}

float CoAnnotationText::SelectionMargin()
{
    float margin = 8.0f;
    if (m_shape) {
        CFloatProp width(PROP_LINE_WIDTH, 0.0f);
        if (SUCCEEDED(m_shape->GetProperty(&width)))
            margin = std::max(margin, width.m_value / 2.0f);
    }
    return margin;
}

void CoAnnotationText::AdjustBoundingRectToSelectionRect(RectF& rect, float)
{
    const float m = SelectionMargin();
    // Grows the box by the margin each way; AdjustSelectionRectToBoundingRect shrinks it by the
    // same margin, undoing this.
    rect = RectF(rect.X - m, rect.Y - m, rect.Width + 2 * m, rect.Height + 2 * m);
}

void CoAnnotationText::AdjustSelectionRectToBoundingRect(RectF& rect, float)
{
    const float m = SelectionMargin();
    rect = RectF(rect.X + m, rect.Y + m, rect.Width - 2 * m, rect.Height - 2 * m);
}

HRESULT CoAnnotationText::DrawToPDF(void*, const CAtlString&, DWORD)
{
    return E_NOTIMPL;
}

HRESULT CoAnnotationText::DrawToPDFWithInternalShape(void*, const CAtlString&, DWORD)
{
    return E_NOTIMPL;
}

// XML ---------------------------------------------------------------------------

CAtlStringA CoAnnotationText::FormatTextTransform() const
{
    // Writes the origin of the layout area, the rotation about the box's centre relative to that
    // origin, and the scale. E.g. a box (10, 20, 100, 40) with layout origin 0 and no mirroring
    // gives translate 10, 20 and rotate about 50, 20. Mirroring left-right here gives tx 110, cx
    // -50 and a negative sx, which LoadFromXML reverses by negating cx back to 50 and taking 2 *
    // 50 off tx.
    const float s = GetScaling();
    float tx = m_layout.X * m_rect.Width + m_rect.X;
    float ty = m_layout.Y * m_rect.Height + m_rect.Y;
    float cx = 0.5f * m_rect.Width;
    float cy = 0.5f * m_rect.Height;
    float sx = s, sy = s;
    if (m_mirrorLeftRight) {
        tx += m_rect.Width;
        cx -= m_rect.Width;
        sx = -sx;
    }
    if (m_mirrorTopBottom) {
        ty += m_rect.Height;
        cy = 0.5f * m_rect.Height - m_rect.Height;
        sy = -sy;
    }
    std::string out = "translate(";
    AppendFixedList(out, {tx, ty}, 0, ',');
    out += ") rotate(";
    AppendFixedList(out, {m_rotation, cx, cy}, 0, ',');
    out += ") scale(";
    AppendFixedList(out, {sx, sy}, 3, ',');
    out += ')';
    return CAtlStringA(out.c_str());
}

// The older documents know no text element of this form: NeedsLegacySave
// gives them a picture of the text (and its shape).
HRESULT CoAnnotationText::SaveElementToXML(XSAVE mode, IORVELXMLWriter* writer)
{
    // With a shape frame, the text sits in a "g" group of class "textshape" that carries the
    // layout fractions and holds the shape's element first and the text second, the order
    // LoadTextShape reads back.
    if (m_shape) {
        TEXT_XML_TRY(writer->startElement("g"));
        TEXT_XML_TRY(writer->WriteTextAttribute("class", "textshape"));
        TEXT_XML_TRY(writer->WriteFloatAttribute("layoutx", m_layout.X));
        TEXT_XML_TRY(writer->WriteFloatAttribute("layouty", m_layout.Y));
        TEXT_XML_TRY(writer->WriteFloatAttribute("layoutwidth", m_layout.Width));
        TEXT_XML_TRY(writer->WriteFloatAttribute("layoutheight", m_layout.Height));
        TEXT_XML_TRY(m_shape->SaveToXML(mode, writer, 0));
    }
    TEXT_XML_TRY(writer->startElement("text"));
    const CAtlStringA transform = FormatTextTransform();
    TEXT_XML_TRY(writer->WriteTextAttribute("transform", transform.GetString()));
    TEXT_XML_TRY(CAnnotationXMLForm(*this).AddAttributes(mode, writer));
    TEXT_XML_TRY(m_model->GenerateSVG(writer));
    TEXT_XML_TRY(writer->endElement("text"));
    // The group closes after the text so both elements sit inside it.
    if (m_shape)
        TEXT_XML_TRY(writer->endElement("g"));
    return S_OK;
}

CAtlStringA CoAnnotationText::SaveToXMLString()
{
    CAtlStringA text;
    IgnoreResult(WriteXMLToString(
                     [this](IORVELXMLWriter* writer) {
                         IgnoreResult(SaveToXML(XSAVE_CURRENT, writer, 0),
                                      "the writer keeps its first failure and reports it at the end");
                         return S_OK;
                     },
                     text),
                 "without a writer the text is empty");
    return text;
}

HRESULT CoAnnotationText::LoadTextShape(TiXmlElement* element, TiXmlElement** text)
{
    // Each layout fraction is optional; a missing or unreadable one keeps the current value.
    float* fields[] = {&m_layout.X, &m_layout.Y, &m_layout.Width, &m_layout.Height};
    const char* names[] = {"layoutx", "layouty", "layoutwidth", "layoutheight"};
    for (int i = 0; i < 4; ++i) {
        float value = 0;
        if (CXMLElementReader::GetFloatAttributeFromNode(element, names[i], &value) == S_OK)
            *fields[i] = value;
    }
    // Also refuses NaN, which no comparison would catch.
    if (!(m_layout.Width >= 0.1f && m_layout.Width <= 1.0f && m_layout.Height >= 0.1f && m_layout.Height <= 1.0f))
        m_layout = RectF(0.0f, 0.0f, 1.0f, 1.0f);
    // The layout and size flag stay changed even when a later step below fails.
    m_sizeFlag = false;
    CAtlArray<TiXmlElement*> children;
    IgnoreResult(CXMLElementReader::GetChildNodes(element, children),
                 "the out values keep their defaults when nothing is read");
    // The group must hold at least two children: the shape's element first, then the text element
    // handed back through text.
    if (children.GetCount() < 2)
        return E_INVALIDARG;
    IAnnotation4Base* made = nullptr;
    const HRESULT hr = CXMLAnnotationHelper::CreateAnnotationFromXMLNode(children[0], m_pTempFileManager, &made);
    if (FAILED(hr))
        return hr;
    CComPtr<IAnnotation4Base> shape;
    // Attach takes over the reference from CreateAnnotationFromXMLNode, so it is released when
    // shape goes out of scope, the refusal below included.
    shape.Attach(made);
    // A frame that is a group of nothing readable would be written as an
    // empty group, which is refused when read back.
    if (IsGroupOfNothing(made))
        return E_INVALIDARG;
    m_shape = shape;
    *text = children[1];
    return S_OK;
}

HRESULT CoAnnotationText::LoadFromXML(TiXmlElement* element)
{
    if (element == nullptr)
        return E_INVALIDARG;
    CAtlStringA className;
    // Any "class" attribute marks the grouped form; the rest of the load then reads from the inner
    // text element.
    if (CXMLElementReader::GetTextAttributeFromNode(element, "class", className) == S_OK) {
        TiXmlElement* text = nullptr;
        const HRESULT hr = LoadTextShape(element, &text);
        if (FAILED(hr))
            return hr;
        element = text;
    }
    // Defaults for a missing or short transform: origin -1, -1, no rotation and zero scale, which
    // sets no mirroring.
    float tx = -1, ty = -1, angle = 0, cx = 0, cy = 0, sx = 0, sy = 0;
    CAtlStringA transform;
    if (CXMLElementReader::GetTextAttributeFromNode(element, "transform", transform) == S_OK) {
        float* values[7] = {&tx, &ty, &angle, &cx, &cy, &sx, &sy};
        ScanTextTransform(transform.GetString(), values);
    }
    // A negative scale marks a mirror; the centre offset is negated back and the origin moved back
    // by twice it, undoing FormatTextTransform.
    if (sx < 0) {
        m_mirrorLeftRight = true;
        cx = -cx;
        tx -= 2 * cx;
    }
    if (sy < 0) {
        m_mirrorTopBottom = true;
        cy = -cy;
        ty -= 2 * cy;
    }
    float width = 0;
    // Without a width attribute the width is twice the rotation centre's X, which
    // FormatTextTransform writes as half the box width: rotate(0,50,20) gives 100.
    if (CXMLElementReader::GetFloatAttributeFromNode(element, "width", &width) != S_OK)
        width = 2 * cx;
    IgnoreResult(CAnnotationBase::put_Rotation(angle), "a kind that does not turn ignores it");
    LONG editWidth = 0;
    // A model is read only when an "editwidth" attribute is present; otherwise the current model
    // stays. A failure here returns with the rotation and mirror flags already set.
    if (CXMLElementReader::GetLongAttributeFromNode(element, "editwidth", &editWidth) == S_OK) {
        auto model = std::make_unique<CTextProperties>();
        const HRESULT hr = model->LoadFromSVG(element);
        if (FAILED(hr))
            return hr;
        m_model = std::move(model);
    }
    if (m_shape) {
        // With a shape the box is taken from the shape's position and the shape gets this object's
        // rotation.
        float left = 0, top = 0, right = 0, bottom = 0;
        IgnoreResult(m_shape->get_RawPosition(&left, &top, &right, &bottom), "a kind without a frame answers zeros");
        m_rect = RectF(left, top, right - left, bottom - top);
        IgnoreResult(m_shape->put_Rotation(m_rotation), "a kind that does not turn ignores it");
    } else {
        // Without a shape, and unless m_creating is set, put_RawPosition derives the height from
        // the text and does not use the bottom value.
        IgnoreResult(put_RawPosition(tx, ty, tx + width, 100.0f), "a kind without a frame of its own ignores it");
    }
    // The base class reads its own attributes from the text element, not the group.
    return CAnnotationBase::LoadFromXML(element);
}

// Drawing -------------------------------------------------------------------------

void CoAnnotationText::SetUpGraphics(KXGraphicsContext* context, RectF& clip)
{
    // The frame's interior matrix comes first, then the move to the layout origin and the scale,
    // and clip is taken through the same steps so Render gets it in text units: with dx 10 and s
    // 2, a clip X of 110 becomes 50. A zero scale leaves clip only shifted.
    Frame().ApplyInteriorDrawingMatrix(context, &clip);
    IgnoreResult(context->SetSmoothingMode(static_cast<eKXSmoothingMode>(4)), kPaintingGoesOn);
    IgnoreResult(context->SetTextRenderingHint(static_cast<eKXTextRenderingHint>(4)), kPaintingGoesOn);
    const float dx = m_layout.X * m_rect.Width + m_rect.X;
    const float dy = m_layout.Y * m_rect.Height + m_rect.Y;
    const float s = GetScaling();
    IgnoreResult(context->TranslateTransform(dx, dy), kPaintingGoesOn);
    IgnoreResult(context->ScaleTransform(s, s), kPaintingGoesOn);
    clip.X -= dx;
    clip.Y -= dy;
    if (s != 0.0f)
        clip = RectF(clip.X / s, clip.Y / s, clip.Width / s, clip.Height / s);
}

HRESULT CoAnnotationText::DrawAnnotation(KXGraphicsContext* context, RectF clip, bool quick, float zoom)
{
    if (context == nullptr)
        return E_INVALIDARG;
    if (!quick) {
        // The clip is widened outward to whole units before the test against the redraw area.
        const tagRECT whole = {ClampToInt<LONG>(std::floor(clip.X)), ClampToInt<LONG>(std::floor(clip.Y)),
                               ClampToInt<LONG>(std::ceil(clip.X + clip.Width)),
                               ClampToInt<LONG>(std::ceil(clip.Y + clip.Height))};
        if (HitTestAnnotationAgainstRedrawRect(whole) == HITTEST_NONE)
            return S_OK;
    }
    // The shape is placed on this object's box and drawn first, so the text lies over it.
    if (m_shape) {
        IgnoreResult(m_shape->put_RawPosition(m_rect.X, m_rect.Y, m_rect.X + m_rect.Width, m_rect.Y + m_rect.Height),
                     "a kind without a frame of its own ignores it");
        IgnoreResult(m_shape->DrawAnnotation(context, clip, quick, zoom), "an object that cannot draw leaves a gap");
    }
    // During creation only the shape, or a 1-unit black outline when there is none, is drawn, and
    // no text.
    if (m_creating) {
        if (!m_shape) {
            const KXPen pen(Color(0xFF000000), 1.0f);
            IgnoreResult(context->DrawRectangle(&pen, m_rect), kPaintingGoesOn);
        }
        return S_OK;
    }
    const CMatrixRestore restore(context);
    SetUpGraphics(context, clip);
    const float s = GetScaling();
    // Text is laid out in the layout area when there is a shape, otherwise in the control size
    // with 10 units added to the height.
    const float width = m_shape ? m_rect.Width * m_layout.Width : m_model->GetControlWidth();
    const float height = m_shape ? m_rect.Height * m_layout.Height : m_model->GetControlHeight() + 10.0f;
    // In quick mode Render gets 45 / s, e.g. 90 at scale 0.5; otherwise 0.
    const float threshold = quick ? 45.0f / s : 0.0f;
    m_model->Render(context, clip, width, height, m_alpha, threshold);
    return S_OK;
}

// Creation by pointer ----------------------------------------------------------------

HRESULT CoAnnotationText::OnCreateButtonDown(KXGraphicsContext* context, float x, float y, UINT flags, float zoom)
{
    m_creating = true;
    // The pointer anchors the drag and the box starts 1 by 1; a shape frame gets the same press.
    m_anchor = PointF(x, y);
    m_current = PointF(x + 1, y + 1);
    IgnoreResult(put_RawPosition(x, y, x + 1, y + 1), "a kind without a frame of its own ignores it");
    if (m_shape)
        IgnoreResult(m_shape->OnCreateButtonDown(context, x, y, flags, zoom),
                     "the handler has acted; its answer changes nothing here");
    return S_OK;
}

HRESULT CoAnnotationText::OnCreateMouseMove(KXGraphicsContext* context, float x, float y, UINT flags, float zoom,
                                            tagRECT* dirty)
{
    return OnInternalCreateMouseMove(context, x, y, flags, zoom, dirty, true);
}

HRESULT CoAnnotationText::OnInternalCreateMouseMove(KXGraphicsContext* context, float x, float y, UINT flags,
                                                    float zoom, tagRECT* dirty, bool passOn)
{
    // A move to the point already reached does nothing, the dirty area included.
    if (x == m_current.X && y == m_current.Y)
        return S_OK;
    if (dirty) {
        // The dirty area spans the anchor, the previous point and the new one, taken before
        // m_current moves.
        dirty->left = ClampToInt<LONG>(std::min({m_anchor.X, m_current.X, x}));
        dirty->top = ClampToInt<LONG>(std::min({m_anchor.Y, m_current.Y, y}));
        dirty->right = ClampToInt<LONG>(std::max({m_anchor.X, m_current.X, x}));
        dirty->bottom = ClampToInt<LONG>(std::max({m_anchor.Y, m_current.Y, y}));
    }
    m_current = PointF(x, y);
    // The text's control width follows the horizontal drag distance, and the box spans anchor to
    // pointer.
    m_model->SetControlWidthForNewEditObject(std::fabs(x - m_anchor.X));
    IgnoreResult(put_RawPosition(std::min(m_anchor.X, x), std::min(m_anchor.Y, y), std::max(m_anchor.X, x),
                                 std::max(m_anchor.Y, y)),
                 "a kind without a frame of its own ignores it");
    // OnCreateButtonUp passes false so the shape gets its button-up rather than a move.
    if (passOn && m_shape)
        IgnoreResult(m_shape->OnCreateMouseMove(context, x, y, flags, zoom, dirty),
                     "the handler has acted; its answer changes nothing here");
    return S_OK;
}

HRESULT CoAnnotationText::OnCreateButtonUp(KXGraphicsContext* context, float x, float y, float zoom)
{
    // Creation ends before the final move, so put_RawPosition derives the height from the text
    // when there is no shape.
    m_creating = false;
    // A drag under 60 wide becomes 60 to the left when released more than 10 left of the anchor,
    // else 400 to the right but no further than X 800: an anchor at 500 released at 520 ends at
    // 800, one at 100 ends at 500. A drag under 60 high likewise becomes 60 up or down.
    if (std::fabs(m_anchor.X - x) < 60.0f)
        x = m_anchor.X - 10.0f > x ? m_anchor.X - 60.0f : std::min(m_anchor.X + 400.0f, 800.0f);
    if (std::fabs(m_anchor.Y - y) < 60.0f)
        y = m_anchor.Y - 10.0f > y ? m_anchor.Y - 60.0f : m_anchor.Y + 60.0f;
    // A shape frame gets the adjusted release point.
    if (m_shape)
        IgnoreResult(m_shape->OnCreateButtonUp(context, x, y, zoom),
                     "the handler has acted; its answer changes nothing here");
    return OnInternalCreateMouseMove(context, x, y, 0, zoom, nullptr, false);
}
