// The screen-capture program that ships beside the main program in the
// folder that holds it. The window's Screen Capture command starts it; it
// captures the screen and hands the picture over through the clipboard,
// announcing it to the running program as the board software does.
#pragma once

#include <QString>

// Its file name in the program folder.
constexpr const char kScreenCaptureProgramName[] = "ScreenCapture";

// Its path in the main bundle's program folder; empty when that folder is
// not known or holds no such executable file.
QString ScreenCaptureProgramPath();

// Starts it on its own (it outlives nothing of ours), without arguments;
// false when it is missing or could not be started. The caller reports
// nothing either way.
bool LaunchScreenCapture();
