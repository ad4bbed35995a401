#include "pageengine/TextTool.h"

#include "annotations/TextHelper.h"
#include "pageengine/AnnotationGUIHelper.h"

namespace {

// The editing frame a new text starts in: wide enough for a line across
// the page, wrapped at its width.
constexpr float kPrototypeWidth = 800.0f;
constexpr float kPrototypeHeight = 400.0f;

} // namespace

CTextTool::CTextTool(const CFontInfo& font, int opacity) : m_font(font), m_opacity(opacity)
{
    KeepOwnPrototype();
}

CTextTool::CTextTool(IAnnotation4Base* object)
{
    UpdateFromPrototype(object);
    KeepOwnPrototype();
}

CTextTool* CTextTool::CreateCopy() const
{
    return new CTextTool(m_font, m_opacity);
}

HRESULT CTextTool::GetProperty(CAnnProp* property)
{
    if (property == nullptr)
        return E_POINTER;
    switch (property->GetPropertyId()) {
    case PROP_COLOR:
        return AnswerProperty<CColorProp>(property, m_font.m_colour);
    case PROP_ALPHA:
        return AnswerProperty<CLongProp>(property, m_opacity);
    case PROP_FONT:
        if (CFontInfoProp* record = AnnPropCast<CFontInfoProp>(property)) {
            record->m_value = m_font;
            return S_OK;
        }
        return E_INVALIDARG;
    default:
        return E_NOTIMPL;
    }
}

void CTextTool::PutProperty(const CAnnProp& property)
{
    switch (property.GetPropertyId()) {
    case PROP_COLOR:
        TakeProperty<CColorProp>(property, m_font.m_colour);
        break;
    case PROP_ALPHA:
        TakeProperty<CLongProp>(property, m_opacity);
        break;
    case PROP_FONT:
        if (const CFontInfoProp* record = AnnPropCast<CFontInfoProp>(&property))
            m_font = record->m_value;
        break;
    default:
        break;
    }
}

CComPtr<IAnnotation4Base> CTextTool::CreateToolPrototype(ITempFileManager* manager)
{
    CComPtr<IAnnotation4Base> object;
    if (FAILED(CTextHelper::CreateTextAnnotation(CAtlString(u" "), m_font, manager, kPrototypeWidth, kPrototypeHeight,
                                                 true, object)) ||
        !object)
        return {};
    (void)object->PutProperty(CLongProp(PROP_ALPHA, m_opacity));
    return object;
}

void CTextTool::UpdateFromPrototype(IAnnotation4Base* object)
{
    CFontInfoProp font;
    if (object != nullptr)
        (void)object->GetProperty(&font);
    m_font = font.m_value;
    m_opacity = ReadPropertyOr<CLongProp>(object, PROP_ALPHA, LONG{0});
}

void CTextTool::DrawItem(KXGraphicsContext* context, CRect rect, bool selected, bool checked)
{
    CAnnotationGUIHelper::DrawTextMenuItem(context, &m_font, rect, CheckStateOf(checked), SelectionStateOf(selected),
                                           m_font.GetFontString(), m_opacity);
}
