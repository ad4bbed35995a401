// One page object as a gallery item, and the format text that tells the
// gallery (and GetGalleryItemType) what such an item holds.
#include "libVantricaDocument/GalleryItemFileHelper.h"

#include "annotations/AnnProp.h"
#include "annotations/AnnotationManipulator.h"
#include "annotations/IAnnotation4Base.h"
#include "drawing/KXImage.h"
#include "drawing/OrvelDrawImageHelper.h"
#include "foundation/Check.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/FileManipulator.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/WholeFile.h"
#include "foundation/WideCString.h"
#include "foundation/ZipHelper.h"

#include <memory>
#include <string>

namespace {

// The preview picture in each saved item is rendered at 128 by 128, with the last
// CreateImageForAnnotation argument passed as true.
constexpr int kPreviewSide = 128;
constexpr int kLinkPrefixLength = 7;

// Links that move to another page of the document without naming it.
constexpr const char16_t* kPageUrls[] = {u"firstPage();", u"lastPage();", u"nextPage();", u"previousPage();"};

// The text of a string property, empty when the object does not answer.
CAtlString StringProperty(IAnnotation4Base* object, PROPERTYID id)
{
    CStringProp value(id, CAtlString());
    if (FAILED(object->GetProperty(&value)))
        return CAtlString();
    return value.m_value;
}

// A link shorter than seven characters never matches, whatever the prefix.
bool StartsWith(const CAtlString& text, const char16_t* prefix)
{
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

// The image format number picks the type. Format 4 reads as GIF and also sets animated. It returns
// null when the property cannot be read or the number is unknown, and the caller then keeps
// "image/xml+svg".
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

// The object's own metadata with its format text replaced by the one the
// item gets; false when the text has no "lom:format" element to change.
bool ReplaceFormatText(std::string& metadata, const std::string& format)
{
    // For "<lom:format>image/png</lom:format>", name is 1, open is 11, start is 12 and close is
    // 21. The 9 characters "image/png" are then replaced by the new format.
    const size_t name = metadata.find("lom:format");
    if (name == std::string::npos)
        return false;
    const size_t open = metadata.find('>', name);
    if (open == std::string::npos)
        return false;
    const size_t close = metadata.find("</lom:format", open);
    if (close == std::string::npos)
        return false;
    const size_t start = open + 1;
    // It also returns false when the text already equals the new format, so false does not always
    // mean the element is missing.
    if (metadata.compare(start, close - start, format) == 0)
        return false;
    metadata.replace(start, close - start, format);
    return true;
}

std::string Utf8Path(const COrvelFilePath& path)
{
    const CAtlStringA bytes = path.GetFilePathStringA();
    return std::string(bytes.GetString(), static_cast<size_t>(bytes.GetLength()));
}

// The item's "metadata.xml": the object's own metadata file when it has
// one, its format text made to match the object as it is now, else new
// metadata with the format and no title.
HRESULT WriteObjectMetadata(IAnnotation4Base* object, const COrvelFilePath& target, const CAtlString& format)
{
    // When the object has no metadata file of its own, fresh metadata is written with the format
    // and the empty text.
    CStringProp own(PROP_METADATA_PATH, CAtlString());
    if (FAILED(object->GetProperty(&own)) || own.m_value.IsEmpty())
        return CGalleryItemFileHelper::WriteMetadataXml(target, format, CAtlString(kEmptyMetadataText));
    const COrvelFilePath source(own.m_value);
    const DWORD size = source.GetFileSize();
    // An unreadable or oversized own file also falls back to fresh metadata. A read failure after
    // this check still fails the save.
    if (size == 0xFFFFFFFFu || size > CGalleryItemFileHelper::kMaxManifestSize)
        return CGalleryItemFileHelper::WriteMetadataXml(target, format, CAtlString(kEmptyMetadataText));
    CAtlStringA bytes;
    HRESULT hr = CFileManipulator::ReadAsciiFileIntoAsciiString(source, bytes);
    if (FAILED(hr))
        return hr;
    std::string metadata(bytes.GetString(), static_cast<size_t>(bytes.GetLength()));
    const CAtlStringA formatUtf8 = MakeUTF8StringFromUnicodeString(format);
    // The file is written either way: with the format swapped, or unchanged when no format element
    // was found or it already matched.
    IgnoreResult(ReplaceFormatText(metadata, std::string(formatUtf8.GetString(), size_t(formatUtf8.GetLength()))),
                 "metadata without a format entry keeps its text");
    return WholeFile::Replace(Utf8Path(target), metadata.data(), metadata.size());
}

} // namespace

CAtlString CGalleryItemFileHelper::GetAnnotationFormat(IAnnotation4Base* object)
{
    CAtlString source(u"image/xml+svg");
    bool animated = false;
    bool sound = false;
    const char16_t* link = nullptr;
    bool ink = false;
    bool text = false;
    if (object != nullptr) {
        const ANNOTATION_TYPE kind = object->GetAnnotationType();
        if (kind == ANNOTATION_FLASH_MOVIE) {
            source = u"application/x-shockwave-flash";
        } else if (kind == ANNOTATION_FLASH_VIDEO) {
            source = u"flv-application/octet-stream";
        } else if (kind == ANNOTATION_RASTER_IMAGE) {
            if (const char16_t* picture = PictureType(object, animated))
                source = picture;
        }
        // A sound decides the type, whatever the object shows.
        if (!StringProperty(object, PROP_SOUND).IsEmpty()) {
            // If the object is also all pen strokes, the ink marker added below still makes the
            // item read back as ink rather than sound.
            source = u"audio/mp3";
            sound = true;
        }
        const CAtlString target = StringProperty(object, PROP_LINK);
        if (!target.IsEmpty())
            link = LinkKind(target);
        ink = CAnnotationManipulator::HasOnlyPenAnnotations(object);
        text = kind == ANNOTATION_TEXT;
    }
    // An object that is null keeps "image/xml+svg" and gets no extra parameters.
    CAtlString format(u"application/x-quelbrix-galleryitem;x-original-type=");
    format += source;
    if (animated)
        format += u";x-quelbrix-vantrica-animation=yes";
    if (sound)
        format += u";x-quelbrix-vantrica-sound=yes";
    if (link != nullptr) {
        format += u";x-quelbrix-vantrica-link=";
        format += link;
    }
    if (ink)
        format += u";x-quelbrix-vantrica-ink=yes";
    if (text)
        format += u";x-quelbrix-vantrica-text=yes";
    return format;
}

HRESULT CGalleryItemFileHelper::SaveAnnotationToGalleryItemFile(IAnnotation4Base* object, const COrvelFilePath& target)
{
    if (object == nullptr)
        return E_POINTER;
    if (target.IsEmptyPath())
        return E_INVALIDARG;
    const COrvelDirectoryPath package = CDirectoryManipulator::CreateUniqueSubDirectory(
        COrvelDirectoryPath::GetTempFileDirectoryPath(), CAtlString(u"orvelgallery"));
    if (package.IsEmptyPath())
        return E_FAIL;
    // The guard is held until after the zip at the end, so the scratch folder outlives every write
    // into it.
    const CAutoDirectoryDestructor guard(package);

    const COrvelFilePath page = package.CreateFilePath(CAtlString(u"page0.svg"));
    HRESULT hr = CAnnotationManipulator::SaveAnnotationToSVGFile(object, page, XSAVE_GALLERY);
    if (FAILED(hr))
        return hr;
    CAtlArray<COrvelFilePath> images, sounds, flash, videos, attachments;
    // This step must come before the manifest, since it fills the lists the manifest names. Unlike
    // the page save, a failure here stops the whole save.
    hr = ExtractDependentFilesToFolder(object, package, images, sounds, flash, videos, attachments);
    if (FAILED(hr))
        return hr;

    const std::unique_ptr<KXBitmap> preview(
        CAnnotationManipulator::CreateImageForAnnotation(object, kPreviewSide, kPreviewSide, true));
    if (preview == nullptr)
        return E_FAIL;
    // The encoder is chosen by the extension.
    hr = OrvelDrawImageHelper::OrvelDrawImageSave(
        preview.get(), package.CreateFilePath(CAtlString(u"preview.png")).GetFilePathString(), nullptr);
    if (FAILED(hr))
        return hr;

    CAtlArray<CAtlString> references, descriptions;
    // Each attachment is referenced under "attachments/", the sub-folder CopyIntoPackage put it
    // in.
    for (UINT i = 0; i < attachments.GetCount(); i++) {
        const CAtlString name = attachments[i].GetFileName();
        descriptions.Add(name);
        references.Add(CAtlString(u"file://attachments/") + name);
    }
    CAtlArray<COrvelFilePath> pages, objectMetadata;
    pages.Add(page);
    // No per-object metadata files are listed, so objectMetadata stays empty.
    hr = WriteManifestXml(package.CreateFilePath(CAtlString(u"imsmanifest.xml")), pages, images, sounds, references,
                          descriptions, flash, videos, objectMetadata);
    if (FAILED(hr))
        return hr;
    // Metadata is written last, and its format text is what GetGalleryItemType later reads back.
    hr = WriteObjectMetadata(object, package.CreateFilePath(CAtlString(u"metadata.xml")), GetAnnotationFormat(object));
    if (FAILED(hr))
        return hr;
    // The item file is produced only after every part above has been written without error.
    return CZipHelper::ZipFolderToFile(package, target);
}
