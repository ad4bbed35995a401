/*
 * Keeps the line tool fields behind one property table, hands them to a new annotation object and
 * reads them back from one. GetProperty and PutProperty both go through Properties, which maps
 * each property to the address of its field, so the two always agree on which properties exist.
 * PutOnto and ReadFrom name the properties one by one instead.
 */
#include "pageengine/LineToolFields.h"

#include "annotations/AnnotationFactory.h"
#include "foundation/Check.h"
#include "pageengine/DrawingTool.h"

CToolPropertyTable CLineToolFields::Properties()
{
    // Rebuilt on every call, so each entry points at this object's own fields; a property missing
    // from the table is neither answered nor taken.
    return {{PROP_COLOR, &m_colour},       {PROP_LINE_WIDTH, &m_width}, {PROP_ALPHA, &m_opacity},
            {PROP_START_CAP, &m_startCap}, {PROP_END_CAP, &m_endCap},   {PROP_DASH_STYLE, &m_dashStyle}};
}

HRESULT CLineToolFields::GetProperty(CAnnProp* property)
{
    return Properties().Get(property);
}

void CLineToolFields::PutProperty(const CAnnProp& property)
{
    // A property outside the table is dropped without changing any field.
    IgnoreResult(Properties().Put(property), "a property the tool does not have changes nothing");
}

// A null object takes nothing. A failed put is ignored, so a kind that lacks some of these
// properties still takes the rest.
void CLineToolFields::PutOnto(IAnnotation4Base* object) const
{
    if (object == nullptr)
        return;
    IgnoreResult(object->PutProperty(CColorProp(PROP_COLOR, m_colour)), "a kind without the property keeps its own");
    IgnoreResult(object->PutProperty(CLongProp(PROP_LINE_WIDTH, m_width)), "a kind without the property keeps its own");
    IgnoreResult(object->PutProperty(CLongProp(PROP_ALPHA, m_opacity)), "a kind without the property keeps its own");
    IgnoreResult(object->PutProperty(CDashStyleProp(PROP_DASH_STYLE, m_dashStyle)),
                 "a kind without the property keeps its own");
    IgnoreResult(object->PutProperty(CLineCapProp(PROP_END_CAP, m_endCap)),
                 "a kind without the property keeps its own");
    IgnoreResult(object->PutProperty(CLineCapProp(PROP_START_CAP, m_startCap)),
                 "a kind without the property keeps its own");
}

void CLineToolFields::ReadFrom(IAnnotation4Base* object)
{
    // A field the object does not answer falls back to the value written here, not to the field's
    // previous value.
    m_colour = ReadPropertyOr<CColorProp>(object, PROP_COLOR, COLORREF{0xFFFFFFFEu});
    m_width = ReadPropertyOr<CLongProp>(object, PROP_LINE_WIDTH, LONG{0});
    m_opacity = ReadPropertyOr<CLongProp>(object, PROP_ALPHA, LONG{1});
    m_dashStyle = ReadPropertyOr<CDashStyleProp>(object, PROP_DASH_STYLE, static_cast<eKXDashStyle>(5));
    m_endCap = ReadPropertyOr<CLineCapProp>(object, PROP_END_CAP, static_cast<eKXLineCap>(255));
    m_startCap = ReadPropertyOr<CLineCapProp>(object, PROP_START_CAP, static_cast<eKXLineCap>(255));
}

CComPtr<IAnnotation4Base> CLineTool::MakePrototype(ANNOTATION_TYPE kind, ITempFileManager* manager) const
{
    // When no object can be made, PutOnto returns at once on null and the empty pointer goes back
    // to the caller.
    CComPtr<IAnnotation4Base> object = CreateAnnotationObject(kind, manager);
    m_line.PutOnto(object);
    return object;
}
