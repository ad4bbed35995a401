/*
 * Receives the older document's elements as callbacks from a streaming reader (StartElement,
 * NodeBody, EndElement and the base64 hooks) and rewrites them on the fly into the files of a 9.x
 * package. String-writer captures record chosen subtrees. The page slot holds a whiteboard page,
 * the attachment list, a Flash resource block or AutoExport; texts and patterns inside a page get
 * slots of their own, and Innermost sends output to the deepest open one. A shared depth counter
 * tells when a capture's start element closes. Its text is then reparsed and passed on: pages
 * become pageN.svg files, texts and patterns are fixed and written into the enclosing capture, and
 * attachments become records. The gathered pages, attachments, media type and description feed
 * CreateManifestAndMetadata and CreateThumbnail, which therefore run after reading.
 */
#include "converter/HighEfficiencyLegacyXMLParser.h"

#include "Base/PrivateTempFolder.h"
#include "annotations/XMLAnnotationHelper.h"
#include "converter/ImportText.h"
#include "converter/LegacyPreview.h"
#include "converter/LegacyTextFix.h"
#include "converter/PatternUtility.h"
#include "foundation/Check.h"
#include "foundation/FileManipulator.h"
#include "foundation/ResultCodes.h"
#include "foundation/XMLElementReader.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"
#include "libVantricaDocument/PackageManifestFile.h"

#include <tinyxml.h>

#include <stdlib.h>

#include <cstdio>
#include <set>

namespace ZRK {

using ImportText::A;
using ImportText::S;
using ImportText::Utf8;

namespace {

constexpr const char* kSvgNamespace = "http://www.w3.org/2000/svg";
constexpr const char* kXLinkNamespace = "http://www.w3.org/1999/xlink";
constexpr const char16_t* kSoundMarker = u";x-quelbrix-vantrica-sound=yes";

bool EqualNoCase(const std::string& a, const char* b)
{
    return CAtlStringA(a.c_str()).CompareNoCase(b) == 0;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix.c_str());
}

CAtlString Wide(const std::string& utf8)
{
    return MakeWideStringFromUTF8String(A(utf8));
}

// Sets the attribute, replacing the value of one already there, so that a
// tag never carries one name twice.
void SetAttribute(CAtlArray<CAtlStringA>& names, CAtlArray<CAtlStringA>& values, const char* name,
                  const CAtlStringA& value)
{
    // Names are matched case-sensitively. Setting "locked" on a tag that has locked="0" changes
    // that value to "1" where it stands.
    for (size_t i = 0; i < names.GetCount(); ++i) {
        if (S(names[i]) == name) {
            values[i] = value;
            return;
        }
    }
    names.Add(CAtlStringA(name));
    values.Add(value);
}

// Writes the bytes as the file; the working folder is the import's own, so
// a plain write will do. False, with no file left, when it fails.
bool WritePlainFile(const COrvelFilePath& file, const CAtlStringA& bytes)
{
    FILE* out = CFileManipulator::OpenFile(file, "wb");
    if (out == nullptr)
        return false;
    const size_t length = static_cast<size_t>(bytes.GetLength());
    const bool written = std::fwrite(bytes.GetString(), 1, length, out) == length;
    // fclose flushes buffered data, so a failed close can also mean an incomplete file; both
    // results are checked.
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed)
        CFileManipulator::DeleteFile(file);
    return written && closed;
}

// The movie identifier of an old "href" of a "flash" or "video" object.
std::string MovieIdentifier(const std::string& value)
{
    const size_t hash = value.rfind('#');
    // Without a '#', the identifier is the text before the last '.', so "clip.swf" gives "clip"; a
    // value with neither character gives an empty identifier.
    if (hash == std::string::npos) {
        const size_t dot = value.rfind('.');
        return dot == std::string::npos ? std::string() : value.substr(0, dot);
    }
    if (hash < 1)
        return std::string();
    // Drops the first character and the last four before the '#': "/clip.swf#frame" gives
    // "clip.swf", then "clip". Four characters or fewer give an empty identifier.
    std::string between = value.substr(1, hash - 1);
    between.resize(between.size() > 4 ? between.size() - 4 : 0);
    return between;
}

} // namespace

