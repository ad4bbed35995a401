// Process-wide version class of the drawing library.
#include "drawing/DrawingPlatform.h"

namespace {
int versionClass_G = kDefaultDrawingOSVersionClass;
}

int GetDrawingOSVersionClass()
{
    return versionClass_G;
}

void SetDrawingOSVersionClass(int versionClass)
{
    versionClass_G = versionClass;
}
