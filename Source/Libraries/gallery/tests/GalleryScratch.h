// A scratch folder for the gallery's tests, writing files in sub-folders it
// makes as needed.
#pragma once

#include "TestSupport/ScratchFolder.h"

#include <filesystem>
#include <string>
#include <system_error>

class CScratch : public ScratchFolder
{
public:
    bool Write(const std::string& name, const std::string& bytes) const
    {
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(U8(name)).parent_path(), error);
        return ScratchFolder::Write(name, bytes);
    }
};
