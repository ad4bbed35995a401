// Points the program's temporary files into a scratch folder for a test's
// life, and back where they were afterwards.
#pragma once

#include "foundation/OrvelDirectoryPath.h"

#include <string>

class CTempFolderGuard
{
public:
    explicit CTempFolderGuard(const std::u16string& folder) : m_previous(COrvelDirectoryPath::my_GlobalTempFilePath)
    {
        COrvelDirectoryPath::SetTempFileDirectoryPath(COrvelDirectoryPath(CAtlString(folder.c_str())));
    }
    ~CTempFolderGuard() { COrvelDirectoryPath::SetTempFileDirectoryPath(m_previous); }
    CTempFolderGuard(const CTempFolderGuard&) = delete;
    CTempFolderGuard& operator=(const CTempFolderGuard&) = delete;

private:
    COrvelDirectoryPath m_previous;
};
