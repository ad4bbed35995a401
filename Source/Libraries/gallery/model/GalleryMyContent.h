// My Content: the identifiers of its collection, organization and top
// folder, their making in a collection, and the choice of its folder.
// CGallery forwards the calls its callers make.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/WinTypes.h"

struct CGalleryActivity;
struct CGalleryManifest;
struct CGalleryOrganization;

class CGalleryMyContent
{
public:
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
};
