// ISelectionPropertyQueries: what the menus and dialogs ask about the kinds
// of the selected objects and their properties, and the two property
// commands that open a dialog. The selection hands it out
// (ISelectedAnnotations::PropertyQueries).
#pragma once

#include "annotations/AnnotationTypes.h"
#include "foundation/AtlArray.h"
#include "foundation/WinTypes.h"

class ISelectionPropertyQueries
{
public:
    virtual ~ISelectionPropertyQueries() = default;
    virtual bool HasTextAnnotations() = 0;
    virtual void GetSelectedAnnotationTypes(CAtlArray<ANNOTATION_TYPE>& types) = 0;
    virtual bool IsOnlyNoPropertyAnns() = 0;
    virtual bool HasSoundAndObjectLaunchAnns() = 0;
    virtual bool HasLinkAndObjectLaunchAnns() = 0;
    virtual void ModifyImageBackgroundTransparency() = 0;
    [[nodiscard]] virtual HRESULT InvokePropertyDlg() = 0;
};
