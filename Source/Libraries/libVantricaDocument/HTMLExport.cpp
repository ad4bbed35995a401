/*
 * Exports a document as an HTML page plus a folder beside it, named after the page's base name.
 * The folder holds the whole document as one SVG file, copies of the file attachments, and the
 * scripts and images shipped in the root's Data folder. SaveVantricaToHTMLFiles drives the steps.
 * It decides each attachment's copy name once, so the SVG script and the copies written later
 * agree by index. It then builds the SVG text in memory and writes the attachments, the data
 * files, the SVG file and finally the HTML page. A failing step returns at once, and files written
 * before it stay.
 */
#include "libVantricaDocument/HTMLExport.h"

#include "foundation/Check.h"
#include "foundation/ComPtr.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/FileManipulator.h"
#include "foundation/FilePathText.h"
#include "foundation/NumberText.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/ResultCodes.h"
#include "foundation/WholeFile.h"
#include "libVantricaDocument/AttachmentsModel.h"
#include "libVantricaDocument/HTMLExportTemplates.h"
#include "libVantricaDocument/HTMLExportText.h"
#include "libVantricaDocument/HTMLExportWalk.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "libVantricaDocument/XMLText.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace {

// Copied from Data into the top level of the export folder; their names are also reserved so that
// no attachment copy can take them.
constexpr const char16_t* kDataScripts[] = {u"svgcheck.js", u"svgcheck.vbs"};
// Copied from Data/images into the export folder's images folder; if any one is missing, the
// export fails.
constexpr const char16_t* kDataImages[] = {
    u"ArrowUp.gif",           u"ArrowUpDisabled.gif",    u"ArrowDown.gif",
    u"ArrowDownDisabled.gif", u"ArrowLeft.gif",          u"ArrowLeftDisabled.gif",
    u"ArrowRight.gif",        u"ArrowRightDisabled.gif", u"header_logo.gif"};
// Names both the folder the shipped images go to and an entry reserved against attachment names.
constexpr const char16_t* kImagesFolder = u"images";
// The name of a copy whose display name holds no usable name at all.
constexpr const char16_t* kUnnamedAttachment = u"attachment";
// Attachments are copied this many bytes at a time; a 150000-byte file takes reads of 65536, 65536
// and 18928 bytes.
constexpr ULONG kCopyChunk = 64 * 1024;

COrvelDirectoryPath SubFolder(const COrvelDirectoryPath& folder, const CAtlString& name)
{
    COrvelDirectoryPath sub = folder;
    sub.AddDirectoryToPath(name);
    return sub;
}

// Empty, "." and ".." are refused, since as a name they would not name a new entry inside the
// export folder.
bool IsPlainName(const CAtlString& name)
{
    return !name.IsEmpty() && name != u"." && name != u"..";
}

// The last component of the name that names neither the folder nor its
// parent, split at either kind of slash, made legal. Each component is
// looked at once, however long the name.
CAtlString LastPlainComponent(const CAtlString& displayName)
{
    const std::u16string_view name(displayName.GetString(), static_cast<size_t>(displayName.GetLength()));
    size_t end = name.size();
    // Walks the components from the end, splitting at both slash kinds; for
    // "docs\lesson/notes.txt", "notes.txt" is looked at first. Each part is made legal before the
    // check, so a part is skipped only when its legal form is empty, "." or "..".
    while (end > 0) {
        const size_t slash = name.find_last_of(u"/\\", end - 1);
        const size_t begin = slash == std::u16string_view::npos ? 0 : slash + 1;
        const std::u16string_view part = name.substr(begin, end - begin);
        const CAtlString component =
            COrvelFilePath::MakeNameLegal(CAtlString(part.data(), static_cast<int>(part.size())));
        if (IsPlainName(component))
            return component;
        // No slash is left, so even the first component was not plain and the fallback name is
        // used.
        if (slash == std::u16string_view::npos)
            break;
        end = slash;
    }
    return CAtlString(kUnnamedAttachment);
}

// The names taken in the export folder, compared without regard to case
// (the export may be carried to a disk that ignores it).
class CTakenNames
{
public:
    // Reserves a name without numbering it; a later TakeUnique of the same name, in any case, gets
    // a numbered one.
    void Take(const CAtlString& name) { m_taken.insert(Folded(name)); }

