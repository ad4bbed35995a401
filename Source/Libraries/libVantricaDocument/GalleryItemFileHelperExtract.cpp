// Taking content back out of gallery items: the objects of an ink item, the
// text of a text item, the media file of a picture, Flash or video item,
// and the preview picture sized for the page it shows.
#include "libVantricaDocument/GalleryItemFileHelper.h"

#include "annotations/AnnProp.h"
#include "annotations/AnnotationArray.h"
#include "annotations/AnnotationManipulator.h"
#include "annotations/IAnnotation4Base.h"
#include "annotations/ITempFileManager.h"
#include "annotations/TextShape.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/ImageCodecs.h"
#include "drawing/KXImage.h"
#include "drawing/OrvelDrawImageHelper.h"
#include "foundation/Check.h"
#include "foundation/FileManipulator.h"
#include "foundation/XMLElementReader.h"
#include "foundation/ZipHelper.h"
#include "libVantricaDocument/TemplateInfo.h"

#include <tinyxml.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The offsets at which "<svg" is looked for.
constexpr size_t kSvgSearchOffsets = 980;
// The last offset at which a value's "=" or quote may stand.
constexpr size_t kLastValueOffset = 990;

HRESULT LoadItemPage(const COrvelFilePath& item, TiXmlDocument& document, CAnnotationArray& objects)
{
    HRESULT hr = CGalleryItemFileHelper::GetDocumentForInternalXMLFile(item, CAtlString(u"page0.svg"), &document);
    if (FAILED(hr))
        return hr;
    return CXMLAnnotationHelper::LoadSubAnnotationsFromNode(objects, document.RootElement(), nullptr);
}

// The one text object of a text item.
HRESULT LoadItemText(const COrvelFilePath& item, CComPtr<IAnnotation4Base>& text)
{
    if (CGalleryItemFileHelper::GetGalleryItemType(item) != GALLERYITEM_TEXT)
        return E_INVALIDARG;
    TiXmlDocument document;
    CAnnotationArray objects;
    const HRESULT hr = LoadItemPage(item, document, objects);
    if (FAILED(hr))
        return hr;
    if (objects.GetCount() != 1 || objects[0] == nullptr || objects[0]->GetAnnotationType() != ANNOTATION_TEXT)
        return E_INVALIDARG;
    text = objects[0];
    return S_OK;
}

// The item brought into the working folder as its one object, of the kind
// asked for, and the working folder's copy of the object's media file.
HRESULT ExtractMediaFile(const COrvelFilePath& item, eGalleryItemType itemKind, ANNOTATION_TYPE objectKind,
                         COrvelFilePath& file, ITempFileManager* manager)
{
    if (CGalleryItemFileHelper::GetGalleryItemType(item) != itemKind || manager == nullptr)
        return E_INVALIDARG;
    CAtlArray<COrvelFilePath> items;
    items.Add(item);
    CAnnotationArray objects;
    HRESULT hr = manager->CreateAnnotationsOnFiles(items, objects);
    if (FAILED(hr))
        return hr;
    if (objects.GetCount() != 1 || objects[0] == nullptr || objects[0]->GetAnnotationType() != objectKind)
        return E_INVALIDARG;
    CStringProp token(PROP_FILE_TOKEN, CAtlString());
    hr = objects[0]->GetProperty(&token);
    if (FAILED(hr))
        return hr;
    const COrvelFilePath found = manager->GetPathNameForToken(token.m_value);
    if (found.IsEmptyPath() || !found.FileExists())
        return E_INVALIDARG;
    file = found;
    return S_OK;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The decimal number at the start of the text, after white space and a
// sign, as atoi reads it; false when it does not fit (a hostile page).
bool ReadNumber(const char* text, LONG& value)
{
    while (IsBlank(*text) || *text == '\f' || *text == '\v')
        ++text;
    if (*text == '+')
        ++text;
    const char* end = text + std::strlen(text);
    int64_t parsed = 0;
    const auto [stop, error] = std::from_chars(text, end, parsed);
    if (error == std::errc::result_out_of_range)
        return false;
    if (stop == text)
        parsed = 0;
    if (parsed > INT32_MAX / 2 || parsed < INT32_MIN / 2)
        return false;
    value = static_cast<LONG>(parsed);
    return true;
}

} // namespace

