// CGalleryItemFormat: what a gallery item holds, as its metadata's format
// text says it: the text an item of one page object is given, and the kind
// read back out of an item's metadata.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/WinTypes.h"

#include <string_view>

class IAnnotation4Base;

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

// The format text of a page saved as an item.
constexpr const char16_t* kPageTemplateItemFormat =
    u"application/x-quelbrix-galleryitem;x-original-type=image/xml+svg;x-quelbrix-vantrica-page=template";

class CGalleryItemFormat
{
public:
    // The format text ("lom:format") of an item holding this one object.
    static CAtlString OfObject(IAnnotation4Base* object);
    // The kind by the first marker found after the item format in the bytes
    // of "metadata.xml"; GALLERYITEM_OTHER for a missing file, a damaged
    // archive or missing metadata.
    static eGalleryItemType KindOfItem(const COrvelFilePath& item);
    // The same for the metadata's bytes.
    static eGalleryItemType KindFromMetadata(std::string_view metadata);
};
