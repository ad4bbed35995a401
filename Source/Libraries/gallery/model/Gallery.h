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
#include "gallery/GalleryConstants.h"
#include "gallery/GalleryFileHelpers.h"
#include "gallery/GalleryGlobals.h"
#include "gallery/GalleryPaths.h"
#include "gallery/model/GalleryMyContent.h"
#include "gallery/model/GalleryNavigation.h"
#include "gallery/model/GalleryObject.h"
#include "gallery/model/GalleryObserver.h"
#include "gallery/model/GalleryOperations.h"
#include "gallery/text/GalleryAllocator.h"
#include "gallery/text/GalleryEncoding.h"
#include "gallery/text/GalleryLanguage.h"
#include "gallery/text/GalleryText.h"

class CGalleryThreadBase;
struct CGalleryActivity;
struct CGalleryFile;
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
    // Takes the lock when it is free at once (or already this thread's),
    // without waiting; true when taken, to be matched by one Unlock.
    static bool TryLock();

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
    // My Content's identifiers and folder (CGalleryMyContent).
    static CAtlString MyContentManifestIdentifier() { return CGalleryMyContent::MyContentManifestIdentifier(); }
    static CAtlString MyContentOrganizationIdentifier() { return CGalleryMyContent::MyContentOrganizationIdentifier(); }
    static CAtlString MyContentActivityIdentifier() { return CGalleryMyContent::MyContentActivityIdentifier(); }
    [[nodiscard]] static HRESULT SetMyContentLocation(const COrvelDirectoryPath& folder)
    {
        return CGalleryMyContent::SetMyContentLocation(folder);
    }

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

    // The operations of the gallery window (CGalleryOperations).
    [[nodiscard]] static HRESULT AddFilePathsToGallery(CGalleryActivity* target, CAtlArray<COrvelFilePath>& paths,
                                                       CAtlArray<COrvelFilePath>& failed, bool notify)
    {
        return CGalleryOperations::AddFilePathsToGallery(target, paths, failed, notify);
    }
    [[nodiscard]] static HRESULT AddNewActivityToGallery(CGalleryObject* parent, CGalleryActivity** created)
    {
        return CGalleryOperations::AddNewActivityToGallery(parent, created);
    }
    [[nodiscard]] static HRESULT CopyOrMoveObjectsWithinGallery(CAtlArray<CGalleryObject*>& objects,
                                                                CGalleryActivity* target)
    {
        return CGalleryOperations::CopyOrMoveObjectsWithinGallery(objects, target);
    }
    [[nodiscard]] static HRESULT DeleteObjectsFromGallery(CAtlArray<CGalleryObject*>& objects)
    {
        return CGalleryOperations::DeleteObjectsFromGallery(objects);
    }
    [[nodiscard]] static HRESULT ExportObjectsAsCollection(CAtlArray<CGalleryObject*>& objects,
                                                           const COrvelFilePath& file)
    {
        return CGalleryOperations::ExportObjectsAsCollection(objects, file);
    }
    // Finding one's way in the gallery (CGalleryNavigation).
    static bool Tree(CGalleryObject* parent, CAtlArray<CGalleryObject*>& children)
    {
        return CGalleryNavigation::Tree(parent, children);
    }
    [[nodiscard]] static HRESULT Browse(CGalleryObject* object, CAtlArray<CGalleryObject*>* list)
    {
        return CGalleryNavigation::Browse(object, list);
    }
    static CGalleryObject* GetNearestLivingRelative(CGalleryObject* object)
    {
        return CGalleryNavigation::GetNearestLivingRelative(object);
    }
    static CGalleryObject* GetExistingObject(const char16_t* identifier, eGalleryObjectType kind)
    {
        return CGalleryNavigation::GetExistingObject(identifier, kind);
    }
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
