/*
 * Turns a name, via U8 and UTF-8 path text, into the engine's file or folder path types.
 */
#include "targets/FuzzScratch.h"

#include "foundation/FilePathText.h"

#include <unistd.h>

#include <cstdlib>

COrvelFilePath CFuzzScratch::File(const std::string& name) const
{
    return COrvelFilePath(CAtlString(FilePathText::FromUtf8(U8(name)).c_str()));
}

COrvelDirectoryPath CFuzzScratch::Folder(const std::string& name) const
{
    return COrvelDirectoryPath(CAtlString(FilePathText::FromUtf8(U8(name)).c_str()));
}

void FuzzUseMemoryTempFolder()
{
    // TMPDIR moves only when /dev/shm is writable and searchable; otherwise it stays as it was.
    if (::access("/dev/shm", W_OK | X_OK) == 0)
        ::setenv("TMPDIR", "/dev/shm", 1);
}
