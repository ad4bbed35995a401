// CGalleryItemFileHelper: gallery item files (".galleryitem", ZIP archives
// of a small package folder holding one page or one page object) and the two files at the root of every package this
// program writes, "imsmanifest.xml" (the package's files by kind) and
// "metadata.xml" (its format and title), and the reader that takes the page
// list and the attachments back out of a manifest. It lives beside the
// package code because it needs nothing above the document layer; the
// gallery uses the same functions.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"
#include "foundation/AtlStringElementTraits.h"
#include "foundation/OrvelFilePath.h"

#include <string>
#include <string_view>

class CAnnotationArray;
class COrvelFilePathArray;
class IAnnotation4Base;
class IORVELXMLWriter;
class ITempFileManager;
class KXImage;
class TiXmlDocument;

// The namespaces and the identifier host this program owns; fixed, and the
// same in every file it writes or reads.
constexpr const char* kDocumentNamespace = "http://www.orvel.invalid/2006-01/vantrica";
constexpr const char* kGalleryNamespace = "http://www.orvel.invalid/2006-01/gallery";
constexpr const char* kIdentifierHost = "www.orvel.invalid";
// The published namespaces of IMS Content Packaging 1.1, the SCORM CAM 1.3
// packaging extension and the LOM XML binding, and ADL's metadata-schema
// identifier, which the package and collection manifests carry.
constexpr const char* kImsNamespace = "http://www.imsglobal.org/xsd/imscp_v1p1";
constexpr const char* kAdlcpNamespace = "http://www.adlnet.org/xsd/adlcp_v1p3";
constexpr const char* kLomNamespace = "http://ltsc.ieee.org/xsd/LOM";
constexpr const char* kAdlMetadataSchema = "http://www.adlnet.org/metadata/MDO_01";
// The format text of a document package.
constexpr const char16_t* kVantricaPackageFormat = u"application/x-quelbrix-vantrica";
// The text written where a text would be empty (U+FEFF).
constexpr const char16_t* kEmptyMetadataText = u"\uFEFF";

