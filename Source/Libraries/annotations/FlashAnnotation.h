// IFlashAnnotation: how the page hands pointer and key input to the live
// content of a Flash movie or video object, reached through the object's
// QueryInterface. The active-content host implements it on objects that have
// a player; the plain page object of a movie does not answer it, so callers
// treat a failed QueryInterface as "no live content" and take their ordinary
// path.
#pragma once

#include "foundation/Rect.h"
#include "foundation/Unknown.h"
#include "foundation/WinTypes.h"

// {F7AE129F-7EFA-F1A5-1017-10309388EFAA}
extern const IID UUID_IFlashAnnotation;

class IFlashAnnotation : public IUnknown
{
public:
    // Pointer events in page units; the movie converts them to its own
    // coordinates with the zoom.
    virtual HRESULT OnLButtonDown(UINT flags, tagPOINT point, float zoom) = 0;
    virtual HRESULT OnMouseMove(UINT flags, tagPOINT point, float zoom) = 0;
    virtual HRESULT OnLButtonUp(UINT flags, tagPOINT point, float zoom) = 0;
    virtual HRESULT OnKeyDown(UINT key, UINT flags) = 0;
    virtual HRESULT OnKeyUp(UINT key, UINT flags) = 0;
    virtual HRESULT OnChar(tagPOINT point, UINT character) = 0;
    // The object became, or stopped being, the selected object whose
    // content takes the pointer.
    virtual HRESULT OnActivate(bool active, tagPOINT point, float zoom) = 0;
    // Asks the movie to store its state in the object (before the object is
    // dragged away or copied).
    virtual HRESULT DoSaveData() = 0;
};
