/*
 * Forwards each static call of the gallery item file interface, unchanged, to the class that does
 * the job, and holds no state of its own. Writing goes to CGalleryItemWriter, format and kind to
 * CGalleryItemFormat, previews to CGalleryItemPreview and content to CGalleryItemContent. The
 * package manifest and metadata go to CPackageManifestFile and CPackageMetadataFile. Results,
 * including failure codes, come back just as the target answers them, so a caller gets the same
 * contract as calling the target directly.
 */
#include "libVantricaDocument/GalleryItemFileHelper.h"

#include "libVantricaDocument/GalleryItemContent.h"
#include "libVantricaDocument/GalleryItemWriter.h"
#include "libVantricaDocument/PackageManifestFile.h"
#include "libVantricaDocument/PackageMetadataFile.h"

HRESULT CGalleryItemFileHelper::SavePageToGalleryItemFile(const COrvelFilePath& target, const CAtlStringA& pageXml,
                                                          CAnnotationArray& objects, KXImage* preview)
{
    return CGalleryItemWriter::SavePage(target, pageXml, objects, preview);
}

HRESULT CGalleryItemFileHelper::SaveAnnotationToGalleryItemFile(IAnnotation4Base* object, const COrvelFilePath& target)
{
    return CGalleryItemWriter::SaveObject(object, target);
}

CAtlString CGalleryItemFileHelper::GetAnnotationFormat(IAnnotation4Base* object)
{
    return CGalleryItemFormat::OfObject(object);
}

eGalleryItemType CGalleryItemFileHelper::GetGalleryItemType(const COrvelFilePath& item)
{
    return CGalleryItemFormat::KindOfItem(item);
}

KXImage* CGalleryItemFileHelper::GetPreviewImageFromGalleryItemFile(const COrvelFilePath& item, bool fit, float scale)
{
    return CGalleryItemPreview::Load(item, fit, scale);
}

// E_POINTER for a null document, E_FAIL when the member cannot be unzipped, and E_INVALIDARG when
// it is larger than the page reader's limit.
HRESULT CGalleryItemFileHelper::GetDocumentForInternalXMLFile(const COrvelFilePath& item, const CAtlString& name,
                                                              TiXmlDocument* document)
{
    return CGalleryItemContent::ParseMember(item, name, document);
}

// Appends to objects only when every object on the item's page holds only pen strokes; on
// E_INVALIDARG, objects is left as it was.
HRESULT CGalleryItemFileHelper::ExtractInkFromFile(const COrvelFilePath& item, CAnnotationArray& objects)
{
    return CGalleryItemContent::Ink(item, objects);
}

// Gives the HTML of a text item's one text object. An item of another kind, or one holding
// anything but exactly one text object, answers E_INVALIDARG.
HRESULT CGalleryItemFileHelper::ExtractFontFromFile(const COrvelFilePath& item, CAtlString& html)
{
    return CGalleryItemContent::Html(item, html);
}

// The same checks as for the HTML, giving the object's plain text.
HRESULT CGalleryItemFileHelper::ExtractTextFromFile(const COrvelFilePath& item, CAtlString& text)
{
    return CGalleryItemContent::PlainText(item, text);
}

// The item must be a Flash video item whose one object is a Flash video.
HRESULT CGalleryItemFileHelper::ExtractFLVFromFile(const COrvelFilePath& item, COrvelFilePath& file,
                                                   ITempFileManager* manager)
{
    return CGalleryItemContent::Video(item, file, manager);
}

// The item must be a Flash movie item whose one object is a Flash movie.
HRESULT CGalleryItemFileHelper::ExtractSWFFromFile(const COrvelFilePath& item, COrvelFilePath& file,
                                                   ITempFileManager* manager)
{
    return CGalleryItemContent::Movie(item, file, manager);
}

// The item must be a picture item whose one object is a raster image.
HRESULT CGalleryItemFileHelper::ExtractImageFromFile(const COrvelFilePath& item, COrvelFilePath& file,
                                                     ITempFileManager* manager)
{
    return CGalleryItemContent::Picture(item, file, manager);
}

// Answers S_OK with token untouched when the item holds no sound. The temporary copy is deleted
// whether or not the copy into the working folder succeeds.
HRESULT CGalleryItemFileHelper::ExtractSoundFromFile(const COrvelFilePath& item, CAtlString& token,
                                                     ITempFileManager* manager)
{
    return CGalleryItemContent::Sound(item, token, manager);
}

void CGalleryItemFileHelper::SetClientSoftwareVersionInfo(const CAtlStringA& text)
{
    CPackageManifestFile::SetClientSoftwareVersionInfo(text);
}

const CAtlStringA& CGalleryItemFileHelper::GetClientSoftwareVersionInfo()
{
    return CPackageManifestFile::GetClientSoftwareVersionInfo();
}

HRESULT CGalleryItemFileHelper::WriteManifestXml(const COrvelFilePath& target, CAtlArray<COrvelFilePath>& pages,
                                                 CAtlArray<COrvelFilePath>& images, CAtlArray<COrvelFilePath>& sounds,
                                                 CAtlArray<CAtlString>& attachmentReferences,
                                                 CAtlArray<CAtlString>& attachmentDescriptions,
                                                 CAtlArray<COrvelFilePath>& flash, CAtlArray<COrvelFilePath>& videos,
                                                 CAtlArray<COrvelFilePath>& objectMetadata)
{
    return CPackageManifestFile::Write(target, pages, images, sounds, attachmentReferences, attachmentDescriptions,
                                       flash, videos, objectMetadata);
}

bool CGalleryItemFileHelper::ParseManifestXml(const COrvelFilePath& manifest, CAtlArray<CAtlString>& pages,
                                              CAtlArray<CAtlString>& attachmentReferences,
                                              CAtlArray<CAtlString>& attachmentDescriptions)
{
    return CPackageManifestFile::Parse(manifest, pages, attachmentReferences, attachmentDescriptions);
}

HRESULT CGalleryItemFileHelper::WriteMetadataXml(const COrvelFilePath& target, const CAtlString& format,
                                                 const CAtlString& title)
{
    return CPackageMetadataFile::Write(target, format, title);
}

HRESULT CGalleryItemFileHelper::WriteLomMetaMetadata(IORVELXMLWriter* writer)
{
    return CPackageMetadataFile::WriteLomMetaMetadata(writer);
}
