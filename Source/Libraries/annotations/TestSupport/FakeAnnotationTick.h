// The page objects' millisecond tick held at a value the test sets, for the
// length of a scope; the monotonic tick comes back when it ends.
#pragma once

#include "annotations/AnnotationTick.h"

class CFakeAnnotationTick
{
public:
    explicit CFakeAnnotationTick(DWORD now = 0)
    {
        s_now = now;
        SetAnnotationTickSource(&Now);
    }
    ~CFakeAnnotationTick() { SetAnnotationTickSource(nullptr); }
    CFakeAnnotationTick(const CFakeAnnotationTick&) = delete;
    CFakeAnnotationTick& operator=(const CFakeAnnotationTick&) = delete;

    void Set(DWORD now) { s_now = now; }
    void Advance(DWORD milliseconds) { s_now += milliseconds; }

private:
    static DWORD Now() { return s_now; }
    static inline DWORD s_now = 0;
};
