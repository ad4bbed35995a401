// The scratch folder of targets whose reader works on files: the test
// support's folder of a fixed name inside the process's private temporary
// folder (on a memory file system in the fuzzers, see FuzzerMain.cpp),
// emptied when a run makes it, with its paths in the engine's path types.
#pragma once

#include "TestSupport/ScratchFolder.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/OrvelFilePath.h"

#include <string>

class CFuzzScratch : public ScratchFolder
{
public:
    // The folder of the given name, empty for this run.
    explicit CFuzzScratch(const char* name) : ScratchFolder(std::string(name)) {}

    COrvelFilePath File(const std::string& name) const;
    COrvelDirectoryPath Folder(const std::string& name) const;
};

// Points the process's temporary folder at /dev/shm when that is a memory
// file system we can write to; called once before the first run.
void FuzzUseMemoryTempFolder();
