// CTempFileManager: the working folder of an open document, the one place
// where its media live. The document's package is unpacked into it and
// written again from it; page objects name their files by tokens
// ("images/photo.png", "flash/flash1/quiz.swf", "file://attachments/x.pdf")
// and reach the files, the decoded pictures, the thumbnails and the frame
// data only through ITempFileManager. Pictures are decoded on demand and
// freed again when idle, so a document with many pictures keeps few decoded.
#pragma once

#include "annotations/ITempFileManager.h"
#include "foundation/AtlMap.h"
#include "foundation/AtlStringElementTraits.h"
#include "foundation/ComPtr.h"
#include "foundation/OrvelDirectoryPath.h"

class CAttachmentsController;
class CManagedTempFile;
class IAnnotation4Base;
class IPageListModel;
class TiXmlDocument;
class TiXmlElement;

// The two operations the document itself uses beside those its objects see.
class ITempFileManagerEx : public ITempFileManager
{
public:
    // Frees the decoded pictures that have not been used for a while.
    virtual void FlushFilesIfRequired() = 0;
    // Appends the files and movie folders the document's objects use; files
    // are listed once (compared without regard to case), folders as found.
    virtual void CalculateUsedFiles(IPageListModel* pages, CAtlArray<COrvelFilePath>& files,
                                    CAtlArray<COrvelDirectoryPath>& folders) = 0;
};

// How long a decoded picture may stay idle: long while few pictures are
// counted as loaded, short once there are many.
constexpr DWORD kIdlePictureLimitFew = 120000;
constexpr DWORD kIdlePictureLimitMany = 1000;
constexpr DWORD kManyLoadedPictures = 6;

class CTempFileManager : public ITempFileManagerEx
{
public:
    CTempFileManager(CAttachmentsController* attachments, const COrvelDirectoryPath& folder,
                     const COrvelFilePath& videoPlayer, const COrvelFilePath& videoPlayerSkin);
    ~CTempFileManager() override;
    CTempFileManager(const CTempFileManager&) = delete;
    CTempFileManager& operator=(const CTempFileManager&) = delete;

    COrvelFilePath GetPathNameForToken(const CAtlString& token) override;
    [[nodiscard]] HRESULT CopyFileToWorkingSet(const COrvelFilePath& source, const CAtlString& nameHint,
                                               CAtlString& token) override;
    KXImage* GetImage(const CAtlString& token) override;
    KXImage* GetThumbnail(const CAtlString& token) override;
    LONG GetNumberOfFrames(const CAtlString& token, _GUID* dimension) override;
    LONG GetFrameDelay(const CAtlString& token, LONG frame) override;
    [[nodiscard]] HRESULT CreateSWFToWrapFLVVideo(const CAtlString& videoToken, COrvelFilePath& movie,
                                                  CAtlStringA& settingsOut, CAtlStringA settingsIn) override;
    COrvelDirectoryPath GetStagingAreaPath() const override { return m_stagingFolder; }
    void CreateAnnotationsOnFilesInStagingArea(const CAtlArray<COrvelFilePath>& files,
                                               CAnnotationArray& objects) override;
    void CreatePagesOnFilesInStagingArea(const CAtlArray<COrvelFilePath>& files,
                                         CAtlArray<CTemplateInfo*>& pages) override;
    void CreateAnnotationsOnFiles(const CAtlArray<COrvelFilePath>& files, CAnnotationArray& objects) override;
    [[nodiscard]] HRESULT MoveStagingAreaFileToWorkingSet(const COrvelFilePath& source, const CAtlString& nameHint,
                                                          CAtlString& token) override;
    [[nodiscard]] HRESULT LoadAnnotationsFromPrivateClipboardFormat(TiXmlElement* element,
                                                                    CAnnotationArray& objects) override;
    [[nodiscard]] HRESULT LoadPageFromPrivateClipboardFormat(TiXmlElement* element, CTemplateInfo** page) override;
    void FlushFilesIfRequired() override;
    void CalculateUsedFiles(IPageListModel* pages, CAtlArray<COrvelFilePath>& files,
                            CAtlArray<COrvelDirectoryPath>& folders) override;

    // Registers the media of a package just unpacked into the root folder.
    void InitializeFrom95ZipFile();
    CManagedTempFile* LookupToken(const CAtlString& token) const;
    // True, with the entry, when a managed file holds the same bytes as the
    // file at path.
    bool IsFileAlreadyManaged(const COrvelFilePath& path, CManagedTempFile** entry) const;
    // The free path a new managed file of that name and extension gets.
    COrvelFilePath CreateWorkingFilePathName(const CAtlString& name, const CAtlString& extension) const;
    // Registers a file already inside the folder tree; its new token.
    CAtlString AddNewFileToMap(const COrvelFilePath& path);
    [[nodiscard]] HRESULT CopyOrMoveToWorkingSet(const COrvelFilePath& source, const CAtlString& nameHint,
                                                 CAtlString& token, bool copy);
    [[nodiscard]] HRESULT AddFlashFile(const COrvelFilePath& source, CAtlString& token, bool copy);
    // Gives the movies of pasted Flash objects (direct children named
    // "flash") folders of their own and points the objects at them.
    void CreateNewFoldersForFlashFiles(TiXmlElement* element);

