#include "foundation/CompressedFile.h"

#include "foundation/FilePathText.h"
#include "foundation/StreamFactory.h"
#include "foundation/WholeFile.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <unistd.h>

size_t nMaxDecompressedFileSize_G = kMaxDecompressedFileSize;

namespace CompressedFileUtf8 {

int Compress(const std::string& source, const std::string& target)
{
    std::vector<BYTE> raw;
    if (FAILED(WholeFile::Read(source, raw)))
        return Z_ERRNO;
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::unique_ptr<Bytef[]> packed(new (std::nothrow) Bytef[packedSize]);
    if (!packed)
        return Z_MEM_ERROR;
    const int result = compress(packed.get(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
    if (result != Z_OK)
        return result;
    return SUCCEEDED(WholeFile::Replace(target, packed.get(), packedSize)) ? 0 : Z_ERRNO;
}

bool Decompress(const std::string& source, const std::string& target)
{
    std::vector<BYTE> packed;
    std::vector<BYTE> plain;
    if (FAILED(WholeFile::Read(source, packed)) || !decompressBytes(packed.data(), packed.size(), plain))
        return false;
    return SUCCEEDED(WholeFile::Replace(target, plain.data(), plain.size()));
}

} // namespace CompressedFileUtf8

bool HasZlibHeader(const BYTE* data, size_t size)
{
    return data != nullptr && size >= 2 && (data[0] & 0x0f) == Z_DEFLATED && (data[0] >> 4) <= 7 &&
           ((data[0] << 8) | data[1]) % 31 == 0;
}

bool decompressBytes(const BYTE* data, size_t size, std::vector<BYTE>& plain)
{
    plain.clear();
    if (data == nullptr || size == 0 || size > std::numeric_limits<uInt>::max())
        return false;
    // inflate refuses a stream whose two-byte header is not a deflate header
    // before writing anything; telling that here spares callers that try
    // plain files (page files are read this way) the output buffer.
    if (!HasZlibHeader(data, size))
        return false;
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    // The output grows with what the stream really holds, never beyond the
    // limit, so a stream that claims or expands to much costs only its limit.
    const size_t limit = nMaxDecompressedFileSize_G;
    int result = Z_OK;
    try {
        while (result == Z_OK) {
            const size_t done = plain.size();
            // Doubling from a little above the input keeps the copies few
            // and the storage in proportion to what really came out.
            const size_t room = std::min<size_t>(std::max<size_t>({size * 2, done, 4096}), limit + 1 - done);
            // Exactly this much, not the vector's own doubling: that would
            // reserve up to twice the limit for a stream that reaches it.
            plain.reserve(done + room);
            plain.resize(done + room);
            z.next_out = plain.data() + done;
            z.avail_out = static_cast<uInt>(room);
            result = inflate(&z, Z_NO_FLUSH);
            plain.resize(done + room - z.avail_out);
            if (plain.size() > limit)
                result = Z_MEM_ERROR;
            else if (result == Z_BUF_ERROR && z.avail_out > 0)
                break; // the input ended inside the stream
            else if (result == Z_BUF_ERROR)
                result = Z_OK;
        }
    } catch (const std::bad_alloc&) {
        result = Z_MEM_ERROR;
    }
    inflateEnd(&z);
    if (result != Z_STREAM_END) {
        plain.clear();
        return false;
    }
    return true;
}

int compressFile(const COrvelFilePath& source, const COrvelFilePath& target, int)
{
    return CompressedFileUtf8::Compress(FilePathUtf8(source), FilePathUtf8(target));
}

bool decompressFile(const COrvelFilePath& source, const COrvelFilePath& target)
{
    return CompressedFileUtf8::Decompress(FilePathUtf8(source), FilePathUtf8(target));
}

CDecompressedFileWrapper::CDecompressedFileWrapper(const COrvelFilePath& path) : m_path(path)
{
    const std::string temp = WholeFile::CreatePrivateTempFile("ZRKTemp", ".expand");
    if (temp.empty())
        return;
    if (CompressedFileUtf8::Decompress(FilePathUtf8(path), temp)) {
        m_bCompressed = true;
        m_path = COrvelFilePath(CAtlString(FilePathText::FromUtf8(temp).c_str()));
    } else {
        ::unlink(temp.c_str());
    }
}

CDecompressedFileWrapper::~CDecompressedFileWrapper()
{
    if (m_bCompressed)
        ::unlink(FilePathUtf8(m_path).c_str());
}
