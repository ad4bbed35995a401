#include "converter/HighEfficiencyLegacyXMLParser.h"

#include "converter/LegacyTextFix.h"
#include "converter/PWFParser.h"
#include "converter/PatternUtility.h"
#include "foundation/Base64Conversions.h"
#include "foundation/Check.h"
#include "foundation/CompressedFile.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/FileManipulator.h"
#include "foundation/FilePathText.h"
#include "foundation/SubDirectory.h"
#include "foundation/XMLElementReader.h"

#include "Base/PrivateTempFolder.h"
#include "annotations/AnnotationManipulator.h"
#include "annotations/AnnotationResource.h"
#include "annotations/XMLAnnotationHelper.h"
#include "converter/MockDocumentParent.h"
#include "drawing/GifCodec.h"
#include "drawing/KXImage.h"
#include "drawing/OrvelDrawImageHelper.h"
#include "foundation/ResultCodes.h"
#include "foundation/WholeFile.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PackageManifestFile.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/VantricaDocument.h"

#include <tinyxml.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>

namespace ZRK {

namespace {

constexpr const char* kSvgNamespace = "http://www.w3.org/2000/svg";
constexpr const char* kXLinkNamespace = "http://www.w3.org/1999/xlink";
constexpr const char16_t* kSoundMarker = u";x-quelbrix-vantrica-sound=yes";
constexpr const char* kDamagedFileShowsMissing = "an embedded file that cannot be decoded shows as a missing file";
// The sides of the previews: a gallery item's fits this square, a
// document's first page is drawn at the other.
constexpr int kItemPreviewSize = 128;
constexpr int kDocumentPreviewSize = 200;

std::string S(const CAtlStringA& text)
{
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

CAtlStringA A(const std::string& text)
{
    return CAtlStringA(text.data(), static_cast<int>(text.size()));
}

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

std::string Utf8(const CAtlString& text)
{
    return FilePathText::ToUtf8(text);
}

// Sets the attribute, replacing the value of one already there, so that a
// tag never carries one name twice.
void SetAttribute(CAtlArray<CAtlStringA>& names, CAtlArray<CAtlStringA>& values, const char* name,
                  const CAtlStringA& value)
{
    for (size_t i = 0; i < names.GetCount(); ++i) {
        if (S(names[i]) == name) {
            values[i] = value;
            return;
        }
    }
    names.Add(CAtlStringA(name));
    values.Add(value);
}

// The file-name part of a name from a document, when it is one plain name.
bool PlainFileNamePart(const CAtlString& name, CAtlString& part)
{
    CAtlString unified = name;
    unified.Replace(u'\\', u'/');
    const int slash = unified.ReverseFind(u'/');
    part = slash >= 0 ? unified.Mid(slash + 1) : unified;
    return IsPlainPathName(part);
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
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed)
        CFileManipulator::DeleteFile(file);
    return written && closed;
}

// The movie identifier of an old "href" of a "flash" or "video" object.
std::string MovieIdentifier(const std::string& value)
{
    const size_t hash = value.rfind('#');
    if (hash == std::string::npos) {
        const size_t dot = value.rfind('.');
        return dot == std::string::npos ? std::string() : value.substr(0, dot);
    }
    if (hash < 1)
        return std::string();
    std::string between = value.substr(1, hash - 1);
    between.resize(between.size() > 4 ? between.size() - 4 : 0);
    return between;
}

// Whether the GIF file holds two frames or more, as the picture loader would
// find them; only the frames' delays are read, no pixels are kept, and the
// file needs no ".gif" name (one being named has none yet).
bool HasFrames(const COrvelFilePath& file)
{
    std::vector<BYTE> bytes;
    std::vector<uint32_t> delays;
    return WholeFile::ReadAtMost(FilePathText::ToUtf8(file), bytes, nMaxDecompressedFileSize_G) &&
           KXImageCodecs::Gif::ReadAnimationDelays(bytes, delays);
}

} // namespace

CAtlString GetImageFileType(const COrvelFilePath& file, CAtlString& mediaType)
{
    FILE* in = CFileManipulator::OpenFile(file, "rb");
    if (in == nullptr)
        return CAtlString();
    unsigned char head[10] = {};
    const size_t read = std::fread(head, 1, sizeof head, in);
    std::fclose(in);
    const auto at = [&](size_t from, const char* text) {
        return read >= from + 3 && head[from] == text[0] && head[from + 1] == text[1] && head[from + 2] == text[2];
    };
    if (at(1, "PNG")) {
        mediaType = u"image/png";
        return u".png";
    }
    if (at(0, "GIF")) {
        mediaType = u"image/gif";
        if (HasFrames(file))
            mediaType = u"image/gif;x-quelbrix-vantrica-animation=yes";
        return u".gif";
    }
    if (at(0, "FLV")) {
        mediaType = u"flv-application/octet-stream";
        return u".flv";
    }
    mediaType = u"image/jpeg";
    return u".jpeg";
}

namespace {

// The picture renamed with the extension its bytes call for; the file as it
// was when the kind is unknown or the rename fails.
COrvelFilePath NamedByImageType(const COrvelFilePath& file, CAtlString& mediaType)
{
    const CAtlString extension = GetImageFileType(file, mediaType);
    if (extension.IsEmpty())
        return file;
    COrvelFilePath named = file;
    named.RenameFileExtension(extension);
    return CFileManipulator::MoveFileTo(file, named) ? named : file;
}

} // namespace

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
    : m_document(document), m_images(images), m_sounds(sounds), m_videos(videos), m_attachmentsFolder(attachments),
      m_flash(SubDirectory(document, u"flash")), m_annotationMetadata(annotationMetadata), m_type(type)
{}

const char* CHighEfficiencyLegacyXMLParser::GetDefaultVideoPersistence()
{
    return "<xmlproperties>\t\t<autoPlay>false</autoPlay>\t\t<autoRewind>false</autoRewind>\t\t"
           "<autoSize>false</autoSize>\t\t<isLive>false</isLive>\t\t"
           "<maintainAspectRatio>false</maintainAspectRatio>\t\t<skinAutoHide>false</skinAutoHide>\t\t"
           "<skin>videoplayerskin.swf</skin>\t\t<contentPath>videocopy.flv</contentPath>\t</xmlproperties>\t";
}

std::string CHighEfficiencyLegacyXMLParser::PageAreaPrefix() const
{
    return m_type == eLegacyDocument ? "/pwl/Whiteboard/svg/g" : "/pwl/Whiteboard/svg";
}

IORVELXMLWriter* CHighEfficiencyLegacyXMLParser::Innermost()
{
    if (m_text.InUse())
        return m_text.writer;
    if (m_pattern.InUse())
        return m_pattern.writer;
    return m_page.InUse() ? static_cast<IORVELXMLWriter*>(m_page.writer) : nullptr;
}

HRESULT CHighEfficiencyLegacyXMLParser::BeginCapture(Capture& capture, bool header)
{
    capture.End();
    IORVELXMLWriter* writer = nullptr;
    const HRESULT hr = IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer);
    if (FAILED(hr) || writer == nullptr)
        return FAILED(hr) ? hr : E_FAIL;
    capture.writer.Attach(writer);
    capture.depth = m_depth;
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
        if ((name == "href" || name == "xlink:href") && m_fancypenPath.empty()) {
            ++m_imageCount;
            const std::string value = S(values[i]);
            const size_t mark = value.find("base64,");
            if (mark != std::string::npos && mark > 0) {
                CDirectoryManipulator::CreateDirectory(m_images);
                CAtlString fileName;
                fileName.Format(u"image%i", m_imageCount);
                COrvelFilePath file = m_images.CreateFilePath(fileName);
                const std::string data = value.substr(mark + 7);
                IgnoreResult(decode64ToFile(file, data.data(), static_cast<DWORD>(data.size())),
                             kDamagedFileShowsMissing);
                file = NamedByImageType(file, m_mediaType);
                const std::string relative = "images/" + Utf8(file.GetFileName());
                values[i] = A(relative);
                m_resources[relative] = relative;
            }
            break;
        }
        if (name == "mp3bytes") {
            ++m_soundCount;
            const std::string value = S(values[i]);
            const size_t mark = value.find("base64,");
            if (mark != std::string::npos && mark > 0) {
                CDirectoryManipulator::CreateDirectory(m_sounds);
                CAtlString fileName;
                fileName.Format(u"sound%i.mp3", m_soundCount);
                const COrvelFilePath file = m_sounds.CreateFilePath(fileName);
                const std::string data = value.substr(mark + 7);
                IgnoreResult(decode64ToFile(file, data.data(), static_cast<DWORD>(data.size())),
                             kDamagedFileShowsMissing);
                const std::string relative = "sounds/" + Utf8(fileName);
                names[i] = "xlink:href";
                values[i] = A(relative);
                m_resources[relative] = relative;
                m_mediaType = u"audio/mp3;x-quelbrix-vantrica-sound=yes";
                gainedSound = true;
            }
            continue;
        }
        if (name == "managedfiletoken" || name == "soundtoken") {
            const auto found = m_resources.find(S(values[i]));
            if (found == m_resources.end())
                return E_INVALIDARG;
            values[i] = A(found->second);
            names[i] = name == "soundtoken" ? "soundhref" : "xlink:href";
            AddSoundMarker();
        }
    }
    if (gainedSound) {
        CAtlStringA token;
        token.Format("sounds/sound%i.mp3", m_soundCount);
        SetAttribute(names, values, "soundtoken", token);
    }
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
        const auto found = m_resources.find(old);
        names[i] = "xlink:href";
        values[i] = found == m_resources.end() ? CAtlStringA() : A(found->second);
        identifier = MovieIdentifier(old);
    }
    for (size_t i = names.GetCount(); i-- > 0;) {
        const std::string attribute = S(names[i]);
        if (attribute == "comment" || attribute == "filename" || attribute == "restoredata" || attribute == "id") {
            names.RemoveAt(static_cast<UINT>(i));
            values.RemoveAt(static_cast<UINT>(i));
        }
    }
    names.Add(CAtlStringA("id"));
    values.Add(A(identifier));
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
    for (size_t i = names.GetCount(); i-- > 0;)
        skip[i] = !later.insert(S(names[i])).second;
    for (size_t i = 0; i < names.GetCount() && SUCCEEDED(hr); ++i)
        if (!skip[i])
            hr = writer->WriteTextAttribute(names[i].GetString(), values[i].GetString());
    return hr;
}

