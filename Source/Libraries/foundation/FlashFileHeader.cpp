// Flash movie headers: the frame rectangle and background colour of SWF
// files, plain and zlib-compressed.
#include "foundation/FlashFileHeader.h"

#include "foundation/SystemCalls.h"

#include <zlib.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kStoredHeaderBytes = 8;
// The inflated body passes through a 64 KiB window, so memory use stays bounded whatever size the
// file claims.
constexpr DWORD kInflateChunk = 64 * 1024;

HRESULT LastFileError()
{
    // Wraps the Win32 error code in the 0x8007 facility; for example, error 2 becomes 0x80070002.
    return MakeHResult(0x80070000u | (GetLastError() & 0xFFFFu));
}

// The file emulation fails a read that stops short of the count.
bool ReadExactly(HANDLE file, void* buffer, DWORD count)
{
    DWORD read = 0;
    // A read that succeeds but returns fewer bytes than asked for counts as a failure.
    return ReadFile(file, buffer, count, &read, nullptr) && read == count;
}

// A file handle closed on every way out.
class FileCloser
{
public:
    explicit FileCloser(HANDLE file) : m_file(file) {}
    ~FileCloser()
    {
        if (m_file != INVALID_HANDLE_VALUE)
            CloseHandle(m_file);
    }
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;

private:
    HANDLE m_file;
};

// Assembles count bits most significant first; for example, the bits 1, 0, 1 give 5.
uint32_t ReadBits(const BYTE* bytes, int count, int& bitNumber, int& byteIndex)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 1) | static_cast<uint32_t>(GetNextBit(bytes, bitNumber, byteIndex));
    return value;
}

} // namespace

int GetNextBit(const BYTE* bytes, int& bitNumber, int& byteIndex)
{
    // Bit number 1 shifts by 7, so it picks the top bit of the byte.
    const int bit = (bytes[byteIndex] >> (8 - bitNumber)) & 1;
    if (++bitNumber > 8) {
        bitNumber = 1;
        ++byteIndex;
    }
    return bit;
}

HRESULT uncompressSWFFile(HANDLE file, BYTE header[kFlashHeaderSize])
{
    // The signature has already been read, so the file is rewound to copy the eight stored bytes
    // as they are.
    if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == 0xFFFFFFFFu)
        return LastFileError();
    const DWORD fileSize = GetFileSize(file, nullptr);
    if (!ReadExactly(file, header, kStoredHeaderBytes))
        return LastFileError();
    // The stated length bounds the inflated body as the output buffer of a
    // one-shot uncompress would; only its first bytes are kept.
    const uint32_t statedLength =
        uint32_t(header[4]) | (uint32_t(header[5]) << 8) | (uint32_t(header[6]) << 16) | (uint32_t(header[7]) << 24);
    // The zlib stream starts right after the stored bytes.
    if (SetFilePointer(file, kStoredHeaderBytes, nullptr, FILE_BEGIN) == 0xFFFFFFFFu)
        return LastFileError();

    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return E_UNEXPECTED;
    std::vector<Bytef> in(kInflateChunk);
    std::vector<Bytef> out(kInflateChunk);
    BYTE body[kFlashHeaderSize - kStoredHeaderBytes] = {};
    uint64_t produced = 0;
    // This counts only the compressed bytes; a file shorter than the stored header gives 0, and
    // the loop then stops without reaching Z_STREAM_END.
    DWORD remaining = fileSize > kStoredHeaderBytes ? fileSize - kStoredHeaderBytes : 0;
    int status = Z_OK;
    for (;;) {
        if (stream.avail_in == 0) {
            if (remaining == 0)
                break; // the stream was cut short
            const DWORD read = remaining < kInflateChunk ? remaining : kInflateChunk;
            if (!ReadExactly(file, in.data(), read)) {
                inflateEnd(&stream);
                return LastFileError();
            }
            remaining -= read;
            stream.next_in = in.data();
            stream.avail_in = read;
        }
        stream.next_out = out.data();
        stream.avail_out = kInflateChunk;
        // A Z_BUF_ERROR that makes no progress is not treated as a failure; any other error ends
        // the loop and is reported below.
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
            break;
        const uint64_t chunk = kInflateChunk - stream.avail_out;
        // Of all the inflated output, only the first 24 bytes are copied into body; produced keeps
        // counting past them.
        for (uint64_t i = 0; i < chunk && produced + i < sizeof body; ++i)
            body[produced + i] = out[i];
        produced += chunk;
        // Inflating stops as soon as the output goes past the stated length, even when the stream
        // has not ended.
        if (status == Z_STREAM_END || produced > statedLength)
            break;
    }
    inflateEnd(&stream);
    // Anything short of a clean end within the stated length fails, and header bytes 8 to 31 are
    // then left untouched.
    if (status != Z_STREAM_END || produced > statedLength)
        return E_UNEXPECTED;
    std::memcpy(header + kStoredHeaderBytes, body, sizeof body);
    return S_OK;
}

