// ISelectedAnnotations: the page's selection as the other layers, the menus
// and the command enabler see it. The selection layer implements it; the
// page hands it out through IWhiteboardPageUtilities::GetSelectedAnnotations.
#pragma once

#include "annotations/AnnProp.h"
#include "annotations/AnnotationArray.h"
#include "annotations/IAnnotation4Base.h"
#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/ComPtr.h"
#include "libVantricaDocument/DocumentTypes.h"
#include "pageengine/ISelectionArrangement.h"
#include "pageengine/ISelectionFlashQueries.h"
#include "pageengine/ISelectionPropertyQueries.h"
#include "pageengine/ISelectionRecognition.h"

class ISelectedAnnotations
{
public:
    virtual ~ISelectedAnnotations() = default;

    virtual unsigned int GetCount() = 0;
    // With exact, true when some selected object's lock flags equal the
    // mask; otherwise when some object has a lock bit of the mask.
    virtual bool IsLockedSelection(int lockMask, bool exact) = 0;
    virtual bool IsClonerSelection() = 0;
    // The i-th selected object, looked up on the page every time: empty for
    // an object that is no longer there. Topmost first.
    virtual CComPtr<IAnnotation4Base> GetAt(unsigned int index) = 0;
    virtual void UnselectAll() = 0;
    virtual void Select(CAtlArray<tagANNOTATION_ID>& ids) = 0;
    virtual void AddSelection(IAnnotation4Base* object) = 0;
    // Selects a Flash object so that its content takes the pointer.
    virtual void AddSelectionActive(IAnnotation4Base* object, unsigned int flags, tagPOINT point) = 0;
    virtual void Unselect(IAnnotation4Base* object) = 0;
    virtual bool IsSelected(IAnnotation4Base* object) = 0;
    virtual void ForceRedraw() = 0;
    virtual void GetSelectedTextAnnotations(CAtlArray<tagANNOTATION_ID>& ids) = 0;
    virtual void GetSelectedAnnotations(CAnnotationArray& objects) = 0;

    // The selection's commands and questions by topic.
    virtual ISelectionArrangement& Arrangement() = 0;
    virtual ISelectionPropertyQueries& PropertyQueries() = 0;
    virtual ISelectionFlashQueries& FlashQueries() = 0;
    virtual ISelectionRecognition& Recognition() = 0;
};
