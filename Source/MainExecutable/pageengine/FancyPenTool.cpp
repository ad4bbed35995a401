/*
 * Holds a creative-pen tool's width, opacity, optional colour and object XML. It copies these into
 * the prototype it makes and reads them back from an object. Width and opacity go through the
 * property table, while the colour is handled apart so that it answers only once it has been set.
 * The prototype is built from the XML, with only the width overridden.
 */
#include "pageengine/FancyPenTool.h"

#include "foundation/Check.h"
#include "pageengine/AnnotationGUIHelper.h"

CFancyPenTool::CFancyPenTool(int width, int opacity, const CAtlStringA& xml, KXImage* menuImage)
    : m_width(width), m_opacity(opacity), m_xml(xml), m_menuImage(menuImage)
{}

CFancyPenTool* CFancyPenTool::CreateCopy() const
{
    auto* copy = new CFancyPenTool(m_width, m_opacity, m_xml, m_menuImage);
    copy->m_colour = m_colour;
    copy->m_hasColour = m_hasColour;
    return copy;
}

CToolPropertyTable CFancyPenTool::Properties()
{
    return {{PROP_LINE_WIDTH, &m_width}, {PROP_ALPHA, &m_opacity}};
}

HRESULT CFancyPenTool::GetProperty(CAnnProp* property)
{
    if (property != nullptr && property->GetPropertyId() == PROP_COLOR)
        return m_hasColour ? CToolPropertyTable({{PROP_COLOR, &m_colour}}).Get(property) : E_NOTIMPL;
    return CTableTool::GetProperty(property);
}

void CFancyPenTool::PutProperty(const CAnnProp& property)
{
    if (property.GetPropertyId() == PROP_COLOR) {
        // m_hasColour is set only when the table accepts the put.
        if (CToolPropertyTable({{PROP_COLOR, &m_colour}}).Put(property))
            m_hasColour = true;
        return;
    }
    CTableTool::PutProperty(property);
}

CComPtr<IAnnotation4Base> CFancyPenTool::CreateToolPrototype(ITempFileManager* manager)
{
    CComPtr<IAnnotation4Base> object = CreateObjectFromXml(m_xml, manager);
    // Only the width: the XML's own colours and opacities stay.
    if (object)
        IgnoreResult(object->PutProperty(CLongProp(PROP_LINE_WIDTH, m_width)),
                     "a kind without the property keeps its own");
    return object;
}

void CFancyPenTool::UpdateFromPrototype(IAnnotation4Base* object)
{
    // Reading from an object always marks the colour as set, taking the fixed default when the
    // object lacks the property, so afterwards the colour always answers.
    m_colour = ReadPropertyOr<CColorProp>(object, PROP_COLOR, COLORREF{0xFFFFFFFEu});
    m_hasColour = true;
    m_width = ReadPropertyOr<CLongProp>(object, PROP_LINE_WIDTH, LONG{3});
    m_opacity = ReadPropertyOr<CLongProp>(object, PROP_ALPHA, LONG{0});
}

void CFancyPenTool::DrawItem(KXGraphicsContext* context, CRect rect, bool selected, bool checked)
{
    CAnnotationGUIHelper::DrawPenMenuItem(context, GetPrototype(), m_menuImage, rect, CheckStateOf(checked),
                                          SelectionStateOf(selected));
}
