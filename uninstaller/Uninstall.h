// Uninstall: removes the installed "Vantrica Quorvia" viewer. Started by the
// user it asks for confirmation and starts a second copy of itself with
// administrator rights ("-reallyuninstall"); that copy stops the product's
// running processes, deletes its folders, the installer's record, the
// Flash Player trust file and the desktop's entry, icons and document type,
// says that it is done, and finally deletes the
// install folder with whatever is left in it (the uninstaller included).
#pragma once

#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"

#include <functional>
#include <utility>
#include <vector>

// One line of the process list (the whole command line and its line end)
// and the process's id.
using ProcessEntry = std::pair<CAtlString, int>;
using ProcessList = std::vector<ProcessEntry>;

// The program's whole run; returns its exit status.
int UninstallMain(int argc, char** argv);
// True when any argument after the program name is "-reallyuninstall" in any case.
bool IsElevatedRemoverRequested(int argc, char** argv);

// The text in the user's language (the English text is the key).
CAtlString UninstallText(const char* text);
// The confirmation alert; true when the user chose "Yes".
bool UninstallWarning();
// Starts path with administrator rights and the single argument
// "-reallyuninstall"; true when it was started.
bool RunSelfAsRoot(const CAtlStringA& path);
void GetProcessList(ProcessList& list);
// Always true.
bool StopProcess(const ProcessEntry& process);
bool RemoveInstalledFiles(const CAtlString& folder);
// Removes the desktop entry, the icons and the document type from the data
// folder desktops read, and brings that folder's caches up to date when
// something was removed.
void RemoveDesktopFiles(const CAtlString& dataFolder);
// True when the folder was removed or there was nothing to remove.
bool RemoveEntireDirectory(const CAtlString& path);
// A one-button stop alert with the message; waits for the user.
void GiveAlert(const CAtlString& message);

// The environment variable that names a program to run in place of pkexec,
// with the same arguments (tests use a stand-in).
constexpr const char* kElevationProgramVariable = "VANTRICA_UNINSTALL_ELEVATOR";
// A process gets this many checks, each followed by a pause, to end after
// the plain signal before it is killed.
constexpr int kStopProcessChecks = 10;
constexpr unsigned kStopProcessPauseMicroseconds = 200000;
// Replaces the pause between checks (null restores usleep); tests count and
// shorten the pauses.
void SetStopProcessPause(std::function<void(unsigned microseconds)> pause);
