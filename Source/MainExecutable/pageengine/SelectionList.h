// CSelectionList: the list of the selected objects' identifiers, topmost
// first, and its look-ups on the page: every look-up goes to the page model
// again, so an object that has left the page is simply skipped (or answered
// as an empty pointer where a place must be kept). The selection layer adds
// what changes the list and how the selection is handled on screen.
#pragma once

#include "annotations/AnnotationArray.h"
#include "foundation/AtlArray.h"
#include "foundation/ComPtr.h"
#include "foundation/Rect.h"
#include "pageengine/SelectedAnnotations.h"
#include "pageengine/WhiteboardPageUtilities.h"

class CSelectionList : public ISelectedAnnotations
{
public:
    unsigned int GetCount() override;
    CComPtr<IAnnotation4Base> GetAt(unsigned int index) override;
    bool IsSelected(IAnnotation4Base* object) override;
    // Bottom-most first; an object that left the page appends an empty
    // pointer.
    void GetSelectedAnnotations(CAnnotationArray& objects) override;
    // The selected text objects and groups holding text, in selection
    // order; what text editing and the spelling check of the selection act
    // on.
    void GetSelectedTextAnnotations(CAtlArray<tagANNOTATION_ID>& ids) override;

    // The union of the selected objects' redraw rectangles, handles
    // included, at the raw zoom.
    CRect GetSelectedBoundingRect();
    // Appends the selected identifiers, topmost first.
    void CreateIDArray(CAtlArray<tagANNOTATION_ID>& ids);
    // The selected objects still on the page, bottom-most first.
    void CreateAnnotationArray(CAnnotationArray& objects);

protected:
    explicit CSelectionList(IWhiteboardPageUtilities* utilities);

    CComPtr<IAnnotation4Base> Find(tagANNOTATION_ID id);
    float RawZoom();
    void RequestRedraw(const CRect& rect);

    IWhiteboardPageUtilities* m_pUtilities;
    CAtlArray<tagANNOTATION_ID> m_selection;
};
