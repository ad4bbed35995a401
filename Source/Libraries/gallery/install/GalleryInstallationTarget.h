// Which installed collection receives content that carries a gallery
// identifier: a team-content collection whose record is named after the
// identifier's domain, else My Content. The content installation is this
// class's too (it derives from it); adding a collection file to the gallery
// needs only this choice.
#pragma once

#include "foundation/WinTypes.h"

struct CGalleryManifest;

class CGalleryInstallationTarget
{
public:
    // My Content for an empty identifier, one without a domain, or a domain
    // no loaded team-content collection answers to.
    static CGalleryManifest* GetDefaultInstallationManifest(const char16_t* identifier);
};