    // name, or name(1).ext, name(2).ext... the first that is not taken, now
    // taken. Numbering goes on where the last copy of the same name stopped.
    CAtlString TakeUnique(const CAtlString& name)
    {
        // For example, with "Notes.pdf" taken, "notes.PDF" folds to the same text and becomes
        // "notes(1).PDF". A third "NOTES.pdf" becomes "NOTES(2).pdf", because the counter is kept
        // per folded name. A name whose only dot is its first character, such as ".cfg", is
        // numbered at its end: ".cfg(1)".
        const std::u16string folded = Folded(name);
        if (m_taken.insert(folded).second)
            return name;
        const int dot = name.ReverseFind(u'.');
        const CAtlString stem = dot > 0 ? name.Left(dot) : name;
        const CAtlString extension = dot > 0 ? name.Mid(dot) : CAtlString();
        UINT& number = m_nextNumber[folded];
        // Each free numbered candidate is reserved as it is returned. A taken one, such as a real
        // attachment already named "notes(1).pdf", is passed over and the numbering goes on.
        for (;;) {
            const CAtlString numbered = stem + u"(" + CAtlString(IntegerText(++number).c_str()) + u")" + extension;
            if (m_taken.insert(Folded(numbered)).second)
                return numbered;
        }
    }

private:
    // Names are compared in the lower case that MakeLower gives, so names that differ only in case
    // collide.
    static std::u16string Folded(const CAtlString& name)
    {
        CAtlString lower = name;
        lower.MakeLower();
        return std::u16string(lower.GetString(), static_cast<size_t>(lower.GetLength()));
    }

    std::unordered_set<std::u16string> m_taken;
    std::unordered_map<std::u16string, UINT> m_nextNumber;
};

HRESULT ReplaceFile(const COrvelFilePath& target, const CAtlStringA& text)
{
    // An empty path is refused before anything is written.
    if (target.IsEmptyPath())
        return E_FAIL;
    return WholeFile::Replace(FilePathText::ToUtf8(target), text.GetString(), static_cast<size_t>(text.GetLength()));
}

// Copies size bytes of the attachment's own file to target, whole or not at
// all.
HRESULT CopyAttachment(IAttachmentsModel* attachments, const tagATTACHMENT_ID& id, DWORD size,
                       const COrvelFilePath& target)
{
    CComPtr<IStream> source;
    // The stream from GetFileStream is attached, so this pointer releases it when the function
    // returns.
    source.Attach(attachments->GetFileStream(id));
    // A size of 0xFFFFFFFF is treated like a missing stream, and nothing is copied.
    if (source == nullptr || size == 0xFFFFFFFFu)
        return E_FILE_NOT_FOUND;
    // Bytes go to the replacement and reach the target only through Commit, after all size bytes
    // were read and written.
    WholeFile::Replacement copy(FilePathText::ToUtf8(target));
    if (!copy.IsOpen())
        return copy.OpenResult();
    std::unique_ptr<BYTE[]> buffer(new BYTE[kCopyChunk]);
    DWORD left = size;
    while (left > 0) {
        ULONG got = 0;
        // Asks for at most one chunk and never more than is left, so a stream longer than the
        // recorded size is cut at that size.
        const HRESULT read = source->Read(buffer.get(), left < kCopyChunk ? left : kCopyChunk, &got);
        // The file is shorter than the document says: no part copy.
        if (FAILED(read) || got == 0)
            return E_FILE_NOT_FOUND;
        const HRESULT written = copy.Write(buffer.get(), got);
        if (FAILED(written))
            return written;
        left -= got;
    }
    return copy.Commit();
}

// Steps 1 to 10 of the SVG document into text.
HRESULT WriteSVGDocument(IPageListModel* pages, IAttachmentsModel* attachments, const CAtlString& base,
                         const COrvelDirectoryPath& root, const CAtlArray<CAtlString>& texts, bool rightToLeft,
                         const CAttachmentCopyNames& copyNames, CAtlStringA& text)
{
    // Asked once, so the attachment names and the navigation bar agree on whether there are any
    // attachments.
    const bool hasAttachments = attachments->GetNumberOfAttachments() != 0;
    // The steps run in order into one text with no XML header; the first failing step ends the run
    // and its code is returned.
    const HRESULT written = WriteXMLText(
        eXMLHeader::Without,
        [&](IORVELXMLWriter* writer) {
            HRESULT hr = WriteSVGHeaderToSVGFile(writer);
            if (SUCCEEDED(hr))
                hr = WriteAllPageTitlesToSVG(writer, pages, texts, rightToLeft);
            if (SUCCEEDED(hr) && hasAttachments)
                hr = WriteAllAttachmentNamesToSVG(writer, attachments);
            if (SUCCEEDED(hr))
                hr = WriteProjectNameToSVG(writer, base);
            if (SUCCEEDED(hr))
                hr = WriteNavBarNamesToSVG(writer, texts, hasAttachments);
            if (SUCCEEDED(hr))
                hr = WriteSVGCenterToSVGFile(writer);
            if (SUCCEEDED(hr))
                hr = WriteAllPagesToSVGFile(writer, pages);
            if (SUCCEEDED(hr))
                hr = WriteDynamicECMAToSVGFile(writer, pages, attachments, texts, copyNames);
            if (SUCCEEDED(hr))
                hr = WriteCoreECMAToSVGFile(writer, root);
            if (SUCCEEDED(hr))
                hr = WriteSVGFooterToSVGFile(writer);
            return hr;
        },
        text);
    if (FAILED(written))
        return written;
    // A run that reports success but produced no text still fails the export.
    return text.IsEmpty() ? E_FAIL : S_OK;
}

