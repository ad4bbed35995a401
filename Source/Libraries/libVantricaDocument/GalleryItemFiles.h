// CGalleryItemFiles: the files a gallery item carries beside its page: the
// pictures, sounds and attached files its objects use and the folders of
// its Flash movies and videos, copied into the item's package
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
// "flash/<folder>" and a Flash video's to "<folder>", their files listed in
// the Flash or video list; such an object without a movie folder answers
// E_FAIL (its other files are still copied), as does a failed folder copy.
// A null object adds nothing.
[[nodiscard]] HRESULT ExtractDependentFilesToFolder(IAnnotation4Base* object, const COrvelDirectoryPath& package,
                                                    CAtlArray<COrvelFilePath>& images,
                                                    CAtlArray<COrvelFilePath>& sounds, CAtlArray<COrvelFilePath>& flash,
                                                    CAtlArray<COrvelFilePath>& videos,
                                                    CAtlArray<COrvelFilePath>& attachments);
