// IAppWindowInformation: lets active content place its windows over the
// document window. The windows and views are the window system's own; the
// engine only hands them on, so they travel as opaque handles.
#pragma once

class IAppWindowInformation
{
public:
    virtual ~IAppWindowInformation() = default;
    virtual void AttachFlashWindow(void* window) = 0;
    virtual void DetachFlashWindow(void* window) = 0;
    virtual void* GetConditionalHitView() = 0;
    virtual void SetConditionalHitView(void* view) = 0;
};
