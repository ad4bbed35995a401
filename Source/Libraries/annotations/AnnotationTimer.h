// The one-shot timers that animated pictures advance their frames with. The
// program installs a service that runs them from its event loop on the main
// thread; tests install one driven by a clock of their own. While none is
// installed, no timer starts and animated pictures stay on their frame.
#pragma once

#include "foundation/WinTypes.h"

#include <cstdint>

// An installed timer; 0 is never a timer.
using AnnotationTimerRef = uintptr_t;
using AnnotationTimerProc = void (*)(AnnotationTimerRef timer, void* data);

class IAnnotationTimerService
{
public:
    // Calls proc(timer, data) once, delay milliseconds from now, unless the
    // timer is removed first; 0 when no timer could be made.
    virtual AnnotationTimerRef InstallOneShotTimer(DWORD delay, AnnotationTimerProc proc, void* data) = 0;
    // Removes a timer that has not fired yet; a fired timer is already gone.
    virtual void RemoveTimer(AnnotationTimerRef timer) = 0;

protected:
    ~IAnnotationTimerService() = default;
};

// The service is not owned; null removes it.
void SetAnnotationTimerService(IAnnotationTimerService* service);
IAnnotationTimerService* GetAnnotationTimerService();
