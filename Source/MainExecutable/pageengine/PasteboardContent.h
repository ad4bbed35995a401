// The program's pasteboard and drag vocabulary, and the tests that classify
// what a pasteboard holds into a clipboard content code. The content is read
// as the formats a writer put there, in its order, each with its bytes; the
// window code fills a CPasteboardContent from the clipboard or a drag, so the
// same rules serve both, and the tests and the fuzzer without a window
// system.
//
// The program has always named its own types "ORVEL...PboardType"; on the
// wire each travels under a MIME name of our own, kept beside it below.
// File names and URLs share "text/uri-list" and are told apart by scheme: the
// file: entries are the file names, any other entry is a URL. Strings, RTF,
// TIFF and PDF use their standard MIME types. PICT pictures, file promises
// and the old Carbon flavour types have no source on this platform, so their
// rules never match.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"
#include "foundation/WinTypes.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CAnnotationArray;
class CTemplateInfo;

// The program's own types, by the names the rest of the program knows.
inline constexpr const char NSOrvelAnnotationPboardType[] = "ORVELAnnotationPboardType";
inline constexpr const char NSOrvelAnnotationPboardExternalType[] = "ORVELAnnotationPboardExternalType";
inline constexpr const char NSOrvelPagePboardType[] = "ORVELPagePboardType";
inline constexpr const char NSOrvelPageBackgroundPboardType[] = "ORVELPageBackgroundPboardType";
inline constexpr const char NSOrvelGalleryTreeObject[] = "ORVELGalleryTreeObject";
inline constexpr const char NSOrvelAttachmentsTabType[] = "ORVELAttachmentsTabType";
inline constexpr const char NSOrvelScreenCapturePBoardType[] = "ORVELScreenCapturePBoardType";

// Their MIME names.
inline constexpr const char kOrvelAnnotationMimeType[] = "application/x-vantrica-annotation";
inline constexpr const char kOrvelAnnotationExternalMimeType[] = "application/x-vantrica-annotation-external";
inline constexpr const char kOrvelPageMimeType[] = "application/x-vantrica-page";
inline constexpr const char kOrvelPageBackgroundMimeType[] = "application/x-vantrica-page-background";
inline constexpr const char kOrvelGalleryTreeObjectMimeType[] = "application/x-vantrica-gallery-tree-object";
inline constexpr const char kOrvelAttachmentsTabMimeType[] = "application/x-vantrica-attachments";
inline constexpr const char kOrvelScreenCaptureMimeType[] = "application/x-vantrica-screen-capture";

// The standard types.
inline constexpr const char kUriListMimeType[] = "text/uri-list";
inline constexpr const char kStringMimeType[] = "text/plain";
inline constexpr const char kRtfMimeType[] = "text/rtf";
inline constexpr const char kTiffMimeType[] = "image/tiff";
inline constexpr const char kPdfMimeType[] = "application/pdf";

// The MIME name of an own type ("ORVELAnnotationPboardType" and its
// siblings); null for a name that is not one of them.
const char* MimeNameOfPboardType(const char* pboardType);

// Clipboard content codes.
enum : int
{
    kClipNothing = 0,
    kClipText = 1,
    kClipTiff = 6,
    kClipFiles = 15,
    kClipOlderXml = 18,
    kClipTemplateFile = 19,
    kClipAttachments = 20,
    kClipPict = 21,
    kClipUrl = 22,
    kClipRtf = 24,
};

// One entry of a "text/uri-list".
struct tagPASTEBOARDURI
{
    std::string text;   // as written, percent escapes and all
    bool valid = false; // a URI at all: no blank or control character in it,
                        // and for a local one no escaped zero in its path
    bool local = false; // a "file:" URI
    CAtlString path;    // for a local one: the file's path, escapes decoded
};

// What a pasteboard or a drag holds: each format's MIME name and bytes, in
// the order they were written. A format written twice keeps its first place
// and its last bytes.
class CPasteboardContent
{
public:
    void SetData(std::string_view mime, std::string bytes);
    bool HasFormat(std::string_view mime) const;
    // The bytes of a format; empty when it is not there.
    std::string Data(std::string_view mime) const;
    std::vector<std::string> Formats() const;

    // The entries of its uri-list, without blank lines and "#" comments.
    std::vector<tagPASTEBOARDURI> Uris() const;

private:
    std::vector<std::pair<std::string, std::string>> m_formats;
};

// A "text/uri-list" read apart (RFC 2483: one URI a line, "#" lines are
// comments). Each line is trimmed of blanks; a "file:" URI with a host
// other than "localhost" names the path "//host/path".
std::vector<tagPASTEBOARDURI> ReadUriList(std::string_view list);

// Extension predicates, on an extension with its dot, without regard to case.
using ExtensionPredicate = bool (*)(const CAtlString& extension);
bool IsAORVELPictureExtension(const CAtlString& extension);
bool IsAMacOSXPictureExtension(const CAtlString& extension);
bool IsAFlashFile(const CAtlString& extension);

// The kinds of media files the application can convert for a page, as its
// settings report them; without them no file is sound or video.
struct tagMEDIAKINDS
{
    ExtensionPredicate isSound = nullptr;
    ExtensionPredicate isVideo = nullptr;
};

// What a pasteboard holds, read apart: the local files of its uri-list (as
// paths), its first URL that is not a local file (empty when none), its
// strings.
std::vector<CAtlString> FileNamesOnPasteboard(const CPasteboardContent& data);
std::string UrlOnPasteboard(const CPasteboardContent& data);
CAtlString GetRTFTextFromPasteBoardObject(const CPasteboardContent& data);
CAtlString GetTextFromPasteBoardObject(const CPasteboardContent& data);
// The UTF-8 text of an own type; empty when it is not there.
CAtlStringA GetOwnTypeText(const CPasteboardContent& data, const char* pboardType);

// The content tests.
int IsAnnotationInPasteBoardObject(const CPasteboardContent& data, const tagMEDIAKINDS& media);
bool IsPasteboardDataPasteable(const CPasteboardContent& data, const tagMEDIAKINDS& media);
int IsTextInPasteBoardObject(const CPasteboardContent& data);
int IsPictureFileInPasteBoardObject(const CPasteboardContent& data);
int IsURLInPasteBoardObject(const CPasteboardContent& data);
int IsMyOwnAttachmentsInPasteboardObject(const CPasteboardContent& data);
int IsMyOwnXMLFormatInPasteBoardObject(const CPasteboardContent& data);
bool IsMyOwnXMLPAGEFormatInPasteBoardObject(const CPasteboardContent& data);
int IsTemplateFileInPasteBoardObject(const CPasteboardContent& data);
int IsPageTemplateInPasteBoardObject(const CPasteboardContent& data);

// Whether any file of the pasteboard (or its URL, read as a path) has an
// extension the predicate accepts; false without a predicate.
bool DoesClipboardHaveExtensionOfKind(ExtensionPredicate predicate, const CPasteboardContent& data);

// The annotation XML of an object set: an "svg" element holding each
// object's own element in set order, no XML declaration; empty when the set
// is empty or an object cannot be written.
CAtlStringA CreateAnnotationXml(CAnnotationArray& objects);
// The page XML of a page in transit (its page element as page files hold
// it, numbered 1) as UTF-8 text; E_FAIL for no page, else the writer's
// failure. Cloning a page goes through it, as a page copy does.
[[nodiscard]] HRESULT CreatePasteBoardStringFromPageInfo(CTemplateInfo* page, CAtlStringA& text);
