/*
 * Keeps a pen's line settings in its CLineTool base, plus a menu picture pointer passed in from
 * outside. Copies, the pen prototype and the menu entry are all built from those base fields.
 */
#include "pageengine/PenTool.h"

#include "pageengine/AnnotationGUIHelper.h"

// Bundles the six settings into CLineToolFields and delegates to the private constructor.
CPenTool::CPenTool(COLORREF colour, int width, int opacity, eKXDashStyle dash, eKXLineCap startCap, eKXLineCap endCap,
                   KXImage* menuImage)
    : CPenTool(CLineToolFields{colour, width, opacity, dash, startCap, endCap}, menuImage)
{}

CPenTool::CPenTool(IAnnotation4Base* object, KXImage* menuImage) : m_menuImage(menuImage)
{
    // The settings are taken from the given object instead of from separate values.
    UpdateFromPrototype(object);
}

CPenTool* CPenTool::CreateCopy() const
{
    // The copy holds the same menu picture pointer, and the caller receives the only pointer to
    // the new tool.
    return new CPenTool(GetFields(), m_menuImage);
}

CComPtr<IAnnotation4Base> CPenTool::CreateToolPrototype(ITempFileManager* manager)
{
    return MakePrototype(ANNOTATION_PEN, manager);
}

void CPenTool::DrawItem(KXGraphicsContext* context, CRect rect, bool selected, bool checked)
{
    // The entry is drawn from the current prototype, with the booleans converted to the helper's
    // check and selection states.
    CAnnotationGUIHelper::DrawPenMenuItem(context, GetPrototype(), m_menuImage, rect, CheckStateOf(checked),
                                          SelectionStateOf(selected));
}
