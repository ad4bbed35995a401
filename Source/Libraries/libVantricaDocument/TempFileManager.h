// CTempFileManager: the working folder of an open document, the one place
// where its media live. The document's package is unpacked into it and
// written again from it; page objects name their files by tokens
// ("images/photo.png", "flash/flash1/quiz.swf", "file://attachments/x.pdf")
// and reach the files, the decoded pictures, the thumbnails and the frame
// data only through ITempFileManager. The registered files and their
// decoded pictures are a CPictureCache; what outside content becomes when it
// is brought in is CStagingImport's to decide.
#pragma once

#include "annotations/ITempFileManager.h"
#include "foundation/AtlMap.h"
#include "foundation/AtlStringElementTraits.h"
#include "foundation/ComPtr.h"
#include "foundation/OrvelDirectoryPath.h"
#include "libVantricaDocument/PictureCache.h"
#include "libVantricaDocument/StagingImport.h"

class CAttachmentsController;
class IAnnotation4Base;
class IPageListModel;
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
    KXImage* GetImageForDrawing(const CAtlString& token, UINT width, UINT height) override;
    LONG GetNumberOfFrames(const CAtlString& token, _GUID* dimension) override;
    LONG GetFrameDelay(const CAtlString& token, LONG frame) override;
    [[nodiscard]] HRESULT CreateSWFToWrapFLVVideo(const CAtlString& videoToken, COrvelFilePath& movie,
                                                  CAtlStringA& settingsOut, CAtlStringA settingsIn) override;
    COrvelDirectoryPath GetStagingAreaPath() const override { return m_stagingFolder; }
    void CreateAnnotationsOnFilesInStagingArea(const CAtlArray<COrvelFilePath>& files,
                                               CAnnotationArray& objects) override;
    void CreatePagesOnFilesInStagingArea(const CAtlArray<COrvelFilePath>& files,
                                         CAtlArray<CTemplateInfo*>& pages) override;
    HRESULT CreateAnnotationsOnFiles(const CAtlArray<COrvelFilePath>& files, CAnnotationArray& objects) override;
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
    // The free path a new managed file of that name and extension gets.
    COrvelFilePath CreateWorkingFilePathName(const CAtlString& name, const CAtlString& extension) const;
    [[nodiscard]] HRESULT CopyOrMoveToWorkingSet(const COrvelFilePath& source, const CAtlString& nameHint,
                                                 CAtlString& token, bool copy);
    [[nodiscard]] HRESULT AddFlashFile(const COrvelFilePath& source, CAtlString& token, bool copy);
    // Gives the movies of pasted Flash objects (direct children named
    // "flash") folders of their own and points the objects at them.
    void CreateNewFoldersForFlashFiles(TiXmlElement* element);

    // Copies the unpacked movie folders of an imported package in, each
    // under a free numbered name, registers their movies, and maps each old
    // movie token that changed to its new one.
    [[nodiscard]] HRESULT AddFlashFolderAndCalculateFixups(const COrvelDirectoryPath& folder,
                                                           CAtlMap<CAtlString, CAtlString>& fixups);

    CPictureCache& GetPictureCache() { return m_pictures; }
    CStagingImport& GetStagingImport() { return m_import; }
    const COrvelDirectoryPath& GetRootFolder() const { return m_folder; }
    const COrvelDirectoryPath& GetPlayingVideosFolder() const { return m_playingVideosFolder; }
    const COrvelFilePath& GetSkinFile() const { return m_skinFile; }
    // Where imported packages are unpacked.
    const COrvelDirectoryPath& GetFixupFolder() const { return m_fixupFolder; }

private:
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
    // Adds what the opened package brought and still exists.
    void AppendPackageFiles(CAtlArray<COrvelFilePath>& files, CAtlArray<COrvelDirectoryPath>& folders) const;

    CPictureCache m_pictures;
    CAtlMap<CAtlString, COrvelFilePath> m_flashFiles;
    // What the opened package brought (pictures, sounds, videos, object
    // metadata, movie folders): the files that pages not read yet may use.
    CAtlArray<COrvelFilePath> m_packageFiles;
    CAtlArray<COrvelDirectoryPath> m_packageFolders;
    COrvelDirectoryPath m_playerFolder;
    COrvelFilePath m_skinFile;
    CStagingImport m_import;
};

// The starting movie of a folder into which a Flash resource block was
// unpacked: the one named by its "startingfile.txt", else its only movie.
[[nodiscard]] HRESULT UnpackPWFToFolder(const COrvelFilePath& file, const COrvelDirectoryPath& folder,
                                        COrvelFilePath& movie);
