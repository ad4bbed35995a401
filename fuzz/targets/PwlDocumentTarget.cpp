// A 9.x document (".pwl") in any of its three file forms (UTF-8, UTF-16
// with a byte-order mark, one zlib stream) streamed through the reader as
// the document import reads it: base64 resources and attachments go into
// files, resource blocks ("pwf" in "defs") are captured and unpacked, and
// every "pattern" is captured and mended.
//
// The document then goes through the whole import into a package folder
// ("import"), as a document, collection, gallery item or template by the
// input's length.
//
// Outcome: Accepted when the reader took the whole document. Whatever the
// document holds, files land only in the document's folder, the media
// folder and the import's folder, every element that starts also ends, a
// streamed value that the reader accepted left its file behind, and every
// page an accepted import wrote reads back as XML whose names
// namespace-aware readers take.
#include "foundation/Check.h"
#include "targets/FuzzScratch.h"
#include "targets/FuzzTargets.h"

#include "converter/PWFParser.h"
#include "converter/PatternUtility.h"
#include "converter/TinySAXNotifier.h"
#include "converter/Version95Utility.h"
#include "foundation/CompressedFile.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/FileManipulator.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

#include <filesystem>
#include <string>

namespace {

// Inflated documents beyond this are read as they stand, so that an input
// expanding a thousandfold stays cheap.
constexpr size_t kFuzzDecompressedLimit = size_t(256) << 10;
// Files and blocks one run may make, so that a run stays cheap.
constexpr int kMostFiles = 32;
constexpr int kMostBlocks = 8;

std::string S(const CAtlStringA& text)
{
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

class CFuzzPwlNotifier : public ZRK::ITinySAXNotifier
{
public:
    explicit CFuzzPwlNotifier(const CFuzzScratch& scratch) : m_scratch(scratch) {}
    ~CFuzzPwlNotifier() override { EndCapture(); }
    CFuzzPwlNotifier(const CFuzzPwlNotifier&) = delete;
    CFuzzPwlNotifier& operator=(const CFuzzPwlNotifier&) = delete;

    int OpenElements() const { return m_depth; }

    HRESULT StartElement(const CAtlStringA& path, const CAtlStringA& name, CAtlArray<CAtlStringA>& names,
                         CAtlArray<CAtlStringA>& values) override
    {
        FuzzCheck(names.GetCount() == values.GetCount(), "attribute names and values differ in number");
        ++m_depth;
        if (m_capture == nullptr) {
            if (S(path) == "/pwl/defs" && S(name) == "pwf" && m_blocks < kMostBlocks)
                BeginCapture(Capture::Block);
            else if (S(name) == "pattern")
                BeginCapture(Capture::Pattern);
        }
        if (m_capture == nullptr)
            return S_OK;
        IgnoreResult(m_capture->startElement(name.GetString()), kWriterKeepsFirstFailure);
        for (size_t i = 0; i < names.GetCount(); ++i)
            IgnoreResult(m_capture->WriteTextAttribute(names[i].GetString(), values[i].GetString()),
                         kWriterKeepsFirstFailure);
        return S_OK;
    }

    HRESULT EndElement(const CAtlStringA&, const CAtlStringA& name) override
    {
        FuzzCheck(--m_depth >= 0, "an element ended that never started");
        if (m_capture == nullptr)
            return S_OK;
        IgnoreResult(m_capture->endElement(name.GetString()), kWriterKeepsFirstFailure);
        if (m_depth == m_captureDepth)
            FinishCapture();
        return S_OK;
    }

    HRESULT NodeBody(const CAtlStringA&, const CAtlStringA& text) override
    {
        return m_capture != nullptr ? m_capture->WriteEscapedElementContents(text.GetString()) : S_OK;
    }

    void OutputRawText(const char* text) override
    {
        if (m_capture != nullptr)
            IgnoreResult(m_capture->WriteElementContents(text), kWriterKeepsFirstFailure);
    }

    bool ShouldPutBase64IntoFile(const CAtlStringA& path, const CAtlStringA& element, const CAtlStringA& attribute,
                                 COrvelFilePath* file) override
    {
        const std::string kind = S(element);
        const bool resource = S(path) == "/pwl/defs" && S(attribute) == "xlink:href" &&
                              (kind == "image" || kind == "flv" || kind == "mp3");
        const bool attachment = S(path) == "/pwl/files" && S(attribute) == "data";
        if ((!resource && !attachment) || m_files >= kMostFiles)
            return false;
        CDirectoryManipulator::CreateDirectory(m_scratch.Folder("media"));
        *file = m_scratch.File("media/file" + std::to_string(++m_files));
        return true;
    }

    HRESULT HavePutBase64IntoFile(const COrvelFilePath& file, const CAtlStringA&, const CAtlStringA&,
                                  const CAtlStringA&, CAtlArray<CAtlStringA>& names,
                                  CAtlArray<CAtlStringA>& values) override
    {
        FuzzCheck(file.FileExists(), "a streamed value left no file");
        FuzzCheck(names.GetCount() == values.GetCount(), "attribute names and values differ in number");
        return S_OK;
    }

private:
    enum class Capture { Block, Pattern };

    void BeginCapture(Capture kind)
    {
        if (FAILED(IORVELXMLWriter::CreateORVELXMLWriterOnString(&m_capture)))
            m_capture = nullptr;
        m_kind = kind;
        m_captureDepth = m_depth - 1;
    }

    void EndCapture()
    {
        if (m_capture != nullptr)
            m_capture->Release();
        m_capture = nullptr;
    }

    // The captured element read back into a tree and handed over as the
    // import hands it over; elements whose names no tree can hold are left.
    void FinishCapture()
    {
        const CAtlStringA text = m_capture->get_output();
        EndCapture();
        TiXmlDocument document;
        if (FAILED(InitializeTiXmlDocumentFromText(&document, text.GetString())))
            return;
        if (m_kind == Capture::Block) {
            COrvelFilePath movie;
            CAtlString help, about, object, href, fragment;
            const COrvelDirectoryPath target = m_scratch.Folder("doc/flash" + std::to_string(++m_blocks));
            if (SUCCEEDED(ZRK::CPWFParser::UnpackPWFToFolder(document.RootElement(), m_scratch.Folder("doc"), target,
                                                             movie, help, about, object, href, fragment)) &&
                !movie.IsEmptyPath())
                // By name: a folder name too long for the file system is
                // never made, so its movie cannot be looked up on the disk.
                FuzzCheck(movie.GetDirectoryPath().IsSubdirectoryOf(target), "the main movie lies outside its folder");
            return;
        }
        IORVELXMLWriter* page = nullptr;
        if (FAILED(IORVELXMLWriter::CreateORVELXMLWriterOnString(&page)))
            return;
        FuzzCheck(SUCCEEDED(ZRK::CPatternUtility::CheckPattern(&document, page)), "a read pattern was not written");
        page->Release();
    }

    const CFuzzScratch& m_scratch;
    int m_depth = 0;
    int m_files = 0;
    int m_blocks = 0;
    IORVELXMLWriter* m_capture = nullptr;
    Capture m_kind = Capture::Block;
    int m_captureDepth = 0;
};

// Only the document, its folder, the media folder and the canary may be
// in the scratch folder, and nothing in it may be a link.
void CheckNothingOutside(const CFuzzScratch& scratch)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.U8(), ec)) {
        const std::string name = entry.path().filename().string();
        FuzzCheck(name == "doc.pwl" || name == "doc" || name == "media" || name == "import" || name == "canary",
                  "the import wrote outside the document's folder");
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch.U8(), ec))
        FuzzCheck(!entry.is_symlink(), "the import made a link");
    std::string canary(6, '\0');
    FILE* file = std::fopen(scratch.U8("canary").c_str(), "rb");
    FuzzCheck(file != nullptr && std::fread(canary.data(), 1, canary.size(), file) == 6 && canary == "canary",
              "the canary beside the document changed");
    std::fclose(file);
}