// Only the first "path" attribute is looked at. "M0 0 L10 0 L10 10" becomes "M0 0 L10 0 L10 10z",
// and an empty path becomes "z".
void CleanupPolygonPath(CAtlArray<CAtlStringA>& names, CAtlArray<CAtlStringA>& values)
{
    for (size_t i = 0; i < names.GetCount(); ++i) {
        if (S(names[i]) != "path")
            continue;
        const CAtlStringA& path = values[i];
        const char last = path.IsEmpty() ? '\0' : path[path.GetLength() - 1];
        if (last != 'z' && last != 'Z')
            values[i] += "z";
        return;
    }
}

CHighEfficiencyLegacyXMLParser::CHighEfficiencyLegacyXMLParser(
    const COrvelDirectoryPath& document, const COrvelDirectoryPath& images, const COrvelDirectoryPath& sounds,
    const COrvelDirectoryPath& videos, const COrvelDirectoryPath& attachments,
    const COrvelDirectoryPath& annotationMetadata, eLegacyFileType type)
    : m_folders(document, images, sounds, videos, attachments, annotationMetadata), m_type(type)
{}

const char* CHighEfficiencyLegacyXMLParser::GetDefaultVideoPersistence()
{
    // The same fixed block goes into every video of a page; tabs separate its entries.
    return "<xmlproperties>\t\t<autoPlay>false</autoPlay>\t\t<autoRewind>false</autoRewind>\t\t"
           "<autoSize>false</autoSize>\t\t<isLive>false</isLive>\t\t"
           "<maintainAspectRatio>false</maintainAspectRatio>\t\t<skinAutoHide>false</skinAutoHide>\t\t"
           "<skin>videoplayerskin.swf</skin>\t\t<contentPath>videocopy.flv</contentPath>\t</xmlproperties>\t";
}

std::string CHighEfficiencyLegacyXMLParser::PageAreaPrefix() const
{
    // In a document, page content sits inside the page's group; in the other types it sits
    // straight under svg. Paths are matched against this prefix without regard to case.
    return m_type == eLegacyDocument ? "/pwl/Whiteboard/svg/g" : "/pwl/Whiteboard/svg";
}

IORVELXMLWriter* CHighEfficiencyLegacyXMLParser::Innermost()
{
    // The text slot is checked first because a text can be captured inside a pattern, while
    // StartElement never starts a pattern while a text is open. With no capture open, the result
    // is null and output is dropped.
    if (m_text.InUse())
        return m_text.writer;
    if (m_pattern.InUse())
        return m_pattern.writer;
    return m_page.InUse() ? static_cast<IORVELXMLWriter*>(m_page.writer) : nullptr;
}

HRESULT CHighEfficiencyLegacyXMLParser::BeginCapture(Capture& capture, bool header)
{
    // Releases whatever this slot held before.
    capture.End();
    IORVELXMLWriter* writer = nullptr;
    const HRESULT hr = IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer);
    if (FAILED(hr) || writer == nullptr)
        return FAILED(hr) ? hr : E_FAIL;
    capture.writer.Attach(writer);
    // Records the start element's depth, already raised by StartElement, so that EndElement knows
    // when this same element closes.
    capture.depth = m_depth;
    // Only the page capture begins with an XML declaration.
    return header ? writer->OutputXMLHeader() : S_OK;
}

void CHighEfficiencyLegacyXMLParser::AddSoundMarker()
{
    // Once is enough: a document of many sounds would otherwise grow the
    // type text with every one.
    if (m_mediaType.Find(kSoundMarker) < 0)
        m_mediaType += kSoundMarker;
}

