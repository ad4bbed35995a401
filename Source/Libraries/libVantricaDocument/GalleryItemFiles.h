// CGalleryItemFiles: the files a gallery item carries beside its page: the
// pictures, sounds and attached files its objects use, the whole folder of
// each Flash movie and each video file, copied into the item's package
// folder and listed by their places there; and the item's manifest, which
// names the page and all of them.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/OrvelFilePath.h"

class IAnnotation4Base;

class CGalleryItemFiles
{
public:
    explicit CGalleryItemFiles(const COrvelDirectoryPath& package) : m_package(package) {}

    // The object's files into the package (ExtractDependentFilesToFolder).
    [[nodiscard]] HRESULT Gather(IAnnotation4Base* object);
    // "imsmanifest.xml" naming the page and every file gathered, each
    // attachment referenced as "file://attachments/" and its name.
    [[nodiscard]] HRESULT WriteManifest(const COrvelFilePath& page);

    CAtlArray<COrvelFilePath> m_images;
    CAtlArray<COrvelFilePath> m_sounds;
    CAtlArray<COrvelFilePath> m_flash;
    CAtlArray<COrvelFilePath> m_videos;
    CAtlArray<COrvelFilePath> m_attachments;

private:
    COrvelDirectoryPath m_package;
};

// Copies the pictures, sounds and attachments the object uses into the
// package folder's "images", "sounds" and "attachments" and appends the
// copies' paths to the lists. A Flash movie's folder is copied whole to
// "flash/<folder>"; a Flash video's file (not the player it plays in) to
// "<folder>/<file>", the folder being the one that holds it in the working
// folder; their files are listed in the Flash or video list. Such an object
// without its movie file answers E_FAIL (its other files are still
// copied), as does a failed copy. A null object adds nothing.
[[nodiscard]] HRESULT ExtractDependentFilesToFolder(IAnnotation4Base* object, const COrvelDirectoryPath& package,
                                                    CAtlArray<COrvelFilePath>& images,
                                                    CAtlArray<COrvelFilePath>& sounds, CAtlArray<COrvelFilePath>& flash,
                                                    CAtlArray<COrvelFilePath>& videos,
                                                    CAtlArray<COrvelFilePath>& attachments);
