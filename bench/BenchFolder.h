// Where a benchmark program keeps its files: a folder of its own inside the
// process's temporary folder, named once per program. The font cache goes
// there too, so that no run times fontconfig writing a shared cache and no
// run leaves one behind.
#pragma once

#include "foundation/FilePathText.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/OrvelFilePath.h"

#include <cstdlib>
#include <filesystem>
#include <string>

inline const std::string& BenchFolder(const char* name)
{
    static const std::string folder = [name] {
        std::string path = FilePathText::ToUtf8(COrvelDirectoryPath::GetTempDirectoryPath().GetDirectoryPathString());
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        path += "/";
        path += name;
        std::filesystem::create_directories(path + "/cache");
        setenv("XDG_CACHE_HOME", (path + "/cache").c_str(), 1);
        return path;
    }();
    return folder;
}

inline COrvelFilePath PathOf(const std::string& path)
{
    return COrvelFilePath(CAtlString(FilePathText::FromUtf8(path).c_str()));
}
