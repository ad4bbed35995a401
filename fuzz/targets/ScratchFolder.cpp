#include "targets/ScratchFolder.h"

#include "foundation/FilePathText.h"

COrvelFilePath CFuzzScratch::File(const std::string& name) const
{
    return COrvelFilePath(CAtlString(FilePathText::FromUtf8(U8(name)).c_str()));
}

COrvelDirectoryPath CFuzzScratch::Folder(const std::string& name) const
{
    return COrvelDirectoryPath(CAtlString(FilePathText::FromUtf8(U8(name)).c_str()));
}
