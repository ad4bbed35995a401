#include "gallery/GalleryPaths.h"

#include "foundation/FilePathText.h"
#include "foundation/PathText.h"
#include "foundation/PlatformShims.h"

namespace {

CAtlString Standardized(const CAtlString& path)
{
    const std::u16string units = FilePathText::FromUtf8(StandardizePathUTF8(FilePathText::ToUtf8(path)));
    return PathText::Str(units);
}

} // namespace

COrvelFilePath CGalleryPaths::StandardizePath(const COrvelFilePath& path)
{
    return COrvelFilePath(Standardized(path.GetFilePathString()));
}

COrvelDirectoryPath CGalleryPaths::StandardizePath(const COrvelDirectoryPath& path)
{
    return COrvelDirectoryPath(Standardized(path.GetDirectoryPathString()));
}
