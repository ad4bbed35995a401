// A private scratch folder for targets whose reader works on files: the
// shared scratch folder of a fixed name, emptied before and after every run,
// with the engine's path types on top.
#pragma once

#include "foundation/OrvelDirectoryPath.h"
#include "foundation/OrvelFilePath.h"

#include "TestSupport/ScratchFolder.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CFuzzScratch
{
public:
    // Makes an empty folder of the given name for this run.
    explicit CFuzzScratch(const char* name) : m_folder(name) {}

    bool IsReady() const { return m_folder.IsReady(); }
    // UTF-8 path of a name inside the folder ("" for the folder itself).
    std::string U8(const std::string& name = "") const { return m_folder.U8(name); }
    COrvelFilePath File(const std::string& name) const;
    COrvelDirectoryPath Folder(const std::string& name) const;
    // Writes the bytes into a file of the folder; false when it cannot.
    bool Write(const std::string& name, const uint8_t* data, size_t size) const
    {
        return m_folder.Write(name, data, size);
    }

private:
    ScratchFolder m_folder;
};
