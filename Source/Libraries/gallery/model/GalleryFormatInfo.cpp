/*
 * Turns an item's format text into display attributes. The file constructor unzips "metadata.xml"
 * from the item archive into memory and reads it with a SAX handler that stops at the first
 * "lom:format" element. It passes that text, or "application/octet-stream" by default, to
 * Initialize. Initialize splits the text into type, subtype and parameters, applies each known
 * parameter in order, then fills kind, backdrop and category from the type when no parameter chose
 * a kind. Once a lesson-activity category is set, SetCategoryUnlessLesson keeps every later rule
 * from changing it.
 */
#include "gallery/model/GalleryFormatInfo.h"

#include "foundation/Check.h"
#include "foundation/ZipHelper.h"
#include "gallery/model/Gallery.h"
#include "gallery/manifest/GallerySax.h"

#include <cstdlib>

namespace {

// The format text every item file without a readable one gets.
constexpr const char16_t* kUnknownItemFormat = u"application/octet-stream";

// Takes the text of the first "lom:format" element and stops the reading
// there.
class CGalleryFormatInfoSaxHelper : public ORVELSaxContentHandler
{
public:
    HRESULT startElement(const ORVELSaxString& /*uri*/, const ORVELSaxString& /*localName*/,
                         const ORVELSaxString& qualifiedName, const ORVELSaxAttributes& /*attributes*/,
                         const ORVELSaxString& text, unsigned long /*position*/, unsigned long /*length*/) override
    {
        // Every other element lets the reading go on.
        if (qualifiedName != "lom:format")
            return S_OK;
        m_format = text.value();
        m_bFound = true;
        // S_FALSE ends the reading at the first match, so any later format element is not seen.
        return S_FALSE;
    }

    // Stays the default when no format element is found or the document cannot be read.
    CAtlString m_format{kUnknownItemFormat};
    bool m_bFound = false;
};

// Frees the member's bytes from the archive reader.
struct MallocedBytes
{
    // The archive reader returns memory from malloc. Freeing it here covers every way out of the
    // constructor, including a failed unzip that leaves data null, which free ignores.
    ~MallocedBytes() { std::free(data); }
    BYTE* data = nullptr;
    DWORD size = 0;
};

} // namespace

CGalleryFormatInfo::CGalleryFormatInfo(const char16_t* format)
{
    Initialize(format);
}

CGalleryFormatInfo::CGalleryFormatInfo(const COrvelFilePath& itemFile)
{
    CGalleryFormatInfoSaxHelper handler;
    MallocedBytes metadata;
    // A failed unzip skips the reading, so the handler's default format is used.
    if (CZipHelper::UnzipToMemory(itemFile, CAtlString(u"metadata.xml"), &metadata.data, &metadata.size))
        IgnoreResult(ORVELSax::ReadXml(reinterpret_cast<const char*>(metadata.data), metadata.size, &handler),
                     "an unreadable document leaves the format found so far, or the default");
    Initialize(handler.m_format.GetString());
}

void CGalleryFormatInfo::SetCategoryUnlessLesson(eGalleryFormatInfoCategoryType category)
{
    if (m_categoryType != eCategoryLessonActivities)
        m_categoryType = category;
}