// The margin, in page units, that an item's preview is sized with, and the
// offset a paste of dropped items adds to their position.
constexpr int32_t GALLERYITEMFILEHELPER_FUDGE_X = 26;
constexpr int32_t GALLERYITEMFILEHELPER_FUDGE_Y = GALLERYITEMFILEHELPER_FUDGE_X;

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
    // A page item: the page file's bytes, the preview (PNG; none when null)
    // and every picture, sound and attachment the objects use, zipped into
    // the target, which is replaced whole: a failure at any step is
    // reported and leaves an older item as it was.
    [[nodiscard]] static HRESULT SavePageToGalleryItemFile(const COrvelFilePath& target, const CAtlStringA& pageXml,
                                                           CAnnotationArray& objects, KXImage* preview);

    // One object as an item: the object alone as "page0.svg", the files it
    // uses, a 128 x 128 preview, the manifest, and its own metadata file
    // (with the format text brought up to date) or new metadata. The
    // dependent-file step's failure ends it with nothing written at the
    // target; so does a failed write, and the target is replaced whole.
    [[nodiscard]] static HRESULT SaveAnnotationToGalleryItemFile(IAnnotation4Base* object,
                                                                 const COrvelFilePath& target);
    // The format text ("lom:format") of an item holding this one object.
    static CAtlString GetAnnotationFormat(IAnnotation4Base* object);

    // The item's preview picture, owned by the caller; null when the item
    // has no readable "preview.png". With fit, the picture is scaled to the
    // size of the page in "page0.svg" plus the margins, times the scale,
    // unless it already has that width.
    static KXImage* GetPreviewImageFromGalleryItemFile(const COrvelFilePath& item, bool fit, float scale);
    // The width and height the preview is fitted to, from the first bytes
    // of "page0.svg" (at most kPreviewPageBytes of them; zero bytes beyond a
    // shorter file): the page's size plus the margins.
    static void GetPreviewTargetSize(const BYTE* pageStart, size_t size, LONG& width, LONG& height);
    static constexpr size_t kPreviewPageBytes = 1000;
    // The offset just past the opening quote of the attribute's value, the
    // attribute's name standing after white space at start or later; 0 when
    // there is none within the first bytes. buffer holds kPreviewPageBytes
    // bytes and a zero byte.
    static size_t FindToken(const char* buffer, size_t start, const char* token);

    // Parses the named member of the item; E_FAIL when it cannot be taken
    // out, else the parser's answer.
    [[nodiscard]] static HRESULT GetDocumentForInternalXMLFile(const COrvelFilePath& item, const CAtlString& name,
                                                               TiXmlDocument* document);
    // The content of an item of the matching kind; E_INVALIDARG for an item
    // of any other kind or one that does not hold what its kind promises.
    // Ink: every object of the page, appended only when all are pen strokes.
    [[nodiscard]] static HRESULT ExtractInkFromFile(const COrvelFilePath& item, CAnnotationArray& objects);
    // Text: the one text object's rich text as HTML, or its plain text.
    [[nodiscard]] static HRESULT ExtractFontFromFile(const COrvelFilePath& item, CAtlString& html);
    [[nodiscard]] static HRESULT ExtractTextFromFile(const COrvelFilePath& item, CAtlString& text);
    // Media: the item is brought into the document's working folder as its
    // one object, and file is the working folder's copy of its media file.
    [[nodiscard]] static HRESULT ExtractFLVFromFile(const COrvelFilePath& item, COrvelFilePath& file,
                                                    ITempFileManager* manager);
    [[nodiscard]] static HRESULT ExtractSWFFromFile(const COrvelFilePath& item, COrvelFilePath& file,
                                                    ITempFileManager* manager);
    [[nodiscard]] static HRESULT ExtractImageFromFile(const COrvelFilePath& item, COrvelFilePath& file,
                                                      ITempFileManager* manager);

    static void SetClientSoftwareVersionInfo(const CAtlStringA& text);
    static const CAtlStringA& GetClientSoftwareVersionInfo();

    // Every file lies in the folder of the first page or below it, which is
    // the base of every relative reference; E_FAIL, and nothing written,
    // when there is no page, or the write's code when the file cannot be
    // written (it is replaced whole, so a failure leaves the old manifest as
    // it was).
    [[nodiscard]] static HRESULT WriteManifestXml(const COrvelFilePath& target, CAtlArray<COrvelFilePath>& pages,
                                                  CAtlArray<COrvelFilePath>& images, CAtlArray<COrvelFilePath>& sounds,
                                                  CAtlArray<CAtlString>& attachmentReferences,
                                                  CAtlArray<CAtlString>& attachmentDescriptions,
                                                  CAtlArray<COrvelFilePath>& flash, CAtlArray<COrvelFilePath>& videos,
                                                  CAtlArray<COrvelFilePath>& objectMetadata);
    // The manifest's bytes; empty when there is no page.
    static std::string ManifestXmlText(CAtlArray<COrvelFilePath>& pages, CAtlArray<COrvelFilePath>& images,
                                       CAtlArray<COrvelFilePath>& sounds, CAtlArray<CAtlString>& attachmentReferences,
                                       CAtlArray<CAtlString>& attachmentDescriptions, CAtlArray<COrvelFilePath>& flash,
                                       CAtlArray<COrvelFilePath>& videos, CAtlArray<COrvelFilePath>& objectMetadata);

    // A fresh identifier and the current local time; the write's code when
    // the file cannot be written.
    [[nodiscard]] static HRESULT WriteMetadataXml(const COrvelFilePath& target, const CAtlString& format,
                                                  const CAtlString& title);
    // The metadata's bytes for the given identifier URI and creation time.
    // The "lom:metaMetadata" block every metadata record opens with: the
    // schema's identifier and the two schema names. The first failure.
    static HRESULT WriteLomMetaMetadata(IORVELXMLWriter* writer);
    static std::string MetadataXmlText(const CAtlString& format, const CAtlString& title, const char* identifier,
                                       const char* creationTime);
    // "http://" host "/randomid?id=" and a new upper-case UUID.
    static std::string MakeRandomIdentifier();
    // The current local time as "%d-%02d-%02dT%02d:%02d:%02d".
    static std::string MakeCreationTime();

    // True when the file was parsed and has a root element; the lists are
    // appended to (left as they were on false).
    [[nodiscard]] static bool ParseManifestXml(const COrvelFilePath& manifest, CAtlArray<CAtlString>& pages,
                                               CAtlArray<CAtlString>& attachmentReferences,
                                               CAtlArray<CAtlString>& attachmentDescriptions);
    [[nodiscard]] static bool ParseManifestXmlText(std::string text, CAtlArray<CAtlString>& pages,
                                                   CAtlArray<CAtlString>& attachmentReferences,
                                                   CAtlArray<CAtlString>& attachmentDescriptions);

    // A manifest larger than this is refused unread.
    static constexpr size_t kMaxManifestSize = size_t(16) << 20;

    // The kind by the first marker found after the item format in the bytes
    // of "metadata.xml"; GALLERYITEM_OTHER for a missing file, a damaged
    // archive or missing metadata.
    static eGalleryItemType GetGalleryItemType(const COrvelFilePath& item);
    // The same for the metadata's bytes.
    static eGalleryItemType GetGalleryItemTypeFromMetadata(std::string_view metadata);

    // Copies the first file of the item's "sounds" folder into the
    // document's working folder and puts its token in token. An item
    // without a sound (or a file that is no archive) answers S_OK and leaves
    // token as it was; E_INVALIDARG when the sound could not be taken out or
    // there is no working folder; a failed copy answers the working
    // folder's failure.
    [[nodiscard]] static HRESULT ExtractSoundFromFile(const COrvelFilePath& item, CAtlString& token,
                                                      ITempFileManager* manager);
};

// Copies the pictures, sounds and attachments the object uses into the
// package folder's "images", "sounds" and "attachments" and appends the
// copies' paths to the lists. A Flash movie's folder is copied whole to
// "flash/<folder>" and a Flash video's to "<folder>", their files listed in
// the Flash or video list; such an object without a movie folder answers
// E_FAIL (its other files are still copied), as does a failed folder copy.
// A null object adds nothing.
[[nodiscard]] HRESULT ExtractDependentFilesToFolder(IAnnotation4Base* object, const COrvelDirectoryPath& package,
                                                    CAtlArray<COrvelFilePath>& images,
                                                    CAtlArray<COrvelFilePath>& sounds, CAtlArray<COrvelFilePath>& flash,
                                                    CAtlArray<COrvelFilePath>& videos,
                                                    CAtlArray<COrvelFilePath>& attachments);
