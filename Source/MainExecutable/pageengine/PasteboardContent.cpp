/*
 * Reads what a pasteboard or drag holds, kept as MIME names with their bytes in the writer's
 * order, and sorts it into clipboard content codes. Uri-list lines are parsed by ReadUriList and
 * ReadUri into entries marked valid and local, with decoded paths. FileNamesOnPasteboard and
 * UrlOnPasteboard split those entries, and the extension tests run over what they return.
 * IsAnnotationInPasteBoardObject works out every test first, then walks the formats in order and
 * returns the first non-zero answer. The file also writes annotation and page XML through an XML
 * writer on a string.
 */
#include "pageengine/PasteboardContent.h"

#include "annotations/AnnotationArray.h"
#include "foundation/FilePathText.h"
#include "foundation/NumberText.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"
#include "libVantricaDocument/TemplateInfo.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

// Pairs an own type's program name with the MIME name it travels under.
struct tagOWNTYPE
{
    const char* name;
    const char* mime;
};

// The table that MimeNameOfPboardType scans in order, stopping at the first match.
constexpr tagOWNTYPE kOwnTypes[] = {
    {NSOrvelAnnotationPboardType, kOrvelAnnotationMimeType},
    {NSOrvelAnnotationPboardExternalType, kOrvelAnnotationExternalMimeType},
    {NSOrvelPagePboardType, kOrvelPageMimeType},
    {NSOrvelPageBackgroundPboardType, kOrvelPageBackgroundMimeType},
    {NSOrvelGalleryTreeObject, kOrvelGalleryTreeObjectMimeType},
    {NSOrvelAttachmentsTabType, kOrvelAttachmentsTabMimeType},
    {NSOrvelScreenCapturePBoardType, kOrvelScreenCaptureMimeType},
};

// Converts through a UTF-16 string and passes its length explicitly, so the result is not cut at a
// zero unit.
CAtlString FromUtf8(std::string_view bytes)
{
    const std::u16string units = FilePathText::FromUtf8(bytes);
    return CAtlString(units.data(), static_cast<int>(units.size()));
}

// ASCII blanks only, so no byte of a multibyte UTF-8 sequence counts as blank.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Trims both ends, so a CRLF-terminated line such as "file:/a\r" becomes "file:/a" before it is
// checked for control characters.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// "%xx" escapes decoded; a "%" without two hex digits stays as it is.
std::string PercentDecoded(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    // The test i + 2 < size makes sure both hex digits exist: "a%2Fb" gives "a/b", while a
    // trailing "50%" or "%4" stays as written.
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 &&
            HexDigitValue(text[i + 2]) >= 0) {
            // Two hex digits make one byte: "%2F" gives 2*16+15 = 47, the "/" character.
            bytes.push_back(static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2])));
            i += 2;
        } else {
            bytes.push_back(text[i]);
        }
    }
    return bytes;
}

// Only A–Z are folded, and std::equal passes the prefix character first, which is why the lambda
// names it lower.
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    // The prefix is lower case; the text may be of either case.
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char lower, char c) { return (c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) == lower; });
}

// Any byte at or below 0x20, or DEL, makes the entry invalid. An entry whose scheme is not "file:"
// keeps only its text and its valid flag.
tagPASTEBOARDURI ReadUri(std::string_view text)
{
    tagPASTEBOARDURI uri;
    uri.text = std::string(text);
    uri.valid = std::none_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F;
    });
    if (!uri.valid || !StartsWithNoCase(text, "file:"))
        return uri;
    uri.local = true;
    // Skips the five characters of "file:".
    std::string_view rest = text.substr(5);
    std::string host;
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const size_t slash = std::min(rest.find('/'), rest.size());
        host = std::string(rest.substr(0, slash));
        rest.remove_prefix(slash);
    }
    // A query or fragment is no part of a file's name.
    rest = rest.substr(0, std::min(rest.find_first_of("?#"), rest.size()));
    // Decoding happens after the query is cut, so an escaped "%3F" stays part of the name as "?".
    std::string path = PercentDecoded(rest);
    if (!host.empty() && !StartsWithNoCase(host, "localhost"))
        path = "//" + PercentDecoded(host) + path;
    // An escaped zero would cut the name short where the file system reads
    // it, naming another file: such an entry names none.
    if (path.find('\0') != std::string::npos) {
        uri.valid = false;
        return uri;
    }
    uri.path = FromUtf8(path);
    return uri;
}