HRESULT CGalleryItemFileHelper::GetDocumentForInternalXMLFile(const COrvelFilePath& item, const CAtlString& name,
                                                              TiXmlDocument* document)
{
    if (document == nullptr)
        return E_POINTER;
    BYTE* buffer = nullptr;
    DWORD size = 0;
    if (!CZipHelper::UnzipToMemory(item, name, &buffer, &size))
        return E_FAIL;
    const std::unique_ptr<BYTE, decltype(&std::free)> owned(buffer, &std::free);
    // Held to the page reader's own limit.
    if (size > kMaxPageFileSize)
        return E_INVALIDARG;
    return InitializeTiXmlDocumentFromText(document, std::string(reinterpret_cast<const char*>(buffer), size));
}

HRESULT CGalleryItemFileHelper::ExtractInkFromFile(const COrvelFilePath& item, CAnnotationArray& objects)
{
    if (GetGalleryItemType(item) != GALLERYITEM_INK)
        return E_INVALIDARG;
    TiXmlDocument document;
    CAnnotationArray loaded;
    const HRESULT hr = LoadItemPage(item, document, loaded);
    if (FAILED(hr))
        return hr;
    // The caller's array gets the strokes only when all of them are.
    for (size_t i = 0; i < loaded.GetCount(); ++i) {
        if (!CAnnotationManipulator::HasOnlyPenAnnotations(loaded[i]))
            return E_INVALIDARG;
    }
    for (size_t i = 0; i < loaded.GetCount(); ++i)
        objects.Add(loaded[i]);
    return S_OK;
}

HRESULT CGalleryItemFileHelper::ExtractFontFromFile(const COrvelFilePath& item, CAtlString& html)
{
    CComPtr<IAnnotation4Base> text;
    HRESULT hr = LoadItemText(item, text);
    if (FAILED(hr))
        return hr;
    CTextPropertiesPtr model;
    hr = text->GetProperty(&model);
    // The object hands out a copy of its model.
    const std::unique_ptr<CTextProperties> owned(model.m_value);
    if (FAILED(hr))
        return hr;
    if (owned == nullptr)
        return E_FAIL;
    html = owned->GetHTMLText();
    return S_OK;
}

HRESULT CGalleryItemFileHelper::ExtractTextFromFile(const COrvelFilePath& item, CAtlString& text)
{
    CComPtr<IAnnotation4Base> object;
    HRESULT hr = LoadItemText(item, object);
    if (FAILED(hr))
        return hr;
    CStringProp plain(PROP_PLAIN_TEXT, CAtlString());
    hr = object->GetProperty(&plain);
    if (FAILED(hr))
        return hr;
    text = plain.m_value;
    return S_OK;
}

HRESULT CGalleryItemFileHelper::ExtractFLVFromFile(const COrvelFilePath& item, COrvelFilePath& file,
                                                   ITempFileManager* manager)
{
    return ExtractMediaFile(item, GALLERYITEM_FLASH_VIDEO, ANNOTATION_FLASH_VIDEO, file, manager);
}

HRESULT CGalleryItemFileHelper::ExtractSWFFromFile(const COrvelFilePath& item, COrvelFilePath& file,
                                                   ITempFileManager* manager)
{
    return ExtractMediaFile(item, GALLERYITEM_FLASH_MOVIE, ANNOTATION_FLASH_MOVIE, file, manager);
}

HRESULT CGalleryItemFileHelper::ExtractImageFromFile(const COrvelFilePath& item, COrvelFilePath& file,
                                                     ITempFileManager* manager)
{
    return ExtractMediaFile(item, GALLERYITEM_PICTURE, ANNOTATION_RASTER_IMAGE, file, manager);
}

// ------------------------------------------------------------ preview

