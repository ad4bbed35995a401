// A gallery item dropped on a document: the archive is staged in the
// working folder, which imports it as one object or as a page (unpacking
// it, moving its media in and rewriting its page's references), and the
// sound it carries is taken in as a drop onto an object would take it, as
// are its ink, text, picture and movies; its preview is fitted to its page.
//
// Outcome: Accepted when an object or a page was made, Rejected otherwise.
// Whatever the archive holds, nothing is written outside the document's
// folder, and every media file an imported object names lies inside it.
#include "targets/FuzzScratch.h"
#include "targets/FuzzTargets.h"
#include "targets/PictureBudget.h"
#include "targets/ZipClaims.h"

#include "annotations/AnnProp.h"
#include "annotations/AnnotationArray.h"
#include "annotations/AnnotationManipulator.h"
#include "annotations/IAnnotation4Base.h"
#include "drawing/ImageCodecs.h"
#include "drawing/KXImage.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"
#include "libVantricaDocument/TempFileManager.h"
#include "libVantricaDocument/TemplateInfo.h"

#include <filesystem>
#include <memory>
#include <string>

namespace {
void CheckTokenInside(CTempFileManager& manager, const CAtlString& token, const std::string& root)
{
    if (token.IsEmpty())
        return;
    const COrvelFilePath path = manager.GetPathNameForToken(token);
    if (path.IsEmptyPath())
        return;
    const std::string text(path.GetFilePathStringA().GetString());
    FuzzCheck(text.compare(0, root.size() + 1, root + "/") == 0, "a token resolves outside the document");
    FuzzCheck(text.find("/../") == std::string::npos, "a token climbs out of its folder");
}

void CheckInside(CTempFileManager& manager, IAnnotation4Base* object, const std::string& root)
{
    CStringProp token(PROP_FILE_TOKEN, CAtlString());
    if (object != nullptr && SUCCEEDED(object->GetProperty(&token)))
        CheckTokenInside(manager, token.m_value, root);
}
} // namespace

FuzzOutcome FuzzGalleryItem(const uint8_t* data, size_t size)
{
    // A gallery item is an archive: bytes that are none give no object, no
    // page and no sound, before anything is staged.
    if (size > 1u << 20 || !ZipOpens(data, size))
        return FuzzOutcome::Rejected;
    const CFuzzPictureBudget budget;
    CFuzzScratch scratch("gallery_item");
    if (!scratch.IsReady())
        return FuzzOutcome::Rejected;
    size_t made = 0;
    {
        CTempFileManager manager(nullptr, scratch.Folder("doc"), COrvelFilePath(), COrvelFilePath());
        if (!scratch.Write("doc/scratch/item.galleryitem", data, size) ||
            !scratch.Write("doc/scratch/drop.galleryitem", data, size))
            return FuzzOutcome::Rejected;
        CAtlArray<COrvelFilePath> files;
        files.Add(scratch.File("doc/scratch/item.galleryitem"));
        CAnnotationArray objects;
        manager.CreateAnnotationsOnFilesInStagingArea(files, objects);
        const std::string root = scratch.U8("doc");
        CAtlArray<CTemplateInfo*> pages;
        manager.CreatePagesOnFilesInStagingArea(files, pages);
        for (size_t i = 0; i < objects.GetCount(); ++i)
            CheckInside(manager, objects[i], root);
        for (size_t i = 0; i < pages.GetCount(); ++i) {
            const std::unique_ptr<CTemplateInfo> page(pages[i]);
            for (size_t j = 0; j < page->m_Annotations.GetCount(); ++j)
                CheckInside(manager, page->m_Annotations[j], root);
        }
        CAtlString sound;
        if (SUCCEEDED(CGalleryItemFileHelper::ExtractSoundFromFile(scratch.File("doc/scratch/drop.galleryitem"), sound,
                                                                   &manager)))
            CheckTokenInside(manager, sound, root);
        made = objects.GetCount() + pages.GetCount();

        // The item taken apart as a drop on an object would take it: each
        // kind's content, and the preview as the gallery shows it.
        const COrvelFilePath item = scratch.File("doc/item-copy.galleryitem");
        if (scratch.Write("doc/item-copy.galleryitem", data, size)) {
            CAnnotationArray ink;
            if (SUCCEEDED(CGalleryItemFileHelper::ExtractInkFromFile(item, ink)))
                for (size_t i = 0; i < ink.GetCount(); ++i)
                    FuzzCheck(CAnnotationManipulator::HasOnlyPenAnnotations(ink[i]), "ink that is not ink");
            CAtlString text;
            (void)CGalleryItemFileHelper::ExtractTextFromFile(item, text);
            (void)CGalleryItemFileHelper::ExtractFontFromFile(item, text);
            COrvelFilePath media;
            if (SUCCEEDED(CGalleryItemFileHelper::ExtractImageFromFile(item, media, &manager)) ||
                SUCCEEDED(CGalleryItemFileHelper::ExtractSWFFromFile(item, media, &manager)) ||
                SUCCEEDED(CGalleryItemFileHelper::ExtractFLVFromFile(item, media, &manager))) {
                const std::string text8(media.GetFilePathStringA().GetString());
                FuzzCheck(text8.compare(0, root.size() + 1, root + "/") == 0, "a media file outside the document");
            }
            for (const float scale : {1.0f, 0.5f}) {
                const std::unique_ptr<KXImage> preview(
                    CGalleryItemFileHelper::GetPreviewImageFromGalleryItemFile(item, true, scale));
                if (preview != nullptr)
                    FuzzCheck(uint64_t(preview->GetWidth()) * preview->GetHeight() * 4 <=
                                  KXImageCodecs::nMaxPictureBytes_G,
                              "a preview beyond the picture budget");
            }
        }
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(scratch.U8(), ec))
            FuzzCheck(entry.path().filename() == "doc", "the import wrote outside the document's folder");
    }
    return made > 0 ? FuzzOutcome::Accepted : FuzzOutcome::Rejected;
}
