#include "libVantricaDocument/PageObjectHelpers.h"
#include "foundation/Check.h"

CComPtr<IAnnotation4List> AsAnnotationList(IAnnotation4Base* object)
{
    CComPtr<IAnnotation4List> list;
    if (object != nullptr)
        IgnoreResult(object->QueryInterface(UUID_IAnnotation4List, reinterpret_cast<void**>(&list)),
                     "a refused interface leaves the pointer null, which is checked next");
    return list;
}

CComPtr<IAnnotation4Base> AsAnnotationBase(IAnnotation4List* list)
{
    CComPtr<IAnnotation4Base> object;
    if (list != nullptr)
        IgnoreResult(list->QueryInterface(UUID_IAnnotation4Base, reinterpret_cast<void**>(&object)),
                     "a refused interface leaves the pointer null, which is checked next");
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
