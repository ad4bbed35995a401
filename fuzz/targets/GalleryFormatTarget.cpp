// What the displays make of an item's format: the format text as the
// display model hands it over (first byte even), or an item file whose
// "metadata.xml" holds the rest of the input (first byte odd), read through
// the archive reader and the gallery's streaming XML reader.
//
// Outcome: Accepted when the format named a type and a subtype. Either way
// the fields stay within their ranges and agree with each other: nothing
// decided for an unreadable format, a Flash movie without backdrop, a
// linked sound only with the sound parameter, and the same answer for the
// same text read twice.
#include "targets/FuzzScratch.h"
#include "targets/FuzzTargets.h"

#include "foundation/FilePathText.h"
#include "foundation/ZipHelper.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryFormatInfo.h"

#include <cstring>

namespace {

using Info = CGalleryFormatInfo;

bool SameFormatInfo(const Info& a, const Info& b)
{
    return a.m_kind == b.m_kind && a.m_backdropKind == b.m_backdropKind && a.m_linkKind == b.m_linkKind &&
           a.m_categoryType == b.m_categoryType && a.m_bFlash == b.m_bFlash && a.m_bSound == b.m_bSound;
}

void CheckFormatInfo(const Info& info)
{
    if (info.m_kind == Info::KindNone) {
        FuzzCheck(SameFormatInfo(info, Info()), "an unreadable format decided something");
        return;
    }
    FuzzCheck(info.m_kind <= Info::KindTemplate, "a kind out of range");
    FuzzCheck(info.m_backdropKind <= Info::BackdropCoilBinding, "a backdrop out of range");
    FuzzCheck(info.m_linkKind <= Info::LinkShortcut, "a link out of range");
    FuzzCheck(info.m_categoryType >= Info::eCategoryPicturesAndBackgrounds &&
                  info.m_categoryType <= Info::eCategoryWebsites,
              "a category out of range");
    FuzzCheck(!info.m_bFlash || info.m_backdropKind == Info::BackdropNone, "a Flash movie with a backdrop");
    FuzzCheck(info.m_kind != Info::KindLinkedSound || info.m_bSound, "a linked sound without the sound parameter");
    FuzzCheck(info.m_kind != Info::KindBackground || info.m_backdropKind == Info::BackdropDogEar ||
                  info.m_backdropKind == Info::BackdropMovieBars,
              "a background without its backdrop");
}

} // namespace

FuzzOutcome FuzzGalleryFormat(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1u << 16)
        return FuzzOutcome::Rejected;
    const bool asItem = (data[0] & 1) != 0;
    ++data;
    --size;
    if (!asItem) {
        const CAtlString format = CGallery::UTF8(CAtlStringA(reinterpret_cast<const char*>(data), int(size)));
        const Info info(format.GetString());
        CheckFormatInfo(info);
        FuzzCheck(SameFormatInfo(info, Info(CAtlString(format).GetString())), "one format read two ways");
        return info.m_kind != Info::KindNone ? FuzzOutcome::Accepted : FuzzOutcome::Rejected;
    }

    CFuzzScratch scratch("gallery_format");
    FuzzCheck(scratch.IsReady(), "no scratch folder");
    FuzzCheck(scratch.Write("metadata.xml", data, size), "cannot write the metadata");
    const COrvelFilePath item = scratch.File("item.galleryitem");
    CZipHelper::ZipFileToFile(scratch.File("metadata.xml"), item);
    FuzzCheck(item.FileExists(), "no item file");
    const Info info(item);
    CheckFormatInfo(info);
    FuzzCheck(SameFormatInfo(info, Info(item)), "one item read twice gave two answers");
    // An item always has a format: its own, or the one of unknown files.
    return info.m_kind != Info::KindNone ? FuzzOutcome::Accepted : FuzzOutcome::Rejected;
}
