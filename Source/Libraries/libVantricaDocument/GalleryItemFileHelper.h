// CGalleryItemFileHelper: gallery item files (".galleryitem"), ZIP archives
// of a small package folder holding one page or one page object. Only what
// the document layer needs of them lives here, beside the working folder
// that imports them: telling which kind of content an item holds.
#pragma once

#include "foundation/OrvelFilePath.h"

#include <string_view>

// What an item holds, read from the format text of its metadata.
enum eGalleryItemType : LONG {
    GALLERYITEM_OTHER = 0,
    GALLERYITEM_TEMPLATE_PAGE = 1,
    GALLERYITEM_BACKGROUND_PAGE = 2,
    GALLERYITEM_TEXT = 3,
    GALLERYITEM_INK = 4,
    GALLERYITEM_SOUND = 5,
    GALLERYITEM_PICTURE = 6,
    GALLERYITEM_FLASH_MOVIE = 7,
    GALLERYITEM_FLASH_VIDEO = 8,
};

class CGalleryItemFileHelper
{
public:
    // The kind by the first marker found after the item format in the bytes
    // of "metadata.xml"; GALLERYITEM_OTHER for a missing file, a damaged
    // archive or missing metadata.
    static eGalleryItemType GetGalleryItemType(const COrvelFilePath& item);
    // The same for the metadata's bytes.
    static eGalleryItemType GetGalleryItemTypeFromMetadata(std::string_view metadata);
};
