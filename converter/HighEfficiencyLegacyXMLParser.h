// CHighEfficiencyLegacyXMLParser turns one 9.x document, as the streaming
// reader reports it, into the unpacked folder of a current document package:
// each page is captured as XML text while it is read and written out as
// "page<n>.svg" at its end tag, and the pages' references to resources are
// rewritten into paths inside the folder. The files it takes out of the
// document (base64 resources, attachments, resource blocks) are its
// CLegacyResourceFolders'. At the end the manifest, the metadata and the
// preview picture (CLegacyPreview) are written.
#pragma once

#include "converter/LegacyResourceFolders.h"
#include "converter/TinySAXNotifier.h"
#include "foundation/AtlString.h"
#include "foundation/ComPtr.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/OrvelDirectoryPath.h"
#include "libVantricaDocument/PrivateAttachmentInfo.h"

#include <string>
#include <vector>

class TiXmlElement;

namespace ZRK {

// The kind of older file an import produces.
enum eLegacyFileType : int32_t {
    eLegacyDocument = 0,
    eLegacyCollection = 1,
    eLegacyGalleryItem = 2,
    eLegacyTemplate = 3,
};

class CHighEfficiencyLegacyXMLParser : public ITinySAXNotifier
{
public:
    CHighEfficiencyLegacyXMLParser(const COrvelDirectoryPath& document, const COrvelDirectoryPath& images,
                                   const COrvelDirectoryPath& sounds, const COrvelDirectoryPath& videos,
                                   const COrvelDirectoryPath& attachments,
                                   const COrvelDirectoryPath& annotationMetadata, eLegacyFileType type);
    CHighEfficiencyLegacyXMLParser(const CHighEfficiencyLegacyXMLParser&) = delete;
    CHighEfficiencyLegacyXMLParser& operator=(const CHighEfficiencyLegacyXMLParser&) = delete;
    ~CHighEfficiencyLegacyXMLParser() override = default;

    HRESULT StartElement(const CAtlStringA& path, const CAtlStringA& name, CAtlArray<CAtlStringA>& names,
                         CAtlArray<CAtlStringA>& values) override;
    HRESULT EndElement(const CAtlStringA& path, const CAtlStringA& name) override;
    HRESULT NodeBody(const CAtlStringA& path, const CAtlStringA& text) override;
    void OutputRawText(const char* text) override;
    bool ShouldPutBase64IntoFile(const CAtlStringA& path, const CAtlStringA& element, const CAtlStringA& attribute,
                                 COrvelFilePath* file) override;
    HRESULT HavePutBase64IntoFile(const COrvelFilePath& file, const CAtlStringA& path, const CAtlStringA& element,
                                  const CAtlStringA& attribute, CAtlArray<CAtlStringA>& names,
                                  CAtlArray<CAtlStringA>& values) override;

    // The manifest and the metadata through the package writers; the first
    // failure is returned (the file is then missing).
    HRESULT CreateManifestAndMetadata(const COrvelFilePath& manifest, const COrvelFilePath& metadata);
    // The preview picture: 128 by 128 at most for a gallery item, else the
    // first page drawn at 200 by 200 by the engine. S_FALSE when there is
    // nothing to draw.
    HRESULT CreateThumbnail(const COrvelFilePath& picture);

    // The persistence text every imported video object carries.
    static const char* GetDefaultVideoPersistence();

    // What the import found, for the caller and for tests.
    const CAtlArray<COrvelFilePath>& GetPages() const { return m_pages; }
    const std::vector<SaveAttachment>& GetAttachments() const { return m_attachments; }
    const CAtlString& GetMediaType() const { return m_mediaType; }
    const CAtlString& GetDescription() const { return m_description; }
    // The type text of the metadata for the file type and media type.
    CAtlString GetMetadataTypeText() const;

    // An attribute present on an imported "att" that names its stored file.
    static constexpr const char* kStoredNameAttribute = "x-stored-name";

private:
    // One capture: the writer and the depth of the element that started it.
    struct Capture
    {
        CComPtr<IORVELXMLWriter> writer;
        int depth = 0;
        bool InUse() const { return writer != nullptr; }
        void End()
        {
            writer.Release();
            depth = 0;
        }
    };

    IORVELXMLWriter* Innermost();
    HRESULT BeginCapture(Capture& capture, bool header);
    HRESULT ResolveResourceReferences(CAtlArray<CAtlStringA>& names, CAtlArray<CAtlStringA>& values);
    void RewriteMovieReferences(const std::string& name, CAtlArray<CAtlStringA>& names,
                                CAtlArray<CAtlStringA>& values);
    HRESULT WriteStartTag(IORVELXMLWriter* writer, const std::string& name, CAtlArray<CAtlStringA>& names,
                          CAtlArray<CAtlStringA>& values);
    HRESULT WritePageExtras(IORVELXMLWriter* writer, const std::string& name, bool inPageArea);
    HRESULT EndTextCapture();
    HRESULT EndPatternCapture();
    HRESULT ParseFilteredWhiteboardPage();
    HRESULT ParseFilteredAttachments();
    std::string PageAreaPrefix() const;
    void AddSoundMarker();

    Capture m_page;
    Capture m_text;
    Capture m_pattern;
    int m_depth = 0; // elements open, the one being started or ended included

    // The help and about pages and object text of the last resource block,
    // for the movie's page object.
    tagMOVIE_PAGES m_moviePages;

    std::string m_fancypenPath;
    std::string m_backgroundPath;

    int m_pageCount = 0;
    CLegacyResourceFolders m_folders;

    eLegacyFileType m_type;
    CAtlString m_mediaType = u"image/xml+svg";
    CAtlString m_description;

    CAtlArray<COrvelFilePath> m_pages;
    std::vector<SaveAttachment> m_attachments;
    // The stored name of the attachment whose start tag is being read.
    std::string m_pendingStoredName;
};

// A new, empty folder of this process's own (mode 0700) inside its private
// temporary folder, named from the prefix and six random characters; the
// empty path when none could be made.
COrvelDirectoryPath CreatePrivateWorkingFolder(const CAtlString& prefix);

// Closes the outline of a "polygon": its first "path" attribute gets "z"
// when it does not end in "z" or "Z".
void CleanupPolygonPath(CAtlArray<CAtlStringA>& names, CAtlArray<CAtlStringA>& values);

} // namespace ZRK
