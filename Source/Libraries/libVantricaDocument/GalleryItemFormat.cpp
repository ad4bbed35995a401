// The format text of an object's item, and the kind read back from it.
#include "libVantricaDocument/GalleryItemFormat.h"

#include "annotations/AnnProp.h"
#include "annotations/AnnotationManipulator.h"
#include "annotations/IAnnotation4Base.h"
#include "foundation/WideCString.h"
#include "foundation/ZipHelper.h"

#include <cstdlib>
#include <memory>

namespace {

constexpr int kLinkPrefixLength = 7;
// Only the text after the first occurrence of this string is searched for markers, so a marker
// written before it is not counted.
constexpr std::string_view kItemFormat = "application/x-quelbrix-galleryitem";

// Links that move to another page of the document without naming it.
constexpr const char16_t* kPageUrls[] = {u"firstPage();", u"lastPage();", u"nextPage();", u"previousPage();"};

// One table entry: a piece of format text and the item kind it means when found.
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

// The text of a string property, empty when the object does not answer.
CAtlString StringProperty(IAnnotation4Base* object, PROPERTYID id)
{
    CStringProp value(id, CAtlString());
    // A failed GetProperty gives empty text, the same as an empty value, so callers treat both as
    // no property.
    if (FAILED(object->GetProperty(&value)))
        return CAtlString();
    return value.m_value;
}

bool StartsWith(const CAtlString& text, const char16_t* prefix)
{
    // Texts shorter than the prefix length are rejected before the comparison.
    return text.GetLength() >= kLinkPrefixLength && ucancmp(text.GetString(), prefix, kLinkPrefixLength) == 0;
}

const char16_t* LinkKind(const CAtlString& link)
{
    if (StartsWith(link, u"file://"))
        return u"shortcut";
    if (StartsWith(link, u"page://"))
        return u"page";
    for (const char16_t* page : kPageUrls) {
        if (ucacmp(link.GetString(), page) == 0)
            return u"page";
    }
    return u"web";
}

// Maps the image format property to a MIME type. Value 4 gives GIF and also sets animated, so
// animated and still GIFs share a type and differ only by the animation mark. A failed read or an
// unmapped value gives null and leaves animated untouched.
const char16_t* PictureType(IAnnotation4Base* object, bool& animated)
{
    CLongProp format(PROP_IMAGE_FORMAT, 0);
    if (FAILED(object->GetProperty(&format)))
        return nullptr;
    switch (format.m_value) {
    case 1:
        return u"image/jpeg";
    case 2:
        return u"image/png";
    case 3:
        return u"image/gif";
    case 4:
        animated = true;
        return u"image/gif";
    case 5:
        return u"image/tiff";
    default:
        return nullptr;
    }
}

// The marks of one object's format text.
struct ObjectMarks
{
    // The source type when nothing below sets one: SVG for every object that is not a movie, a
    // video, a raster image of known format or an object with a sound.
    CAtlString source{u"image/xml+svg"};
    bool animated = false;
    bool sound = false;
    // Null means the object has no link and no link mark is written; otherwise it points to one of
    // LinkKind's static strings.
    const char16_t* link = nullptr;
    bool ink = false;
    bool text = false;
};

ObjectMarks MarksOf(IAnnotation4Base* object)
{
    ObjectMarks marks;
    // A null object gives the default marks, so its format text names SVG and carries no other
    // mark.
    if (object == nullptr)
        return marks;
    const ANNOTATION_TYPE kind = object->GetAnnotationType();
    if (kind == ANNOTATION_FLASH_MOVIE) {
        marks.source = u"application/x-shockwave-flash";
    } else if (kind == ANNOTATION_FLASH_VIDEO) {
        marks.source = u"flv-application/octet-stream";
    } else if (kind == ANNOTATION_RASTER_IMAGE) {
        if (const char16_t* picture = PictureType(object, marks.animated))
            marks.source = picture;
    }
    // A sound decides the type, whatever the object shows.
    if (!StringProperty(object, PROP_SOUND).IsEmpty()) {
        // This replaces any movie, video or picture type set above; KindFromMetadata checks this
        // type together with the sound mark.
        marks.source = u"audio/mp3";
        marks.sound = true;
    }
    const CAtlString target = StringProperty(object, PROP_LINK);
    if (!target.IsEmpty())
        marks.link = LinkKind(target);
    // The ink mark depends only on HasOnlyPenAnnotations, not on the kind, so it can appear
    // together with the text mark.
    marks.ink = CAnnotationManipulator::HasOnlyPenAnnotations(object);
    marks.text = kind == ANNOTATION_TEXT;
    return marks;
}

} // namespace

CAtlString CGalleryItemFormat::OfObject(IAnnotation4Base* object)
{
    const ObjectMarks marks = MarksOf(object);
    CAtlString format(u"application/x-quelbrix-galleryitem;x-original-type=");
    format += marks.source;
    if (marks.animated)
        format += u";x-quelbrix-vantrica-animation=yes";
    if (marks.sound)
        format += u";x-quelbrix-vantrica-sound=yes";
    if (marks.link != nullptr) {
        format += u";x-quelbrix-vantrica-link=";
        format += marks.link;
    }
    if (marks.ink)
        format += u";x-quelbrix-vantrica-ink=yes";
    if (marks.text)
        format += u";x-quelbrix-vantrica-text=yes";
    return format;
}

eGalleryItemType CGalleryItemFormat::KindFromMetadata(std::string_view metadata)
{
    const size_t format = metadata.find(kItemFormat);
    // Without the item format, the metadata is not a gallery item's at all.
    if (format == std::string_view::npos)
        return GALLERYITEM_OTHER;
    const std::string_view rest = metadata.substr(format + kItemFormat.size());
    // Markers are tested in table order. An object with both ink and text marks comes back as
    // text, and a text object with a sound comes back as text, because the sound check runs only
    // after every marker missed.
    for (const Marker& marker : kMarkers) {
        if (rest.find(marker.text) != std::string_view::npos)
            return marker.kind;
    }
    // A sound counts only when its source type says so too.
    if (rest.find(";x-quelbrix-vantrica-sound=yes") != std::string_view::npos &&
        rest.find(";x-original-type=audio/mp3") != std::string_view::npos)
        return GALLERYITEM_SOUND;
    // A sound mark without the audio/mp3 type also ends here.
    return GALLERYITEM_OTHER;
}

eGalleryItemType CGalleryItemFormat::KindOfItem(const COrvelFilePath& item)
{
    BYTE* buffer = nullptr;
    DWORD size = 0;
    if (!CZipHelper::UnzipToMemory(item, CAtlString(u"metadata.xml"), &buffer, &size))
        return GALLERYITEM_OTHER;
    // The unzipped buffer is taken over here and released with std::free on return; the view built
    // from it is used only before that.
    const std::unique_ptr<BYTE, decltype(&std::free)> owned(buffer, &std::free);
    return KindFromMetadata(std::string_view(reinterpret_cast<const char*>(buffer), size));
}
