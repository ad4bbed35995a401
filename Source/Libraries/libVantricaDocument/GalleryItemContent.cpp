// Taking content back out of gallery items. Media items are brought in
// through the working folder's own import of gallery items, which renames
// what collides with the document's files.
#include "libVantricaDocument/GalleryItemContent.h"

#include "annotations/AnnProp.h"
#include "annotations/AnnotationArray.h"
#include "annotations/AnnotationManipulator.h"
#include "annotations/IAnnotation4Base.h"
#include "annotations/ITempFileManager.h"
#include "annotations/TextShape.h"
#include "annotations/XMLAnnotationHelper.h"
#include "foundation/Check.h"
#include "foundation/FileManipulator.h"
#include "foundation/XMLElementReader.h"
#include "foundation/ZipHelper.h"
#include "libVantricaDocument/GalleryItemFormat.h"
#include "libVantricaDocument/TemplateInfo.h"

#include <tinyxml.h>

#include <cstdlib>
#include <memory>

namespace {

// The objects of the page of an item of the kind; E_INVALIDARG for an item
// of another kind.
HRESULT LoadItemPage(const COrvelFilePath& item, eGalleryItemType kind, CAnnotationArray& objects)
{
    if (CGalleryItemFormat::KindOfItem(item) != kind)
        return E_INVALIDARG;
    TiXmlDocument document;
    HRESULT hr = CGalleryItemContent::ParseMember(item, CAtlString(u"page0.svg"), &document);
    if (FAILED(hr))
        return hr;
    return CXMLAnnotationHelper::LoadSubAnnotationsFromNode(objects, document.RootElement(), nullptr);
}

// Reads one property of the one text object of a text item.
HRESULT ReadItemTextProperty(const COrvelFilePath& item, CAnnProp& property)
{
    CAnnotationArray objects;
    const HRESULT hr = LoadItemPage(item, GALLERYITEM_TEXT, objects);
    if (FAILED(hr))
        return hr;
    if (objects.GetCount() != 1 || objects[0] == nullptr || objects[0]->GetAnnotationType() != ANNOTATION_TEXT)
        return E_INVALIDARG;
    return objects[0]->GetProperty(&property);
}

// The item brought into the working folder as its one object, of the kind
// asked for, and the working folder's copy of the object's media file.
HRESULT ExtractMediaFile(const COrvelFilePath& item, eGalleryItemType itemKind, ANNOTATION_TYPE objectKind,
                         COrvelFilePath& file, ITempFileManager* manager)
{
    if (CGalleryItemFormat::KindOfItem(item) != itemKind || manager == nullptr)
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

} // namespace

HRESULT CGalleryItemContent::ParseMember(const COrvelFilePath& item, const CAtlString& name, TiXmlDocument* document)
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

HRESULT CGalleryItemContent::Ink(const COrvelFilePath& item, CAnnotationArray& objects)
{
    CAnnotationArray loaded;
    const HRESULT hr = LoadItemPage(item, GALLERYITEM_INK, loaded);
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

HRESULT CGalleryItemContent::Html(const COrvelFilePath& item, CAtlString& html)
{
    CTextPropertiesPtr model;
    const HRESULT hr = ReadItemTextProperty(item, model);
    // The object hands out a copy of its model.
    const std::unique_ptr<CTextProperties> owned(model.m_value);
    if (FAILED(hr))
        return hr;
    if (owned == nullptr)
        return E_FAIL;
    html = owned->GetHTMLText();
    return S_OK;
}

HRESULT CGalleryItemContent::PlainText(const COrvelFilePath& item, CAtlString& text)
{
    CStringProp plain(PROP_PLAIN_TEXT, CAtlString());
    const HRESULT hr = ReadItemTextProperty(item, plain);
    if (FAILED(hr))
        return hr;
    text = plain.m_value;
    return S_OK;
}

HRESULT CGalleryItemContent::Video(const COrvelFilePath& item, COrvelFilePath& file, ITempFileManager* manager)
{
    // An item written before its video went into it holds the video's
    // player instead: the video is then found only where the receiving
    // document holds it under the same name, as such items always were.
    return ExtractMediaFile(item, GALLERYITEM_FLASH_VIDEO, ANNOTATION_FLASH_VIDEO, file, manager);
}

HRESULT CGalleryItemContent::Movie(const COrvelFilePath& item, COrvelFilePath& file, ITempFileManager* manager)
{
    return ExtractMediaFile(item, GALLERYITEM_FLASH_MOVIE, ANNOTATION_FLASH_MOVIE, file, manager);
}

HRESULT CGalleryItemContent::Picture(const COrvelFilePath& item, COrvelFilePath& file, ITempFileManager* manager)
{
    return ExtractMediaFile(item, GALLERYITEM_PICTURE, ANNOTATION_RASTER_IMAGE, file, manager);
}

HRESULT CGalleryItemContent::Sound(const COrvelFilePath& item, CAtlString& token, ITempFileManager* manager)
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
