/*
 * Joins a folder and one plain name into a sub-folder path, giving the empty path when either
 * check fails.
 */
#include "foundation/SubDirectory.h"

#include "foundation/OrvelFilePath.h"

COrvelDirectoryPath SubDirectory(const COrvelDirectoryPath& folder, const CAtlString& name)
{
    if (folder.IsEmptyPath() || !IsPlainPathName(name))
        return COrvelDirectoryPath();
    COrvelDirectoryPath sub = folder;
    sub.AddDirectoryToPath(name);
    return sub;
}
