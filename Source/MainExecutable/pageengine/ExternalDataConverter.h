// CExternalDataConverter: the one road by which outside content enters a
// document or the gallery. One converter serves one import: it copies the
// incoming files (a list, or what a pasteboard holds) into a working
// folder, converts the media and older files the program cannot use as
// they are, and hands the result out once, as gallery item files, as
// objects placed on a page with undo, or as new pages.
//
// Clipboard XML comes from any program: a positioned gallery item is taken
// only as an existing regular ".galleryitem" file.
#pragma once

#include "annotations/AnnotationArray.h"
#include "drawing/RectF.h"
#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/FileManipulator.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/WinTypes.h"
#include "libVantricaDocument/DocumentTypes.h"
#include "libVantricaDocument/UndoRedoRecord.h"
#include "pageengine/MediaCapabilities.h"

class CNotePageController;
class CTemplateInfo;
class ICrossPlatformClipboard;
class IFileConverter;
class ITempFileManager;
class IVantricaDocument;
class KXImage;

// What an outside file becomes in a gallery item.
enum eExternalFileKind : int32_t {
    eKindPicture = 0,
    eKindPictureToPng = 1,
    eKindMetafileToPng = 2,
    eKindSound = 3,
    eKindFlashVideo = 4,
    eKindFlash = 5,
    eKindWebLink = 6,
    eKindFileLink = 7,
};

// Where a ".gallery" collection met in an import goes: the user's My
// Content folder of the gallery engine.
class IMyContentGallery
{
public:
    virtual ~IMyContentGallery() = default;
    // Adds the collection files to My Content, appending those that could
    // not be added to failures; observers are told when notify is set.
    [[nodiscard]] virtual HRESULT AddFilePathsToGallery(const COrvelFilePathArray& files,
                                                        COrvelFilePathArray& failures, bool notify) = 0;
};

// True for the extensions (lower case, with the dot) that are converted
// before use.
bool NeedsConversion(const CAtlString& extension);

// The format text of an item that links a file of no kind the program shows.
CAtlString FileLinkGalleryItemFormat();

// One new page per object, bound to the manager; an object wider than a
// page is moved to the origin and scaled to the page's width. Always S_FALSE.
HRESULT ConvertAnnotationsToTemplates(ITempFileManager* manager, const CAnnotationArray& objects,
                                      CAtlArray<CTemplateInfo*>& pages);

class CExternalDataConverter
{
public:
    CExternalDataConverter(bool boardAttached, DWORD soundCapabilities, DWORD videoCapabilities);
    // Empties and removes the working folder, unless it is the system's
    // temporary folder or the application-support folder, or no folder an
    // import may clear (none set, relative, the root or the user's home).
    // Objects and pages already handed out stay alive.
    ~CExternalDataConverter();
    CExternalDataConverter(const CExternalDataConverter&) = delete;
    CExternalDataConverter& operator=(const CExternalDataConverter&) = delete;

    // Exactly one initialisation per converter. The file forms copy the
    // files in (the given list is not changed) and convert them; the
    // clipboard forms read the clipboard, release it and convert what
    // files it gave (its result: E_INVALIDARG when nothing was usable).
    HRESULT InitializeToFiles(const CAtlArray<COrvelFilePath>& files, const COrvelDirectoryPath& folder,
                              IFileConverter* converter, KXImage* soundImage);
    HRESULT InitializeToTempFileManager(ITempFileManager* manager, const CAtlArray<COrvelFilePath>& files,
                                        IFileConverter* converter);
    HRESULT InitializeToFolder(const COrvelDirectoryPath& folder, ICrossPlatformClipboard* clipboard,
                               IFileConverter* converter, KXImage* soundImage);
    HRESULT InitializeToTempFileManager(ITempFileManager* manager, ICrossPlatformClipboard* clipboard,
                                        IFileConverter* converter);

    // Where ".gallery" collections go; without one they are refused (and
    // still removed from the import).
    void SetMyContentGallery(IMyContentGallery* gallery) { m_pGallery = gallery; }