// The extension of a path: the text from its last "." on, provided no "/"
// follows it; else empty.
CAtlString ExtensionOf(std::u16string_view path)
{
    // "/x/photo.JPG" gives ".JPG". "/a.b/c" gives empty, because a slash follows the dot. A
    // dot-file such as "/x/.rc" gives ".rc".
    const size_t dot = path.rfind(u'.');
    if (dot == std::u16string_view::npos || path.find(u'/', dot) != std::u16string_view::npos)
        return CAtlString();
    return CAtlString(path.data() + dot, static_cast<int>(path.size() - dot));
}

// Wraps the string's buffer without copying, so the view is good only while the string lives.
std::u16string_view View(const CAtlString& text)
{
    return std::u16string_view(text.GetString(), static_cast<size_t>(text.GetLength()));
}

// Compares against each listed extension without regard to case, and stops at the first match.
bool ExtensionIn(const CAtlString& extension, std::initializer_list<const char16_t*> list)
{
    for (const char16_t* item : list) {
        if (extension.CompareNoCase(item) == 0)
            return true;
    }
    return false;
}

// Each call parses the uri-list again from the bytes.
bool HasFileNames(const CPasteboardContent& data)
{
    return !FileNamesOnPasteboard(data).empty();
}
bool HasUrl(const CPasteboardContent& data)
{
    return !UrlOnPasteboard(data).empty();
}

// The root element's name of an XML text, or empty when it does not parse.
std::string RootNameOf(const CAtlStringA& text)
{
    if (text.IsEmpty())
        return std::string();
    TiXmlDocument document;
    // Text that does not parse gives an empty name, which never equals any root name the callers
    // look for.
    if (FAILED(InitializeTiXmlDocumentFromText(&document, std::string(text.GetString(), text.GetLength()))))
        return std::string();
    const TiXmlElement* root = document.RootElement();
    // Guards against a document with no root element and against an element with no name.
    return root != nullptr && root->Value() != nullptr ? std::string(root->Value()) : std::string();
}

// The first non-zero of the media answers, for a type that carries files.
int MediaAnswer(int picture, int video, int sound, int flash, int attachments, int url)
{
    // Tried in the order picture, video, sound, flash, attachments, url.
    for (int answer : {picture, video, sound, flash, attachments, url}) {
        if (answer != 0)
            return answer;
    }
    return 0;
}

} // namespace

const char* MimeNameOfPboardType(const char* pboardType)
{
    if (pboardType == nullptr)
        return nullptr;
    for (const tagOWNTYPE& type : kOwnTypes) {
        if (std::strcmp(type.name, pboardType) == 0)
            return type.mime;
    }
    return nullptr;
}

void CPasteboardContent::SetData(std::string_view mime, std::string bytes)
{
    // A format written again is replaced in place. Writing A, B, then A again leaves the order A,
    // B, with A's newer bytes.
    for (auto& format : m_formats) {
        if (format.first == mime) {
            format.second = std::move(bytes);
            return;
        }
    }
    m_formats.emplace_back(std::string(mime), std::move(bytes));
}

bool CPasteboardContent::HasFormat(std::string_view mime) const
{
    return std::any_of(m_formats.begin(), m_formats.end(), [&](const auto& format) { return format.first == mime; });
}

// Returns a copy. A missing format and a format with empty bytes both give an empty string;
// HasFormat tells the two apart.
std::string CPasteboardContent::Data(std::string_view mime) const
{
    for (const auto& format : m_formats) {
        if (format.first == mime)
            return format.second;
    }
    return std::string();
}

std::vector<std::string> CPasteboardContent::Formats() const
{
    std::vector<std::string> names;
    for (const auto& format : m_formats)
        names.push_back(format.first);
    return names;
}

// Parses the uri-list bytes again on every call; a missing list gives no entries.
std::vector<tagPASTEBOARDURI> CPasteboardContent::Uris() const
{
    return ReadUriList(Data(kUriListMimeType));
}

std::vector<tagPASTEBOARDURI> ReadUriList(std::string_view list)
{
    std::vector<tagPASTEBOARDURI> uris;
    while (!list.empty()) {
        // A last line with no newline runs to the end, and the remove_prefix below is capped so it
        // never steps past the end.
        const size_t end = std::min(list.find('\n'), list.size());
        const std::string_view line = Trimmed(list.substr(0, end));
        list.remove_prefix(std::min(end + 1, list.size()));
        // Blank lines and "#" comment lines yield no entry.
        if (!line.empty() && line.front() != '#')
            uris.push_back(ReadUri(line));
    }
    return uris;
}

std::vector<CAtlString> FileNamesOnPasteboard(const CPasteboardContent& data)
{
    std::vector<CAtlString> paths;
    for (const tagPASTEBOARDURI& uri : data.Uris()) {
        if (uri.valid && uri.local)
            paths.push_back(uri.path);
    }
    return paths;
}