    // Importing outside content: a staged picture as a picture object at the
    // page origin, an object or a page from a gallery item. A package's media
    // are moved in under free names; the fix-up map takes each reference of
    // the package to its new name.
    CComPtr<IAnnotation4Base> HandleStagingAreaImage(const COrvelFilePath& file);
    [[nodiscard]] HRESULT ProcessGalleryItemFile(const COrvelFilePath& file, IAnnotation4Base** object);
    [[nodiscard]] HRESULT LoadPageFromGalleryItemFile(const COrvelFilePath& file, CTemplateInfo** page);
    // The pages of a ".vantrica" document, renamed where the open document
    // has pages of those names; its shortcuts and web addresses join the
    // attachments.
    [[nodiscard]] HRESULT LoadPagesFromVantricaFile(const COrvelFilePath& file, CAtlArray<CTemplateInfo*>& pages);
    [[nodiscard]] HRESULT UnzipAndMakeFixups(const COrvelFilePath& package, CAtlMap<CAtlString, CAtlString>& fixups);
    [[nodiscard]] HRESULT AddFolderAndCalculateFixups(const COrvelDirectoryPath& folder,
                                                      CAtlMap<CAtlString, CAtlString>& fixups);
    [[nodiscard]] HRESULT AddAttachmentsAndCalculateFixups(const COrvelDirectoryPath& folder,
                                                           CAtlMap<CAtlString, CAtlString>& fixups);
    [[nodiscard]] HRESULT AddFlashFolderAndCalculateFixups(const COrvelDirectoryPath& folder,
                                                           CAtlMap<CAtlString, CAtlString>& fixups);
    // Parses the page file into the document and rewrites its references.
    [[nodiscard]] HRESULT FixupPageInFixupFolder(const COrvelFilePath& page,
                                                 const CAtlMap<CAtlString, CAtlString>& fixups,
                                                 TiXmlDocument* document);

    const COrvelDirectoryPath& GetRootFolder() const { return m_folder; }
    const COrvelDirectoryPath& GetPlayingVideosFolder() const { return m_playingVideosFolder; }
    const COrvelFilePath& GetSkinFile() const { return m_skinFile; }
    DWORD GetLoadedImageCount() const { return m_loadedImageCount; }

private:
    // The object rules for one staged file; false for the kinds that become
    // pages (page gallery items and documents), which are not attached.
    bool CreateAnnotationOnStagedFile(const COrvelFilePath& file, CAnnotationArray& objects);
    // The fallback: the file as an attachment, with a text object linking it.
    void AttachWithLinkObject(const COrvelFilePath& file, CAnnotationArray& objects);
    void AppendUsedFiles(IAnnotation4Base* object, CAtlArray<COrvelFilePath>& files,
                         CAtlArray<COrvelDirectoryPath>& folders);
    [[nodiscard]] HRESULT WrapVideoInFolder(const COrvelFilePath& video, const COrvelDirectoryPath& folder,
                                            COrvelFilePath& movie, CAtlStringA& settingsOut,
                                            const CAtlStringA& settingsIn);
    [[nodiscard]] HRESULT ReadPlayerSettings(const CAtlStringA& settingsIn, TiXmlDocument& settings);
    // The text as 8-bit text would hold it: every character at U+0100 or
    // above (a surrogate pair is one character) becomes the replacement.
    static CAtlString KeepLatin1(const CAtlString& text, WCHAR replacement);
    // The first of base, base1, base2 ... that is free in the parent, created.
    static bool CreateNumberedSubFolder(const COrvelDirectoryPath& parent, const CAtlString& base,
                                        COrvelDirectoryPath& folder);

    COrvelDirectoryPath m_folder;
    COrvelDirectoryPath m_imagesFolder;
    COrvelDirectoryPath m_videosFolder;
    COrvelDirectoryPath m_soundsFolder;
    COrvelDirectoryPath m_playingVideosFolder;
    COrvelDirectoryPath m_flashFolder;
    COrvelDirectoryPath m_stagingFolder;
    COrvelDirectoryPath m_metadataFolder;
    COrvelDirectoryPath m_fixupFolder;
    DWORD m_loadedImageCount = 0;
    CAtlMap<CAtlString, CManagedTempFile*> m_managedFiles;
    CAtlMap<CAtlString, COrvelFilePath> m_flashFiles;
    COrvelDirectoryPath m_playerFolder;
    COrvelFilePath m_skinFile;
    CAttachmentsController* m_pAttachments;
};

// Rewrites the references ("xlink:href", "shortcut" page links,
// "soundtoken") of the element and every element below it by the map.
[[nodiscard]] HRESULT OrvelGalleryFixup(TiXmlElement* element, const CAtlMap<CAtlString, CAtlString>& fixups);
// Narrows objects wider than the maximum, keeping their top-left corner and
// their proportions.
void LimitAnnotationsToMaximumWidth(CAnnotationArray& objects, float maximum);

// The starting movie of a folder into which a Flash resource block was
// unpacked: the one named by its "startingfile.txt", else its only movie.
[[nodiscard]] HRESULT UnpackPWFToFolder(const COrvelFilePath& file, const COrvelDirectoryPath& folder,
                                        COrvelFilePath& movie);
