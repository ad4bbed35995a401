// What another program put on the clipboard or a drag: the formats of a
// pasteboard in the order they were written, classified into a content code
// by every test the page view and the document window use. The input is a
// list of records: one byte choosing the format, two bytes of length (low
// byte first), then that many bytes of data (cut short at the input's end).
//
// The engine's clipboard reads the same formats: its file list, its own
// texts and the files it would copy (into no folder, so none is made), and
// the gallery tree's folder reference.
//
// Outcome: Accepted when the records fill the input exactly and name at
// least one format, Rejected for a cut-short or empty list. Every answer is
// one of the content codes its test may give, whatever the data.
#include "targets/FuzzTargets.h"

#include "foundation/OrvelDirectoryPath.h"
#include "pageengine/CrossPlatformClipboard.h"
#include "pageengine/GalleryTreeReference.h"
#include "pageengine/PasteboardContent.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>

namespace {

const std::array<const char*, 13> kFormats = {
    kOrvelAnnotationMimeType,   kOrvelAnnotationExternalMimeType, kOrvelPageMimeType,
    kOrvelPageBackgroundMimeType, kOrvelAttachmentsTabMimeType,   kUriListMimeType,
    kStringMimeType,            kRtfMimeType,                     kTiffMimeType,
    kPdfMimeType,               "text/html",                      "application/octet-stream",
    kOrvelGalleryTreeObjectMimeType,
};

bool OneOf(int value, std::initializer_list<int> allowed)
{
    return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

// Sound and video as the application's settings would report them for a
// few extensions, so that their rules run too.
bool IsSound(const CAtlString& extension) { return extension.CompareNoCase(u".wav") == 0; }
bool IsVideo(const CAtlString& extension) { return extension.CompareNoCase(u".mp4") == 0; }

void FuzzEngineClipboard(const CPasteboardContent& mime)
{
    CPasteBoardUrlHelper files;
    if (SUCCEEDED(files.Initialize(mime))) {
        FuzzCheck(files.GetNumberOfFiles() != 0, "a file list that succeeds with no file");
        for (size_t i = 0; i < files.GetNumberOfFiles(); i++)
            FuzzCheck(!files.GetFileName(i).IsEmpty(), "an empty file name in the list");
    }
    FuzzCheck(files.GetFileName(files.GetNumberOfFiles()).IsEmpty(), "a file name past the end");

    CCrossPlatformClipboard clipboard(mime, nullptr);
    CAtlStringA text;
    const bool annotation = SUCCEEDED(clipboard.GetAnnotationXMLFromMyself(text));
    FuzzCheck(!annotation || clipboard.HasFiles(), "annotation XML that holds no files");
    FuzzCheck(!clipboard.HasAnnotationXMLFromMyself(), "annotation XML taken straight");
    FuzzCheck(!SUCCEEDED(clipboard.GetPageXMLFromMyself(text)) || clipboard.HasPageXMLFromMyself(),
              "page XML of a type that is not there");
    FuzzCheck(!SUCCEEDED(clipboard.GetPositionedGalleryItems(text)) || clipboard.HasPositionedGalleryItems(),
              "positioned items of a type that is not there");
    CAtlArray<COrvelFilePath> copies;
    const HRESULT copied = clipboard.CopyFilesToFolder(COrvelDirectoryPath(), copies);
    FuzzCheck(SUCCEEDED(copied) || annotation, "a copy that fails without annotation XML");
    FuzzCheck(copies.GetCount() == 0, "a copy made into no folder");
    clipboard.Release();

    CAtlString folder;
    if (ReadGalleryTreeReference(mime.Data(kOrvelGalleryTreeObjectMimeType), folder)) {
        CAtlString again;
        FuzzCheck(ReadGalleryTreeReference(WriteGalleryTreeReference(folder), again) && again == folder,
                  "a gallery folder reference that does not read back");
    }
}

} // namespace

FuzzOutcome FuzzPasteboard(const uint8_t* data, size_t size)
{
    CPasteboardContent mime;
    const tagMEDIAKINDS media{IsSound, IsVideo};
    size_t at = 0;
    bool whole = size != 0;
    while (at < size) {
        if (size - at < 3) {
            whole = false;
            break;
        }
        const char* format = kFormats[data[at] % kFormats.size()];
        const size_t declared = data[at + 1] | (size_t{data[at + 2]} << 8);
        const size_t length = std::min(declared, size - at - 3);
        whole = whole && length == declared;
        mime.SetData(format, std::string(reinterpret_cast<const char*>(data + at + 3), length));
        at += 3 + length;
    }
    const int code = IsAnnotationInPasteBoardObject(mime, media);
    FuzzCheck(OneOf(code, {kClipNothing, kClipText, kClipTiff, kClipFiles, kClipOlderXml, kClipAttachments, kClipUrl,
                           kClipRtf}),
              "a content code the classification never gives");
    FuzzCheck(IsPasteboardDataPasteable(mime, media) == (code != kClipNothing), "pasteable disagrees with the code");
    FuzzCheck(OneOf(IsPictureFileInPasteBoardObject(mime), {kClipNothing, kClipTiff, kClipFiles}),
              "a picture code out of range");
    FuzzCheck(OneOf(IsURLInPasteBoardObject(mime), {kClipNothing, kClipFiles, kClipUrl}), "a URL code out of range");
    FuzzCheck(OneOf(IsTemplateFileInPasteBoardObject(mime), {kClipNothing, kClipTemplateFile}),
              "a template code out of range");
    FuzzCheck(OneOf(IsPageTemplateInPasteBoardObject(mime), {0, 1, kClipTemplateFile}),
              "a page template code out of range");
    for (const tagPASTEBOARDURI& uri : mime.Uris())
        FuzzCheck(!uri.valid || !uri.local || uri.path.Find(u'\0') < 0, "a file name with a zero in it");
    FuzzEngineClipboard(mime);
    return whole ? FuzzOutcome::Accepted : FuzzOutcome::Rejected;
}
