/*
 * Keeps a highlighter's colour and width. It stamps them onto new highlighter objects, reads them
 * back from an existing object, and draws the tool's menu entry from its prototype. Properties
 * exposes both fields by address.
 */
#include "pageengine/HilighterTool.h"

#include "annotations/AnnotationFactory.h"
#include "foundation/Check.h"
#include "pageengine/AnnotationGUIHelper.h"

CHilighterTool::CHilighterTool(COLORREF colour, int width, KXImage* menuImage)
    : m_colour(colour), m_width(width), m_menuImage(menuImage)
{}

CHilighterTool::CHilighterTool(IAnnotation4Base* object, KXImage* menuImage) : m_menuImage(menuImage)
{
    UpdateFromPrototype(object);
}

CHilighterTool* CHilighterTool::CreateCopy() const
{
    // The copy shares the same menu image pointer rather than duplicating the image.
    return new CHilighterTool(m_colour, m_width, m_menuImage);
}

CToolPropertyTable CHilighterTool::Properties()
{
    // The table points at this tool's own members, so it is valid only while the tool lives.
    return {{PROP_COLOR, &m_colour}, {PROP_LINE_WIDTH, &m_width}};
}

CComPtr<IAnnotation4Base> CHilighterTool::CreateToolPrototype(ITempFileManager* manager)
{
    CComPtr<IAnnotation4Base> object = CreateAnnotationObject(ANNOTATION_HILIGHTER, manager);
    // If creation failed, the empty pointer is returned unchanged.
    if (!object)
        return object;
    // A failed write leaves the object's own default in place.
    IgnoreResult(object->PutProperty(CColorProp(PROP_COLOR, m_colour)), "a kind without the property keeps its own");
    IgnoreResult(object->PutProperty(CLongProp(PROP_LINE_WIDTH, m_width)), "a kind without the property keeps its own");
    return object;
}

void CHilighterTool::UpdateFromPrototype(IAnnotation4Base* object)
{
    // The fallbacks apply when the object lacks the property or is not readable.
    m_colour = ReadPropertyOr<CColorProp>(object, PROP_COLOR, COLORREF{0xFFFFFFFEu});
    m_width = ReadPropertyOr<CLongProp>(object, PROP_LINE_WIDTH, LONG{0});
}

void CHilighterTool::DrawItem(KXGraphicsContext* context, CRect rect, bool selected, bool checked)
{
    // The menu entry is drawn from the prototype, so it reflects the current colour and width.
    CAnnotationGUIHelper::DrawPenMenuItem(context, GetPrototype(), m_menuImage, rect, CheckStateOf(checked),
                                          SelectionStateOf(selected));
}
