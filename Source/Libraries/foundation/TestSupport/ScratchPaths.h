// A file in a test's scratch folder as the engine's path type.
#pragma once

#include "TestSupport/ScratchFolder.h"
#include "foundation/AtlString.h"
#include "foundation/OrvelFilePath.h"

#include <string>

inline COrvelFilePath PathIn(const ScratchFolder& folder, const std::string& name)
{
    return COrvelFilePath(CAtlString(folder.U16(name).c_str()));
}