std::string UrlOnPasteboard(const CPasteboardContent& data)
{
    // Returns the first valid entry that is not a file, exactly as written, escapes included.
    for (const tagPASTEBOARDURI& uri : data.Uris()) {
        if (uri.valid && !uri.local)
            return uri.text;
    }
    return std::string();
}

CAtlString GetRTFTextFromPasteBoardObject(const CPasteboardContent& data)
{
    return FromUtf8(data.Data(kRtfMimeType));
}

CAtlString GetTextFromPasteBoardObject(const CPasteboardContent& data)
{
    return FromUtf8(data.Data(kStringMimeType));
}

// An unknown or null type gives empty text; the bytes are copied with their length, not up to a
// zero.
CAtlStringA GetOwnTypeText(const CPasteboardContent& data, const char* pboardType)
{
    const char* mime = MimeNameOfPboardType(pboardType);
    if (mime == nullptr)
        return CAtlStringA();
    const std::string bytes = data.Data(mime);
    return CAtlStringA(bytes.data(), static_cast<int>(bytes.size()));
}

int IsTextInPasteBoardObject(const CPasteboardContent& data)
{
    // RTF wins over plain text when both are present; the RTF bytes are read as UTF-8 as well.
    if (!GetRTFTextFromPasteBoardObject(data).IsEmpty())
        return kClipRtf;
    if (!GetTextFromPasteBoardObject(data).IsEmpty())
        return kClipText;
    return kClipNothing;
}

int IsPictureFileInPasteBoardObject(const CPasteboardContent& data)
{
    // The first available of file names, TIFF, PICT and URL; PICT never is.
    if (HasFileNames(data))
        return DoesClipboardHaveExtensionOfKind(IsAORVELPictureExtension, data) ? kClipFiles : kClipNothing;
    // A TIFF format that is present but empty answers nothing, and the URL test after it is not
    // tried.
    if (data.HasFormat(kTiffMimeType))
        return data.Data(kTiffMimeType).empty() ? kClipNothing : kClipTiff;
    if (HasUrl(data))
        return DoesClipboardHaveExtensionOfKind(IsAORVELPictureExtension, data) ? kClipFiles : kClipNothing;
    return kClipNothing;
}

int IsURLInPasteBoardObject(const CPasteboardContent& data)
{
    const std::vector<tagPASTEBOARDURI> uris = data.Uris();
    // Only the first entry counts, so an invalid first line hides every entry after it.
    if (uris.empty() || !uris.front().valid)
        return kClipNothing;
    return uris.front().local ? kClipFiles : kClipUrl;
}

int IsMyOwnAttachmentsInPasteboardObject(const CPasteboardContent& data)
{
    return data.HasFormat(kOrvelAttachmentsTabMimeType) ? kClipAttachments : kClipNothing;
}

int IsMyOwnXMLFormatInPasteBoardObject(const CPasteboardContent& data)
{
    // Gives kClipOlderXml only when the annotation format's root element is named ORVEL_PWL_XML.
    return RootNameOf(GetOwnTypeText(data, NSOrvelAnnotationPboardType)) == "ORVEL_PWL_XML" ? kClipOlderXml
                                                                                            : kClipNothing;
}

bool IsMyOwnXMLPAGEFormatInPasteBoardObject(const CPasteboardContent& data)
{
    for (const char* type : {NSOrvelPagePboardType, NSOrvelPageBackgroundPboardType}) {
        // The first of the page and page-background formats that is present decides. If the page
        // format is present but does not match, the result is false and the background format is
        // never looked at.
        if (data.HasFormat(MimeNameOfPboardType(type)))
            return RootNameOf(GetOwnTypeText(data, type)) == "ORVEL_SVG_XML_PAGE";
    }
    return false;
}

int IsTemplateFileInPasteBoardObject(const CPasteboardContent& data)
{
    const std::vector<CAtlString> paths = FileNamesOnPasteboard(data);
    if (paths.size() != 1)
        return kClipNothing;
    const CAtlString& path = paths.front();
    // Needs exactly one file. The length check keeps Right(4) whole, and a bare ".pwt" of four
    // characters passes.
    return path.GetLength() > 3 && path.Right(4).CompareNoCase(u".pwt") == 0 ? kClipTemplateFile : kClipNothing;
}

int IsPageTemplateInPasteBoardObject(const CPasteboardContent& data)
{
    if (IsMyOwnXMLPAGEFormatInPasteBoardObject(data))
        return 1;
    return IsTemplateFileInPasteBoardObject(data);
}

