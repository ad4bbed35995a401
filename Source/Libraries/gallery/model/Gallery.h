// CGallery: the gallery engine's entry points, all static. Its shared
// constants, memory blocks, texts, encodings, file and XML helpers, model
// state, languages and paths are classes of their own that it inherits, so
// that the whole engine names them as CGallery::EmptyString,
// CGallery::Split, CGallery::UTF8 and so on. It adds the life cycle, the
// lock and the observers, the identifiers, the choice of My Content's
// folder and the export of gallery item files as a collection file, the
// one operation the converter uses.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringElementTraits.h"
#include "foundation/OrvelFilePath.h"
#include "gallery/text/GalleryAllocator.h"
#include "gallery/GalleryConstants.h"
#include "gallery/text/GalleryEncoding.h"
#include "gallery/GalleryFileHelpers.h"
#include "gallery/GalleryGlobals.h"
#include "gallery/text/GalleryLanguage.h"
#include "gallery/model/GalleryObject.h"
#include "gallery/model/GalleryObserver.h"
#include "gallery/GalleryPaths.h"
#include "gallery/text/GalleryText.h"

class CGalleryThreadBase;
struct CGalleryActivity;
struct CGalleryFile;
class CGalleryStagedItems;
struct CGalleryManifest;
struct CGalleryOrganization;

