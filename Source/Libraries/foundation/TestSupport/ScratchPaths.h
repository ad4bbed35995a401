// A file or folder in a test's scratch folder as the engine's path types.
#pragma once

#include "TestSupport/ScratchFolder.h"
#include "foundation/AtlString.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/OrvelFilePath.h"

#include <string>

inline COrvelFilePath PathIn(const ScratchFolder& folder, const std::string& name)
{
    return COrvelFilePath(CAtlString(folder.U16(name).c_str()));
}

// The folder itself when name is empty.
inline COrvelDirectoryPath FolderIn(const ScratchFolder& folder, const std::string& name = "")
{
    return COrvelDirectoryPath(CAtlString(folder.U16(name).c_str()));
}
