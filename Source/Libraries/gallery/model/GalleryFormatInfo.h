// CGalleryFormatInfo: what the format text of an item's metadata (a MIME
// type with parameters, "image/png;x-quelbrix-vantrica-link=web") means to
// the displays: the item's kind, the category it is listed under, the
// backdrop behind its thumbnail, its link overlay, and its Flash and sound
// overlays. Keys, values, types and subtypes are compared case-sensitively,
// as the writers of item files spell them.
#pragma once

#include "foundation/OrvelFilePath.h"
#include "foundation/WinTypes.h"

class CGalleryFormatInfo
{
public:
    enum eGalleryFormatInfoCategoryType : int32_t {
        eCategoryNone = 0,
        eCategoryRelatedFolders = 1, // given to folders by the display model, never here
        eCategoryPicturesAndBackgrounds = 2,
        eCategoryInteractiveAndMultimedia = 3,
        eCategoryFilesAndPages = 4,
        eCategoryLessonActivities = 5,
        eCategoryWebsites = 6,
    };
    // m_kind
    static constexpr uint32_t KindNone = 0;
    static constexpr uint32_t KindItem = 1;
    static constexpr uint32_t KindBackground = 2;
    static constexpr uint32_t KindLinkedSound = 3;
    static constexpr uint32_t KindTemplate = 4;
    // m_backdropKind
    static constexpr uint32_t BackdropNone = 0;
    static constexpr uint32_t BackdropDogEar = 1;
    static constexpr uint32_t BackdropTemplate = 2;
    static constexpr uint32_t BackdropMovieBars = 3;
    static constexpr uint32_t BackdropCoilBinding = 4;
    // m_linkKind
    static constexpr uint32_t LinkNone = 0;
    static constexpr uint32_t LinkPage = 1;
    static constexpr uint32_t LinkWeb = 2;
    static constexpr uint32_t LinkShortcut = 3;

    // Everything 0 or false.
    CGalleryFormatInfo() = default;
    explicit CGalleryFormatInfo(const char16_t* format);
    // The format of the item file's "metadata.xml" (its first "lom:format"
    // element); "application/octet-stream" when the member cannot be read
    // (missing, not an archive, or inflating past the archive readers'
    // limit) or names no format.
    explicit CGalleryFormatInfo(const COrvelFilePath& itemFile);

    // Reads the format into the fields. A format without a type and a
    // subtype leaves every field as it is; otherwise the parameters apply
    // in their order, then the type, and a kind or category still 0 becomes
    // an ordinary item among the pictures.
    void Initialize(const char16_t* format);

    uint32_t m_kind = KindNone;
    uint32_t m_backdropKind = BackdropNone;
    uint32_t m_linkKind = LinkNone;
    eGalleryFormatInfoCategoryType m_categoryType = eCategoryNone;
    bool m_bFlash = false;
    bool m_bSound = false;

private:
    // Any category but lesson activities, which no later rule changes.
    void SetCategoryUnlessLesson(eGalleryFormatInfoCategoryType category);
};
