// Building one gallery item from one outside file: the wrapper page, the
// preview, the content in its folder, the manifest and the metadata,
// zipped into a ".galleryitem" file.
#include "pageengine/ExternalDataConverter.h"

#include "annotations/AnnProp.h"
#include "annotations/AnnotationManipulator.h"
#include "annotations/IAnnotation4Base.h"
#include "annotations/TextHelper.h"
#include "drawing/KXImage.h"
#include "drawing/OrvelDrawImageHelper.h"
#include "foundation/Check.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/FlashFileHeader.h"
#include "foundation/ZipHelper.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"
#include "pageengine/GalleryItemWrappers.h"

#include <memory>

namespace {

// The folder's sub-folder, made if needed.
COrvelDirectoryPath BuildSubFolder(const COrvelDirectoryPath& parent, const char16_t* name)
{
    // The path is copied, so the parent passed in is left unchanged.
    COrvelDirectoryPath folder = parent;
    folder.AddDirectoryToPath(CAtlString(name));
    // A failed create is ignored so that a second call for the same name, as in the sound case
    // asking for "images" again, reuses the folder.
    IgnoreResult(CDirectoryManipulator::CreateDirectory(folder), "an existing folder serves as well");
    return folder;
}

// Copies or moves the source to the target; failures show as a missing
// file in the item.
void PlaceBuildSource(const COrvelFilePath& source, const COrvelFilePath& target, bool copy)
{
    // The copy is made with the overwrite flag set. The move branch consumes the caller's file,
    // which is how a build without the copy flag takes the source out of the import.
    if (copy)
        IgnoreResult(CFileManipulator::CopyFileTo(source, target, true), "the item goes without the file");
    else
        IgnoreResult(CFileManipulator::MoveFileTo(source, target), "the item goes without the file");
}

// Copies or moves the source into the folder under a free name with that
// extension and lists it among the item's files of its kind; answers
// where it went.
COrvelFilePath PlaceInFolder(const COrvelDirectoryPath& folder, const COrvelFilePath& source,
                             const CAtlString& extension, bool copy, CAtlArray<COrvelFilePath>& listed)
{
    // The free name keeps the source's base name but takes the given extension. A sound therefore
    // always lands as ".mp3" and a flash movie as ".swf", whatever the source was called.
    const COrvelFilePath target = folder.CreateTempFileNameInDirectory(source.GetBaseFileName(), extension);
    PlaceBuildSource(source, target, copy);
    listed.Add(target);
    return target;
}

// Builds the page's reference to content relative to the build folder, in UTF-8. For example,
// "images/" and "cat.png" give "images/cat.png".
CAtlStringA BuildReference(const char16_t* folder, const COrvelFilePath& file)
{
    return MakeUTF8StringFromUnicodeString(CAtlString(folder) + file.GetFileName());
}

} // namespace