HRESULT WriteHTMLPage(const COrvelFilePath& htmlFile, const CAtlString& base, const CAtlArray<CAtlString>& texts)
{
    CAtlStringA text;
    const HRESULT hr = WriteXMLText(
        eXMLHeader::Without,
        [&](IORVELXMLWriter* writer) { return WriteHTMLPagetoFile(writer, base, kHTMLExportVersion, texts); }, text);
    if (FAILED(hr))
        return hr;
    return ReplaceFile(htmlFile, text);
}

} // namespace

HRESULT SaveVantricaToHTMLFiles(IVantricaDocument* document, const COrvelFilePath& htmlFile,
                                const COrvelDirectoryPath& root, const CAtlArray<CAtlString>& texts,
                                bool goOnWithoutFolder, bool rightToLeft, UINT languageID)
{
    if (document == nullptr)
        return E_POINTER;
    // Texts are indexed by the kHTMLText constants, so fewer than kHTMLTextCount entries are
    // refused before anything is written.
    if (texts.GetCount() < kHTMLTextCount)
        return E_INVALIDARG;
    SetExportFontsForLanguage(languageID);

    // A name of dots only would put the export folder above its page.
    const CAtlString base = htmlFile.GetBaseFileName();
    if (!IsPlainName(base))
        return E_INVALIDARG;
    // For "out/lesson.html" the folder is "out/lesson", and the SVG written into it is
    // "lesson.svg".
    const COrvelDirectoryPath folder = SubFolder(htmlFile.GetDirectoryPath(), base);
    // With goOnWithoutFolder set, a failed folder creation does not end the export here.
    if (!CDirectoryManipulator::CreateDirectory(folder) && !goOnWithoutFolder)
        return E_FAIL;

    IPageListModel* pages = document->GetPageListModel();
    IAttachmentsModel* attachments = document->GetAttachmentsModel();
    if (pages == nullptr || attachments == nullptr)
        return E_UNEXPECTED;
    CAttachmentCopyNames copyNames;
    // Names are made before the SVG text because the script step refers to them; the same list
    // later decides where each copy is written.
    MakeAttachmentCopyNames(attachments, base, copyNames);

    CAtlStringA svg;
    // The SVG is built fully in memory first, so a failure there writes nothing into the folder.
    HRESULT hr = WriteSVGDocument(pages, attachments, base, root, texts, rightToLeft, copyNames, svg);
    if (FAILED(hr))
        return hr;
    if (attachments->GetNumberOfAttachments() != 0) {
        hr = WriteOutAttachments(attachments, folder, copyNames);
        if (FAILED(hr))
            return hr;
    }
    hr = CopyRequiredDataFiles(root, folder);
    if (FAILED(hr))
        return hr;
    hr = ReplaceFile(folder.CreateFilePath(base + u".svg"), svg);
    if (FAILED(hr))
        return hr;
    // The HTML page comes last and is written only when every file it refers to was written.
    return WriteHTMLPage(htmlFile, base, texts);
}

HRESULT CopyRequiredDataFiles(const COrvelDirectoryPath& root, const COrvelDirectoryPath& folder)
{
    // Either path being empty fails the call before any copy is made.
    if (root.IsEmptyPath() || folder.IsEmptyPath())
        return E_FAIL;
    const COrvelDirectoryPath data = SubFolder(root, u"Data");
    for (const char16_t* name : kDataScripts) {
        // A missing shipped file fails the export; copies made before it stay.
        if (!CFileManipulator::CopyFileTo(data.CreateFilePath(name), folder.CreateFilePath(name), false))
            return E_FAIL;
    }
    const COrvelDirectoryPath images = SubFolder(folder, kImagesFolder);
    // An existing images folder is reused; it is created only when missing.
    if (!images.DirectoryExists() && !CDirectoryManipulator::CreateDirectory(images))
        return E_FAIL;
    const COrvelDirectoryPath shippedImages = SubFolder(data, kImagesFolder);
    for (const char16_t* name : kDataImages) {
        if (!CFileManipulator::CopyFileTo(shippedImages.CreateFilePath(name), images.CreateFilePath(name), false))
            return E_FAIL;
    }
    return S_OK;
}

