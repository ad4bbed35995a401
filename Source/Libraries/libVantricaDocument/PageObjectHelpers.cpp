#include "libVantricaDocument/PageObjectHelpers.h"

CComPtr<IAnnotation4List> AsAnnotationList(IAnnotation4Base* object)
{
    CComPtr<IAnnotation4List> list;
    if (object != nullptr)
        (void)object->QueryInterface(UUID_IAnnotation4List, reinterpret_cast<void**>(&list));
    return list;
}

CComPtr<IAnnotation4Base> AsAnnotationBase(IAnnotation4List* list)
{
    CComPtr<IAnnotation4Base> object;
    if (list != nullptr)
        (void)list->QueryInterface(UUID_IAnnotation4Base, reinterpret_cast<void**>(&object));
    return object;
}

LONG MemberCount(IAnnotation4List* list)
{
    LONG count = 0;
    if (list == nullptr || FAILED(list->GetCount(&count)) || count < 0)
        return 0;
    return count;
}

CComPtr<IAnnotation4Base> MemberAt(IAnnotation4List* list, LONG index)
{
    CComPtr<IAnnotation4Base> member;
    if (list != nullptr && FAILED(list->GetSubAnnotationByIndex(index, &member)))
        member.Release();
    return member;
}
