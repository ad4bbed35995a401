// Reading gallery item files: the kind of content an item holds, and the
// sound it carries.
#include "libVantricaDocument/GalleryItemFileHelper.h"

#include "annotations/ITempFileManager.h"
#include "foundation/Check.h"
#include "foundation/FileManipulator.h"
#include "foundation/ZipHelper.h"

#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

constexpr std::string_view kItemFormat = "application/x-quelbrix-galleryitem";

struct Marker
{
    std::string_view text;
    eGalleryItemType kind;
};

// In this order: the first marker found decides, wherever it stands.
constexpr Marker kMarkers[] = {
    {";x-quelbrix-vantrica-page=background", GALLERYITEM_BACKGROUND_PAGE},
    {";x-quelbrix-vantrica-page=template", GALLERYITEM_TEMPLATE_PAGE},
    {";x-quelbrix-vantrica-text=yes", GALLERYITEM_TEXT},
    {";x-quelbrix-vantrica-ink=yes", GALLERYITEM_INK},
    {";x-original-type=image/", GALLERYITEM_PICTURE},
    {"application/x-shockwave-flash", GALLERYITEM_FLASH_MOVIE},
    {"flv-application/octet-stream", GALLERYITEM_FLASH_VIDEO},
};

} // namespace

eGalleryItemType CGalleryItemFileHelper::GetGalleryItemTypeFromMetadata(std::string_view metadata)
{
    const size_t format = metadata.find(kItemFormat);
    if (format == std::string_view::npos)
        return GALLERYITEM_OTHER;
    const std::string_view rest = metadata.substr(format + kItemFormat.size());
    for (const Marker& marker : kMarkers) {
        if (rest.find(marker.text) != std::string_view::npos)
            return marker.kind;
    }
    // A sound counts only when its source type says so too.
    if (rest.find(";x-quelbrix-vantrica-sound=yes") != std::string_view::npos &&
        rest.find(";x-original-type=audio/mp3") != std::string_view::npos)
        return GALLERYITEM_SOUND;
    return GALLERYITEM_OTHER;
}

eGalleryItemType CGalleryItemFileHelper::GetGalleryItemType(const COrvelFilePath& item)
{
    BYTE* buffer = nullptr;
    DWORD size = 0;
    if (!CZipHelper::UnzipToMemory(item, CAtlString(u"metadata.xml"), &buffer, &size))
        return GALLERYITEM_OTHER;
    const std::unique_ptr<BYTE, decltype(&std::free)> owned(buffer, &std::free);
    return GetGalleryItemTypeFromMetadata(std::string_view(reinterpret_cast<const char*>(buffer), size));
}

HRESULT CGalleryItemFileHelper::ExtractSoundFromFile(const COrvelFilePath& item, CAtlString& token,
                                                     ITempFileManager* manager)
{
    // The sound keeps the item's name, so that the working folder names its
    // copy after what the user dragged.
    CAtlString name = item.GetFileName();
    const int suffix = name.Find(u".galleryitem");
    if (suffix > 0)
        name = name.Left(suffix);
    COrvelFilePath sound = COrvelFilePath::CreateTempFileName(CAtlString(u".mp3"), name);
    if (sound.IsEmptyPath())
        sound = COrvelFilePath::CreateTempFileName(CAtlString(u".mp3"), CAtlString());
    if (!CZipHelper::GetFirstSoundFileFromZip(item, sound))
        return S_OK;
    if (!sound.FileExists() || manager == nullptr) {
        IgnoreResult(CFileManipulator::DeleteFile(sound), "best effort: a file left behind is harmless");
        return E_INVALIDARG;
    }
    const HRESULT copied = manager->CopyFileToWorkingSet(sound, sound.GetBaseFileName(), token);
    // The working folder holds its own copy now.
    IgnoreResult(CFileManipulator::DeleteFile(sound), "best effort: a file left behind is harmless");
    return copied;
}