void MakeAttachmentCopyNames(IAttachmentsModel* attachments, const CAtlString& base, CAttachmentCopyNames& names)
{
    // Entry i of names stays the copy name of attachment i. Attachments that are not file copies
    // get an empty entry to keep the indices aligned.
    names.RemoveAll();
    if (attachments == nullptr)
        return;
    CTakenNames taken;
    // Reserved first, so that no attachment copy can take the SVG file's, the scripts' or the
    // images folder's name.
    taken.Take(base + u".svg");
    for (const char16_t* name : kDataScripts)
        taken.Take(CAtlString(name));
    taken.Take(CAtlString(kImagesFolder));
    // If the walk fails, names may hold fewer entries than there are attachments;
    // WriteOutAttachments refuses any index past its end.
    IgnoreResult(ForEachAttachment(attachments,
                                   [&](const tagATTACHMENT_ID&, IPublicAttachmentInfo* info, UINT) {
                                       names.Add(info->GetAttachmentType() == ATTACHMENT_FILE_COPY
                                                     ? taken.TakeUnique(LastPlainComponent(info->GetDisplayName()))
                                                     : CAtlString());
                                       return S_OK;
                                   }),
                 "an attachment the model cannot describe fails the writing steps that follow");
}

HRESULT WriteOutAttachments(IAttachmentsModel* attachments, const COrvelDirectoryPath& folder,
                            const CAttachmentCopyNames& copyNames)
{
    return ForEachAttachment(attachments, [&](const tagATTACHMENT_ID& id, IPublicAttachmentInfo* info, UINT index) {
        if (info->GetAttachmentType() != ATTACHMENT_FILE_COPY)
            return S_OK;
        // A file copy with no name, or with an index beyond the list made by
        // MakeAttachmentCopyNames, fails the export with E_INVALIDARG.
        if (index >= copyNames.GetCount() || copyNames[index].IsEmpty())
            return E_INVALIDARG;
        const COrvelFilePath target = folder.CreateFilePath(copyNames[index]);
        // The name was made plain; a path that still left the folder is refused.
        if (target.IsEmptyPath() || !target.GetDirectoryPath().IsEqualPath(folder))
            return E_INVALIDARG;
        // The size comes from the attachment's info, so the copy holds exactly that many bytes or
        // is not made.
        return CopyAttachment(attachments, id, info->GetSize(), target);
    });
}

HRESULT WriteHTMLPagetoFile(IORVELXMLWriter* writer, const CAtlString& base, const char* version,
                            const CAtlArray<CAtlString>& texts)
{
    if (writer == nullptr || version == nullptr)
        return E_POINTER;
    if (texts.GetCount() < kHTMLTextCount)
        return E_INVALIDARG;
    // The folder's address as an attribute value, and the same inside the
    // single-quoted script string that emitSVG writes out as attributes.
    const std::string folder = HTMLExportText::XMLText(HTMLExportText::URLPathSegment(base));
    // The order matters: the name is first encoded as a URL path segment and XML-escaped, and
    // scriptFolder escapes that result again for a single-quoted script string.
    const std::string scriptFolder = HTMLExportText::ScriptString(folder);
    // Arguments fill csSVGHTMLPage_G by position, so their order must match the template's
    // placeholders. The version, the base name and the viewer install page are XML-escaped, and
    // the four messages are escaped as script strings.
    const std::string page = FormatTemplate(
        csSVGHTMLPage_G,
        {HTMLExportText::XMLText(std::string_view(version)), HTMLExportText::XMLText(base),
         HTMLExportText::ScriptString(texts[kHTMLTextDownloadNow]),
         HTMLExportText::ScriptString(texts[kHTMLTextNeedSVG]), HTMLExportText::ScriptString(texts[kHTMLTextClickHere]),
         HTMLExportText::ScriptString(texts[kHTMLTextNoViewer]), folder, folder, scriptFolder, scriptFolder, folder,
         folder, HTMLExportText::XMLText(std::string_view(csSVGViewerInstallPage_G))});
    // The finished page goes to the writer as one block.
    return writer->OutputSVGBlockForExport(page.c_str());
}
