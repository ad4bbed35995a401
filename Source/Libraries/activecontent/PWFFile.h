// The starting file of an unpacked Flash resource block: the folder of a
// block that holds several movies names the one to start in
// "startingfile.txt", which the working folder reads when it takes the
// block in.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/OrvelFilePath.h"

// Writes the movie's name, relative to the folder, as UTF-8 without a line
// end into the folder's "startingfile.txt", replacing it. The first argument
// is not read. The writer's result, which callers that go on without a
// starting file may drop.
[[nodiscard]] HRESULT CreatePWFFile(const COrvelFilePath& unused, const COrvelDirectoryPath& folder,
                                    const CAtlString& movieName);