HRESULT CHighEfficiencyLegacyXMLParser::ResolveResourceReferences(CAtlArray<CAtlStringA>& names,
                                                                  CAtlArray<CAtlStringA>& values)
{
    bool gainedSound = false;
    for (size_t i = 0; i < names.GetCount(); ++i) {
        const std::string name = S(names[i]);
        // Outside a fancy pen group, the first href is taken as an inline picture and ends the
        // scan, so attributes after it are not looked at. Inside such a group, hrefs are left as
        // they are.
        if ((name == "href" || name == "xlink:href") && m_fancypenPath.empty()) {
            const std::string relative = m_folders.TakeInlinePicture(S(values[i]), m_mediaType);
            if (!relative.empty())
                values[i] = A(relative);
            break;
        }
        if (name == "mp3bytes") {
            // An inline sound is stored as a file, and the attribute is renamed to point at it;
            // the media type is replaced outright.
            const std::string relative = m_folders.TakeInlineSound(S(values[i]));
            if (!relative.empty()) {
                names[i] = "xlink:href";
                values[i] = A(relative);
                m_mediaType = u"audio/mp3;x-quelbrix-vantrica-sound=yes";
                gainedSound = true;
            }
            continue;
        }
        if (name == "managedfiletoken" || name == "soundtoken") {
            std::string relative;
            // A token the folders cannot resolve makes the element fail.
            if (!m_folders.Resolve(S(values[i]), relative))
                return E_INVALIDARG;
            values[i] = A(relative);
            names[i] = name == "soundtoken" ? "soundhref" : "xlink:href";
            // Any resolved token, a managed file token included, marks the document as holding
            // sound.
            AddSoundMarker();
        }
    }
    if (gainedSound)
        SetAttribute(names, values, "soundtoken", m_folders.LastSoundToken());
    return S_OK;
}

void CHighEfficiencyLegacyXMLParser::RewriteMovieReferences(const std::string& name, CAtlArray<CAtlStringA>& names,
                                                           CAtlArray<CAtlStringA>& values)
{
    std::string identifier;
    for (size_t i = 0; i < names.GetCount(); ++i) {
        const std::string attribute = S(names[i]);
        if (attribute != "href" && attribute != "xlink:href")
            continue;
        const std::string old = S(values[i]);
        std::string relative;
        names[i] = "xlink:href";
        values[i] = m_folders.Resolve(old, relative) ? A(relative) : CAtlStringA();
        identifier = MovieIdentifier(old);
    }
    // Walks backwards so that RemoveAt does not shift indexes still to be visited; the old id
    // goes, leaving the one added below as the only id.
    for (size_t i = names.GetCount(); i-- > 0;) {
        const std::string attribute = S(names[i]);
        if (attribute == "comment" || attribute == "filename" || attribute == "restoredata" || attribute == "id") {
            names.RemoveAt(static_cast<UINT>(i));
            values.RemoveAt(static_cast<UINT>(i));
        }
    }
    names.Add(CAtlStringA("id"));
    values.Add(A(identifier));
    // The media type is the one of the last movie element seen.
    if (name == "video") {
        SetAttribute(names, values, "type", "video/x-flv");
        m_mediaType = u"flv-application/octet-stream";
    } else {
        m_mediaType = u"application/x-shockwave-flash";
    }
}

HRESULT CHighEfficiencyLegacyXMLParser::WriteStartTag(IORVELXMLWriter* writer, const std::string& name,
                                                      CAtlArray<CAtlStringA>& names, CAtlArray<CAtlStringA>& values)
{
    HRESULT hr = writer->startElement(name.c_str());
    // A name given twice would make the page unreadable: the last one holds,
    // as values set during the import are set last.
    std::set<std::string> later;
    std::vector<bool> skip(names.GetCount(), false);
    // A backwards pass marks every occurrence but the last of each name: names id, x, id keep x
    // and the second id.
    for (size_t i = names.GetCount(); i-- > 0;)
        skip[i] = !later.insert(S(names[i])).second;
    // Stops at the first write that fails and returns its result; a failed startElement writes no
    // attributes.
    for (size_t i = 0; i < names.GetCount() && SUCCEEDED(hr); ++i)
        if (!skip[i])
            hr = writer->WriteTextAttribute(names[i].GetString(), values[i].GetString());
    return hr;
}

HRESULT CHighEfficiencyLegacyXMLParser::WritePageExtras(IORVELXMLWriter* writer, const std::string& name,
                                                        bool inPageArea)
{
    HRESULT hr = S_OK;
    // Each Flash object in the page gets the help and about links and the object text of the most
    // recently unpacked movie block.
    if (inPageArea && name == "flash") {
        if (!m_moviePages.help.IsEmpty()) {
            hr = writer->startElement("help");
            if (SUCCEEDED(hr))
                hr = writer->WriteTextAttributeW("xlink:href", m_moviePages.help);
            if (SUCCEEDED(hr))
                hr = writer->endElement("help");
        }
        if (SUCCEEDED(hr) && !m_moviePages.about.IsEmpty()) {
            hr = writer->startElement("about");
            if (SUCCEEDED(hr))
                hr = writer->WriteTextAttributeW("xlink:href", m_moviePages.about);
            if (SUCCEEDED(hr))
                hr = writer->endElement("about");
        }
        // The block's object text holds its UTF-8 bytes one to a unit.
        if (SUCCEEDED(hr) && !m_moviePages.objectText.IsEmpty())
            hr = writer->WriteElementContents(CAtlStringA(m_moviePages.objectText).GetString());
    } else if (inPageArea && name == "video") {
        // Every video gets the same fixed persistence, written as CDATA.
        hr = writer->startElement("persistence");
        if (SUCCEEDED(hr))
            hr = writer->WriteCDATAElement(GetDefaultVideoPersistence());
        if (SUCCEEDED(hr))
            hr = writer->endElement("persistence");
    }
    return hr;
}

