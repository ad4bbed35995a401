// CGalleryItemFileHelper: the one static interface through which the rest
// of the program reaches gallery item files (".galleryitem", ZIP archives of
// a small package holding one page or one page object) and the two files at
// the root of every package this program writes. Each operation forwards to
// the class that does the job: the manifest (CPackageManifestFile), the
// metadata (CPackageMetadataFile), writing an item (CGalleryItemWriter,
// CGalleryItemFiles), what an item holds (CGalleryItemFormat), its content
// (CGalleryItemContent) and its preview (CGalleryItemPreview). They live
// beside the package code because they need nothing above the document
// layer; the gallery uses the same functions.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"
#include "foundation/AtlStringElementTraits.h"
#include "foundation/OrvelFilePath.h"
#include "libVantricaDocument/GalleryItemFiles.h"
#include "libVantricaDocument/GalleryItemFormat.h"
#include "libVantricaDocument/GalleryItemPreview.h"
#include "libVantricaDocument/PackageConstants.h"

class CAnnotationArray;
class IAnnotation4Base;
class IORVELXMLWriter;
class ITempFileManager;
class KXImage;
class TiXmlDocument;

class CGalleryItemFileHelper
{
public:
    // Writing items (CGalleryItemWriter).
    [[nodiscard]] static HRESULT SavePageToGalleryItemFile(const COrvelFilePath& target, const CAtlStringA& pageXml,
                                                           CAnnotationArray& objects, KXImage* preview);
    [[nodiscard]] static HRESULT SaveAnnotationToGalleryItemFile(IAnnotation4Base* object,
                                                                 const COrvelFilePath& target);

    // What an item holds (CGalleryItemFormat).
    static CAtlString GetAnnotationFormat(IAnnotation4Base* object);
    static eGalleryItemType GetGalleryItemType(const COrvelFilePath& item);

    // The preview (CGalleryItemPreview).
    static KXImage* GetPreviewImageFromGalleryItemFile(const COrvelFilePath& item, bool fit, float scale);

    // Content (CGalleryItemContent).
    [[nodiscard]] static HRESULT GetDocumentForInternalXMLFile(const COrvelFilePath& item, const CAtlString& name,
                                                               TiXmlDocument* document);
    [[nodiscard]] static HRESULT ExtractInkFromFile(const COrvelFilePath& item, CAnnotationArray& objects);
    [[nodiscard]] static HRESULT ExtractFontFromFile(const COrvelFilePath& item, CAtlString& html);
    [[nodiscard]] static HRESULT ExtractTextFromFile(const COrvelFilePath& item, CAtlString& text);
    [[nodiscard]] static HRESULT ExtractFLVFromFile(const COrvelFilePath& item, COrvelFilePath& file,
                                                    ITempFileManager* manager);
    [[nodiscard]] static HRESULT ExtractSWFFromFile(const COrvelFilePath& item, COrvelFilePath& file,
                                                    ITempFileManager* manager);
    [[nodiscard]] static HRESULT ExtractImageFromFile(const COrvelFilePath& item, COrvelFilePath& file,
                                                      ITempFileManager* manager);
    [[nodiscard]] static HRESULT ExtractSoundFromFile(const COrvelFilePath& item, CAtlString& token,
                                                      ITempFileManager* manager);

    // The package manifest (CPackageManifestFile).
    static void SetClientSoftwareVersionInfo(const CAtlStringA& text);
    static const CAtlStringA& GetClientSoftwareVersionInfo();
    [[nodiscard]] static HRESULT WriteManifestXml(const COrvelFilePath& target, CAtlArray<COrvelFilePath>& pages,
                                                  CAtlArray<COrvelFilePath>& images, CAtlArray<COrvelFilePath>& sounds,
                                                  CAtlArray<CAtlString>& attachmentReferences,
                                                  CAtlArray<CAtlString>& attachmentDescriptions,
                                                  CAtlArray<COrvelFilePath>& flash, CAtlArray<COrvelFilePath>& videos,
                                                  CAtlArray<COrvelFilePath>& objectMetadata);
    [[nodiscard]] static bool ParseManifestXml(const COrvelFilePath& manifest, CAtlArray<CAtlString>& pages,
                                               CAtlArray<CAtlString>& attachmentReferences,
                                               CAtlArray<CAtlString>& attachmentDescriptions);

    // The package metadata (CPackageMetadataFile).
    [[nodiscard]] static HRESULT WriteMetadataXml(const COrvelFilePath& target, const CAtlString& format,
                                                  const CAtlString& title);
    static HRESULT WriteLomMetaMetadata(IORVELXMLWriter* writer);
};