bool ReadFlashFileHeader(const COrvelFilePath& path, BYTE header[kFlashHeaderSize])
{
    // Zeroing first means a short or failed read leaves zeros rather than stale bytes.
    std::memset(header, 0, kFlashHeaderSize);
    HANDLE file = CreateFile(path.GetFilePathString(), FILE_ACCESS_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE || file == nullptr)
        return false;
    FileCloser closer(file);
    BYTE signature[3] = {};
    if (!ReadExactly(file, signature, sizeof signature))
        return false;
    // "CWS" marks a compressed movie. Any other signature is read as 32 raw bytes starting again
    // from offset 0.
    if (signature[0] == 'C' && signature[1] == 'W' && signature[2] == 'S')
        return uncompressSWFFile(file, header) == S_OK;
    if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == 0xFFFFFFFFu)
        return false;
    return ReadExactly(file, header, kFlashHeaderSize);
}

CSize FlashHeaderFrameSize(const BYTE header[kFlashHeaderSize])
{
    // Five bits of field width, then Xmin, Xmax, Ymin, Ymax in twips; at most
    // 5 + 4 x 31 bits, which ends well inside the 32 bytes.
    const int width = header[8] >> 3;
    // The first five bits of byte 8 hold the field width, so the coordinates start at bit 6 of
    // that byte.
    int bitNumber = 6;
    int byteIndex = 8;
    ReadBits(header, width, bitNumber, byteIndex); // Xmin
    const uint32_t xMax = ReadBits(header, width, bitNumber, byteIndex);
    ReadBits(header, width, bitNumber, byteIndex); // Ymin
    const uint32_t yMax = ReadBits(header, width, bitNumber, byteIndex);
    // Twips are 1/20 pixel; for example, an xMax of 11000 gives 550.
    return CSize(static_cast<int>(xMax / 20), static_cast<int>(yMax / 20));
}

COLORREF FlashHeaderBackgroundColor(const BYTE header[kFlashHeaderSize])
{
    // 0x43 0x02 is the short tag header of SetBackgroundColor (code 9, length 3).
    for (int i = 0; i + 4 < kFlashHeaderSize; ++i)
        if (header[i] == 0x43 && header[i + 1] == 0x02)
            return RGB(header[i + 2], header[i + 3], header[i + 4]);
    // White is used when no tag header is found in the 32 bytes.
    return 0xFFFFFFu;
}

CSize CalculateSizeOfFlashMovie(const COrvelFilePath& path)
{
    BYTE header[kFlashHeaderSize];
    if (!ReadFlashFileHeader(path, header))
        return CSize(0, 0);
    return FlashHeaderFrameSize(header);
}

COLORREF findBKColorOfFlashMovie(const COrvelFilePath& path)
{
    BYTE header[kFlashHeaderSize];
    if (!ReadFlashFileHeader(path, header))
        return 0xFFFFFFu;
    return FlashHeaderBackgroundColor(header);
}

CSize CalculateSizeOfFLV(const COrvelFilePath&)
{
    // The path is ignored and the size is fixed.
    return CSize(300, 225);
}
