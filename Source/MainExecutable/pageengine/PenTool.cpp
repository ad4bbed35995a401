#include "pageengine/PenTool.h"

#include "annotations/AnnotationFactory.h"
#include "pageengine/AnnotationGUIHelper.h"

CPenTool::CPenTool(COLORREF colour, int width, int opacity, eKXDashStyle dash, eKXLineCap startCap, eKXLineCap endCap,
                   KXImage* menuImage)
    : m_line{colour, width, opacity, dash, startCap, endCap}, m_menuImage(menuImage)
{}

CPenTool::CPenTool(IAnnotation4Base* object, KXImage* menuImage) : m_menuImage(menuImage)
{
    UpdateFromPrototype(object);
}

CPenTool* CPenTool::CreateCopy() const
{
    return new CPenTool(m_line.m_colour, m_line.m_width, m_line.m_opacity, m_line.m_dashStyle, m_line.m_startCap,
                        m_line.m_endCap, m_menuImage);
}

CComPtr<IAnnotation4Base> CPenTool::CreateToolPrototype(ITempFileManager* manager)
{
    CComPtr<IAnnotation4Base> object = CreateAnnotationObject(ANNOTATION_PEN, manager);
    m_line.PutOnto(object);
    return object;
}

void CPenTool::DrawItem(KXGraphicsContext* context, CRect rect, bool selected, bool checked)
{
    CAnnotationGUIHelper::DrawPenMenuItem(context, GetPrototype(), m_menuImage, rect, CheckStateOf(checked),
                                          SelectionStateOf(selected));
}
