#include "annotations/AnnotationArray.h"

HRESULT CombinePropertyOverArray(CAnnProp* record, const CAnnotationArray& members)
{
    return CombinePropertyOverMembers(record, members.GetCount(), [&members](UINT i, CAnnProp* answer) {
        IAnnotation4Base* member = members[i];
        return member != nullptr ? member->GetProperty(answer) : E_NOTIMPL;
    });
}