HRESULT CHighEfficiencyLegacyXMLParser::StartElement(const CAtlStringA& pathA, const CAtlStringA& nameA,
                                                     CAtlArray<CAtlStringA>& names, CAtlArray<CAtlStringA>& values)
{
    // Raised before anything else, so each capture records and compares its element's own depth;
    // EndElement lowers it again.
    ++m_depth;
    const std::string path = S(pathA);
    const std::string name = S(nameA);

    // The page is matched on its path without regard to case; the other three starts are matched
    // exactly. All four share the page slot.
    const bool isPage = name == "svg" && EqualNoCase(path, "/pwl/Whiteboard");
    const bool captureStart = isPage || (name == "files" && path == "/pwl") ||
                              (name == "pwf" && path == "/pwl/defs") ||
                              (name == "AutoExport" && path == "/pwl/Properties");

    // The stored name of an attachment is the import's to say, never the
    // document's.
    if (name == "att" && path == "/pwl/files") {
        // Walks backwards so that removals do not shift indexes still to be visited.
        for (size_t i = names.GetCount(); i-- > 0;) {
            if (S(names[i]) == kStoredNameAttribute) {
                names.RemoveAt(static_cast<UINT>(i));
                values.RemoveAt(static_cast<UINT>(i));
            }
        }
        // HavePutBase64IntoFile sets this name; it is cleared at every start tag, so it applies to
        // at most the tag that follows it.
        if (!m_pendingStoredName.empty())
            SetAttribute(names, values, kStoredNameAttribute, A(m_pendingStoredName));
    }
    m_pendingStoredName.clear();

    const std::string prefix = PageAreaPrefix();
    const bool inPageArea = StartsWithNoCase(path, prefix);
    // Texts and patterns are taken out of a page only: without one they
    // would have nowhere to go. One inside another is captured with it.
    bool startPattern = false;
    bool startText = false;
    if (inPageArea) {
        startPattern = name == "pattern" && m_page.InUse() && !m_pattern.InUse() && !m_text.InUse();
        startText = name == "text" && m_page.InUse() && !m_text.InUse();
        if (name == "polygon")
            CleanupPolygonPath(names, values);
    }

    // Locks direct children of the background group: the path must start with the background path
    // and hold no further '/'. For a background group in "/pwl/Whiteboard/svg", its children at
    // "/pwl/Whiteboard/svg/g" are locked, its grandchildren are not.
    if (!m_backgroundPath.empty() && path.compare(0, m_backgroundPath.size(), m_backgroundPath) == 0 &&
        path.find('/', m_backgroundPath.size()) == std::string::npos)
        SetAttribute(names, values, "locked", "1");

    if (name == "g") {
        for (size_t i = 0; i < names.GetCount(); ++i) {
            if (S(names[i]) != "class")
                continue;
            // The fancy pen path is the group's own path (that of its parent), so EndElement
            // clears it when the group closes, while its children, one level deeper, do not.
            if (S(values[i]) == "fancypen")
                m_fancypenPath = path;
            else if (S(values[i]) == "background")
                m_backgroundPath = path + "/g";
        }
    }

    // The comment attribute of the page area's own element becomes the description; a later one
    // replaces an earlier one.
    if (EqualNoCase(path, prefix.c_str())) {
        for (size_t i = 0; i < names.GetCount(); ++i)
            if (S(names[i]) == "comment")
                m_description = Wide(S(values[i]));
    }

    if (inPageArea && (name == "flash" || name == "video")) {
        RewriteMovieReferences(name, names, values);
    } else if (inPageArea && name != "a") {
        const HRESULT hr = ResolveResourceReferences(names, values);
        if (FAILED(hr))
            return hr;
    }

    HRESULT hr = S_OK;
    // At most one capture starts per element, and the page slot takes precedence.
    if (captureStart)
        hr = BeginCapture(m_page, isPage);
    else if (startPattern)
        hr = BeginCapture(m_pattern, false);
    else if (startText)
        hr = BeginCapture(m_text, false);
    if (FAILED(hr))
        return hr;

    IORVELXMLWriter* writer = Innermost();
    // Elements outside every capture are not written at all.
    if (writer == nullptr)
        return S_OK;
    // Namespaces go only on the page's root svg, and extras only on elements written straight into
    // the page capture, never into a text or pattern capture.
    const bool intoPage = writer == m_page.writer;
    if (intoPage && isPage) {
        SetAttribute(names, values, "xmlns", kSvgNamespace);
        SetAttribute(names, values, "xmlns:xlink", kXLinkNamespace);
    }
    hr = WriteStartTag(writer, name, names, values);
    if (SUCCEEDED(hr) && intoPage)
        hr = WritePageExtras(writer, name, inPageArea);
    return hr;
}