void CGalleryFormatInfo::Initialize(const char16_t* format)
{
    CAtlArray<CAtlString> parts;
    CGallery::Split(format, parts, u";", 1);
    // A text that splits into no parts or more than two returns before the final defaults, so
    // every field keeps its value; on a default-built object all stay 0.
    if (parts.GetCount() < 1 || parts.GetCount() > 2)
        return;
    CAtlArray<CAtlString> types;
    CGallery::Split(parts[0].GetString(), types, u"/", 1);
    // The media type needs exactly a type and a subtype; "image" alone leaves every field as it
    // was.
    if (types.GetCount() != 2)
        return;
    CAtlString type = types[0];
    CAtlString subtype = types[1];
    // Evaluated at each use, so an x-original-type parameter earlier in the list changes what
    // later page parameters see, while one after them does not.
    const auto isSvgImage = [&] { return type == CAtlString(u"image") && subtype == CAtlString(u"xml+svg"); };

    CAtlArray<CAtlString> parameters;
    if (parts.GetCount() == 2)
        CGallery::Split(parts[1].GetString(), parameters, u";");
    for (UINT i = 0; i < parameters.GetCount(); ++i) {
        CAtlArray<CAtlString> pair;
        CGallery::Split(parameters[i].GetString(), pair, u"=", 1);
        // A parameter without "=" is skipped.
        if (pair.GetCount() != 2)
            continue;
        const CAtlString& key = pair[0];
        const CAtlString& value = pair[1];
        if (key == CAtlString(u"x-original-type")) {
            CAtlArray<CAtlString> original;
            // Replaces type and subtype only when the value itself has both, and the type rules
            // below then use the original type. Example:
            // "application/octet-stream;x-original-type=audio/mpeg" is treated as audio.
            CGallery::Split(value.GetString(), original, u"/", 1);
            if (original.GetCount() == 2) {
                type = original[0];
                subtype = original[1];
            }
        } else if (key == CAtlString(u"x-quelbrix-vantrica-link")) {
            // A link value other than these three leaves the link kind as it was.
            if (value == CAtlString(u"page"))
                m_linkKind = LinkPage;
            else if (value == CAtlString(u"web"))
                m_linkKind = LinkWeb;
            else if (value == CAtlString(u"shortcut"))
                m_linkKind = LinkShortcut;
        } else if (key == CAtlString(u"x-quelbrix-vantrica-sound")) {
            // The sound flag is set for any value of the key, not only "yes".
            m_bSound = true;
            SetCategoryUnlessLesson(eCategoryInteractiveAndMultimedia);
        } else if (key == CAtlString(u"x-quelbrix-gallery-lessonactivity")) {
            // Set directly rather than through SetCategoryUnlessLesson, so a lesson category wins
            // whether it comes before or after the other parameters.
            if (value == CAtlString(u"yes"))
                m_categoryType = eCategoryLessonActivities;
        } else if (key == CAtlString(u"x-quelbrix-vantrica-page")) {
            // Only an "image/xml+svg" type, after any earlier x-original-type, can become a
            // background or a template; other types ignore this key.
            if (value == CAtlString(u"background") && isSvgImage()) {
                m_kind = KindBackground;
                SetCategoryUnlessLesson(eCategoryPicturesAndBackgrounds);
                m_backdropKind = BackdropDogEar;
            } else if (value == CAtlString(u"template") && isSvgImage()) {
                m_kind = KindTemplate;
                SetCategoryUnlessLesson(eCategoryFilesAndPages);
                m_backdropKind = BackdropTemplate;
            }
        } else if (key == CAtlString(u"x-quelbrix-vantrica-animation")) {
            if (value == CAtlString(u"yes")) {
                SetCategoryUnlessLesson(eCategoryInteractiveAndMultimedia);
                m_backdropKind = BackdropMovieBars;
            }
        } else if (key == CAtlString(u"x-quelbrix-gallery-website")) {
            // Counts only for the type "image"; other types with this key keep their category.
            if (value == CAtlString(u"yes") && type == CAtlString(u"image"))
                SetCategoryUnlessLesson(eCategoryWebsites);
        }
    }

    // The type rules run only when no page parameter set a kind, so a background or template keeps
    // the backdrop and category it got above.
    if (m_kind == KindNone) {
        if (type == CAtlString(u"audio")) {
            // Example: "audio/mpeg;x-quelbrix-vantrica-sound=yes" gives a linked sound and plain
            // "audio/mpeg" an ordinary item; both are listed under interactive and multimedia.
            m_kind = m_bSound ? KindLinkedSound : KindItem;
            SetCategoryUnlessLesson(eCategoryInteractiveAndMultimedia);
        } else if (type == CAtlString(u"video") ||
                   (type == CAtlString(u"flv-application") && subtype == CAtlString(u"octet-stream"))) {
            m_backdropKind = BackdropMovieBars;
            SetCategoryUnlessLesson(eCategoryInteractiveAndMultimedia);
        } else if (type == CAtlString(u"application") && subtype == CAtlString(u"x-shockwave-flash")) {
            m_backdropKind = BackdropNone;
            SetCategoryUnlessLesson(eCategoryInteractiveAndMultimedia);
            m_bFlash = true;
        } else if (type == CAtlString(u"application") && subtype == CAtlString(u"x-quelbrix-vantrica")) {
            m_backdropKind = BackdropCoilBinding;
            SetCategoryUnlessLesson(eCategoryFilesAndPages);
        }
    }
    // Final defaults. Example: plain "image/png" matches no rule and ends as an ordinary item
    // among pictures and backgrounds, with no backdrop or link.
    if (m_kind == KindNone)
        m_kind = KindItem;
    if (m_categoryType == eCategoryNone)
        m_categoryType = eCategoryPicturesAndBackgrounds;
}
