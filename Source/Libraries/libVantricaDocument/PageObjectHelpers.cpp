/*
 * Thin wrappers over the annotation interfaces that turn null input or a failed call into a null
 * pointer or zero, so that code walking groups tests one result instead of each HRESULT.
 */
#include "libVantricaDocument/PageObjectHelpers.h"
#include "foundation/Check.h"

namespace {

// The other face of an object, or null when it has none (or for null).
template <typename Face, typename From>
CComPtr<Face> OtherFace(From* from, REFIID face)
{
    CComPtr<Face> other;
    if (from != nullptr)
        IgnoreResult(from->QueryInterface(face, reinterpret_cast<void**>(&other)),
                     "a refused interface leaves the pointer null, which is checked next");
    return other;
}

} // namespace

CComPtr<IAnnotation4List> AsAnnotationList(IAnnotation4Base* object)
{
    return OtherFace<IAnnotation4List>(object, UUID_IAnnotation4List);
}

CComPtr<IAnnotation4Base> AsAnnotationBase(IAnnotation4List* list)
{
    return OtherFace<IAnnotation4Base>(list, UUID_IAnnotation4Base);
}

LONG MemberCount(IAnnotation4List* list)
{
    LONG count = 0;
    // A failed count, or a negative one, reads as an empty group.
    if (list == nullptr || FAILED(list->GetCount(&count)) || count < 0)
        return 0;
    return count;
}

CComPtr<IAnnotation4Base> MemberAt(IAnnotation4List* list, LONG index)
{
    CComPtr<IAnnotation4Base> member;
    // On failure the pointer is dropped, so only a successful fetch returns an object.
    if (list != nullptr && FAILED(list->GetSubAnnotationByIndex(index, &member)))
        member.Release();
    return member;
}
