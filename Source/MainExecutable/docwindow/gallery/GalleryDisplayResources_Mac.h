// CGalleryDisplayResources_Mac: the program's display resources of the
// gallery: the slots of the engine's pictures filled from the pictures the
// program ships (share/vantrica), the heading brush, the four "Verdana"
// fonts (fontconfig substitutes its nearest match, usually DejaVu Sans, where
// Verdana is not installed), and the texts passed through the program's
// catalogue. The application delegate makes the one instance at start and
// hands it to the engine (CGallery::DisplayResources).
#pragma once

#include "foundation/OrvelDirectoryPath.h"
#include "foundation/OrvelFilePath.h"
#include "gallery/display/GalleryDisplayResources.h"

class CGalleryDisplayResources_Mac : public CGalleryDisplayResources
{
public:
    // The pictures of the program's resource folder.
    CGalleryDisplayResources_Mac();
    // The pictures of another folder (tests).
    explicit CGalleryDisplayResources_Mac(const COrvelDirectoryPath& folder);
    ~CGalleryDisplayResources_Mac() override = default;

    // The translated text of the value; 7 is the address of the gallery's
    // introduction page; 0 and anything above 33 the empty string.
    CAtlString GetString(eGalleryString value) override;

    // The PNG picture of that resource name in the folder: name and
    // extension matched without regard to case, the folder's own path as it
    // stands. Empty when there is none.
    static COrvelFilePath FindPicture(const COrvelDirectoryPath& folder, const CAtlString& name);
    // The program's resource folder (empty when it is not known).
    static COrvelDirectoryPath ResourceFolder();

    // The side of the blank picture that stands in for a missing one.
    static constexpr int kBlankPictureSize = 100;

private:
    void LoadAll();
    // The picture of the resource name; a blank picture when it is missing
    // or unreadable, so that no slot stays empty for want of a file.
    KXBitmap* LoadImage(const char16_t* name) const;

    COrvelDirectoryPath m_folder;
};
