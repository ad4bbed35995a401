// The gallery's process-wide model state: the My Content collection with its
// organization and top folder, the versions of the running programs (what
// item requirements are checked against) and the display resources. The
// pointers are touched only under the gallery-wide lock; tests set them
// with SetMyContent.
#pragma once

class CGalleryDisplayResources;
class CGalleryKeyedStringCollection;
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
    // Program key to running version; made once, kept for the process's
    // life.
    static CGalleryKeyedStringCollection* GetProgramVersions();

    // Collections are then opened without their caches, and the chosen My
    // Content file is not used. Nothing sets it.
    static bool SafeMode;

    // The texts and pictures of the displays; the main program may set its
    // own before the gallery starts.
    static CGalleryDisplayResources* DisplayResources;
    // DisplayResources, or a plain instance while none is set.
    static CGalleryDisplayResources& GetDisplayResources();
};
