/*
 * Holds one font and one opacity and turns them into a prototype text object, or reads them back
 * from one. The prototype is a single-space rich text laid out in a fixed frame, with the opacity
 * put on it afterwards. Colour and alpha reach the members through the property table. The font
 * travels as a whole record in GetProperty and PutProperty, and every other id goes to CTableTool.
 */
#include "pageengine/TextTool.h"

#include "annotations/TextHelper.h"
#include "foundation/Check.h"
#include "pageengine/AnnotationGUIHelper.h"

namespace {

// The editing frame a new text starts in: wide enough for a line across
// the page, wrapped at its width.
constexpr float kPrototypeWidth = 800.0f;
constexpr float kPrototypeHeight = 400.0f;

} // namespace

CTextTool::CTextTool(const CFontInfo& font, int opacity) : m_font(font), m_opacity(opacity)
{}

// The opacity falls back to 0, not to the member default of 255, when ReadPropertyOr finds no
// alpha.
CTextTool::CTextTool(IAnnotation4Base* object)
{
    UpdateFromPrototype(object);
}

CTextTool* CTextTool::CreateCopy() const
{
    // Only font and opacity are carried into the copy, through the first constructor.
    return new CTextTool(m_font, m_opacity);
}

// Both entries point into this tool's own members, so a change made through PROP_COLOR lands in
// m_font.m_colour.
CToolPropertyTable CTextTool::Properties()
{
    // The text tool's colour is its font's.
    return {{PROP_COLOR, &m_font.m_colour}, {PROP_ALPHA, &m_opacity}};
}

HRESULT CTextTool::GetProperty(CAnnProp* property)
{
    // A null record, and every id other than PROP_FONT, is answered by CTableTool.
    if (property == nullptr || property->GetPropertyId() != PROP_FONT)
        return CTableTool::GetProperty(property);
    CFontInfoProp* record = AnnPropCast<CFontInfoProp>(property);
    // A record with the PROP_FONT id that is not a CFontInfoProp is refused.
    if (record == nullptr)
        return E_INVALIDARG;
    record->m_value = m_font;
    return S_OK;
}

void CTextTool::PutProperty(const CAnnProp& property)
{
    if (property.GetPropertyId() != PROP_FONT) {
        CTableTool::PutProperty(property);
        return;
    }
    // A font record of the wrong type is dropped without any sign, because PutProperty returns
    // nothing.
    if (const CFontInfoProp* record = AnnPropCast<CFontInfoProp>(&property))
        m_font = record->m_value;
}

CComPtr<IAnnotation4Base> CTextTool::CreateToolPrototype(ITempFileManager* manager)
{
    CComPtr<IAnnotation4Base> object;
    // A failed call or a null object gives an empty pointer, so callers must check what they get
    // back.
    if (FAILED(CTextHelper::CreateTextAnnotation(CAtlString(u" "), m_font, manager, kPrototypeWidth, kPrototypeHeight,
                                                 true, object)) ||
        !object)
        return {};
    IgnoreResult(object->PutProperty(CLongProp(PROP_ALPHA, m_opacity)), "a kind without the property keeps its own");
    return object;
}

void CTextTool::UpdateFromPrototype(IAnnotation4Base* object)
{
    CFontInfoProp font;
    if (object != nullptr)
        IgnoreResult(object->GetProperty(&font), "an object without the property leaves the value as it was set");
    // The value is assigned even when it was never read, so a null object, or one without a font,
    // replaces the previous font with CFontInfoProp's default.
    m_font = font.m_value;
    m_opacity = ReadPropertyOr<CLongProp>(object, PROP_ALPHA, LONG{0});
}

void CTextTool::DrawItem(KXGraphicsContext* context, CRect rect, bool selected, bool checked)
{
    CAnnotationGUIHelper::DrawTextMenuItem(context, &m_font, rect, CheckStateOf(checked), SelectionStateOf(selected),
                                           m_font.GetFontString(), m_opacity);
}
