#include "pageengine/LineToolFields.h"

#include "pageengine/DrawingTool.h"

HRESULT CLineToolFields::GetProperty(CAnnProp* property) const
{
    if (property == nullptr)
        return E_POINTER;
    switch (property->GetPropertyId()) {
    case PROP_COLOR:
        return AnswerProperty<CColorProp>(property, m_colour);
    case PROP_LINE_WIDTH:
        return AnswerProperty<CLongProp>(property, m_width);
    case PROP_ALPHA:
        return AnswerProperty<CLongProp>(property, m_opacity);
    case PROP_START_CAP:
        return AnswerProperty<CLineCapProp>(property, m_startCap);
    case PROP_END_CAP:
        return AnswerProperty<CLineCapProp>(property, m_endCap);
    case PROP_DASH_STYLE:
        return AnswerProperty<CDashStyleProp>(property, m_dashStyle);
    default:
        return E_NOTIMPL;
    }
}

void CLineToolFields::PutProperty(const CAnnProp& property)
{
    switch (property.GetPropertyId()) {
    case PROP_COLOR:
        TakeProperty<CColorProp>(property, m_colour);
        break;
    case PROP_LINE_WIDTH:
        TakeProperty<CLongProp>(property, m_width);
        break;
    case PROP_ALPHA:
        TakeProperty<CLongProp>(property, m_opacity);
        break;
    case PROP_START_CAP:
        TakeProperty<CLineCapProp>(property, m_startCap);
        break;
    case PROP_END_CAP:
        TakeProperty<CLineCapProp>(property, m_endCap);
        break;
    case PROP_DASH_STYLE:
        TakeProperty<CDashStyleProp>(property, m_dashStyle);
        break;
    default:
        break;
    }
}

void CLineToolFields::PutOnto(IAnnotation4Base* object) const
{
    if (object == nullptr)
        return;
    (void)object->PutProperty(CColorProp(PROP_COLOR, m_colour));
    (void)object->PutProperty(CLongProp(PROP_LINE_WIDTH, m_width));
    (void)object->PutProperty(CLongProp(PROP_ALPHA, m_opacity));
    (void)object->PutProperty(CDashStyleProp(PROP_DASH_STYLE, m_dashStyle));
    (void)object->PutProperty(CLineCapProp(PROP_END_CAP, m_endCap));
    (void)object->PutProperty(CLineCapProp(PROP_START_CAP, m_startCap));
}

void CLineToolFields::ReadFrom(IAnnotation4Base* object)
{
    m_colour = ReadPropertyOr<CColorProp>(object, PROP_COLOR, COLORREF{0xFFFFFFFEu});
    m_width = ReadPropertyOr<CLongProp>(object, PROP_LINE_WIDTH, LONG{0});
    m_opacity = ReadPropertyOr<CLongProp>(object, PROP_ALPHA, LONG{1});
    m_dashStyle = ReadPropertyOr<CDashStyleProp>(object, PROP_DASH_STYLE, static_cast<eKXDashStyle>(5));
    m_endCap = ReadPropertyOr<CLineCapProp>(object, PROP_END_CAP, static_cast<eKXLineCap>(255));
    m_startCap = ReadPropertyOr<CLineCapProp>(object, PROP_START_CAP, static_cast<eKXLineCap>(255));
}
