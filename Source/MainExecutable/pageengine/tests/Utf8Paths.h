// The tests name files in UTF-8 (std::string); the engine takes the
// foundation's path types. These convert between the two.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/FilePathText.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/OrvelFilePath.h"

#include <string>

inline COrvelFilePath FilePathOfUtf8(const std::string& utf8)
{
    return COrvelFilePath(CAtlString(FilePathText::FromUtf8(utf8).c_str()));
}

inline COrvelDirectoryPath FolderPathOfUtf8(const std::string& utf8)
{
    return COrvelDirectoryPath(CAtlString(FilePathText::FromUtf8(utf8).c_str()));
}

inline std::string Utf8Of(const CAtlString& text)
{
    return FilePathText::ToUtf8(text);
}
