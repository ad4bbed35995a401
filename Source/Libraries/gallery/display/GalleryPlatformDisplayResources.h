// CGalleryPlatformDisplayResources: the display resources the main program
// sets at start-up, before the gallery is initialised: every picture loaded
// from the installation's resource folder, and the texts translated through
// the program's catalogue, where the English text is the key.
#pragma once

#include "gallery/display/GalleryDisplayResources.h"

class CGalleryPlatformDisplayResources : public CGalleryDisplayResources
{
public:
    // Loads from the resource folder of the program's bundle.
    CGalleryPlatformDisplayResources();

    // The translation of the English text; the introduction page's address
    // and the empty text stay as they are.
    CAtlString GetString(eGalleryString value) override;
};
