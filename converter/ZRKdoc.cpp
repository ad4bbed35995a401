/*
 * Reads the older compound-file document into memory and writes it out again as the XML document.
 * OpenZRK sorts the file first (missing, unreadable, empty, not a compound file, or the 1.1
 * format). LoadOleCompoundDocument then opens the root storage, falling back to a shared read-only
 * open and then to a copy in the temporary folder. It copies everything into a scratch docfile,
 * and Load reads the version, the page list and each page storage from that docfile into m_pages.
 * The stream members are held only while one list or one page is read. The loaders refuse to start
 * while one is still held, and the HandsOff methods release them. SaveToPWLFile writes the loaded
 * pages as one svg element each.
 */
#include "converter/ZRKdoc.h"

#include "converter/IStreamSerializer.h"
#include "foundation/Exception.h"
#include "foundation/FileManipulator.h"
#include "foundation/FilePathText.h"
#include "foundation/PlatformShims.h"
#include "foundation/ResultCodes.h"
#include "foundation/StreamFactory.h"
#include "foundation/WideCString.h"
#include "foundation/WinFile.h"

#include <set>
#include <string>

namespace ZRK {

namespace {

// The root element's own namespace; readers do not look at it.
constexpr char kPwlNamespace[] = "urn:orvel:vantrica:pwl";
// Declared on the root element for the svg: and xlink: prefixed names written beneath it.
constexpr char kSvgNamespace[] = "http://www.w3.org/2000/svg";
constexpr char kXLinkNamespace[] = "http://www.w3.org/1999/xlink";

constexpr DWORD kStreamMode = STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kCreateStreamMode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
// With STGM_DELETEONRELEASE the scratch docfile disappears when its last reference is released, so
// a load leaves no file of its own in the temporary folder.
constexpr DWORD kTemporaryMode = STGM_DELETEONRELEASE | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
// Put in for a stored width or height below 1, so a page stored as 0 x -5 is written as 800 x 600.
constexpr LONG kDefaultWidth = 800;
constexpr LONG kDefaultHeight = 600;
// A page of exactly this colour gets no background rectangle.
constexpr COLORREF kWhite = 0xFFFFFF;

// Takes the product name, a location number (1 and 5 in Load) and a code.
const char16_t kUnexpectedError[] =
    u"%S was unable to read the file due to an unexpected error.\n(Location %i.  Code 0x%x)";

// Clearing the pointer lets the same member be released again later, for example by the destructor
// after a failed load already released it.
template <typename T>
void ReleaseAndClear(T*& pointer)
{
    if (pointer != nullptr) {
        pointer->Release();
        pointer = nullptr;
    }
}

// The longest name is "P-2147483648" (for ids from 0x80000000 up, after the int cast): 12 units
// and the terminator, within the 16 of the buffer.
std::u16string PageStorageName(DWORD id)
{
    char16_t name[16];
    sucaprintf(name, u"P%d", static_cast<int>(id));
    return name;
}

} // namespace

CZRKdoc::CZRKdoc()
{
    // Every message printed by this reader takes its product name from these globals.
    szProductNameLong_G = u"ORVEL Vantrica";
    szProductNameShort_G = u"Vantrica";
}

CZRKdoc::~CZRKdoc()
{
    // Releases whatever a load that stopped part way still holds: the page streams, the list
    // stream, the main stream, then the root storage and any temporary copy.
    HandsOffPageStorage();
    HandsOffPageListStorage();
    ReleaseAndClear(m_pMainStream);
    ReleaseStorage();
}

void CZRKdoc::ReleaseStorage()
{
    // The storage goes first, because the copy deleted next can be the very file it has open.
    // Emptying the name makes a second call delete nothing.
    ReleaseAndClear(m_pRootStorage);
    if (!m_temporaryCopy.IsEmpty()) {
        CFileManipulator::DeleteFile(COrvelFilePath(m_temporaryCopy));
        m_temporaryCopy.Empty();
    }
}

bool CZRKdoc::IsZRK(const COrvelFilePath& path)
{
    return path.GetFileExtension().CompareNoCase(u".zrk") == 0;
}

bool CZRKdoc::IsLegacyZRKFile(const COrvelFilePath& path)
{
    // A stream that cannot be made counts as "not the legacy format".
    IStream* stream = nullptr;
    if (FAILED(CStreamFactory::CreateReadableStreamOnFile(&stream, path)) || stream == nullptr)
        return false;
    bool bLegacy = false;
    try {
        CIStreamSerializer serializer(stream);
        // A file shorter than four bytes makes the read throw; the exception is deleted and the
        // answer stays false.
        bLegacy = serializer.GetDWord() == kLegacyFileMark;
    } catch (CException* e) {
        e->Delete();
    }
    stream->Release();
    return bLegacy;
}

HRESULT CZRKdoc::ConvertZRKToPWL(const COrvelFilePath& source, const COrvelFilePath& destination)
{
    // On failure nothing is written; the destination is neither made nor deleted.
    const HRESULT hr = OpenZRK(source);
    if (FAILED(hr))
        return hr;
    return SaveToPWLFile(destination);
}

// The trailing %S always receives an empty string.
void CZRKdoc::PrintOpenFailure(const COrvelFilePath& path)
{
    // The error's own text is empty here, as the platform gives none.
    ucaprintf(u"%S was unable to open the file '%S'.  See details below for exact cause.\nPossible Problems:\n-The "
              u"file may be locked and in use by another person.\n-You may not have access to the file or the file "
              u"may not exist.\n\nDetails: %S",
              szProductNameLong_G.GetString(), path.GetFilePathString().GetString(), u"");
}

HRESULT CZRKdoc::OpenZRK(const COrvelFilePath& path)
{
    const CAtlString text = path.GetFilePathString();
    // S_OK means a compound file and S_FALSE a readable file that is not one. The not-found case
    // is singled out for its own message before all other failures.
    const HRESULT kind = StgIsStorageFile(text.GetString());
    if (kind == STG_E_FILENOTFOUND) {
        ucaprintf(u"%S could not open the file '%S'.  The file was not found.", szProductNameLong_G.GetString(),
                  text.GetString());
        return STG_E_FILENOTFOUND;
    }
    if (FAILED(kind)) {
        PrintOpenFailure(path);
        return kind;
    }
    // Opened without sharing only to learn the size, then closed at once; a file that another
    // process holds therefore also ends here with E_ABORT.
    const HANDLE file =
        CreateFile(text.GetString(), FILE_ACCESS_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ucaprintf(u"Unable to convert the specified file.  The file you are trying to convert doesn't exist.");
        return E_ABORT;
    }
    const DWORD size = GetFileSize(file, nullptr);
    CloseHandle(file);
    if (size == 0) {
        ucaprintf(u"Unable to convert the specified file.  The file you are trying to convert is empty.");
        return E_ABORT;
    }
    // Only compound files are loaded. Every other readable file gives E_NOTIMPL, with a message
    // only when its first DWORD is the 1.1 mark.
    if (kind == S_OK) {
        const HRESULT hr = LoadOleCompoundDocument(path);
        // Success codes other than S_OK are reported as S_OK.
        return FAILED(hr) ? hr : S_OK;
    }
    if (IsLegacyZRKFile(path))
        ucaprintf(u"The file you are trying to convert is in the Vantrica software 1.1 format which is no longer "
                  u"supported. Unable to convert your file to the new PWL file format.");
    return E_NOTIMPL;
}

HRESULT CZRKdoc::LoadOleCompoundDocument(const COrvelFilePath& path)
{
    m_bOpenedReadOnly = false;
    IStorage* temporary = nullptr;
    // The scratch docfile is made first; if that fails, no open of the source is tried and hr
    // carries the failure on to the message below.
    HRESULT hr = StgCreateDocfile(nullptr, kTemporaryMode, 0, &temporary);
    const CAtlString text = path.GetFilePathString();
    // Kept apart because hr is overwritten by the fallbacks; only a lock violation on the very
    // first open leads to the early release further down.
    HRESULT firstOpen = S_OK;
    if (SUCCEEDED(hr)) {
        hr = firstOpen = StgOpenStorage(text.GetString(), nullptr, m_openMode, nullptr, 0, &m_pRootStorage);
        // Only these two failures try the fallbacks; any other failure of the first open goes
        // straight to the message.
        if (hr == STG_E_ACCESSDENIED || hr == STG_E_LOCKVIOLATION) {
            hr = StgOpenStorage(text.GetString(), nullptr, m_secondOpenMode, nullptr, 0, &m_pRootStorage);
            if (FAILED(hr)) {
                // Last, a copy of the file in the temporary folder.
                char16_t folder[MAX_PATH + 1] = {};
                char16_t copy[MAX_PATH + 16] = {};
                if (GetTempPath(MAX_PATH, folder) != 0) {
                    // A copy left by an earlier call is deleted before a new name is made.
                    if (!m_temporaryCopy.IsEmpty())
                        CFileManipulator::DeleteFile(COrvelFilePath(m_temporaryCopy));
                    m_temporaryCopy.Empty();
                    // GetTempFileName with 0 makes a new empty file of a unique name; the name is
                    // recorded only once the copy over it has succeeded.
                    if (GetTempFileName(folder, u"vqz", 0, copy) != 0 &&
                        CFileManipulator::CopyFileTo(path, COrvelFilePath(CAtlString(copy)), false)) {
                        m_temporaryCopy = copy;
                        hr = StgOpenStorage(copy, nullptr, m_secondOpenMode, nullptr, 0, &m_pRootStorage);
                    }
                }
            }
            // Set for either fallback, the shared open or the copy.
            if (SUCCEEDED(hr))
                m_bOpenedReadOnly = true;
        }
    }
    if (SUCCEEDED(hr))
        hr = m_pRootStorage->CopyTo(0, nullptr, nullptr, temporary);
    if (FAILED(hr)) {
        PrintOpenFailure(path);
        ReleaseAndClear(temporary);
        return hr;
    }
    // After a lock violation the source (or its copy) is let go before reading begins. Otherwise
    // it stays open until the destructor.
    if (firstOpen == STG_E_LOCKVIOLATION)
        ReleaseStorage();

    try {
        // Serializer reads that fail throw. They are turned into an HRESULT here, so a damaged
        // stream ends this call with a code and a message.
        hr = Load(temporary);
    } catch (CException* e) {
        // A stream that failed under a record loader that lets failures pass.
        hr = COleException::Process(e);
        e->Delete();
        PrintOpenFailure(path);
    }
    ReleaseAndClear(temporary);
    return hr;
}

HRESULT CZRKdoc::Load(IStorage* pStorage)
{
    // A second load into the same object is refused: the main stream from the first is still held.
    if (m_pMainStream != nullptr) {
        ucaprintf(kUnexpectedError, szProductNameLong_G.GetString(), 1, 0);
        return E_UNEXPECTED;
    }
    HRESULT hr = pStorage->OpenStream(u"ORVELVANTRICA", nullptr, kStreamMode, 0, &m_pMainStream);
    if (FAILED(hr)) {
        ucaprintf(u"Unable to open ORVELVANTRICA stream.");
        return hr;
    }
    CIStreamSerializer serializer(m_pMainStream);
    // Only the version is read from the main stream. Versions 0 to 4 pass; the stream stays held
    // in m_pMainStream until the destructor.
    const DWORD version = serializer.GetDWord();
    if (version > kNewestVersion) {
        ucaprintf(u"Unable to convert the file because it not an old file format.  The file version was newer than "
                  u"expected.\n(Location %i.)",
                  4);
        return E_FAIL;
    }
    hr = LoadPageList(pStorage);
    if (FAILED(hr)) {
        ucaprintf(kUnexpectedError, szProductNameLong_G.GetString(), 5, static_cast<unsigned>(hr));
        return hr;
    }
    return S_OK;
}

HRESULT CZRKdoc::LoadPageList(IStorage* pStorage)
{
    if (m_pPageListStream != nullptr)
        return E_UNEXPECTED;
    if (pStorage == nullptr)
        return E_POINTER;
    HRESULT hr = pStorage->OpenStream(u"PAGELISTINFO", nullptr, kStreamMode, 0, &m_pPageListStream);
    if (FAILED(hr)) {
        ucaprintf(u"Unable to open PAGELISTINFO stream.");
        return hr;
    }
    CIStreamSerializer serializer(m_pPageListStream);
    const DWORD nPages = serializer.GetDWord();
    // Identifiers that the stream cannot hold are no page list; nothing is
    // allocated for them.
    if (StreamBytesLeft(m_pPageListStream) < 4 + 4ull * nPages) {
        HandsOffPageListStorage();
        return STG_E_DOCFILECORRUPT;
    }
    m_pageList.nPages = nPages;
    // m_pages gets one empty slot for each id, and a slot stays null unless its page loads; ids 3,
    // 5, 3 load slots 0 and 1 and leave slot 2 null.
    m_pageList.ids.assign(nPages, 0);
    m_pages.clear();
    m_pages.resize(nPages);
    // The unused DWORD.
    serializer.GetDWord();
    for (DWORD& id : m_pageList.ids)
        id = serializer.GetDWord();

    // A page named twice is read once: a file cannot make the reader read
    // (and hold) one page storage over and over.
    std::set<DWORD> loaded;
    for (DWORD i = 0; i < nPages; ++i) {
        const DWORD id = m_pageList.ids[i];
        if (!loaded.insert(id).second)
            continue;
        IStorage* page = nullptr;
        // A page storage that cannot be opened leaves its slot null and the loop goes on.
        if (FAILED(pStorage->OpenStorage(PageStorageName(id).c_str(), nullptr, kStreamMode, nullptr, 0, &page)))
            continue;
        m_pages[i] = std::make_unique<PAGE>();
        // Numbered by place in the list, not by id: the first slot is page 1 whatever its id.
        m_pages[i]->number = static_cast<int>(i) + 1;
        hr = LoadPage(page, m_pages[i].get());
        page->Release();
        // A failing page ends the whole list; pages loaded before it remain in m_pages.
        if (FAILED(hr)) {
            HandsOffPageListStorage();
            return hr;
        }
    }
    HandsOffPageListStorage();
    return S_OK;
}

HRESULT CZRKdoc::LoadPage(IStorage* pStorage, PAGE* pPage)
{
    // All four page streams must have been released by the previous page.
    if (m_pPageInfoStream != nullptr || m_pPageInfo2Stream != nullptr || m_pForegroundStream != nullptr ||
        m_pBackgroundStream != nullptr)
        return E_UNEXPECTED;
    HRESULT hr = pStorage->OpenStream(u"PAGEINFO", nullptr, kStreamMode, 0, &m_pPageInfoStream);
    if (FAILED(hr)) {
        ucaprintf(u"Unable to open the PAGEINFO stream");
        return hr;
    }
    {
        CIStreamSerializer serializer(m_pPageInfoStream);
        pPage->background = serializer.GetColor();
        // Whatever size is read is kept as is, including zero or negative; WritePageToXML puts in
        // the defaults.
        const tagPOINT size = serializer.GetPoint();
        pPage->width = size.x;
        pPage->height = size.y;
        serializer.GetString(pPage->title);
    }

    hr = pStorage->OpenStream(u"PAGEINFO2", nullptr, kStreamMode, 0, &m_pPageInfo2Stream);
    if (FAILED(hr)) {
        ucaprintf(u"Unable to open the PAGEINFO2 stream");
        // The missing stream is only reported and then created empty. It is created in the scratch
        // docfile, not in the source file.
        hr = pStorage->CreateStream(u"PAGEINFO2", kCreateStreamMode, 0, 0, &m_pPageInfo2Stream);
        if (FAILED(hr)) {
            HandsOffPageStorage();
            return hr;
        }
    } else {
        CIStreamSerializer serializer(m_pPageInfo2Stream);
        // For each entry, the tag WORD is ignored and the length WORD says how far to seek. An
        // entry 01 00 03 00 followed by three bytes moves the position 3 past the length.
        const WORD nEntries = serializer.GetWord();
        for (WORD i = 0; i < nEntries; ++i) {
            serializer.GetWord();
            const WORD length = serializer.GetWord();
            LARGE_INTEGER move;
            move.QuadPart = length;
            const HRESULT seek = m_pPageInfo2Stream->Seek(move, STREAM_SEEK_CUR, nullptr);
            // Thrown rather than returned, so a bad length ends the load in the catch of
            // LoadOleCompoundDocument.
            if (FAILED(seek))
                AfxThrowOleException(seek);
        }
    }

    hr = pStorage->OpenStream(u"FGANN", nullptr, kStreamMode, 0, &m_pForegroundStream);
    if (FAILED(hr)) {
        ucaprintf(u"Unable to open the FGANN stream");
        HandsOffPageStorage();
        return hr;
    }
    // Both lists add their counts into the same page report.
    hr = LoadAnnotationList(m_pForegroundStream, pPage->foreground, 0, &pPage->report);
    if (FAILED(hr)) {
        ucaprintf(u"Unsuccessful loading FGANN list.");
        HandsOffPageStorage();
        return hr;
    }
    hr = pStorage->OpenStream(u"BGANN", nullptr, kStreamMode, 0, &m_pBackgroundStream);
    if (FAILED(hr)) {
        ucaprintf(u"Unable to open the BGANN stream");
        HandsOffPageStorage();
        return hr;
    }
    hr = LoadAnnotationList(m_pBackgroundStream, pPage->backgroundRecords, 0, &pPage->report);
    if (FAILED(hr)) {
        ucaprintf(u"Unsuccessful loading BGANN list.");
        HandsOffPageStorage();
        return hr;
    }
    // One message per metafile left out, printed after both lists are read.
    for (int i = 0; i < pPage->report.nMetafilesLeftOut; ++i)
        ucaprintf(u"A metafile picture on page %i cannot be converted and was left out.\n", pPage->number);
    HandsOffPageStorage();
    return S_OK;
}

void CZRKdoc::HandsOffPageListStorage()
{
    ReleaseAndClear(m_pPageListStream);
}

void CZRKdoc::HandsOffPageStorage()
{
    ReleaseAndClear(m_pPageInfoStream);
    ReleaseAndClear(m_pPageInfo2Stream);
    ReleaseAndClear(m_pForegroundStream);
    ReleaseAndClear(m_pBackgroundStream);
}

HRESULT CZRKdoc::SaveToPWLFile(const COrvelFilePath& path)
{
    const CAtlString text = path.GetFilePathString();
    const DWORD attributes = GetFileAttributes(text.GetString());
    // INVALID_FILE_ATTRIBUTES means the file is missing, which is allowed. An existing read-only
    // file is refused before it can be deleted.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        ucaprintf(u"Error, trying to save to a read only file.\n");
        return E_ACCESSDENIED;
    }
    // The writer always starts from a new file.
    CFileManipulator::DeleteFile(path);
    IORVELXMLWriter* writer = nullptr;
    HRESULT hr = IORVELXMLWriter::CreateORVELXMLWriter(&writer, path);
    if (FAILED(hr))
        return hr;
    HRESULT result = writer->OutputXMLHeader();
    if (SUCCEEDED(result)) {
        // These calls run in order whatever the earlier ones returned; result keeps what
        // KeepFirstFailure leaves of them.
        KeepFirstFailure(result, writer->startElement("pwl"));
        KeepFirstFailure(result, writer->WriteTextAttribute("xmlns", kPwlNamespace));
        KeepFirstFailure(result, writer->WriteTextAttribute("xmlns:svg", kSvgNamespace));
        KeepFirstFailure(result, writer->WriteTextAttribute("xmlns:xlink", kXLinkNamespace));
        KeepFirstFailure(result, writer->startElement("FileSource"));
        KeepFirstFailure(result, writer->endElement("FileSource"));
        KeepFirstFailure(result, SaveWhiteboardToXML(writer));
        KeepFirstFailure(result, writer->endElement("pwl"));
    }
    writer->Release();
    return result;
}

