// CViewFlashCommands: the Flash commands of a page view. Each goes to the
// selected Flash objects, in selection order, up to the first selected
// object that is not one; help and about open the file the object names.
#pragma once

#include "pageview/ViewPart.h"

#include <functional>

class IAnnotation4Base;
class IFlashAnnotation;

class CViewFlashCommands : private CViewPart
{
public:
    using CViewPart::CViewPart;

    // Sends a movie command (eFlashCmd) to the selected Flash objects.
    void SendCommandToSelectedFlash(int command);
    void DoFlashPlay();
    void DoFlashRewind();
    void DoFlashStepForward();
    void DoFlashStepBack();
    void DoFlashLoop();
    void DoFlashHelp();
    void DoFlashAbout();

private:
    void ForEachSelectedFlash(const std::function<void(IAnnotation4Base*, IFlashAnnotation*)>& act);
    // Opens a text property (the help or about file) of the selected Flash
    // objects.
    void OpenSelectedFlashFile(int property);
};
