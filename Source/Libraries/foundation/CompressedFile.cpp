#include "foundation/CompressedFile.h"

#include "foundation/FilePathText.h"
#include "foundation/StreamFactory.h"
#include "foundation/WholeFile.h"

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <new>
#include <unistd.h>

size_t nMaxDecompressedFileSize_G = kMaxDecompressedFileSize;

namespace CompressedFileUtf8 {

int Compress(const std::string& source, const std::string& target)
{
    std::vector<BYTE> raw;
    if (!WholeFile::Read(source, raw))
        return Z_ERRNO;
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::unique_ptr<Bytef[]> packed(new (std::nothrow) Bytef[packedSize]);
    if (!packed)
        return Z_MEM_ERROR;
    const int result = compress(packed.get(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
    if (result != Z_OK)
        return result;
    return WholeFile::Replace(target, packed.get(), packedSize) ? 0 : Z_ERRNO;
}

bool Decompress(const std::string& source, const std::string& target)
{
    std::vector<BYTE> packed;
    if (!WholeFile::Read(source, packed) || packed.empty())
        return false;
    // Twice the input avoids most retries; each retry doubles, up to the cap.
    const size_t limit = nMaxDecompressedFileSize_G;
    size_t capacity = std::min(packed.size() * 2, limit);
    for (;;) {
        std::unique_ptr<Bytef[]> plain(new (std::nothrow) Bytef[capacity]);
        if (!plain)
            return false;
        uLongf plainSize = capacity;
        const int result = uncompress(plain.get(), &plainSize, packed.data(), static_cast<uLong>(packed.size()));
        if (result == Z_OK)
            return WholeFile::Replace(target, plain.get(), plainSize);
        if (result != Z_BUF_ERROR || capacity >= limit)
            return false;
        capacity = std::min(capacity * 2, limit);
    }
}

} // namespace CompressedFileUtf8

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