HRESULT CZRKdoc::SaveWhiteboardToXML(IORVELXMLWriter* pWriter)
{
    HRESULT hr = S_OK;
    KeepFirstFailure(hr, pWriter->startElement("Whiteboard"));
    for (const auto& page : m_pages) {
        // Null slots are pages that were not loaded, duplicates included.
        if (!page)
            continue;
        KeepFirstFailure(hr, WritePageToXML(page.get(), pWriter));
        // The first page that fails ends the output without the Whiteboard end tag.
        if (FAILED(hr))
            return hr;
    }
    KeepFirstFailure(hr, pWriter->endElement("Whiteboard"));
    return hr;
}

HRESULT CZRKdoc::WritePageToXML(PAGE* pPage, IORVELXMLWriter* pWriter)
{
    HRESULT hr = S_OK;
    KeepFirstFailure(hr, pWriter->startElement("svg"));
    KeepFirstFailure(hr, pWriter->WriteLongAttribute("width", pPage->width < 1 ? kDefaultWidth : pPage->width));
    KeepFirstFailure(hr, pWriter->WriteLongAttribute("height", pPage->height < 1 ? kDefaultHeight : pPage->height));
    if (!pPage->title.IsEmpty()) {
        KeepFirstFailure(hr, pWriter->startElement("title"));
        // As UTF-8, the document's encoding: narrowed to 8 bits, a title of
        // accented letters would make the whole document unreadable.
        KeepFirstFailure(hr, pWriter->WriteEscapedElementContents(FilePathText::ToUtf8(pPage->title).c_str()));
        KeepFirstFailure(hr, pWriter->endElement("title"));
    }
    if (pPage->background != kWhite) {
        KeepFirstFailure(hr, pWriter->startElement("rect"));
        KeepFirstFailure(hr, pWriter->WriteLongAttribute("x", 0));
        KeepFirstFailure(hr, pWriter->WriteLongAttribute("y", 0));
        KeepFirstFailure(hr, pWriter->WriteTextAttribute("width", "100%"));
        KeepFirstFailure(hr, pWriter->WriteTextAttribute("height", "100%"));
        KeepFirstFailure(hr, pWriter->WriteColorAttribute("fill", pPage->background));
        KeepFirstFailure(hr, pWriter->endElement("rect"));
    }
    // The report counts pictures left out across calls, so the difference after both groups gives
    // this page's own count.
    const int nPicturesBefore = pPage->report.nPicturesLeftOut;
    // Background first, so in document order it comes before, and lies under, the foreground.
    const std::pair<const CAnnotationList*, const char*> groups[] = {{&pPage->backgroundRecords, "background"},
                                                                     {&pPage->foreground, "foreground"}};
    for (const auto& [records, name] : groups) {
        // An empty list writes no g element at all.
        if (records->empty())
            continue;
        KeepFirstFailure(hr, pWriter->startElement("g"));
        KeepFirstFailure(hr, pWriter->WriteTextAttribute("class", name));
        KeepFirstFailure(hr, WriteAnnotationsToXML(pWriter, *records));
        if (FAILED(hr))
            return hr;
        KeepFirstFailure(hr, pWriter->endElement("g"));
    }
    for (int i = nPicturesBefore; i < pPage->report.nPicturesLeftOut; ++i)
        ucaprintf(u"A picture on page %i cannot be converted and was left out.\n", pPage->number);
    KeepFirstFailure(hr, pWriter->endElement("svg"));
    return hr;
}

HRESULT CZRKdoc::WriteAnnotationsToXML(IORVELXMLWriter* pWriter, const CAnnotationList& records)
{
    // Hands the list to the namespace-level writer of the same name.
    return ZRK::WriteAnnotationsToXML(pWriter, records);
}

} // namespace ZRK
