/*
 * Builds connector tools either from explicit line settings or from an existing object, copies
 * them through their line fields, and makes straight-line prototypes and menu pictures for them.
 */
#include "pageengine/ConnectorTool.h"

#include "pageengine/AnnotationGUIHelper.h"

CConnectorTool::CConnectorTool(COLORREF colour, int width, int opacity, eKXDashStyle dash, eKXLineCap startCap,
                               eKXLineCap endCap)
    : CLineTool({colour, width, opacity, dash, startCap, endCap})
{}

// Takes its colour, width and line settings from the given object through UpdateFromPrototype
// instead of from arguments.
CConnectorTool::CConnectorTool(IAnnotation4Base* object)
{
    UpdateFromPrototype(object);
}

// The copy is built from this tool's line fields alone, through the private fields constructor.
CConnectorTool* CConnectorTool::CreateCopy() const
{
    return new CConnectorTool(GetFields());
}

CComPtr<IAnnotation4Base> CConnectorTool::CreateToolPrototype(ITempFileManager* manager)
{
    return MakePrototype(ANNOTATION_STRAIGHT_LINE, manager);
}

void CConnectorTool::DrawItem(KXGraphicsContext* context, CRect rect, bool selected, bool checked)
{
    CAnnotationGUIHelper::DrawStraightLineMenuItem(context, GetPrototype(), rect, CheckStateOf(checked),
                                                   SelectionStateOf(selected));
}
