// The interfaces of page objects whose look changes over time (animated
// pictures, Flash objects): the page hands them a sink through which they
// ask for a redraw.
#pragma once

#include "foundation/Unknown.h"
#include "foundation/WinTypes.h"

// {AA231E9F-7EFA-030A-1AE7-10309388EFAA}
extern const IID UUID_IAnnotation4ActiveContent;

// Implemented by the page's foreground layer. The object that holds the sink
// counts no reference on it.
class IRedrawAdvise
{
public:
    // Asks for the object with this PROP_ANNOTATION_ID to be redrawn soon.
    virtual void RequestRedraw(uint32_t annotationId) = 0;

protected:
    ~IRedrawAdvise() = default;
};

class IAnnotation4ActiveContent : public IUnknown
{
public:
    // Registers the sink; null unregisters. The page registers null (or
    // calls GoingOutOfScope) before it stops showing the object.
    virtual HRESULT RegisterRedrawAdvise(IRedrawAdvise* sink) = 0;
};
