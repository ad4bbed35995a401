// The program's pasteboard and drag vocabulary over QMimeData, and the tests
// that classify what a pasteboard holds into a clipboard content code.
//
// The program has always named its own types "ORVEL...PboardType"; on the
// wire each travels under a MIME name of our own, kept beside it below.
// File names and URLs share "text/uri-list" and are told apart by scheme: the
// file: entries are the file names, any other entry is a URL. Strings, RTF,
// TIFF and PDF use their standard MIME types. PICT pictures, file promises
// and the old Carbon flavour types have no source on this platform, so their
// rules never match.
//
// Every function reads only the QMimeData it is given (never the system
// clipboard), so the same code serves the clipboard, a drag and the tests.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"

#include <QString>
#include <QStringList>
#include <QUrl>

class CAnnotationArray;
class CTemplateInfo;
class QMimeData;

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
// siblings); empty for a name that is not one of them.
QString MimeTypeForPboardType(const char* pboardType);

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

// What a pasteboard holds, read apart: the local files of its uri-list (as
// paths), its first URL that is not a local file, its strings.
QStringList FileNamesOnPasteboard(const QMimeData* data);
QUrl UrlOnPasteboard(const QMimeData* data);
CAtlString GetRTFTextFromPasteBoardObject(const QMimeData* data);
CAtlString GetTextFromPasteBoardObject(const QMimeData* data);
// The UTF-8 text of an own type; empty when it is not there.
CAtlStringA GetOwnTypeText(const QMimeData* data, const char* pboardType);

// The content tests.
int IsAnnotationInPasteBoardObject(const QMimeData* data);
bool IsPasteboardDataPasteable(const QMimeData* data);
int IsTextInPasteBoardObject(const QMimeData* data);
int IsPictureFileInPasteBoardObject(const QMimeData* data);
int IsURLInPasteBoardObject(const QMimeData* data);
int IsMyOwnAttachmentsInPasteboardObject(const QMimeData* data);
int IsMyOwnXMLFormatInPasteBoardObject(const QMimeData* data);
bool IsMyOwnXMLPAGEFormatInPasteBoardObject(const QMimeData* data);
int IsTemplateFileInPasteBoardObject(const QMimeData* data);
int IsPageTemplateInPasteBoardObject(const QMimeData* data);

// Extension predicates, on an extension with its dot, without regard to case.
bool IsAORVELPictureExtension(const CAtlString& extension);
bool IsAMacOSXPictureExtension(const CAtlString& extension);
bool IsAFlashFile(const CAtlString& extension);
// What the application's settings report as convertible; false without
// settings.
bool IsASoundFile(const CAtlString& extension);
bool IsAVideoFile(const CAtlString& extension);
// Whether any file of the pasteboard (or its URL, read as a path) has an
// extension the predicate accepts.
bool DoesClipboardHaveExtensionOfKind(bool (*predicate)(const CAtlString&), const QMimeData* data);

// The annotation XML of an object set: an "svg" element holding each
// object's own element in set order, no XML declaration; empty when the set
// is empty or an object cannot be written.
CAtlStringA CreateAnnotationXml(CAnnotationArray& objects);
// The page XML of a page in transit (its page element as page files hold
// it, numbered 1) as UTF-8 text; E_FAIL for no page, else the writer's
// failure. Cloning a page goes through it, as a page copy does.
[[nodiscard]] HRESULT CreatePasteBoardStringFromPageInfo(CTemplateInfo* page, CAtlStringA& text);
// The write a drag of page objects starts with: the annotation XML under the
// own annotation type alone. An empty set writes nothing.
void fillPasteboardWithInternalRepresentationOnly(QMimeData* data, CAnnotationArray& objects);
