// CStagingImport: bringing outside content into an open document's working
// folder. Files dropped or pasted are staged first; a staged picture
// becomes a picture object, a sound, movie or shortcut its object, a
// gallery item an object or a page, a ".vantrica" document its pages, and
// any other file an attachment with a text object that links it. The media
// of an imported package are moved in under names that do not collide with
// the document's own, and its page XML's references are rewritten to the
// new names (the fix-ups) before the page is read. The working folder
// (CTempFileManager), which owns the staging and fix-up folders, does the
// filing; this class decides what each file becomes.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlMap.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringElementTraits.h"
#include "foundation/ComPtr.h"
#include "foundation/OrvelFilePath.h"

class CAnnotationArray;
class CAttachmentsController;
class CTempFileManager;
class CTemplateInfo;
class IAnnotation4Base;
class TiXmlDocument;
class TiXmlElement;

class CStagingImport
{
public:
    // The attachments may be null: files of unknown kinds are then left
    // alone, and a package's attachments are not added.
    CStagingImport(CTempFileManager& folder, CAttachmentsController* attachments)
        : m_folder(folder), m_pAttachments(attachments)
    {}
    CStagingImport(const CStagingImport&) = delete;
    CStagingImport& operator=(const CStagingImport&) = delete;

    // Objects for the staged files, in order, none wider than a page; page
    // items and documents are left for CreatePagesOnFilesInStagingArea.
    void CreateAnnotationsOnFilesInStagingArea(const CAtlArray<COrvelFilePath>& files, CAnnotationArray& objects);
    // The same for files elsewhere, which are staged as copies first; a file
    // that cannot be staged is left out, and the first such failure is
    // answered (the other files still give their objects).
    HRESULT CreateAnnotationsOnFiles(const CAtlArray<COrvelFilePath>& files, CAnnotationArray& objects);
    // Pages for the staged page items and documents; the caller owns them.
    void CreatePagesOnFilesInStagingArea(const CAtlArray<COrvelFilePath>& files, CAtlArray<CTemplateInfo*>& pages);

    // A staged picture as a picture object at the page origin.
    CComPtr<IAnnotation4Base> HandleStagingAreaImage(const COrvelFilePath& file);
    // The one object of an object gallery item, with its metadata.
    [[nodiscard]] HRESULT ProcessGalleryItemFile(const COrvelFilePath& file, IAnnotation4Base** object);
    [[nodiscard]] HRESULT LoadPageFromGalleryItemFile(const COrvelFilePath& file, CTemplateInfo** page);
    // The pages of a ".vantrica" document, renamed where the open document
    // (or a page handed out before) has pages of those names; its shortcuts
    // and web addresses join the attachments.
    [[nodiscard]] HRESULT LoadPagesFromVantricaFile(const COrvelFilePath& file, CAtlArray<CTemplateInfo*>& pages);

    // The fix-ups: the package is unpacked into the fix-up folder, its media
    // moved in, and each reference that changed mapped to its new name.
    [[nodiscard]] HRESULT UnzipAndMakeFixups(const COrvelFilePath& package, CAtlMap<CAtlString, CAtlString>& fixups);
    [[nodiscard]] HRESULT AddFolderAndCalculateFixups(const COrvelDirectoryPath& folder,
                                                      CAtlMap<CAtlString, CAtlString>& fixups);
    [[nodiscard]] HRESULT AddAttachmentsAndCalculateFixups(const COrvelDirectoryPath& folder,
                                                           CAtlMap<CAtlString, CAtlString>& fixups);
    // Parses the page file into the document and rewrites its references.
    [[nodiscard]] static HRESULT FixupPageInFixupFolder(const COrvelFilePath& page,
                                                        const CAtlMap<CAtlString, CAtlString>& fixups,
                                                        TiXmlDocument* document);

private:
    // The object rules for one staged file; false for the kinds that become
    // pages (page gallery items and documents), which are not attached.
    bool CreateAnnotationOnStagedFile(const COrvelFilePath& file, CAnnotationArray& objects);
    // The fallback: the file as an attachment, with a text object linking it.
    void AttachWithLinkObject(const COrvelFilePath& file, CAnnotationArray& objects);

    CTempFileManager& m_folder;
    CAttachmentsController* m_pAttachments;
};

// Rewrites the references ("xlink:href", "shortcut" page links,
// "soundtoken") of the element and every element below it by the map.
[[nodiscard]] HRESULT OrvelGalleryFixup(TiXmlElement* element, const CAtlMap<CAtlString, CAtlString>& fixups);
// Narrows objects wider than the maximum, keeping their top-left corner and
// their proportions.
void LimitAnnotationsToMaximumWidth(CAnnotationArray& objects, float maximum);
