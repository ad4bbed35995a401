// The enhanced-content library's entry points: starting the bus through which
// hosted movies and the application exchange events, and the content ids
// that name each hosted movie in every message between it and the
// application.
#pragma once

#include "foundation/AtlString.h"

class ClibVevoraroRizuvController;

namespace VevoraroRizuv {

// The first call makes the controller, which registers every component with
// the service broker; later calls do nothing. The main program calls it once
// at start, before any movie is loaded; the converter never does.
void Initialize();
// Does nothing: the controller lives until the process ends.
void Shutdown();

// 0 on the first call in the process, then 1, 2 and so on: each Flash page
// object takes one as its content id when it is made.
int GetUniqueID();

// "1.0.1", announced to every movie as its host library's version.
CAtlString GetFlashLibraryVersion();

// The controller, or null before Initialize.
ClibVevoraroRizuvController* GetController();

// Starts the ids again from 0, so that each test sees the ids of a fresh
// process.
void ResetUniqueIDForTesting();
// Back to the state of a fresh process: no controller, an empty broker and
// ids from 0.
void ResetForTesting();

} // namespace VevoraroRizuv