HRESULT CHighEfficiencyLegacyXMLParser::EndTextCapture()
{
    const CAtlStringA xml = m_text.writer->get_output();
    m_text.End();
    TiXmlDocument tree;
    // A text that does not parse is dropped without an error.
    if (FAILED(InitializeTiXmlDocumentFromText(&tree, xml.GetString())))
        return S_OK;
    IORVELXMLWriter* into = m_pattern.InUse() ? static_cast<IORVELXMLWriter*>(m_pattern.writer)
                                              : static_cast<IORVELXMLWriter*>(m_page.writer);
    // A text that cannot be laid out again is left out of the page.
    if (into != nullptr)
        IgnoreResult(FixBroken9XText(&tree, into), "a change that cannot be made leaves the object as it was");
    return S_OK;
}

HRESULT CHighEfficiencyLegacyXMLParser::EndPatternCapture()
{
    const CAtlStringA xml = m_pattern.writer->get_output();
    m_pattern.End();
    TiXmlDocument tree;
    if (FAILED(InitializeTiXmlDocumentFromText(&tree, xml.GetString())))
        return S_OK;
    // Unlike a text, a pattern is written only into the page capture.
    if (m_page.InUse())
        IgnoreResult(CPatternUtility::CheckPattern(&tree, m_page.writer),
                     "the out values keep their defaults when nothing is read");
    return S_OK;
}

HRESULT CHighEfficiencyLegacyXMLParser::EndElement(const CAtlStringA& pathA, const CAtlStringA& nameA)
{
    const std::string path = S(pathA);
    const std::string name = S(nameA);
    // depth is the closing element's own depth, the same value BeginCapture recorded.
    const int depth = m_depth--;

    // While a text or pattern is captured, the end tag goes only there and nothing below runs, so
    // the fancy pen and background paths are not cleared inside them.
    if (m_text.InUse()) {
        HRESULT hr = m_text.writer->endElement(name.c_str());
        if (SUCCEEDED(hr) && depth == m_text.depth)
            hr = EndTextCapture();
        return hr;
    }
    if (m_pattern.InUse()) {
        HRESULT hr = m_pattern.writer->endElement(name.c_str());
        if (SUCCEEDED(hr) && depth == m_pattern.depth)
            hr = EndPatternCapture();
        return hr;
    }
    // The page capture takes the end tag before the checks below read its output, so that output
    // is complete.
    if (m_page.InUse()) {
        const HRESULT hr = m_page.writer->endElement(name.c_str());
        if (FAILED(hr))
            return hr;
    }

    // A movie block is reparsed and unpacked into the folders, which fills m_moviePages for the
    // Flash objects that follow.
    if (name == "pwf" && path == "/pwl/defs" && m_page.InUse()) {
        TiXmlDocument tree;
        const HRESULT hr = InitializeTiXmlDocumentFromText(&tree, m_page.writer->get_output().GetString());
        if (FAILED(hr))
            return hr;
        m_page.End();
        return m_folders.UnpackMovieBlock(tree.RootElement(), m_moviePages);
    }
    if (name == "svg" && EqualNoCase(path, "/pwl/Whiteboard") && m_page.InUse())
        return ParseFilteredWhiteboardPage();
    if (name == "files" && path == "/pwl" && m_page.InUse())
        return ParseFilteredAttachments();
    // AutoExport is parsed only to check it; its content is discarded.
    if (name == "AutoExport" && path == "/pwl/Properties" && m_page.InUse()) {
        TiXmlDocument tree;
        const HRESULT hr = InitializeTiXmlDocumentFromText(&tree, m_page.writer->get_output().GetString());
        m_page.End();
        return hr;
    }
    if (!m_fancypenPath.empty() && path == m_fancypenPath)
        m_fancypenPath.clear();
    // The background group ends only when a group directly under the whiteboard's svg closes.
    if (name == "g" && EqualNoCase(path, "/pwl/Whiteboard/svg"))
        m_backgroundPath.clear();
    return S_OK;
}

