// IPageLinks: the show-links animation, which marks every object on the
// page that carries a link for a moment: started, stepped by the view's
// timer, and cleared.
#pragma once

#include "foundation/WinTypes.h"

class IPageLinks
{
public:
    virtual ~IPageLinks() = default;
    virtual HRESULT OnShowAllLinks(DWORD animationTime) = 0;
    virtual HRESULT AnimateLinks() = 0;
    virtual void ClearShowAllLinks() = 0;
};