// Whether a name can stand in a page that namespace-aware readers take:
// at most one ":", neither first nor last, and no part that starts with
// what only follows the start of a name. (The full rules are the reader's;
// this much every such reader checks.)
bool IsQualifiedName(const std::string& name)
{
    const size_t colon = name.find(':');
    if (colon != std::string::npos && name.find(':', colon + 1) != std::string::npos)
        return false;
    const auto startsWell = [](const std::string& part) {
        return !part.empty() && !(part[0] >= '0' && part[0] <= '9') && part[0] != '-' && part[0] != '.';
    };
    return colon == std::string::npos ? startsWell(name)
                                      : startsWell(name.substr(0, colon)) && startsWell(name.substr(colon + 1));
}

void CheckNames(const TiXmlElement* element)
{
    for (; element != nullptr; element = element->NextSiblingElement()) {
        FuzzCheck(IsQualifiedName(element->ValueStr()), "an imported page has an element no reader takes");
        for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute != nullptr;
             attribute = attribute->Next())
            FuzzCheck(IsQualifiedName(attribute->NameTStr()), "an imported page has an attribute no reader takes");
        CheckNames(element->FirstChildElement());
    }
}

// Every page file of an accepted import is well-formed, with names that
// namespace-aware readers take: the import writes what it captured through
// the XML writer, whatever names and values the document used.
void CheckImportedPages(const CFuzzScratch& scratch)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.U8("import"), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("page", 0) != 0 || entry.path().extension() != ".svg")
            continue;
        CAtlStringA text;
        FuzzCheck(SUCCEEDED(CFileManipulator::ReadAsciiFileIntoAsciiString(scratch.File("import/" + name), text)),
                  "an imported page cannot be read");
        TiXmlDocument page;
        FuzzCheck(SUCCEEDED(InitializeTiXmlDocumentFromText(&page, text.GetString())),
                  "an imported page is no XML");
        CheckNames(page.RootElement());
    }
}

} // namespace

FuzzOutcome FuzzPwlDocument(const uint8_t* data, size_t size)
{
    if (size > 1u << 20)
        return FuzzOutcome::Rejected;
    CFuzzScratch scratch("pwl_document");
    if (!scratch.IsReady() || !scratch.Write("doc.pwl", data, size) ||
        !scratch.Write("canary", reinterpret_cast<const uint8_t*>("canary"), 6) ||
        !CDirectoryManipulator::CreateDirectory(scratch.Folder("doc")))
        return FuzzOutcome::Rejected;
    const size_t savedLimit = nMaxDecompressedFileSize_G;
    nMaxDecompressedFileSize_G = kFuzzDecompressedLimit;
    HRESULT hr = E_FAIL;
    {
        CFuzzPwlNotifier notifier(scratch);
        hr = ZRK::CVersion95Utility::Parse9XFile(scratch.File("doc.pwl"), &notifier);
        if (SUCCEEDED(hr))
            FuzzCheck(notifier.OpenElements() == 0, "the reader accepted a document with open elements");
    }
    const HRESULT imported = ZRK::CVersion95Utility::Fill9XFolder(
        scratch.File("doc.pwl"), scratch.Folder("import"), static_cast<ZRK::eLegacyFileType>(size % 4));
    if (SUCCEEDED(imported))
        CheckImportedPages(scratch);
    nMaxDecompressedFileSize_G = savedLimit;
    CheckNothingOutside(scratch);
    return SUCCEEDED(hr) ? FuzzOutcome::Accepted : FuzzOutcome::Rejected;
}
