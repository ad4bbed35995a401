// The gallery's process-wide model state: the stock collection, the My
// Content collection with its organization and top folder, the team-content
// collections, the versions of the running programs (what
// item requirements are checked against) and the display resources. The
// pointers are touched only under the gallery-wide lock; tests set them
// with SetMyContent, SetStockManifest and SetTeamContentManifests.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringElementTraits.h"
#include "gallery/install/GalleryOnlineResources.h"

class CGalleryDisplayResources;
class CGalleryKeyedStringCollection;
class CGalleryManifestCollection;
class CGalleryRepositoryCollection;
class CGalleryStringCollection;
class CGallerySearchHistory;
struct CGallerySearchResults;
class CGalleryBrowseThread;
class CGalleryThreadBase;
class CGalleryOldVantricaContent;
struct CGalleryObject;
struct CGalleryActivity;
struct CGalleryManifest;
struct CGalleryOrganization;

class CGalleryGlobals
{
public:
    static CGalleryManifest* GetMyContentManifest();
    static CGalleryOrganization* GetMyContentOrganization();
    // The My Content top folder.
    static CGalleryActivity* GetMyContent();
    // Makes these the My Content collection, organization and folder (or
    // none, with nulls). The last Uninitialize releases the collection that
    // is set then; until then its setter owns it.
    static void SetMyContent(CGalleryManifest* manifest, CGalleryOrganization* organization,
                             CGalleryActivity* activity);
    static CGalleryManifest* GetStockManifest();
    // The team-content collections, in the order they were opened.
    static CGalleryManifestCollection* GetTeamContentManifests();
    // As SetMyContent, for the stock collection and the team-content list.
    static void SetStockManifest(CGalleryManifest* manifest);
    static void SetTeamContentManifests(CGalleryManifestCollection* manifests);
    // The registered repositories, in the order they were made.
    static CGalleryRepositoryCollection* GetRepositories();
    static void SetRepositories(CGalleryRepositoryCollection* repositories);

    // What the start-up makes for the search, the online resources and the
    // watching of other processes' changes; the last Uninitialize releases
    // them.
    static CGallerySearchHistory* SearchHistory;
    static CGallerySearchResults* SearchResults;
    static CGallerySearchHistory* GetSearchHistory() { return SearchHistory; }
    static CGallerySearchResults* GetSearchResults() { return SearchResults; }
    // The online-resources entry, which builds its page (its class is
    // complete here, so that it converts to the CGalleryObject it is).
    static CGalleryOnlineResources* OnlineResources;
    // The conversion of the earlier version's shared content, while a user
    // of the engine runs one (nothing in the engine starts it); the last
    // Uninitialize cancels, joins and deletes it.
    static CGalleryOldVantricaContent* OldVantricaContent;
    static CGalleryOldVantricaContent* GetOldVantricaContent() { return OldVantricaContent; }
    // Makes the conversion the gallery's earlier-content object; its
    // caller starts it.
    static void SetOldVantricaContent(CGalleryOldVantricaContent* content) { OldVantricaContent = content; }
    static CGalleryThreadBase* Watcher;

    // The folder that a collection file added without notification was
    // installed as, for the caller to select; null before that.
    static CGalleryObject* LastInstalledObject;
    static CGalleryObject* GetLastInstalledObject() { return LastInstalledObject; }
    // The asynchronous browse that runs or ran last, whose list the window
    // reads after notification 9; null when none.
    static CGalleryBrowseThread* BrowseThread;

    // Appends My Content, the stock collection (those set) and every team
    // collection, in that order.
    static void GetTopLevelManifests(CAtlArray<CGalleryManifest*>& out);
    // Whether the collection is one of those (false for null).
    static bool IsTopLevelManifest(const CGalleryManifest* manifest);
    // Appends the top folders of every organization of those collections,
    // in the same order.
    static void GetTopLevelActivities(CAtlArray<CGalleryActivity*>& out);

    // Program key to running version; made once, kept for the process's
    // life.
    static CGalleryKeyedStringCollection* GetProgramVersions();

    // Collections are then opened without their caches, and the chosen My
    // Content file is not used. Nothing sets it.
    static bool SafeMode;
    // The machine's "EnableContentCreatorTools" and "BrowseChunking"
    // preferences, read at start-up.
    static bool EnableContentCreatorTools;
    static bool BrowseChunking;

    // The texts and pictures of the displays; the main program may set its
    // own before the gallery starts.
    static CGalleryDisplayResources* DisplayResources;
    // DisplayResources, or a plain instance while none is set.
    static CGalleryDisplayResources& GetDisplayResources();
};
