/*
 * Reads bitmap records: the shared base part, a compression flag, then a device-independent bitmap
 * stored plainly or LZW-compressed. To write one, it adds a file header to make a ".bmp" file and
 * converts that to PNG through KXImage using temporary files. The PNG bytes are embedded as base64
 * in an "image" element. Sizes read from the stream are checked against the bytes left and against
 * kMostBitmapBytes before anything is allocated. A picture that cannot be converted writes
 * nothing, is counted in m_pReport and answers S_FALSE. Metafile records refuse both loading and
 * writing.
 */
#include "converter/AnnotationBaseData.h"

#include "converter/IStreamSerializer.h"
#include "converter/LZWCodec.h"
#include "drawing/KXImage.h"
#include "foundation/Exception.h"
#include "foundation/FileManipulator.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/ResultCodes.h"

#include <algorithm>
#include <memory>
#include <new>

namespace ZRK {

namespace {

// Declared on each image element so that the "xlink:href" attribute has its prefix bound.
constexpr char kXLinkNamespace[] = "http://www.w3.org/1999/xlink";
// One 13-bit code never stands for more than 100 bytes, so a block of c
// bytes expands to at most this many.
constexpr ULONGLONG kMostBytesPerCompressedByte = 62;
// Added to the bound on expanded size. Example: a 2-byte block may claim at most 2 × 62 + 128 =
// 252 bytes.
constexpr ULONGLONG kExpansionSlack = 128;

// Answers 0 when fewer than 4 bytes remain at the offset, so a short header reads as zeros rather
// than past the end.
DWORD Little32(const std::vector<BYTE>& bytes, size_t at)
{
    return at + 4 <= bytes.size()
               ? DWORD(bytes[at]) | DWORD(bytes[at + 1]) << 8 | DWORD(bytes[at + 2]) << 16 | DWORD(bytes[at + 3]) << 24
               : 0;
}

WORD Little16(const std::vector<BYTE>& bytes, size_t at)
{
    return at + 2 <= bytes.size() ? WORD(bytes[at] | bytes[at + 1] << 8) : 0;
}

void PutLittle32(std::vector<BYTE>& bytes, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<BYTE>(value >> (8 * i)));
}

// The ".bmp" file of a device-independent bitmap: the file header (whose
// pixel offset follows from the bitmap's header and colour table) and the
// bitmap. Empty when the header cannot be right.
std::vector<BYTE> BitmapFile(const std::vector<BYTE>& bitmap)
{
    constexpr ULONGLONG kFileHeaderSize = 14;
    constexpr DWORD kCoreHeaderSize = 12;
    constexpr DWORD kInfoHeaderSize = 40;
    constexpr DWORD kBitFields = 3;
    constexpr DWORD kAlphaBitFields = 6;
    const DWORD headerSize = Little32(bitmap, 0);
    ULONGLONG tableSize = 0;
    // Core header: the bit count is at offset 10 and colour entries are 3 bytes. Example: 8 bits
    // gives 256 × 3 = 768 table bytes.
    if (headerSize == kCoreHeaderSize) {
        const WORD bits = Little16(bitmap, 10);
        tableSize = bits <= 8 ? (1ull << bits) * 3 : 0;
    } else if (headerSize >= kInfoHeaderSize) {
        const WORD bits = Little16(bitmap, 14);
        const DWORD compression = Little32(bitmap, 16);
        const DWORD coloursUsed = Little32(bitmap, 32);
        const ULONGLONG masks =
            headerSize == kInfoHeaderSize && (compression == kBitFields || compression == kAlphaBitFields) ? 12 : 0;
        tableSize = masks + 4ull * (coloursUsed != 0 ? coloursUsed : bits <= 8 ? 1ull << bits : 0);
    } else {
        return {};
    }
    const ULONGLONG pixelOffset = kFileHeaderSize + headerSize + tableSize;
    // A pixel offset past the end of the file means the header cannot be right, so no file is
    // made.
    if (pixelOffset > kFileHeaderSize + bitmap.size())
        return {};
    std::vector<BYTE> file = {'B', 'M'};
    PutLittle32(file, static_cast<DWORD>(kFileHeaderSize + bitmap.size()));
    PutLittle32(file, 0);
    PutLittle32(file, static_cast<DWORD>(pixelOffset));
    file.insert(file.end(), bitmap.begin(), bitmap.end());
    return file;
}

// Deletes the file when it goes.
class CTemporaryFile
{
public:
    // The name is created with the given extension, so KXImage can tell the file types apart.
    explicit CTemporaryFile(const CAtlString& extension)
        : m_path(COrvelFilePath::CreateTempFileName(extension, u"ZRKTemp"))
    {}
    // Runs on every return path, including the failure paths of SaveToXML.
    ~CTemporaryFile() { CFileManipulator::DeleteFile(m_path); }
    CTemporaryFile(const CTemporaryFile&) = delete;
    CTemporaryFile& operator=(const CTemporaryFile&) = delete;
    const COrvelFilePath& Path() const { return m_path; }

private:
    COrvelFilePath m_path;
};

} // namespace

HRESULT CAnnotationCacheableData::LoadAnnotationCacheable(IStream* pStream)
{
    m_field1 = 0;
    m_field2 = 0;
    // The result is the base part's result.
    return LoadAnnotationBase(pStream);
}

