/*
 * Implements the shape tool, whose settings are five fields plus the XML text of a shape object.
 * CreateToolPrototype builds an object from that XML and stamps the settings on it, and
 * UpdateFromPrototype reads settings and XML back from an object. DrawItem draws the menu entry
 * from the tool's prototype. Properties binds the five fields so the base class can get and put
 * them generically; the XML is not in that table.
 */
#include "pageengine/ShapeTool.h"

#include "annotations/XMLAnnotationHelper.h"
#include "foundation/Check.h"
#include "pageengine/AnnotationGUIHelper.h"

CShapeTool::CShapeTool(COLORREF lineColour, int width, COLORREF fillColour, int opacity, const CAtlStringA& xml,
                       eKXDashStyle dash)
    : m_lineColour(lineColour), m_fillColour(fillColour), m_width(width), m_opacity(opacity), m_xml(xml),
      m_dashStyle(dash)
{}

// A property the object lacks takes the fallback given in UpdateFromPrototype, not the field's
// initial value; the XML stays empty when it cannot be generated.
CShapeTool::CShapeTool(IAnnotation4Base* object)
{
    UpdateFromPrototype(object);
}

// The caller owns the new tool; it gets the same settings and XML text but shares no state with
// this one.
CShapeTool* CShapeTool::CreateCopy() const
{
    return new CShapeTool(m_lineColour, m_width, m_fillColour, m_opacity, m_xml, m_dashStyle);
}

// The table points into this tool's fields, so it must not outlive the tool; the XML can change
// only through UpdateFromPrototype.
CToolPropertyTable CShapeTool::Properties()
{
    return {{PROP_COLOR, &m_lineColour},
            {PROP_FILL_COLOR, &m_fillColour},
            {PROP_LINE_WIDTH, &m_width},
            {PROP_ALPHA, &m_opacity},
            {PROP_DASH_STYLE, &m_dashStyle}};
}

CComPtr<IAnnotation4Base> CShapeTool::CreateToolPrototype(ITempFileManager* manager)
{
    // When the XML yields no object, the null is returned and no setting is applied.
    CComPtr<IAnnotation4Base> object = CreateObjectFromXml(m_xml, manager);
    if (!object)
        return object;
    // Each setting overwrites the value the XML gave, so for every property the kind has, the
    // tool's setting wins.
    IgnoreResult(object->PutProperty(CColorProp(PROP_COLOR, m_lineColour)),
                 "a kind without the property keeps its own");
    IgnoreResult(object->PutProperty(CLongProp(PROP_LINE_WIDTH, m_width)), "a kind without the property keeps its own");
    IgnoreResult(object->PutProperty(CLongProp(PROP_ALPHA, m_opacity)), "a kind without the property keeps its own");
    IgnoreResult(object->PutProperty(CColorProp(PROP_FILL_COLOR, m_fillColour)),
                 "a kind without the property keeps its own");
    IgnoreResult(object->PutProperty(CDashStyleProp(PROP_DASH_STYLE, m_dashStyle)),
                 "a kind without the property keeps its own");
    return object;
}

void CShapeTool::UpdateFromPrototype(IAnnotation4Base* object)
{
    // The third argument is what a field gets when the object has no such property or cannot be
    // read.
    m_lineColour = ReadPropertyOr<CColorProp>(object, PROP_COLOR, COLORREF{0xFFFFFFFEu});
    m_width = ReadPropertyOr<CLongProp>(object, PROP_LINE_WIDTH, LONG{0});
    m_opacity = ReadPropertyOr<CLongProp>(object, PROP_ALPHA, LONG{0});
    m_fillColour = ReadPropertyOr<CColorProp>(object, PROP_FILL_COLOR, COLORREF{0xFFFFFFFEu});
    m_dashStyle = ReadPropertyOr<CDashStyleProp>(object, PROP_DASH_STYLE, static_cast<eKXDashStyle>(5));
    // The XML is replaced only on a successful generation; with a null object or a failure the
    // former outline stays.
    CAtlStringA xml;
    if (object != nullptr &&
        SUCCEEDED(CXMLAnnotationHelper::GenerateXMLStringFromAnnotation(object, xml, XSAVE_CURRENT)))
        m_xml = xml;
}

void CShapeTool::DrawItem(KXGraphicsContext* context, CRect rect, bool selected, bool checked)
{
    CAnnotationGUIHelper::DrawShapeMenuItem(context, GetPrototype(), rect, CheckStateOf(checked),
                                            SelectionStateOf(selected));
}
