#include "pageengine/FancyPenTool.h"

#include "annotations/XMLAnnotationHelper.h"
#include "pageengine/AnnotationGUIHelper.h"

CFancyPenTool::CFancyPenTool(int width, int opacity, const CAtlStringA& xml, KXImage* menuImage)
    : m_width(width), m_opacity(opacity), m_xml(xml), m_menuImage(menuImage)
{
    KeepOwnPrototype();
}

CFancyPenTool* CFancyPenTool::CreateCopy() const
{
    auto* copy = new CFancyPenTool(m_width, m_opacity, m_xml, m_menuImage);
    copy->m_colour = m_colour;
    copy->m_hasColour = m_hasColour;
    return copy;
}

HRESULT CFancyPenTool::GetProperty(CAnnProp* property)
{
    if (property == nullptr)
        return E_POINTER;
    switch (property->GetPropertyId()) {
    case PROP_COLOR:
        return m_hasColour ? AnswerProperty<CColorProp>(property, m_colour) : E_NOTIMPL;
    case PROP_LINE_WIDTH:
        return AnswerProperty<CLongProp>(property, m_width);
    case PROP_ALPHA:
        return AnswerProperty<CLongProp>(property, m_opacity);
    default:
        return E_NOTIMPL;
    }
}

void CFancyPenTool::PutProperty(const CAnnProp& property)
{
    switch (property.GetPropertyId()) {
    case PROP_COLOR:
        if (AnnPropCast<CColorProp>(&property) != nullptr) {
            TakeProperty<CColorProp>(property, m_colour);
            m_hasColour = true;
        }
        break;
    case PROP_LINE_WIDTH:
        TakeProperty<CLongProp>(property, m_width);
        break;
    case PROP_ALPHA:
        TakeProperty<CLongProp>(property, m_opacity);
        break;
    default:
        break;
    }
}

CComPtr<IAnnotation4Base> CFancyPenTool::CreateToolPrototype(ITempFileManager* manager)
{
    CComPtr<IAnnotation4Base> object;
    if (m_xml.IsEmpty() ||
        FAILED(CXMLAnnotationHelper::CreateAnnotationFromXMLText(m_xml.GetString(), manager, &object)))
        return {};
    // Only the width: the XML's own colours and opacities stay.
    if (object)
        (void)object->PutProperty(CLongProp(PROP_LINE_WIDTH, m_width));
    return object;
}

void CFancyPenTool::UpdateFromPrototype(IAnnotation4Base* object)
{
    m_colour = ReadPropertyOr<CColorProp>(object, PROP_COLOR, COLORREF{0xFFFFFFFEu});
    m_hasColour = true;
    m_width = ReadPropertyOr<CLongProp>(object, PROP_LINE_WIDTH, LONG{3});
    m_opacity = ReadPropertyOr<CLongProp>(object, PROP_ALPHA, LONG{0});
}

void CFancyPenTool::DrawItem(KXGraphicsContext* context, CRect rect, bool selected, bool checked)
{
    CAnnotationGUIHelper::DrawPenMenuItem(context, m_prototype, m_menuImage, rect, CheckStateOf(checked),
                                          SelectionStateOf(selected));
}
