// The temporary file manager of a test document, made on its first use so
// that a test may prepare the folder before: it works in `folder`, with no
// attachments and no saved file, and is kept in `slot`.
#pragma once

#include "libVantricaDocument/TempFileManager.h"

#include <memory>
#include <string>

inline CTempFileManager& LazyTempFileManager(std::unique_ptr<CTempFileManager>& slot, const std::u16string& folder)
{
    if (!slot)
        slot = std::make_unique<CTempFileManager>(nullptr, COrvelDirectoryPath(CAtlString(folder.c_str())),
                                                  COrvelFilePath(), COrvelFilePath());
    return *slot;
}