size_t CGalleryItemFileHelper::FindToken(const char* buffer, size_t start, const char* token)
{
    const size_t length = std::strlen(token);
    if (length == 0 || length > kPreviewPageBytes)
        return 0;
    for (size_t at = start; at + length <= kPreviewPageBytes; ++at) {
        if (at == 0 || !IsBlank(buffer[at - 1]) || std::memcmp(buffer + at, token, length) != 0)
            continue;
        size_t next = at + length;
        while (next <= kLastValueOffset && IsBlank(buffer[next]))
            ++next;
        if (next > kLastValueOffset || buffer[next] != '=')
            return 0;
        ++next;
        while (next <= kLastValueOffset && IsBlank(buffer[next]))
            ++next;
        if (next > kLastValueOffset || buffer[next] != '"')
            return 0;
        return next + 1;
    }
    return 0;
}

void CGalleryItemFileHelper::GetPreviewTargetSize(const BYTE* pageStart, size_t size, LONG& width, LONG& height)
{
    // The bytes past a short file count as absent: zeros, which match
    // nothing.
    char buffer[kPreviewPageBytes + 1] = {};
    if (pageStart != nullptr)
        std::memcpy(buffer, pageStart, std::min(size, kPreviewPageBytes));
    LONG pageWidth = 0;
    LONG pageHeight = 0;
    for (size_t at = 0; at < kSvgSearchOffsets; ++at) {
        if (std::memcmp(buffer + at, "<svg", 4) != 0)
            continue;
        const size_t widthAt = FindToken(buffer, at + 5, "width");
        if (widthAt != 0 && ReadNumber(buffer + widthAt, pageWidth)) {
            const size_t heightAt = FindToken(buffer, at + 5, "height");
            if (heightAt == 0 || !ReadNumber(buffer + heightAt, pageHeight))
                pageHeight = 0;
        } else {
            pageWidth = 0;
        }
        break;
    }
    width = pageWidth + GALLERYITEMFILEHELPER_FUDGE_X;
    height = pageHeight + GALLERYITEMFILEHELPER_FUDGE_Y;
}

KXImage* CGalleryItemFileHelper::GetPreviewImageFromGalleryItemFile(const COrvelFilePath& item, bool fit, float scale)
{
    const COrvelFilePath copy =
        COrvelFilePath::CreateTempFileName(CAtlString(u".png"), CAtlString(u"zrkdroppreviewimage"));
    if (copy.IsEmptyPath())
        return nullptr;
    if (!CZipHelper::GetSingleFileFromZip(item, CAtlString(u"preview.png"), copy)) {
        IgnoreResult(CFileManipulator::DeleteFile(copy), "best effort: a file left behind is harmless");
        return nullptr;
    }
    // The picture is decoded whole here, so its copy can go at once.
    std::unique_ptr<KXImage> picture(KXImage::FromFile(copy.GetFilePathString()));
    IgnoreResult(CFileManipulator::DeleteFile(copy), "best effort: a file left behind is harmless");
    if (picture == nullptr || !fit)
        return picture.release();

    BYTE page[kPreviewPageBytes] = {};
    if (!CZipHelper::GetSingleFileFromZipToBuffer(item, CAtlString(u"page0.svg"), page, kPreviewPageBytes))
        return picture.release();
    // The member is copied whole or up to the buffer's size; what it did not
    // fill stays zero.
    LONG width = 0;
    LONG height = 0;
    GetPreviewTargetSize(page, kPreviewPageBytes, width, height);
    if (static_cast<LONG>(picture->GetWidth()) == width)
        return picture.release();
    const double scaledWidth = std::trunc(double(width) * double(scale));
    const double scaledHeight = std::trunc(double(height) * double(scale));
    // A page too large for a picture (the picture budget every decoded
    // picture is held to) gives none, as one too small does.
    if (!(scaledWidth >= 1.0 && scaledHeight >= 1.0 && scaledWidth <= kMaxObjectPictureSide &&
          scaledHeight <= kMaxObjectPictureSide) ||
        scaledWidth * scaledHeight * 4.0 > double(KXImageCodecs::nMaxPictureBytes_G))
        return nullptr;
    return OrvelDrawImageHelper::ScaleImage(static_cast<int>(scaledWidth), static_cast<int>(scaledHeight),
                                            picture.get());
}
