#include "pageengine/ConnectorTool.h"

#include "annotations/AnnotationFactory.h"
#include "pageengine/AnnotationGUIHelper.h"

CConnectorTool::CConnectorTool(COLORREF colour, int width, int opacity, eKXDashStyle dash, eKXLineCap startCap,
                               eKXLineCap endCap)
    : m_line{colour, width, opacity, dash, startCap, endCap}
{}

CConnectorTool::CConnectorTool(IAnnotation4Base* object)
{
    UpdateFromPrototype(object);
}

CConnectorTool* CConnectorTool::CreateCopy() const
{
    return new CConnectorTool(m_line.m_colour, m_line.m_width, m_line.m_opacity, m_line.m_dashStyle, m_line.m_startCap,
                              m_line.m_endCap);
}

CComPtr<IAnnotation4Base> CConnectorTool::CreateToolPrototype(ITempFileManager* manager)
{
    CComPtr<IAnnotation4Base> object = CreateAnnotationObject(ANNOTATION_STRAIGHT_LINE, manager);
    m_line.PutOnto(object);
    return object;
}

void CConnectorTool::DrawItem(KXGraphicsContext* context, CRect rect, bool selected, bool checked)
{
    CAnnotationGUIHelper::DrawStraightLineMenuItem(context, GetPrototype(), rect, CheckStateOf(checked),
                                                   SelectionStateOf(selected));
}
