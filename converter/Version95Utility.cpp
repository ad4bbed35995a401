/*
 * Converts UTF-16 documents to UTF-8 and feeds documents to the streaming reader, then turns a
 * reader pass into a zipped package. Load9XPWLFile makes a private working folder and hands it to
 * Fill9XFolder, which checks and creates it, builds a CHighEfficiencyLegacyXMLParser as the
 * notifier, and calls Parse9XFile. Parse9XFile sends a UTF-16 source through
 * ConvertUnicodeXMLFileToUTF8 into a temporary file first, then opens whichever file applies as a
 * compressed stream for CTinySAXParser. The conversion works in 64 KiB pieces and carries an odd
 * byte and a trailing high surrogate from one piece to the next. Destructor guards remove the
 * temporary file and the working folder on every return.
 */
#include "converter/Version95Utility.h"

#include "Base/Utf8Text.h"
#include "converter/TinySAXParser.h"
#include "foundation/Check.h"
#include "foundation/ComPtr.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/FileManipulator.h"
#include "foundation/StreamFactory.h"
#include "foundation/SubDirectory.h"
#include "foundation/WholeFile.h"
#include "foundation/WideCString.h"
#include "foundation/ZipHelper.h"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ZRK {

namespace {

// Converted a piece at a time; an even number, so pieces hold whole units.
constexpr size_t kPieceBytes = size_t(1) << 16;

struct FileCloser
{
    // Used as a unique_ptr deleter, which is only called for a non-null pointer, so a failed open
    // never reaches fclose.
    void operator()(FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

// "UTF-16" becomes "UTF-8" inside the declaration that opens the text, and
// nowhere else: the same letters in the document's own text are content.
void RewriteDeclaredEncoding(std::string& text)
{
    // A text whose first non-blank characters are not "<?xml", or which has no "?>", is returned
    // unchanged.
    const size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos || text.compare(start, 5, "<?xml") != 0)
        return;
    size_t end = text.find("?>", start);
    if (end == std::string::npos)
        return;
    // Only matches that end at or before "?>" are replaced, so the same letters in the content
    // after the declaration stay as they are; the search resumes where "UTF-8" was just written,
    // which cannot match again.
    for (size_t at = text.find("UTF-16", start); at != std::string::npos && at + 6 <= end;
         at = text.find("UTF-16", at)) {
        text.replace(at, 6, "UTF-8");
        // Each replacement is one character shorter, so end moves back by one to keep pointing at
        // "?>".
        --end;
    }
}

// Turns the little-endian bytes into UTF-16 units behind those kept back.
void AppendUnits(const BYTE* bytes, size_t length, std::u16string& units)
{
    // For example, bytes 3C 00 become the unit 0x003C; a last unpaired byte is skipped, though
    // callers pass even lengths.
    for (size_t i = 0; i + 1 < length; i += 2)
        units.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
}

} // namespace

bool CVersion95Utility::IsUTF16LE(const BYTE* bytes, size_t length)
{
    return bytes != nullptr && length >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE;
}

bool CVersion95Utility::IsUTF16BE(const BYTE* bytes, size_t length)
{
    return bytes != nullptr && length >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF;
}

bool CVersion95Utility::UTF16ByteSwap(BYTE* bytes, size_t length)
{
    // A null buffer with length 0 is accepted and changes nothing.
    if (length % 2 != 0 || (bytes == nullptr && length > 0))
        return false;
    for (size_t i = 0; i < length; i += 2)
        std::swap(bytes[i], bytes[i + 1]);
    return true;
}

bool CVersion95Utility::IsUTF16File(const COrvelFilePath& path)
{
    const FilePtr file(CFileManipulator::OpenFile(path, "rb"));
    BYTE mark[2];
    // A file shorter than two bytes counts as no UTF-16 file.
    if (!file || std::fread(mark, 1, 2, file.get()) != 2)
        return false;
    return IsUTF16LE(mark, 2) || IsUTF16BE(mark, 2);
}

HRESULT CVersion95Utility::ConvertUnicodeXMLFileToUTF8(const COrvelFilePath& source, const COrvelFilePath& destination)
{
    const FilePtr in(CFileManipulator::OpenFile(source, "rb"));
    BYTE mark[2];
    // The two mark bytes are consumed here, so they are never converted or written.
    if (!in || std::fread(mark, 1, 2, in.get()) != 2)
        return E_INVALIDARG;
    const bool bigEndian = IsUTF16BE(mark, 2);
    if (!bigEndian && !IsUTF16LE(mark, 2))
        return E_INVALIDARG;
    WholeFile::Replacement out(FilePathUtf8(destination));
    if (destination.IsEmptyPath())
        return E_FAIL;
    if (!out.IsOpen())
        return out.OpenResult();
    // One byte more than a piece, because the carried byte sits at bytes[0] and the next read
    // still fills a whole piece behind it.
    std::vector<BYTE> bytes(kPieceBytes + 1);
    size_t carried = 0; // the odd byte of the last piece, when it had one
    std::u16string units;
    std::string text;
    bool first = true;
    for (;;) {
        const size_t read = std::fread(bytes.data() + carried, 1, kPieceBytes, in.get());
        // Only a read of zero ends the loop; a read error gives E_INVALIDARG rather than a
        // shortened output.
        if (read == 0) {
            if (std::ferror(in.get()))
                return E_INVALIDARG;
            break;
        }
        const size_t have = carried + read;
        // For example, carried 1 and read 65536 give have 65537 and whole 65536, so bytes[65536]
        // moves to bytes[0] and waits for its partner.
        const size_t whole = have - have % 2;
        // Only whole units are swapped, so a carried big-endian byte stays unswapped until it is
        // paired at the front of the next piece.
        if (bigEndian && !UTF16ByteSwap(bytes.data(), whole))
            return E_FAIL;
        AppendUnits(bytes.data(), whole, units);
        carried = have - whole;
        if (carried != 0)
            bytes[0] = bytes[whole];
        // A high surrogate at the end waits for its partner in the next piece.
        const bool holdBack = !units.empty() && IsHighSurrogate(units.back());
        // The held-back unit is left out of this conversion, so FromUtf16 never sees a pair split
        // across pieces.
        const size_t count = units.size() - (holdBack ? 1 : 0);
        if (!Utf8Text::FromUtf16(units.data(), count, text, Utf8Text::eInvalidBecomesFFFD))
            return E_FAIL;
        // Only the first piece is searched, since the reader requires the declaration at the start
        // of the text.
        if (first)
            RewriteDeclaredEncoding(text);
        first = false;
        const HRESULT written = out.Write(text.data(), text.size());
        if (FAILED(written))
            return written;
        // The units converted are dropped; at most the held-back high surrogate stays, and the
        // next piece's units are appended behind it.
        units.erase(0, count);
    }
    // What is still kept back is a surrogate without its partner.
    if (!Utf8Text::FromUtf16(units.data(), units.size(), text, Utf8Text::eInvalidBecomesFFFD))
        return E_FAIL;
    const HRESULT written = out.Write(text.data(), text.size());
    // Commit is reached only after every write succeeded; each earlier return leaves the output
    // uncommitted.
    return FAILED(written) ? written : out.Commit();
}

HRESULT CVersion95Utility::Parse9XFile(const COrvelFilePath& source, ITinySAXNotifier* notifier)
{
    COrvelFilePath converted;
    // For a source without a UTF-16 mark, converted stays empty and the source is read directly.
    if (IsUTF16File(source)) {
        converted = COrvelFilePath::CreateTempFileName(u".pwl", u"ZRKTemp");
        if (converted.IsEmptyPath())
            return E_FAIL;
    }
    // The guard is set up before converting, so a temporary file left by a failed conversion is
    // removed as well.
    const CAutoFileDestructor removeConverted(converted);
    if (!converted.IsEmptyPath()) {
        const HRESULT hr = ConvertUnicodeXMLFileToUTF8(source, converted);
        if (FAILED(hr))
            return hr;
    }
    ICompressedStream* opened = nullptr;
    const HRESULT opening =
        CStreamFactory::CreateReadableCompressedStreamOnFile(&opened, converted.IsEmptyPath() ? source : converted);
    CComPtr<ICompressedStream> stream;
    // Attach takes over the reference the factory returned without adding one, so the stream is
    // released when this function returns.
    stream.Attach(opened);
    // A success result that still produced no stream is refused the same way as a failed open.
    if (FAILED(opening) || !stream)
        return E_INVALIDARG;
    CTinySAXParser parser;
    return parser.ParseFile(stream, notifier);
}

namespace {

// Whether the folder holds anything; a folder that cannot be read counts
// as holding something, so that it is left alone.
bool HoldsAnything(const COrvelDirectoryPath& folder)
{
    std::error_code error;
    const std::filesystem::path path(folder.GetDirectoryPathStringA().GetString());
    // symlink_status does not follow links, so a dangling link still counts as existing; a path
    // that does not exist counts as empty and is created by the caller.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error)))
        return false;
    // A path that exists but is no directory counts as holding something, so Fill9XFolder refuses
    // it.
    if (!std::filesystem::is_directory(path, error))
        return true;
    std::filesystem::directory_iterator entries(path, error);
    return error || entries != std::filesystem::directory_iterator();
}

} // namespace

HRESULT CVersion95Utility::Fill9XFolder(const COrvelFilePath& source, const COrvelDirectoryPath& folder,
                                        eLegacyFileType type)
{
    if (folder.IsEmptyPath())
        return E_INVALIDARG;
    if (HoldsAnything(folder)) {
        IgnoreResult(ucaprintf(kDestinationNotEmptyMessage), "a formatted text cut short is still shown");
        // Flushed so the message is shown before the caller goes on.
        std::fflush(stdout);
        return E_DESTINATION_NOT_EMPTY;
    }
    if (!CDirectoryManipulator::CreateDirectory(folder))
        return E_FAIL;
    CHighEfficiencyLegacyXMLParser parser(folder, SubDirectory(folder, u"images"), SubDirectory(folder, u"sounds"),
                                          SubDirectory(folder, u"videos"), SubDirectory(folder, u"attachments"),
                                          SubDirectory(folder, u"annotationmetadata"), type);
    const HRESULT hr = Parse9XFile(source, &parser);
    if (FAILED(hr))
        return hr;
    IgnoreResult(parser.CreateManifestAndMetadata(folder.CreateFilePath(u"imsmanifest.xml"),
                                                  folder.CreateFilePath(u"metadata.xml")),
                 "the item reads without its manifest and metadata");
    IgnoreResult(parser.CreateThumbnail(folder.CreateFilePath(u"preview.png")), "a missing preview is no error");
    return S_OK;
}

HRESULT CVersion95Utility::Load9XPWLFile(const COrvelFilePath& source, const COrvelFilePath& destination,
                                         eLegacyFileType type)
{
    const COrvelDirectoryPath folder = CreatePrivateWorkingFolder(u"PWLconversion");
    if (folder.IsEmptyPath())
        return E_FAIL;
    const CAutoDirectoryDestructor removeFolder(folder);
    HRESULT hr = Fill9XFolder(source, folder, type);
    if (SUCCEEDED(hr))
        hr = SUCCEEDED(CZipHelper::ZipFolderToFile(folder, destination)) ? S_OK : E_FAIL;
    return hr;
}

} // namespace ZRK
