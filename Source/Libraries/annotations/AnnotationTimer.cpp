/*
 * Holds the timer service in one process-wide, unowned pointer that the setter replaces and the
 * getter returns unchanged.
 */
#include "annotations/AnnotationTimer.h"

namespace {
IAnnotationTimerService* g_timerService = nullptr;
} // namespace

void SetAnnotationTimerService(IAnnotationTimerService* service)
{
    g_timerService = service;
}

IAnnotationTimerService* GetAnnotationTimerService()
{
    return g_timerService;
}
