/*
 * Defines the two interface identifiers and the shared helpers that read an object's ID and its
 * placement through the generic property and position calls, so that they work for any kind of
 * object.
 */
#include "annotations/IAnnotation4Base.h"

#include "foundation/Check.h"

const IID UUID_IAnnotation4Base = {0xF7AE129F, 0x7EFA, 0x030A, {0x10, 0x17, 0x10, 0x30, 0x93, 0x88, 0xEF, 0xAA}};
const IID UUID_IAnnotation4List = {0xF7AE129F, 0x7EFA, 0xDEAD, {0x10, 0x17, 0x3A, 0x30, 0x93, 0x88, 0xEF, 0xAA}};

LONG GetAnnotationIDForAnn(IAnnotation4Base* annotation)
{
    // The record starts at 0, so a null object or one without the property yields 0.
    CLongProp id(PROP_ANNOTATION_ID, 0);
    if (annotation != nullptr)
        IgnoreResult(annotation->GetProperty(&id), "an object without the property leaves the value as it was set");
    return id.m_value;
}

void IAnnotation4Base::GetPlacement(tagPLACEMENT& placement)
{
    // The reset makes any field whose getter fails, or is never asked, read as zero or false.
    placement = tagPLACEMENT();
    IgnoreResult(get_RawPosition(&placement.left, &placement.top, &placement.right, &placement.bottom),
                 "a kind without a frame answers zeros");
    placement.rotation = get_Rotation();
    // Only straight lines are asked for a direction; every other kind keeps 0.
    if (GetAnnotationType() == ANNOTATION_STRAIGHT_LINE) {
        CLongProp direction(PROP_LINE_DIRECTION, 0);
        if (SUCCEEDED(GetProperty(&direction)))
            placement.lineDirection = direction.m_value;
    }
    CBoolProp topBottom(PROP_FLIP_VERTICAL, false);
    if (SUCCEEDED(GetProperty(&topBottom)))
        placement.mirroredTopBottom = topBottom.m_value;
    CBoolProp leftRight(PROP_FLIP_HORIZONTAL, false);
    if (SUCCEEDED(GetProperty(&leftRight)))
        placement.mirroredLeftRight = leftRight.m_value;
}
