// A private scratch folder for targets whose reader works on files: inside
// the process's private temporary folder, emptied before and after every run.
#pragma once

#include "foundation/OrvelDirectoryPath.h"
#include "foundation/OrvelFilePath.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CFuzzScratch
{
public:
    // Makes an empty folder of the given name for this run.
    explicit CFuzzScratch(const char* name);
    ~CFuzzScratch();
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
