// Writing gallery item files: a page, its preview and the files its objects
// use are gathered in a private scratch folder and zipped into the item.
#include "libVantricaDocument/GalleryItemFileHelper.h"

#include "annotations/AnnotationManipulator.h"
#include "annotations/AnnotationResource.h"
#include "annotations/IAnnotation4Base.h"
#include "drawing/KXImage.h"
#include "drawing/OrvelDrawImageHelper.h"
#include "foundation/Check.h"
#include "foundation/ComPtr.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/FileManipulator.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/WholeFile.h"
#include "foundation/ZipHelper.h"

namespace {

constexpr const char16_t* kPageTemplateFormat =
    u"application/x-quelbrix-galleryitem;x-original-type=image/xml+svg;x-quelbrix-vantrica-page=template";

// Copies each file into the named sub-folder of the package and lists the
// copies; a name already there keeps the first file (copies never replace).
void CopyIntoPackage(const COrvelFilePathArray& files, const COrvelDirectoryPath& package, const char16_t* name,
                     CAtlArray<COrvelFilePath>& copies)
{
    if (files.IsEmpty())
        return;
    COrvelDirectoryPath folder = package;
    folder.AddDirectoryToPath(CAtlString(name));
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

// A Flash movie (kind 8) or video (kind 11) plays from a folder of its own
// in the working folder, with whatever it loads beside it: the whole folder
// goes into the package ("flash/<folder>" for a movie, "<folder>" for a
// video), and every file of it is listed by its place there.
HRESULT CopyMovieFolderIntoPackage(IAnnotation4Base* object, const COrvelDirectoryPath& package,
                                   CAtlArray<COrvelFilePath>& listed)
{
    CComPtr<IDropTargetAnnotation> movie;
    if (FAILED(object->QueryInterface(UUID_IDropTargetAnnotation, reinterpret_cast<void**>(&movie))) ||
        movie == nullptr)
        return E_FAIL;
    COrvelDirectoryPath folder;
    if (FAILED(movie->getTempDir(&folder)) || folder.IsEmptyPath() || !folder.DirectoryExists())
        return E_FAIL;
    COrvelDirectoryPath copy = package;
    if (object->GetAnnotationType() == ANNOTATION_FLASH_MOVIE)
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
        hr = CopyMovieFolderIntoPackage(object, package, kind == ANNOTATION_FLASH_MOVIE ? flash : videos);
    COrvelFilePathArray pictures;
    COrvelFilePathArray sounded;
    COrvelFilePathArray attached;
    CAnnotationManipulator::GetDependenciesForAnnotation(object, pictures, sounded, attached);
    CopyIntoPackage(pictures, package, u"images", images);
    CopyIntoPackage(sounded, package, u"sounds", sounds);
    CopyIntoPackage(attached, package, u"attachments", attachments);
    return hr;
}

HRESULT CGalleryItemFileHelper::SavePageToGalleryItemFile(const COrvelFilePath& target, const CAtlStringA& pageXml,
                                                          CAnnotationArray& objects, KXImage* preview)
{
    if (target.IsEmptyPath())
        return E_INVALIDARG;
    const COrvelDirectoryPath package = CDirectoryManipulator::CreateUniqueSubDirectory(
        COrvelDirectoryPath::GetTempFileDirectoryPath(), CAtlString(u"orvelgallery"));
    if (package.IsEmptyPath())
        return E_FAIL;
    const CAutoDirectoryDestructor guard(package);

    const COrvelFilePath page = package.CreateFilePath(CAtlString(u"page0.svg"));
    HRESULT hr = WholeFile::Replace(std::string(page.GetFilePathStringA().GetString()), pageXml.GetString(),
                                    static_cast<size_t>(pageXml.GetLength()));
    if (FAILED(hr))
        return hr;
    // The encoder is chosen by the extension.
    if (preview != nullptr &&
        FAILED(OrvelDrawImageHelper::OrvelDrawImageSave(
            preview, package.CreateFilePath(CAtlString(u"preview.png")).GetFilePathString(), nullptr)))
        return E_FAIL;

    CAtlArray<COrvelFilePath> images, sounds, flash, videos, attachments;
    for (UINT i = 0; i < objects.GetCount(); i++)
        IgnoreResult(ExtractDependentFilesToFolder(objects[i], package, images, sounds, flash, videos, attachments),
                     "an object whose files cannot be gathered travels without them");
    CAtlArray<CAtlString> references, descriptions;
    for (UINT i = 0; i < attachments.GetCount(); i++) {
        const CAtlString name = attachments[i].GetFileName();
        descriptions.Add(name);
        references.Add(CAtlString(u"file://attachments/") + name);
    }
    CAtlArray<COrvelFilePath> pages, objectMetadata;
    pages.Add(page);
    hr = WriteManifestXml(package.CreateFilePath(CAtlString(u"imsmanifest.xml")), pages, images, sounds, references,
                          descriptions, flash, videos, objectMetadata);
    if (FAILED(hr))
        return hr;
    hr = WriteMetadataXml(package.CreateFilePath(CAtlString(u"metadata.xml")), CAtlString(kPageTemplateFormat),
                          CAtlString(kEmptyMetadataText));
    if (FAILED(hr))
        return hr;
    // The archive is built beside the target and moved over it once closed,
    // so a failed write leaves an older item whole.
    return CZipHelper::ZipFolderToFile(package, target);
}