bool IsAORVELPictureExtension(const CAtlString& extension)
{
    return ExtensionIn(extension, {u".JPG", u".JPEG", u".PNG", u".GIF", u".DIB", u".BMP", u".TIF", u".TIFF"});
}

bool IsAMacOSXPictureExtension(const CAtlString& extension)
{
    return ExtensionIn(extension, {u".PICT", u".PSD", u".TGA", u".PDF"});
}

bool IsAFlashFile(const CAtlString& extension)
{
    return extension.CompareNoCase(u".SWF") == 0;
}

bool DoesClipboardHaveExtensionOfKind(ExtensionPredicate predicate, const CPasteboardContent& data)
{
    if (predicate == nullptr)
        return false;
    const std::vector<CAtlString> paths = FileNamesOnPasteboard(data);
    // File names take precedence. Without them, the URL text as written is treated as a path,
    // query included.
    if (!paths.empty()) {
        return std::any_of(paths.begin(), paths.end(),
                           [&](const CAtlString& path) { return predicate(ExtensionOf(View(path))); });
    }
    const std::string url = UrlOnPasteboard(data);
    return !url.empty() && predicate(ExtensionOf(View(FromUtf8(url))));
}

int IsAnnotationInPasteBoardObject(const CPasteboardContent& data, const tagMEDIAKINDS& media)
{
    // Every test runs up front, even though only the first format that answers will use one of
    // them.
    const int own = IsMyOwnXMLFormatInPasteBoardObject(data);
    const int text = IsTextInPasteBoardObject(data);
    const int picture = IsPictureFileInPasteBoardObject(data);
    const int sound = DoesClipboardHaveExtensionOfKind(media.isSound, data) ? kClipFiles : kClipNothing;
    const int video = DoesClipboardHaveExtensionOfKind(media.isVideo, data) ? kClipFiles : kClipNothing;
    const int flash = DoesClipboardHaveExtensionOfKind(IsAFlashFile, data) ? kClipFiles : kClipNothing;
    const int url = IsURLInPasteBoardObject(data);
    const int attachments = IsMyOwnAttachmentsInPasteboardObject(data);

    // The writer's order of formats decides; the first rule that answers
    // non-zero wins.
    for (const std::string& format : data.Formats()) {
        int answer = kClipNothing;
        if (format == kOrvelAttachmentsTabMimeType) {
            answer = attachments;
        } else if (format == kUriListMimeType) {
            // File names when the list holds local files, else a URL.
            answer = MediaAnswer(picture, video, sound, flash, attachments, url);
            // A uri-list of files that match no media kind still answers kClipFiles.
            if (answer == kClipNothing && HasFileNames(data))
                answer = kClipFiles;
        } else if (format == kOrvelAnnotationMimeType) {
            answer = own;
        } else if (format == kStringMimeType) {
            // The url code comes from the uri-list's first entry, not from the string's own
            // content.
            answer = url != kClipNothing ? url : text;
        } else if (format == kRtfMimeType) {
            answer = text;
        } else if (format == kTiffMimeType) {
            answer = picture;
        }
        if (answer != kClipNothing)
            return answer;
    }
    return kClipNothing;
}

bool IsPasteboardDataPasteable(const CPasteboardContent& data, const tagMEDIAKINDS& media)
{
    return IsAnnotationInPasteBoardObject(data, media) != kClipNothing;
}

CAtlStringA CreateAnnotationXml(CAnnotationArray& objects)
{
    // An empty set gives empty text. Any null object, or any object that fails to write, discards
    // the whole output.
    if (objects.GetCount() == 0)
        return CAtlStringA();
    CComPtr<IORVELXMLWriter> writer;
    if (FAILED(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer)) || writer == nullptr)
        return CAtlStringA();
    if (FAILED(writer->startElement("svg")))
        return CAtlStringA();
    for (size_t i = 0; i < objects.GetCount(); i++) {
        if (objects[i] == nullptr || FAILED(objects[i]->SaveToXML(XSAVE_CURRENT, writer, 0)))
            return CAtlStringA();
    }
    if (FAILED(writer->endElement("svg")))
        return CAtlStringA();
    return writer->get_output();
}

HRESULT CreatePasteBoardStringFromPageInfo(CTemplateInfo* page, CAtlStringA& text)
{
    if (page == nullptr)
        return E_FAIL;
    CComPtr<IORVELXMLWriter> writer;
    HRESULT hr = IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer);
    if (FAILED(hr))
        return hr;
    if (writer == nullptr)
        return E_FAIL;
    // Writes the page with number 1.
    hr = page->WritePageToXML(writer, XSAVE_CURRENT, 1);
    if (FAILED(hr))
        return hr;
    text = writer->get_output();
    return S_OK;
}