HRESULT CHighEfficiencyLegacyXMLParser::NodeBody(const CAtlStringA&, const CAtlStringA& text)
{
    IORVELXMLWriter* writer = Innermost();
    // Element text goes, escaped, into the innermost capture and is dropped outside captures.
    return writer != nullptr ? writer->WriteEscapedElementContents(text.GetString()) : S_OK;
}

void CHighEfficiencyLegacyXMLParser::OutputRawText(const char* text)
{
    // Unlike NodeBody, the text is written without escaping.
    if (IORVELXMLWriter* writer = Innermost())
        IgnoreResult(writer->WriteElementContents(text), kWriterKeepsFirstFailure);
}

bool CHighEfficiencyLegacyXMLParser::ShouldPutBase64IntoFile(const CAtlStringA& path, const CAtlStringA& element,
                                                             const CAtlStringA& attribute, COrvelFilePath* file)
{
    // Lets the folders decide whether a base64 value is decoded into a file, and which file.
    return file != nullptr && m_folders.FileForBase64(S(path), S(element), S(attribute), file);
}

HRESULT CHighEfficiencyLegacyXMLParser::HavePutBase64IntoFile(const COrvelFilePath& file, const CAtlStringA& pathA,
                                                              const CAtlStringA& elementA, const CAtlStringA&,
                                                              CAtlArray<CAtlStringA>& names,
                                                              CAtlArray<CAtlStringA>& values)
{
    const std::string path = S(pathA);
    const std::string element = S(elementA);
    // For an attachment, the stored name the folders choose waits in m_pendingStoredName for the
    // "att" start tag.
    if (path == "/pwl/files" && element == "att") {
        const CAtlString* shown = nullptr;
        CAtlString name;
        // The last "Name" attribute wins; shown stays null when there is none.
        for (size_t i = 0; i < names.GetCount(); ++i) {
            if (S(names[i]) == "Name") {
                name = MakeWideStringFromUTF8String(values[i]);
                shown = &name;
            }
        }
        m_pendingStoredName = m_folders.StoreAttachment(file, shown);
    } else if (path == "/pwl/defs" && (element == "image" || element == "flv" || element == "mp3")) {
        m_folders.MapResource(file, element, names, values, m_mediaType);
    }
    return S_OK;
}

HRESULT CHighEfficiencyLegacyXMLParser::ParseFilteredWhiteboardPage()
{
    CAtlString name;
    // Pages are numbered in the order in which they close.
    name.Format(u"page%i.svg", m_pageCount++);
    const COrvelFilePath file = m_folders.GetDocumentFolder().CreateFilePath(name);
    const CAtlStringA xml = m_page.writer->get_output();
    // The capture is ended before the write, so a failed write still leaves the slot free.
    m_page.End();
    if (!WritePlainFile(file, xml))
        return E_FAIL;
    m_pages.Add(file);
    return S_OK;
}

