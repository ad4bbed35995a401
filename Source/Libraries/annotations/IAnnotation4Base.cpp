#include "annotations/IAnnotation4Base.h"

const IID UUID_IAnnotation4Base = {0xF7AE129F, 0x7EFA, 0x030A, {0x10, 0x17, 0x10, 0x30, 0x93, 0x88, 0xEF, 0xAA}};
const IID UUID_IAnnotation4List = {0xF7AE129F, 0x7EFA, 0xDEAD, {0x10, 0x17, 0x3A, 0x30, 0x93, 0x88, 0xEF, 0xAA}};

LONG GetAnnotationIDForAnn(IAnnotation4Base* annotation)
{
    CLongProp id(PROP_ANNOTATION_ID, 0);
    if (annotation != nullptr)
        (void)annotation->GetProperty(&id);
    return id.m_value;
}