HRESULT CHighEfficiencyLegacyXMLParser::WritePageExtras(IORVELXMLWriter* writer, const std::string& name,
                                                        bool inPageArea)
{
    HRESULT hr = S_OK;
    if (inPageArea && name == "flash") {
        if (!m_helpLink.IsEmpty()) {
            hr = writer->startElement("help");
            if (SUCCEEDED(hr))
                hr = writer->WriteTextAttributeW("xlink:href", m_helpLink);
            if (SUCCEEDED(hr))
                hr = writer->endElement("help");
        }
        if (SUCCEEDED(hr) && !m_aboutLink.IsEmpty()) {
            hr = writer->startElement("about");
            if (SUCCEEDED(hr))
                hr = writer->WriteTextAttributeW("xlink:href", m_aboutLink);
            if (SUCCEEDED(hr))
                hr = writer->endElement("about");
        }
        // The block's object text holds its UTF-8 bytes one to a unit.
        if (SUCCEEDED(hr) && !m_objectText.IsEmpty())
            hr = writer->WriteElementContents(CAtlStringA(m_objectText).GetString());
    } else if (inPageArea && name == "video") {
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
    ++m_depth;
    const std::string path = S(pathA);
    const std::string name = S(nameA);

    const bool isPage = name == "svg" && EqualNoCase(path, "/pwl/Whiteboard");
    const bool captureStart = isPage || (name == "files" && path == "/pwl") ||
                              (name == "pwf" && path == "/pwl/defs") ||
                              (name == "AutoExport" && path == "/pwl/Properties");

    // The stored name of an attachment is the import's to say, never the
    // document's.
    if (name == "att" && path == "/pwl/files") {
        for (size_t i = names.GetCount(); i-- > 0;) {
            if (S(names[i]) == kStoredNameAttribute) {
                names.RemoveAt(static_cast<UINT>(i));
                values.RemoveAt(static_cast<UINT>(i));
            }
        }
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

    if (!m_backgroundPath.empty() && path.compare(0, m_backgroundPath.size(), m_backgroundPath) == 0 &&
        path.find('/', m_backgroundPath.size()) == std::string::npos)
        SetAttribute(names, values, "locked", "1");

    if (name == "g") {
        for (size_t i = 0; i < names.GetCount(); ++i) {
            if (S(names[i]) != "class")
                continue;
            if (S(values[i]) == "fancypen")
                m_fancypenPath = path;
            else if (S(values[i]) == "background")
                m_backgroundPath = path + "/g";
        }
    }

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
    if (captureStart)
        hr = BeginCapture(m_page, isPage);
    else if (startPattern)
        hr = BeginCapture(m_pattern, false);
    else if (startText)
        hr = BeginCapture(m_text, false);
    if (FAILED(hr))
        return hr;

    IORVELXMLWriter* writer = Innermost();
    if (writer == nullptr)
        return S_OK;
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
    if (m_page.InUse())
        IgnoreResult(CPatternUtility::CheckPattern(&tree, m_page.writer),
                     "the out values keep their defaults when nothing is read");
    return S_OK;
}

HRESULT CHighEfficiencyLegacyXMLParser::EndElement(const CAtlStringA& pathA, const CAtlStringA& nameA)
{
    const std::string path = S(pathA);
    const std::string name = S(nameA);
    const int depth = m_depth--;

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
    if (m_page.InUse()) {
        const HRESULT hr = m_page.writer->endElement(name.c_str());
        if (FAILED(hr))
            return hr;
    }

    if (name == "pwf" && path == "/pwl/defs" && m_page.InUse()) {
        TiXmlDocument tree;
        const HRESULT hr = InitializeTiXmlDocumentFromText(&tree, m_page.writer->get_output().GetString());
        if (FAILED(hr))
            return hr;
        m_page.End();
        return HandlePWFBlock(tree.RootElement());
    }
    if (name == "svg" && EqualNoCase(path, "/pwl/Whiteboard") && m_page.InUse())
        return ParseFilteredWhiteboardPage();
    if (name == "files" && path == "/pwl" && m_page.InUse())
        return ParseFilteredAttachments();
    if (name == "AutoExport" && path == "/pwl/Properties" && m_page.InUse()) {
        TiXmlDocument tree;
        const HRESULT hr = InitializeTiXmlDocumentFromText(&tree, m_page.writer->get_output().GetString());
        m_page.End();
        return hr;
    }
    if (!m_fancypenPath.empty() && path == m_fancypenPath)
        m_fancypenPath.clear();
    if (name == "g" && EqualNoCase(path, "/pwl/Whiteboard/svg"))
        m_backgroundPath.clear();
    return S_OK;
}

HRESULT CHighEfficiencyLegacyXMLParser::NodeBody(const CAtlStringA&, const CAtlStringA& text)
{
    IORVELXMLWriter* writer = Innermost();
    return writer != nullptr ? writer->WriteEscapedElementContents(text.GetString()) : S_OK;
}

void CHighEfficiencyLegacyXMLParser::OutputRawText(const char* text)
{
    if (IORVELXMLWriter* writer = Innermost())
        IgnoreResult(writer->WriteElementContents(text), kWriterKeepsFirstFailure);
}

bool CHighEfficiencyLegacyXMLParser::ShouldPutBase64IntoFile(const CAtlStringA& pathA, const CAtlStringA& elementA,
                                                             const CAtlStringA& attributeA, COrvelFilePath* file)
{
    if (file == nullptr)
        return false;
    const std::string path = S(pathA);
    const std::string element = S(elementA);
    const std::string attribute = S(attributeA);
    COrvelDirectoryPath folder;
    CAtlString name;
    if (path == "/pwl/files" && element == "att" && attribute == "data") {
        folder = m_attachmentsFolder;
        name.Format(u"attachment%i", ++m_attachmentCount);
    } else if (path == "/pwl/defs" && attribute == "xlink:href" && element == "image") {
        folder = m_images;
        name.Format(u"image%i", ++m_imageCount);
    } else if (path == "/pwl/defs" && attribute == "xlink:href" && element == "flv") {
        folder = m_videos;
        name.Format(u"video%i.flv", ++m_videoCount);
    } else if (path == "/pwl/defs" && attribute == "xlink:href" && element == "mp3") {
        folder = m_sounds;
        name.Format(u"sound%i.mp3", ++m_soundCount);
    } else {
        return false;
    }
    CDirectoryManipulator::CreateDirectory(folder);
    *file = folder.CreateFilePath(name);
    return true;
}

HRESULT CHighEfficiencyLegacyXMLParser::StoreAttachment(const COrvelFilePath& file, CAtlArray<CAtlStringA>& names,
                                                        CAtlArray<CAtlStringA>& values)
{
    m_pendingStoredName = Utf8(file.GetFileName());
    CAtlString name;
    bool found = false;
    for (size_t i = 0; i < names.GetCount(); ++i) {
        if (S(names[i]) == "Name") {
            name = MakeWideStringFromUTF8String(values[i]);
            found = true;
        }
    }
    CAtlString plain;
    // A name that is no plain file name leaves the file under its own.
    if (!found || !PlainFileNamePart(name, plain))
        return S_OK;
    COrvelFilePath target = m_attachmentsFolder.CreateFilePath(plain);
    if (target.FileExists()) {
        const COrvelFilePath named(plain);
        const CAtlString base = named.GetBaseFileName();
        const CAtlString extension = named.GetFileExtension();
        int& next = m_nextDuplicate[FilePathText::ToU16(plain)];
        do {
            CAtlString numbered;
            numbered.Format(u"%s(%i)%s", base.GetString(), ++next, extension.GetString());
            target = m_attachmentsFolder.CreateFilePath(numbered);
        } while (!target.IsEmptyPath() && target.FileExists());
    }
    if (target.IsEmptyPath() || !CFileManipulator::MoveFileTo(file, target))
        return S_OK;
    m_pendingStoredName = Utf8(target.GetFileName());
    return S_OK;
}

HRESULT CHighEfficiencyLegacyXMLParser::MapResource(const COrvelFilePath& file, const std::string& element,
                                                    CAtlArray<CAtlStringA>& names, CAtlArray<CAtlStringA>& values)
{
    const COrvelFilePath stored =
        element == "image" && file.GetFileExtension().IsEmpty() ? NamedByImageType(file, m_mediaType) : file;
    const std::string relative =
        Utf8(stored.GetDirectoryPath().GetLastDirectoryName()) + "/" + Utf8(stored.GetFileName());
    for (size_t i = 0; i < names.GetCount(); ++i)
        if (S(names[i]) == "id")
            m_resources[S(values[i])] = relative;
    return S_OK;
}

HRESULT CHighEfficiencyLegacyXMLParser::HavePutBase64IntoFile(const COrvelFilePath& file, const CAtlStringA& pathA,
                                                              const CAtlStringA& elementA, const CAtlStringA&,
                                                              CAtlArray<CAtlStringA>& names,
                                                              CAtlArray<CAtlStringA>& values)
{
    const std::string path = S(pathA);
    const std::string element = S(elementA);
    if (path == "/pwl/files" && element == "att")
        return StoreAttachment(file, names, values);
    if (path == "/pwl/defs" && (element == "image" || element == "flv" || element == "mp3"))
        return MapResource(file, element, names, values);
    return S_OK;
}

HRESULT CHighEfficiencyLegacyXMLParser::HandlePWFBlock(TiXmlElement* block)
{
    if (block == nullptr)
        return E_FAIL;
    TiXmlElement* flash = block->FirstChildElement("flash");
    CAtlString movieName;
    if (flash == nullptr || FAILED(CXMLElementReader::GetTextAttributeFromNodeW(flash, "xlink:href", movieName)))
        return E_FAIL;
    const bool video = movieName.Find(u".flv") >= 0;
    COrvelDirectoryPath target;
    if (video) {
        target = m_videos;
    } else {
        CDirectoryManipulator::CreateDirectory(m_flash);
        target = CDirectoryManipulator::CreateUniqueSubDirectory(m_flash, u"flash");
        if (target.IsEmptyPath())
            return E_FAIL;
    }
    m_helpLink.Empty();
    m_aboutLink.Empty();
    m_objectText.Empty();
    COrvelFilePath movie;
    CAtlString href, fragment;
    const HRESULT hr = CPWFParser::UnpackPWFToFolder(block, m_document, target, movie, m_helpLink, m_aboutLink,
                                                     m_objectText, href, fragment);
    if (FAILED(hr))
        return hr;
    const std::string relative = video ? "videos/" + Utf8(movie.GetFileName())
                                       : "flash/" + Utf8(target.GetLastDirectoryName()) + "/" +
                                             Utf8(movie.GetFileName());
    m_resources[Utf8(href)] = relative;
    if (!fragment.IsEmpty())
        m_resources[Utf8(fragment)] = relative;
    return S_OK;
}

HRESULT CHighEfficiencyLegacyXMLParser::ParseFilteredWhiteboardPage()
{
    CAtlString name;
    name.Format(u"page%i.svg", m_pageCount++);
    const COrvelFilePath file = m_document.CreateFilePath(name);
    const CAtlStringA xml = m_page.writer->get_output();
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
            if (FAILED(CXMLElementReader::GetTextAttributeFromNodeW(att, kStoredNameAttribute, stored)) &&
                !PlainFileNamePart(name, stored))
                continue;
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
    m_images.FindFilesInDirectory(u"*", images);
    m_sounds.FindFilesInDirectory(u"*", sounds);
    m_videos.FindFilesInDirectory(u"*", videos);
    m_annotationMetadata.FindFilesInDirectory(u"*", objectMetadata);
    m_flash.FindFilesInDirectory(u"*", flash);
    CAtlArray<COrvelDirectoryPath> flashFolders;
    m_flash.ListSubDirectories(u"*", flashFolders, true);
    for (size_t i = 0; i < flashFolders.GetCount(); ++i)
        flashFolders[i].FindFilesInDirectory(u"*", flash);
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
    KeepFirstFailure(hr, CGalleryItemFileHelper::WriteMetadataXml(metadata, GetMetadataTypeText(), m_description));
    return hr;
}

HRESULT CHighEfficiencyLegacyXMLParser::CreateThumbnail(const COrvelFilePath& picture)
{
    return m_type == eLegacyGalleryItem ? CreateGalleryItemThumbnail(picture) : CreateDocumentThumbnail(picture);
}

HRESULT CHighEfficiencyLegacyXMLParser::CreateGalleryItemThumbnail(const COrvelFilePath& picture)
{
    CAtlArray<COrvelFilePath> images;
    m_images.FindFilesInDirectory(u"*", images);
    if (images.GetCount() == 1) {
        KXImage* loaded = nullptr;
        if (FAILED(OrvelDrawImageHelper::OrvelDrawImageLoadfromFile(&loaded, images[0])) || loaded == nullptr)
            return E_FAIL;
        const std::unique_ptr<KXImage> image(loaded);
        return OrvelDrawImageHelper::ShrinkToFile(*image, picture, kItemPreviewSize, kItemPreviewSize) ? S_OK
                                                                                                      : E_FAIL;
    }
    if (m_pages.GetCount() == 0)
        return S_FALSE;
    CAtlStringA text;
    TiXmlDocument page;
    if (FAILED(CFileManipulator::ReadAsciiFileIntoAsciiString(m_pages[0], text)) ||
        FAILED(InitializeTiXmlDocumentFromText(&page, text.GetString())))
        return E_FAIL;
    TiXmlElement* first = CXMLElementReader::GetFirstNonEmptyChild(page.RootElement());
    if (first == nullptr || m_mediaType.Find(u"flash") >= 0 || m_mediaType.Find(u"flv") >= 0)
        return S_FALSE;
    IAnnotation4Base* made = nullptr;
    if (FAILED(CXMLAnnotationHelper::CreateAnnotationFromXMLNode(first, nullptr, &made)) || made == nullptr)
        return S_FALSE;
    CComPtr<IAnnotation4Base> object;
    object.Attach(made);
    const std::unique_ptr<KXBitmap> drawn(CAnnotationManipulator::CreateImageForAnnotation(object, 0, 0, true));
    if (drawn == nullptr)
        return E_FAIL;
    return OrvelDrawImageHelper::ShrinkToFile(*drawn, picture, kItemPreviewSize, kItemPreviewSize) ? S_OK : E_FAIL;
}

HRESULT CHighEfficiencyLegacyXMLParser::CreateDocumentThumbnail(const COrvelFilePath& picture)
{
    if (m_pages.GetCount() == 0)
        return S_FALSE;
    // The document deletes the folder it is opened on, so it gets a copy,
    // made in a folder of this import's own.
    const COrvelDirectoryPath copy = CreatePrivateWorkingFolder(u"PWLconversionThumbnail");
    if (copy.IsEmptyPath())
        return E_FAIL;
    const CAutoDirectoryDestructor removeCopy(copy);
    HRESULT hr = CopyForPreview(copy);
    if (SUCCEEDED(hr)) {
        CMockPlatformServicesForLibraries services;
        IAnnotationResource* const savedServices = pAnnotationResource_G;
        pAnnotationResource_G = &services;
        CMockDocumentParent parent;
        CVantricaDocument* document = OpenCrashRecoveryDocument(copy, CAtlString(), &parent, COrvelFilePath(),
                                                                COrvelFilePath());
        hr = E_FAIL;
        if (document != nullptr) {
            CPageListModel* pages = document->GetPageListModel();
            if (pages != nullptr && pages->GetNumberOfPages() > 0) {
                CNotePageModel* first = pages->GetPageModel(pages->GetIDFromIndex(0));
                hr = first != nullptr
                         ? first->Pictures().SaveToImage(picture, kDocumentPreviewSize, kDocumentPreviewSize, true)
                         : E_FAIL;
            } else {
                hr = S_FALSE;
            }
            document->Delete();
        }
        pAnnotationResource_G = savedServices;
    }
    for (const char16_t* leftOver : {u"playingvideos", u"scratch", u"fixupscratch"})
        CDirectoryManipulator::RemoveDirectory(SubDirectory(m_document, leftOver));
    return hr;
}

HRESULT CHighEfficiencyLegacyXMLParser::CopyForPreview(const COrvelDirectoryPath& copy) const
{
    // Only the first page is drawn: the others stay behind, and the
    // document, which passes over pages it cannot read, opens the one page.
    // Opening them all would read, build and save every page again.
    std::set<std::string> skipped;
    for (size_t i = 1; i < m_pages.GetCount(); ++i)
        skipped.insert(Utf8(m_pages[i].GetFileName()));
    const std::filesystem::path from(m_document.GetDirectoryPathStringA().GetString());
    const std::filesystem::path to(copy.GetDirectoryPathStringA().GetString());
    std::error_code error;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(from, error)) {
        const std::string name = entry.path().filename().string();
        if (skipped.count(name) != 0 || entry.is_symlink())
            continue;
        std::filesystem::copy(entry.path(), to / name, std::filesystem::copy_options::recursive, error);
        if (error)
            return E_FAIL;
    }
    return error ? E_FAIL : S_OK;
}

COrvelDirectoryPath CreatePrivateWorkingFolder(const CAtlString& prefix)
{
    const std::string root = PlatformFiles::PrivateTempFolder();
    if (root.empty())
        return COrvelDirectoryPath();
    std::string pattern = root + "/" + Utf8(prefix) + "XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        return COrvelDirectoryPath();
    return COrvelDirectoryPath(MakeWideStringFromUTF8String(A(pattern)));
}

} // namespace ZRK
