// The program's start: the one-time initialisation before the event loop,
// the two clocks the page view's input handlers use, and the split of the
// command line into switches and documents.
#pragma once

#include "foundation/AtlStringA.h"
#include "foundation/WinTypes.h"

#include <QStringList>

class IProgramServices;

// The build's identification text, written into the manifests the program
// makes.
extern CAtlStringA csBuildNumber;

// Before the event loop: hands the build's identification to the gallery's
// manifest writer.
void VantricaRunOnceInit(IProgramServices& services);

// The documents named on the command line (program first): every argument
// after the program that is not one of the program's switches.
QStringList DocumentArguments(const QStringList& arguments);
