// ICurrentToolChangedNotifier: the tool manager tells the application that
// the tool of an input stream changed.
#pragma once

#include "pageengine/PageEngineTypes.h"

class ICurrentToolChangedNotifier
{
public:
    virtual ~ICurrentToolChangedNotifier() = default;
    virtual void OnNotifyCurrentToolChanged(TOOL tool, int stream) = 0;
};