class CGallery : public CGalleryConstants,
                 public CGalleryAllocator,
                 public CGalleryText,
                 public CGalleryEncoding,
                 public CGalleryFileHelpers,
                 public CGalleryGlobals,
                 public CGalleryLanguage,
                 public CGalleryPaths
{
public:
    // The first call of a nesting sets up the gallery (program versions,
    // language, display resources) and starts the start-up worker, on a
    // thread of its own with full, else on the calling thread; its result
    // is that of the start. Every other call only counts: S_OK.
    [[nodiscard]] static HRESULT Initialize(bool full);
    // Counts down; the last call stops the workers and releases everything.
    // The calls still to come.
    static long Uninitialize();
    // The gallery-wide lock, recursive: each Lock is matched by one Unlock.
    static long Lock();
    static void Unlock();

    // Observers are called in the order they registered, on the sending
    // thread; one registered twice is called twice. Unregistering removes
    // the first registration and returns once no other thread is still
    // delivering a notification (turning the run loop meanwhile), so that
    // the observer may be freed at once.
    static void RegisterObserver(IGalleryObserver* observer);
    static void UnregisterObserver(IGalleryObserver* observer);
    static void NotifyObservers(eGalleryNotificationType type, CAtlArray<CGalleryObject*>& objects);
    // With the one object, or none for null.
    static void NotifyObservers(eGalleryNotificationType type, CGalleryObject* object);

    // Makes language the current language, with its id and collator, under
    // the lock; with notify, then tells the observers.
    [[nodiscard]] static HRESULT SetCurrentLanguage(const char16_t* language, bool notify);

    // The language of the board software: the user's first language, unless
    // the machine's "LanguageID" preference chose one, which then gives
    // GetGalleryLanguageId of it.
    static CAtlString GetBoardLanguage();
    // The user's first language (GetBoardLanguage_Mac).
    static CAtlString GetBoardLang_Mac();
    // The language of a Windows language id: DefaultLanguage for every id
    // on this system.
    static CAtlString GetGalleryLanguageId(uint32_t id);
    // The version of the running build, as the program's own entry of the
    // program versions is written.
    static CAtlString GetExecutingProgramVersion();

    // A file name made from a title: at most 30 characters, digits and
    // letters A to Z (lower case raised), one "_" for each run of white
    // space, everything else dropped. "Untitled" stands for an empty title.
    static CAtlString GetFileNameFromTitle(const char16_t* title);

    // Converts a file of an older format with the converter program (its
    // exit status read, the paths passed absolute): S_OK when it ended well
    // and wrote the destination; else E_FAIL, and a destination it left
    // that was not there before is removed.
    [[nodiscard]] static HRESULT ConvertFile(const COrvelFilePath& source, const COrvelFilePath& destination);
    // The converter program: GetConverterProgramPath while this is empty
    // (tests name another).
    static COrvelFilePath ConverterPath;
    // Called in the program's place when set, with the absolute paths; its
    // result counts as the program's (a fuzzer converts in-process, where
    // starting a program for each input would leave little time to read).
    static HRESULT (*ConverterStandIn)(const COrvelFilePath& source, const COrvelFilePath& destination);

    // The start-up worker of the running gallery; null outside Initialize
    // and Uninitialize.
    static CGalleryThreadBase* InitializeThread;

    // "http://<host>/uniqueid?type=<type>&id=<GUID>"; "unknown" stands for an
    // empty type.
    static CAtlString NewIdentifier(const CAtlString& type);
    // "<parent>/<leaf>"; a new activity identifier stands for an empty
    // parent and a new GUID for an empty leaf.
    static CAtlString NewIdentifier(const CAtlString& parent, const CAtlString& leaf);
    // The identifiers of the My Content collection, organization and top
    // folder, on the identifiers' host: stored in the My Content manifest and
    // looked up again at every start, so they never change.
    static CAtlString MyContentManifestIdentifier();
    static CAtlString MyContentOrganizationIdentifier();
    static CAtlString MyContentActivityIdentifier();
    // The My Content organization and top folder of a collection, each
    // made with the title "My Content" when missing.
    [[nodiscard]] static HRESULT FindOrAddMyContent(CGalleryManifest* manifest, CGalleryOrganization** organization,
                                                    CGalleryActivity** activity);
    // Makes the collection in the folder My Content: its manifest is read
    // when there is one (else the folder is made), the My Content
    // organization and folder are added when missing, the collection is
    // saved, the choice stored in the "DefaultManifest" preference, and the
    // observers told of the new My Content folder. A failure before that
    // leaves My Content as it was.
    [[nodiscard]] static HRESULT SetMyContentLocation(const COrvelDirectoryPath& folder);

    // The address of the online-resources page template: the maker's
    // education page when a team-content record is named after the maker's
    // gallery download server, else its corporate page.
    static CAtlString GetOrvelOnlineResourcesURL();

    // A new random GUID: 36 upper-case hexadecimal digits and "-" in groups
    // of 8, 4, 4, 4 and 12, without braces.
    static CAtlString NewGuid();

    // Writes a new collection, titled after the file's base name, whose one
    // organization holds one folder with the item files, which lie in the
    // folder; each item keeps the metadata of its own file. The result of
    // saving; nothing is written when an item's metadata cannot be read.
    [[nodiscard]] static HRESULT ExportFilePathsAsCollection(const COrvelDirectoryPath& folder,
                                                             const CAtlArray<COrvelFilePath>& items,
                                                             const COrvelFilePath& file);

    // The operations of the gallery window. Those that change the gallery
    // take the lock themselves, refuse (E_ABORT) a collection that another
    // process rewrote since it was read, save what they changed and tell the
    // observers once the lock is free. The others take no lock: their
    // callers hold it.

    // Adds item files (".galleryitem", ".vantrica": copied into the
    // target's collection under a free name), collection files (".gallery":
    // installed into the collection that receives their identifier, or
    // moved into the target) and the index of earlier content
    // ("galleryindex.xml") to the target folder. The paths that could not be
    // added are appended to failed. E_ABORT for a collection changed on disk;
    // E_FAIL when failed holds any entry; S_FALSE when nothing was added.
    [[nodiscard]] static HRESULT AddFilePathsToGallery(CGalleryActivity* target, CAtlArray<COrvelFilePath>& paths,
                                                       CAtlArray<COrvelFilePath>& failed, bool notify);
    // An empty folder in a folder or an organization; *created (when given)
    // is the new folder, or null on failure.
    [[nodiscard]] static HRESULT AddNewActivityToGallery(CGalleryObject* parent, CGalleryActivity** created);
    // Moves items and folders of the target's organization into the target;
    // copies those of other organizations (new files and identifiers).
    // S_FALSE when nothing was added.
    [[nodiscard]] static HRESULT CopyOrMoveObjectsWithinGallery(CAtlArray<CGalleryObject*>& objects,
                                                                CGalleryActivity* target);
    // False when the target is the object, its parent folder or inside it.
    static bool WillCopyOrMoveObjectWithinGallery(CGalleryObject* object, CGalleryActivity* target);
    // Takes items and folders out of their collections, saves them and then
    // deletes their files (a file another item still names is kept).
    [[nodiscard]] static HRESULT DeleteObjectsFromGallery(CAtlArray<CGalleryObject*>& objects);
    // Writes the objects as one collection file: a collection as itself,
    // anything else inside new wrapper records. The result of saving.
    [[nodiscard]] static HRESULT ExportObjectsAsCollection(CAtlArray<CGalleryObject*>& objects,
                                                           const COrvelFilePath& file);
    // Appends the tree children of the node (null: the root); whether
    // children is non-empty afterwards.
    static bool Tree(CGalleryObject* parent, CAtlArray<CGalleryObject*>& children);
    // Lists the items below the object: into list at once, or, without a
    // list, on the browse thread, which sends notification 9 when done.
    [[nodiscard]] static HRESULT Browse(CGalleryObject* object, CAtlArray<CGalleryObject*>* list);
    // Cancels, joins and deletes the browse thread, when there is one.
    static void ResetBrowseThread();
    // The object while it is still in the gallery, else the neighbour to
    // select in its place (or null).
    static CGalleryObject* GetNearestLivingRelative(CGalleryObject* object);
    // The first object of the kind (0: collection, organization, folder or
    // item) with the identifier in the top-level collections; else null.
    static CGalleryObject* GetExistingObject(const char16_t* identifier, eGalleryObjectType kind);
    // The first item of the top-level collections whose file is the file.
    static CGalleryFile* GetExistingFileByHrefFilePath(const COrvelFilePath& file);

private:
    [[nodiscard]] static HRESULT ImplCopyOrMoveObjectsWithinGallery(CAtlArray<CGalleryObject*>& objects,
                                                                    CGalleryActivity* target,
                                                                    CAtlArray<CGalleryObject*>& added);
    // The copies' files are staged; the caller commits them.
    [[nodiscard]] static HRESULT DoFileCopy(CGalleryFile* item, CGalleryActivity* target,
                                            CAtlArray<CGalleryObject*>& added, CGalleryStagedItems& staged);
    [[nodiscard]] static HRESULT DoActivityCopy(CGalleryActivity* folder, CGalleryActivity* target,
                                                CAtlArray<CGalleryObject*>& added, CGalleryStagedItems& staged);
};

// Holds the gallery-wide lock for a scope, released on every way out.
class CGalleryLockScope
{
public:
    CGalleryLockScope() { CGallery::Lock(); }
    ~CGalleryLockScope() { CGallery::Unlock(); }
    CGalleryLockScope(const CGalleryLockScope&) = delete;
    CGalleryLockScope& operator=(const CGalleryLockScope&) = delete;
};