HRESULT CHighEfficiencyLegacyXMLParser::ParseFilteredAttachments()
{
    TiXmlDocument tree;
    const HRESULT hr = InitializeTiXmlDocumentFromText(&tree, m_page.writer->get_output().GetString());
    m_page.End();
    if (FAILED(hr))
        return hr;
    TiXmlElement* files = tree.RootElement();
    if (files == nullptr)
        return S_OK;
    for (TiXmlElement* att = files->FirstChildElement(); att != nullptr; att = att->NextSiblingElement()) {
        if (std::string(att->Value()) != "att")
            continue;
        CAtlString name;
        if (FAILED(CXMLElementReader::GetTextAttributeFromNodeW(att, "Name", name)) || name.IsEmpty())
            continue;
        SaveAttachment record;
        if (name.Left(9) == u"SHORTCUT:") {
            const CAtlString target = name.Mid(9);
            record.href.Format(u"file://%s", target.GetString());
            record.description = COrvelFilePath(target).GetFileName();
        } else if (name.Left(4) == u"URL:") {
            record.href = name.Mid(4);
            if (FAILED(CXMLElementReader::GetTextAttributeFromNodeW(att, "Description", record.description)) ||
                record.description.IsEmpty())
                record.description = u"URL";
        } else {
            // The file the import stored, renamed when its name was taken;
            // a name that is no plain file name refers to nothing.
            CAtlString stored;
            // The name the import stored is used; only when it is absent is one derived from the
            // shown name, and an entry from which none can be derived is skipped.
            if (FAILED(CXMLElementReader::GetTextAttributeFromNodeW(att, kStoredNameAttribute, stored)) &&
                !PlainFileNamePart(name, stored))
                continue;
            // A stored name that is not a plain path name is skipped, whichever way it was found.
            if (!IsPlainPathName(stored))
                continue;
            record.href = CAtlString(u"attachments/") + stored;
            record.description = name;
        }
        m_attachments.push_back(record);
    }
    return S_OK;
}

CAtlString CHighEfficiencyLegacyXMLParser::GetMetadataTypeText() const
{
    switch (m_type) {
    case eLegacyCollection:
        return u"application/x-quelbrix-gallery";
    case eLegacyGalleryItem:
        // A gallery item's type carries the media type gathered while reading.
        return CAtlString(u"application/x-quelbrix-galleryitem;x-original-type=") + m_mediaType;
    case eLegacyTemplate:
        return u"application/x-quelbrix-galleryitem;x-original-type=image/xml+svg;x-quelbrix-vantrica-page=template";
    case eLegacyDocument:
    default:
        return u"application/x-quelbrix-vantrica";
    }
}

HRESULT CHighEfficiencyLegacyXMLParser::CreateManifestAndMetadata(const COrvelFilePath& manifest,
                                                                  const COrvelFilePath& metadata)
{
    CAtlArray<COrvelFilePath> images, sounds, videos, objectMetadata, flash;
    m_folders.ListPackageFiles(images, sounds, videos, objectMetadata, flash);
    CAtlArray<CAtlString> references, shownNames;
    for (const SaveAttachment& attachment : m_attachments) {
        references.Add(attachment.href);
        shownNames.Add(attachment.description);
    }
    // The manifests of converted packages record the converter's build, as
    // the program's record the program's.
    CGalleryItemFileHelper::SetClientSoftwareVersionInfo(
        CPackageManifestFile::BuildIdentification(VANTRICA_BUILD_VERSION));
    HRESULT hr = CGalleryItemFileHelper::WriteManifestXml(manifest, m_pages, images, sounds, references, shownNames,
                                                          flash, videos, objectMetadata);
    // The metadata is written even when the manifest fails; KeepFirstFailure combines both results
    // into hr.
    KeepFirstFailure(hr, CGalleryItemFileHelper::WriteMetadataXml(metadata, GetMetadataTypeText(), m_description));
    return hr;
}

HRESULT CHighEfficiencyLegacyXMLParser::CreateThumbnail(const COrvelFilePath& picture)
{
    // Built from the pages written so far, so it belongs after the whole document has been read.
    return CLegacyPreview(m_folders.GetDocumentFolder(), m_folders.GetImagesFolder(), m_pages, m_mediaType, m_type)
        .CreateThumbnail(picture);
}

COrvelDirectoryPath CreatePrivateWorkingFolder(const CAtlString& prefix)
{
    const std::string root = PlatformFiles::PrivateTempFolder();
    if (root.empty())
        return COrvelDirectoryPath();
    std::string pattern = root + "/" + Utf8(prefix) + "XXXXXX";
    // mkdtemp replaces the trailing XXXXXX in place and creates the folder with owner-only access,
    // so each call gets a new folder; any failure gives an empty path.
    if (::mkdtemp(pattern.data()) == nullptr)
        return COrvelDirectoryPath();
    return COrvelDirectoryPath(MakeWideStringFromUTF8String(A(pattern)));
}

} // namespace ZRK