HRESULT CExternalDataConverter::ConvertToOrvelGalleryFile(const COrvelDirectoryPath& buildFolder,
                                                          const COrvelFilePath& source, const COrvelFilePath& item,
                                                          bool copy)
{
    // Both checks run before anything is removed, so a root, home, temporary or missing folder is
    // never emptied.
    if (!IsClearableFolder(buildFolder) || !buildFolder.DirectoryExists())
        return E_INVALIDARG;
    // Anything left behind ends up in the zip together with the new item.
    IgnoreResult(CDirectoryManipulator::RemoveAllFilesAndSubDirectories(buildFolder),
                 "what cannot be removed is zipped along");
    // The wrapper page and preview have fixed names at the build folder's top level. The page is
    // the only entry in the manifest's page list.
    const COrvelFilePath page = buildFolder.CreateFilePath(CAtlString(u"page0.svg"));
    const COrvelFilePath preview = buildFolder.CreateFilePath(CAtlString(u"preview.png"));
    CAtlArray<COrvelFilePath> pages, pictures, sounds, flash, videos, unused;
    CAtlArray<CAtlString> attachmentReferences, attachmentNames;
    pages.Add(page);

    CAtlString format;
    // The kind chosen here can still be lowered to a file link below, and format follows it.
    eExternalFileKind kind = GetFormatFromFile(source, format);
    // A metafile the drawing library cannot read is linked as a file.
    std::unique_ptr<KXImage> metafile;
    // The metafile is loaded once here. The later conversion reuses it instead of reading the file
    // again.
    if (kind == eKindMetafileToPng) {
        metafile.reset(KXImage::FromFile(source.GetFilePathString()));
        if (metafile == nullptr) {
            // Switching the format as well keeps the metadata in step with the link item that is
            // actually built.
            kind = eKindFileLink;
            format = FileLinkGalleryItemFormat();
        }
    }
    // Holds the annotation that the sound-text and link cases draw, until it is released after the
    // switch.
    CComPtr<IAnnotation4Base> object;
    switch (kind) {
    case eKindPicture: {
        const COrvelFilePath target =
            PlaceInFolder(BuildSubFolder(buildFolder, u"images"), source, source.GetFileExtension(), copy, pictures);
        // The picture may be null if the drawing library cannot read the file, and it is passed on
        // as it is.
        const std::unique_ptr<KXImage> picture(KXImage::FromFile(target.GetFilePathString()));
        WriteImageSvgAndThumbnail(picture.get(), BuildReference(u"images/", target), preview, page, CAtlString());
        break;
    }
    case eKindPictureToPng:
    case eKindMetafileToPng: {
        const COrvelDirectoryPath images = BuildSubFolder(buildFolder, u"images");
        // The ".png" target is listed at once, so it appears in the manifest even if the save
        // below fails.
        const COrvelFilePath target =
            images.CreateTempFileNameInDirectory(source.GetBaseFileName(), CAtlString(u".png"));
        pictures.Add(target);
        // The already loaded metafile is moved in when there is one; otherwise the source is
        // decoded. The source itself is only read here.
        const std::unique_ptr<KXImage> picture(metafile != nullptr ? std::move(metafile)
                                                                   : std::unique_ptr<KXImage>(KXImage::FromFile(
                                                                         source.GetFilePathString())));
        if (picture != nullptr)
            IgnoreResult(OrvelDrawImageHelper::OrvelDrawImageSave(picture.get(), target.GetFilePathString(),
                                                                  u"image/png"),
                         "the item goes without the picture");
        WriteImageSvgAndThumbnail(picture.get(), BuildReference(u"images/", target), preview, page, CAtlString());
        break;
    }
    case eKindSound: {
        const COrvelFilePath target =
            PlaceInFolder(BuildSubFolder(buildFolder, u"sounds"), source, CAtlString(u".mp3"), copy, sounds);
        const CAtlString soundReference = CAtlString(u"sounds/") + target.GetFileName();
        // With a sound image, the picture carries the sound reference. Without one, a text naming
        // the file gets the sound as a property.
        if (m_pSoundImage != nullptr) {
            const COrvelDirectoryPath images = BuildSubFolder(buildFolder, u"images");
            const COrvelFilePath picture =
                images.CreateTempFileNameInDirectory(CAtlString(u"soundimage"), CAtlString(u".png"));
            IgnoreResult(OrvelDrawImageHelper::OrvelDrawImageSave(m_pSoundImage, picture.GetFilePathString(),
                                                                  u"image/png"),
                         "the item goes without the picture");
            pictures.Add(picture);
            WriteImageSvgAndThumbnail(m_pSoundImage, BuildReference(u"images/", picture), preview, page,
                                      soundReference);
        } else {
            // The text uses 20-point Times New Roman in an 800 by 400 box.
            const CFontInfo font(CAtlString(u"Times New Roman"), 0, 20.0f, false, false, false, 0);
            if (SUCCEEDED(CTextHelper::CreateTextAnnotation(source.GetFileName(), font, nullptr, 800.0f, 400.0f,
                                                            true, object)) &&
                object != nullptr) {
                IgnoreResult(object->PutProperty(CStringProp(PROP_SOUND, soundReference)),
                             "a text without its sound still names the file");
                WriteAnnotationSvgAndThumbnail(object, preview, page);
            }
        }
        break;
    }
    case eKindFlash: {
        // The movie sits two levels deep, in flash/flash1, matching the reference built below.
        const COrvelDirectoryPath movies = BuildSubFolder(BuildSubFolder(buildFolder, u"flash"), u"flash1");
        const COrvelFilePath target = PlaceInFolder(movies, source, CAtlString(u".swf"), copy, flash);
        // The size is read from the placed copy, so a failed placement affects the page's frame.
        WriteFlashSVGAndThumbnail(CalculateSizeOfFlashMovie(target), BuildReference(u"flash/flash1/", target),
                                  preview, page);
        break;
    }
    case eKindFlashVideo: {
        const COrvelFilePath target =
            PlaceInFolder(BuildSubFolder(buildFolder, u"videos"), source, source.GetFileExtension(), copy, videos);
        // Only the page is written for a video; no preview is made in this case.
        IgnoreResult(WriteVideoSvg(target, CAtlString(u"videos/") + target.GetFileName(), page),
                     "a video item whose page was not written is zipped without it");
        break;
    }
    case eKindWebLink:
    case eKindFileLink: {
        CAtlString link;
        if (kind == eKindWebLink) {
            // A web link points to the target of the shortcut file, not to the file itself.
            link = CFileManipulator::ResolveURLShortcut(source);
        } else {
            const COrvelDirectoryPath attachments = BuildSubFolder(buildFolder, u"attachments");
            const COrvelFilePath target = attachments.CreateFilePath(source.GetFileName());
            PlaceBuildSource(source, target, copy);
            link = CAtlString(u"file://attachments/") + source.GetFileName();
            attachmentReferences.Add(CAtlString(u"attachments/") + source.GetFileName());
            attachmentNames.Add(source.GetFileName());
        }
        // The object is created with an owning pointer; Attach takes it over without adding a
        // reference.
        IAnnotation4Base* made = nullptr;
        if (SUCCEEDED(CAnnotationManipulator::CreateTextAnnotationForLink(link, source.GetBaseFileName(),
                                                                          m_pTempFileManager, &made, 20)) &&
            made != nullptr) {
            object.Attach(made);
            WriteAnnotationSvgAndThumbnail(object, preview, page);
        }
        break;
    }
    }
    // The annotation is no longer needed once the page and preview are written.
    object.Release();

    // unused stays empty. Each list holds only the files placed for the chosen kind, plus the
    // page.
    IgnoreResult(CGalleryItemFileHelper::WriteManifestXml(buildFolder.CreateFilePath(CAtlString(u"imsmanifest.xml")),
                                                          pages, pictures, sounds, attachmentReferences,
                                                          attachmentNames, flash, videos, unused),
                 "the zip step decides");
    IgnoreResult(CGalleryItemFileHelper::WriteMetadataXml(buildFolder.CreateFilePath(CAtlString(u"metadata.xml")),
                                                          format, CAtlString(kEmptyMetadataText)),
                 "the zip step decides");
    // The zip result is kept so the source is still dealt with when zipping fails.
    const HRESULT zipped = CZipHelper::ZipFolderToFile(buildFolder, item);
    // With the copy flag the caller keeps its file.
    if (!copy)
        IgnoreResult(CFileManipulator::DeleteFile(source), "a moved source is no longer there");
    if (FAILED(zipped))
        return zipped;
    // A successful zip still counts as failure unless the item file is really there.
    return item.FileExists() ? S_OK : E_FAIL;
}