HRESULT CAnnotationCacheableData::SaveToXML(IORVELXMLWriter* pWriter, const COrvelFilePath& path)
{
    HRESULT hr = S_OK;
    if (path.IsEmptyPath())
        return E_FAIL;
    BYTE* pBytes = nullptr;
    const DWORD nBytes = CFileManipulator::ReadFileIntoBuffer(path, &pBytes);
    // Takes ownership of the buffer, so it is released on every return.
    const std::unique_ptr<BYTE[]> bytes(pBytes);
    // Returning before startElement means a failure never leaves a half-written element.
    if (nBytes == 0)
        return E_FAIL;
    KeepFirstFailure(hr, pWriter->startElement("image"));
    KeepFirstFailure(hr, pWriter->WriteTextAttribute("xmlns:xlink", kXLinkNamespace));
    KeepFirstFailure(hr, pWriter->WriteFloatAttribute("x", m_x));
    KeepFirstFailure(hr, pWriter->WriteFloatAttribute("y", m_y));
    KeepFirstFailure(hr, pWriter->WriteFloatAttribute("width", m_width));
    KeepFirstFailure(hr, pWriter->WriteFloatAttribute("height", m_height));
    KeepFirstFailure(hr, pWriter->WriteBase64Attribute("xlink:href", bytes.get(), nBytes));
    KeepFirstFailure(hr, pWriter->endElement("image"));
    return hr;
}

HRESULT CAnnotationImageData::LoadAnnotation(IStream* pStream)
{
    try {
        // The body after the base part is one flag byte, then either DWORD compressed size and
        // DWORD expanded size followed by the block, or DWORD size followed by the raw bitmap.
        LoadAnnotationCacheable(pStream);
        CIStreamSerializer serializer(pStream);
        const bool bCompressed = serializer.GetByte() != 0;
        if (bCompressed) {
            const DWORD nCompressed = serializer.GetDWord();
            const DWORD nSize = serializer.GetDWord();
            // Sizes the stream cannot hold, or that no block of that size
            // expands to, are a damaged record: nothing is allocated for them.
            if (nCompressed > StreamBytesLeft(pStream) ||
                nSize > nCompressed * kMostBytesPerCompressedByte + kExpansionSlack)
                return E_FAIL;
            std::vector<BYTE> compressed(nCompressed);
            serializer.GetBytes(compressed.data(), static_cast<LONG>(nCompressed));
            // The block has already been read, so the stream sits past the record. The bitmap
            // stays empty and the record is counted as left out when written.
            if (nSize > kMostBitmapBytes)
                return S_OK;
            m_bitmap.resize(nSize);
            ULONG nExpanded = 0;
            const LONG result = decompression(&nExpanded, m_bitmap.data(), nSize, compressed.data(), nCompressed, 0);
            // A block that does not expand to its size gives no picture.
            if (result != kLZWDone || nExpanded != nSize)
                m_bitmap.clear();
        } else {
            const DWORD nSize = serializer.GetDWord();
            if (nSize > StreamBytesLeft(pStream))
                return E_FAIL;
            // The oversized raw bitmap is skipped by seeking, and the seek's result is returned.
            if (nSize > kMostBitmapBytes) {
                LARGE_INTEGER move;
                move.QuadPart = nSize;
                return pStream->Seek(move, STREAM_SEEK_CUR, nullptr);
            }
            m_bitmap.resize(nSize);
            serializer.GetBytes(m_bitmap.data(), static_cast<LONG>(nSize));
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (CException* e) {
        const HRESULT hr = COleException::Process(e);
        e->Delete();
        return hr;
    }
    return S_OK;
}

HRESULT CAnnotationImageData::SaveToXML(IORVELXMLWriter* pWriter)
{
    // Starting from E_FAIL sends every step that is never reached down the S_FALSE path.
    HRESULT hr = E_FAIL;
    const std::vector<BYTE> file = m_bitmap.empty() ? std::vector<BYTE>() : BitmapFile(m_bitmap);
    if (!file.empty()) {
        // Both temporary files must outlive the base SaveToXML call, which reads the PNG file.
        // They are deleted when this block ends.
        const CTemporaryFile bitmap(u".bmp");
        const CTemporaryFile picture(u".png");
        if (SUCCEEDED(CFileManipulator::WriteAsciiStringToFile(
                bitmap.Path(), reinterpret_cast<const char*>(file.data()), static_cast<DWORD>(file.size())))) {
            const std::unique_ptr<KXImage> image(KXImage::FromFile(bitmap.Path().GetFilePathString()));
            if (image && SUCCEEDED(image->Save(picture.Path().GetFilePathString(), &CLSID_ImagePNG)))
                hr = CAnnotationCacheableData::SaveToXML(pWriter, picture.Path());
        }
    }
    if (FAILED(hr)) {
        if (m_pReport != nullptr)
            ++m_pReport->nPicturesLeftOut;
        return S_FALSE;
    }
    return hr;
}

// The list reader steps over metafile records using its class table instead.
HRESULT CAnnotationMetaFileData::LoadAnnotation(IStream*)
{
    return REGDB_E_CLASSNOTREG;
}

HRESULT CAnnotationMetaFileData::SaveToXML(IORVELXMLWriter*)
{
    return E_FAIL;
}

} // namespace ZRK