    // One gallery-level file per incoming item, appended.
    HRESULT GetGalleryFiles(COrvelFilePathArray& files);
    // The remaining files as objects, with every object collected.
    HRESULT GetAnnotations(CAnnotationArray& objects);
    // The same, placed at the point (centred on it if asked) and kept
    // within the bounds when given, plus the paste offset.
    HRESULT GetAnnotations(PointF point, bool centre, const RectF* bounds, CAnnotationArray& objects);
    // Pages of the page items and documents, then the clipboard's pages;
    // the caller owns them.
    HRESULT GetPages(CAtlArray<CTemplateInfo*>& pages);
    // Everything onto, or after, the page at the index, as one undo step;
    // E_INVALIDARG, with nothing changed, for an index that names no page.
    HRESULT AddExternalDataToPage(tagUNDOREDOTYPE type, PointF point, IVantricaDocument* document, int pageIndex,
                                  bool centre, bool keepInView, CAtlArray<tagANNOTATION_ID>& added);
    // The page sorter's form: a single object lands on the page, anything
    // else becomes pages after it.
    HRESULT AddExternalDataToSidePageSorter(tagUNDOREDOTYPE type, PointF point, IVantricaDocument* document,
                                            int pageIndex);

    bool IsVideoConvertible(const CAtlString& extension) const;
    bool IsSoundConvertible(const CAtlString& extension) const;
    // The kind of the file by its extension and the gallery-item format
    // text it is given.
    eExternalFileKind GetFormatFromFile(const COrvelFilePath& file, CAtlString& format);
    // Builds one gallery item from one outside file in the (existing)
    // build folder, whose former content is removed. The source is
    // consumed unless copy is set. S_OK when the item file was written;
    // E_INVALIDARG, with nothing touched, for a build folder it may not empty.
    HRESULT ConvertToOrvelGalleryFile(const COrvelDirectoryPath& buildFolder, const COrvelFilePath& source,
                                      const COrvelFilePath& item, bool copy);
    // Moves the ".gallery" collections out of the import into My Content.
    void AddGalleryFilesToGallery();
    HRESULT PreProcessClipboard(ICrossPlatformClipboard* clipboard);
    HRESULT ConvertFilesThatNeedConversion(IFileConverter* converter);

    // What the import holds now, for its users' checks.
    const COrvelFilePathArray& GetFiles() const { return m_files; }
    const COrvelDirectoryPath& GetWorkingFolder() const { return m_workingFolder; }
    bool IsPositioned() const { return m_bPositioned != FALSE; }

    // A folder the converter may empty: absolute, neither the root nor the
    // user's home, nor the system's temporary folder or the
    // application-support folder.
    static bool IsClearableFolder(const COrvelDirectoryPath& folder);

private:
    // Copies the files into the working folder under free names, then
    // converts them.
    void CopyFilesIn(const CAtlArray<COrvelFilePath>& files, IFileConverter* converter);
    // The clipboard's positioned gallery items as objects.
    HRESULT ReadPositionedGalleryItems(ICrossPlatformClipboard* clipboard);
    // A unique path in the working folder.
    COrvelFilePath WorkingFolderFile(const CAtlString& base, const CAtlString& extension) const;
    // Objects from the files the document can use; the others stay.
    void CollectAnnotations();
    // The undo-recorded background of a single background page.
    static void TakeBackground(CNotePageController* controller, CTemplateInfo* page, tagUNDOREDOTYPE type,
                               bool recordUndo);
    // The pages inserted after the index under one page-list undo record,
    // the first left current; the pages are deleted.
    static void InsertPages(IVantricaDocument* document, int pageIndex, CAtlArray<CTemplateInfo*>& pages,
                            tagUNDOREDOTYPE type);

    ITempFileManager* m_pTempFileManager = nullptr;
    COrvelFilePathArray m_files;
    COrvelDirectoryPath m_workingFolder;
    CAnnotationArray m_annotations;
    BOOL m_bPositioned = FALSE;
    KXImage* m_pSoundImage = nullptr;
    CAtlArray<CTemplateInfo*> m_pages;
    BOOL m_bBoardAttached = FALSE;
    DWORD m_dwSoundCapabilities = 0;
    DWORD m_dwVideoCapabilities = 0;
    IMyContentGallery* m_pGallery = nullptr;
};
