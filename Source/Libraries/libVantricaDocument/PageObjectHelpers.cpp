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

bool IsTextObject(IAnnotation4Base* object)
{
    return object != nullptr && object->GetAnnotationType() == ANNOTATION_TEXT;
}

bool GroupHoldsText(IAnnotation4Base* object)
{
    const CComPtr<IAnnotation4List> list = AsAnnotationList(object);
    const LONG count = MemberCount(list);
    for (LONG i = 0; i < count; ++i) {
        const CComPtr<IAnnotation4Base> member = MemberAt(list, i);
        if (IsTextObject(member) || GroupHoldsText(member))
            return true;
    }
    return false;
}

HRESULT TurnErasedObjectIntoFragments(IAnnotation4Base* object, CAnnotationArray& fragments, bool* changed)
{
    bool restored = false;
    const HRESULT hr = object != nullptr ? object->RestoreFromErasing(&restored, fragments) : E_POINTER;
    if (changed != nullptr)
        *changed = SUCCEEDED(hr) && restored;
    return hr;
}
