// The path of one named folder directly inside another, for the fixed
// folder names of a working folder ("images", "flash", ...). Kept out of the
// path class's own header, which nearly every file includes.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/OrvelDirectoryPath.h"

// folder/name. The empty path when the folder is empty (joining would give
// a path at the root of the file system) or when the name is not one plain
// name: empty, ".", "..", or holding "/" or "\". An empty name answers the
// empty path rather than the folder itself, so that a caller removing the
// sub-folder can never remove its parent. Nothing is made on disk: a file
// standing where the folder would be is the caller's to find.
[[nodiscard]] COrvelDirectoryPath SubDirectory(const COrvelDirectoryPath& folder, const CAtlString& name);
