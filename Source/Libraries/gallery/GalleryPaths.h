// The paths of the gallery: the standardized form every path is compared
// and stored in.
#pragma once

#include "foundation/OrvelFilePath.h"

class CGalleryPaths
{
public:
    // "~" expanded, "." and ".." removed without looking at the disk (links
    // are kept as they are), no trailing separator; any length.
    static COrvelFilePath StandardizePath(const COrvelFilePath& path);
    static COrvelDirectoryPath StandardizePath(const COrvelDirectoryPath& path);
};
