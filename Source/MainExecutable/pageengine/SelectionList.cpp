// The selection's list of identifiers and its look-ups on the page.
#include "pageengine/SelectionList.h"

#include "annotations/AnnotationManipulator.h"
#include "libVantricaDocument/NotePageModel.h"

CSelectionList::CSelectionList(IWhiteboardPageUtilities* utilities) : m_pUtilities(utilities) {}

CComPtr<IAnnotation4Base> CSelectionList::Find(tagANNOTATION_ID id)
{
    // Each look-up asks the page model again. Without utilities or a model the answer is an empty
    // pointer, the same as for an object no longer on the page.
    INotePageModel* model = m_pUtilities != nullptr ? m_pUtilities->GetNotePageModel() : nullptr;
    return model != nullptr ? model->FindInMasterList(id) : CComPtr<IAnnotation4Base>();
}

float CSelectionList::RawZoom()
{
    // Without utilities the zoom is taken as 1.0, so rectangles come out unscaled.
    return m_pUtilities != nullptr ? m_pUtilities->GetRawZoom() : 1.0f;
}

void CSelectionList::RequestRedraw(const CRect& rect)
{
    if (m_pUtilities != nullptr)
        m_pUtilities->RequestPageRedraw(rect);
}

unsigned int CSelectionList::GetCount()
{
    return m_selection.GetCount();
}

CComPtr<IAnnotation4Base> CSelectionList::GetAt(unsigned int index)
{
    // An index past the end answers "not there" like an object that left
    // the page, rather than throwing into a caller that only asked.
    if (index >= m_selection.GetCount())
        return CComPtr<IAnnotation4Base>();
    return Find(m_selection[index]);
}

bool CSelectionList::IsSelected(IAnnotation4Base* object)
{
    if (object == nullptr)
        return false;
    // The match is by identifier, not by pointer.
    const auto id = static_cast<tagANNOTATION_ID>(GetAnnotationIDForAnn(object));
    for (UINT i = 0; i < m_selection.GetCount(); i++) {
        if (m_selection[i] == id)
            return true;
    }
    return false;
}

void CSelectionList::CreateIDArray(CAtlArray<tagANNOTATION_ID>& ids)
{
    for (UINT i = 0; i < m_selection.GetCount(); i++)
        ids.Add(m_selection[i]);
}

void CSelectionList::CreateAnnotationArray(CAnnotationArray& objects)
{
    // Counts down over the topmost-first list, so the result is bottom-most first. `i-- > 0` stops
    // after index 0 without wrapping the unsigned counter; a count of 3 visits 2, 1, 0.
    for (UINT i = m_selection.GetCount(); i-- > 0;) {
        CComPtr<IAnnotation4Base> object = GetAt(i);
        if (object != nullptr)
            objects.Add(object);
    }
}

void CSelectionList::GetSelectedAnnotations(CAnnotationArray& objects)
{
    // The same backward walk, but empty pointers are appended too. Entry k of the output therefore
    // matches entry count-1-k of the selection.
    for (UINT i = m_selection.GetCount(); i-- > 0;)
        objects.Add(GetAt(i));
}

CRect CSelectionList::GetSelectedBoundingRect()
{
    CAnnotationArray objects;
    // Only objects still on the page enter the bounding rectangle.
    CreateAnnotationArray(objects);
    return objects.GetArrayBoundingRect(RawZoom());
}

void CSelectionList::GetSelectedTextAnnotations(CAtlArray<tagANNOTATION_ID>& ids)
{
    // The output is cleared first, unlike CreateIDArray, which appends.
    ids.RemoveAll();
    for (UINT i = 0; i < m_selection.GetCount(); i++) {
        const CComPtr<IAnnotation4Base> object = GetAt(i);
        // A group holding text is reported by its own identifier, not by the text objects inside
        // it.
        if (CAnnotationManipulator::IsTextAnnotation(object) ||
            CAnnotationManipulator::CollectionHasTextAnnotations(object))
            ids.Add(m_selection[i]);
    }
}
