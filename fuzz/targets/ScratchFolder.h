// A private scratch folder for targets whose reader works on files: inside
// the process's private temporary folder (on a memory file system in the
// fuzzers, see FuzzerMain.cpp), made once per process and emptied at the
// start of every run, so that a run costs no folder creation and no disk.
#pragma once

#include "foundation/OrvelDirectoryPath.h"
#include "foundation/OrvelFilePath.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CFuzzScratch
{
public:
    // The folder of the given name, empty for this run.
    explicit CFuzzScratch(const char* name);
    CFuzzScratch(const CFuzzScratch&) = delete;
    CFuzzScratch& operator=(const CFuzzScratch&) = delete;

    bool IsReady() const { return !m_root.empty(); }
    // UTF-8 path of a name inside the folder ("" for the folder itself).
    std::string U8(const std::string& name = "") const { return name.empty() ? m_root : m_root + "/" + name; }
    COrvelFilePath File(const std::string& name) const;
    COrvelDirectoryPath Folder(const std::string& name) const;
    // Writes the bytes into a file of the folder; false when it cannot.
    bool Write(const std::string& name, const uint8_t* data, size_t size) const;

private:
    std::string m_root;
};

// Points the process's temporary folder at /dev/shm when that is a memory
// file system we can write to; called once before the first run.
void FuzzUseMemoryTempFolder();
