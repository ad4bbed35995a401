// Gathering an item's files. A movie is asked for the file it plays: a
// Flash movie's folder holds what the movie loads beside it and goes whole;
// a video plays through a player wrapper of its own, and of the folder that
// holds the video itself (shared by every video of the document) only that
// one file goes.
#include "libVantricaDocument/GalleryItemFiles.h"

#include "annotations/AnnotationManipulator.h"
#include "annotations/IAnnotation4Base.h"
#include "annotations/MovieFileAnnotation.h"
#include "foundation/Check.h"
#include "foundation/ComPtr.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/FileManipulator.h"
#include "libVantricaDocument/PackageManifestFile.h"

namespace {

// Copies each file into the named sub-folder of the package and lists the
// copies; a name already there keeps the first file (copies never replace).
void CopyIntoPackage(const COrvelFilePathArray& files, const COrvelDirectoryPath& package, const CAtlString& name,
                     CAtlArray<COrvelFilePath>& copies)
{
    if (files.IsEmpty())
        return;
    COrvelDirectoryPath folder = package;
    folder.AddDirectoryToPath(name);
    IgnoreResult(CDirectoryManipulator::CreateDirectory(folder),
                 "an existing folder will do; a missing one fails the first write into it");
    for (UINT i = 0; i < files.GetCount(); i++) {
        const COrvelFilePath copy = folder.CreateFilePath(files[i].GetFileName());
        if (copy.IsEmptyPath())
            continue;
        if (!copy.FileExists())
            IgnoreResult(CFileManipulator::CopyFileTo(files[i], copy, true),
                         "a dependent file that cannot be copied is missing from the item, nothing else");
        copies.Add(copy);
    }
}

// The working-folder file a Flash movie or video plays; empty when the
// object names none or the working folder does not hold it.
COrvelFilePath MovieFileOf(IAnnotation4Base* object)
{
    CComPtr<IMovieFileAnnotation> movie;
    if (FAILED(object->QueryInterface(UUID_IMovieFileAnnotation, reinterpret_cast<void**>(&movie))) || movie == nullptr)
        return COrvelFilePath();
    const COrvelFilePath file = movie->GetTempFilePath();
    return !file.IsEmptyPath() && file.FileExists() ? file : COrvelFilePath();
}

// A Flash movie's whole folder to "flash/<folder>", every file of it listed
// by its place there.
HRESULT CopyMovieFolderIntoPackage(const COrvelDirectoryPath& folder, const COrvelDirectoryPath& package,
                                   CAtlArray<COrvelFilePath>& listed)
{
    COrvelDirectoryPath copy = package;
    copy.AddDirectoryToPath(CAtlString(u"flash"));
    copy.AddDirectoryToPath(folder.GetLastDirectoryName());
    if (copy.IsEmptyPath())
        return E_FAIL;
    CAtlArray<COrvelDirectoryPath> below;
    folder.ListSubDirectories(CAtlString(u"*"), below, true);
    const int skip = folder.GetDirectoryPathString().GetLength() + 1;
    const auto listFiles = [&](const COrvelDirectoryPath& from) {
        COrvelFilePathArray files;
        from.FindFilesInDirectory(CAtlString(u"*"), files);
        for (UINT i = 0; i < files.GetCount(); i++) {
            const COrvelFilePath placed = copy.CreateFilePath(files[i].GetFilePathString().Mid(skip));
            if (!placed.IsEmptyPath())
                listed.Add(placed);
        }
    };
    listFiles(folder);
    for (UINT i = 0; i < below.GetCount(); i++)
        listFiles(below[i]);
    return CDirectoryManipulator::RecursivelyCopyDirectory(folder, copy, false);
}

// A movie (kind 8) or video (kind 11) into the package.
HRESULT CopyMovieIntoPackage(IAnnotation4Base* object, const COrvelDirectoryPath& package,
                             CAtlArray<COrvelFilePath>& listed)
{
    const COrvelFilePath file = MovieFileOf(object);
    if (file.IsEmptyPath())
        return E_FAIL;
    const COrvelDirectoryPath folder = file.GetDirectoryPath();
    if (object->GetAnnotationType() == ANNOTATION_FLASH_MOVIE)
        return CopyMovieFolderIntoPackage(folder, package, listed);
    COrvelFilePathArray video;
    video.Add(file);
    const UINT before = listed.GetCount();
    CopyIntoPackage(video, package, folder.GetLastDirectoryName(), listed);
    return listed.GetCount() > before && listed[before].FileExists() ? S_OK : E_FAIL;
}

} // namespace

HRESULT ExtractDependentFilesToFolder(IAnnotation4Base* object, const COrvelDirectoryPath& package,
                                      CAtlArray<COrvelFilePath>& images, CAtlArray<COrvelFilePath>& sounds,
                                      CAtlArray<COrvelFilePath>& flash, CAtlArray<COrvelFilePath>& videos,
                                      CAtlArray<COrvelFilePath>& attachments)
{
    if (object == nullptr)
        return S_OK;
    HRESULT hr = S_OK;
    const ANNOTATION_TYPE kind = object->GetAnnotationType();
    if (kind == ANNOTATION_FLASH_MOVIE || kind == ANNOTATION_FLASH_VIDEO)
        hr = CopyMovieIntoPackage(object, package, kind == ANNOTATION_FLASH_MOVIE ? flash : videos);
    COrvelFilePathArray pictures;
    COrvelFilePathArray sounded;
    COrvelFilePathArray attached;
    CAnnotationManipulator::GetDependenciesForAnnotation(object, pictures, sounded, attached);
    CopyIntoPackage(pictures, package, CAtlString(u"images"), images);
    CopyIntoPackage(sounded, package, CAtlString(u"sounds"), sounds);
    CopyIntoPackage(attached, package, CAtlString(u"attachments"), attachments);
    return hr;
}

HRESULT CGalleryItemFiles::Gather(IAnnotation4Base* object)
{
    return ExtractDependentFilesToFolder(object, m_package, m_images, m_sounds, m_flash, m_videos, m_attachments);
}

HRESULT CGalleryItemFiles::WriteManifest(const COrvelFilePath& page)
{
    CAtlArray<CAtlString> references, descriptions;
    for (UINT i = 0; i < m_attachments.GetCount(); i++) {
        const CAtlString name = m_attachments[i].GetFileName();
        descriptions.Add(name);
        references.Add(CAtlString(u"file://attachments/") + name);
    }
    CAtlArray<COrvelFilePath> pages, objectMetadata;
    pages.Add(page);
    return CPackageManifestFile::Write(m_package.CreateFilePath(CAtlString(u"imsmanifest.xml")), pages, m_images,
                                       m_sounds, references, descriptions, m_flash, m_videos, objectMetadata);
}
