// The program's start: the one-time initialisation before the event loop,
// the two clocks the page view's input handlers use, and the split of the
// command line into switches and documents.
#pragma once

#include "foundation/AtlStringA.h"
#include "foundation/WinTypes.h"

#include <QStringList>

// The build's identification text, written into the manifests of the
// lessons, gallery items and collections the program saves.
extern CAtlStringA csBuildNumber;

// Before the event loop: hands the build's identification to the package
// manifest writer, before any package is written.
void VantricaRunOnceInit();

// The documents named on the command line (program first): every argument
// after the program that is not one of the program's switches.
QStringList DocumentArguments(const QStringList& arguments);
