// Files stored compressed as a whole: the entire file is one zlib stream
// (RFC 1950) with no magic and no framing. Whether a file is compressed is
// decided only by trying to decompress it, so every plain file is also valid
// input wherever a compressed one is read.
#pragma once

#include "foundation/OrvelFilePath.h"

#include <vector>

// Decompressed data larger than this is refused: the file is then read as a
// plain file. It bounds what a hostile file can make the engine allocate,
// and is the limit of every archive reader too: a member inflating to more
// is neither held in memory nor extracted to disk. Tests may lower the
// current limit.
constexpr size_t kMaxDecompressedFileSize = size_t(1) << 30;
extern size_t nMaxDecompressedFileSize_G;

// Compresses the whole source into target with zlib's default level (level
// is accepted for callers and not used). The target is replaced atomically.
// 0 on success, non-zero on failure (the old target then stays as it was).
int compressFile(const COrvelFilePath& source, const COrvelFilePath& target, int level);

// Decompresses the whole source into target; true when target was written.
// False, writing nothing, for data that is no complete zlib stream, for an
// empty source, and for data that would expand beyond the current limit.
bool decompressFile(const COrvelFilePath& source, const COrvelFilePath& target);

// Decompresses bytes that should be one complete zlib stream; false, with
// plain emptied, as decompressFile refuses its data.
bool decompressBytes(const BYTE* data, size_t size, std::vector<BYTE>& plain);

// Whether the bytes begin with a zlib header (RFC 1950: deflate, a window
// of at most 32 KiB, a valid check). Data without one is no compressed
// file, so a reader can tell a plain file from its first two bytes.
bool HasZlibHeader(const BYTE* data, size_t size);

// A plain copy of a file that may be stored compressed: a decompressed
// temporary copy when it was compressed, otherwise the file itself.
class CDecompressedFileWrapper
{
public:
    explicit CDecompressedFileWrapper(const COrvelFilePath& path);
    ~CDecompressedFileWrapper();
    CDecompressedFileWrapper(const CDecompressedFileWrapper&) = delete;
    CDecompressedFileWrapper& operator=(const CDecompressedFileWrapper&) = delete;

    const COrvelFilePath& GetFileName() const { return m_path; }
    bool IsCompressed() const { return m_bCompressed; }

private:
    bool m_bCompressed = false;
    COrvelFilePath m_path;
};

// The same on UTF-8 paths, for the engine's own stream classes.
namespace CompressedFileUtf8 {
int Compress(const std::string& source, const std::string& target);
bool Decompress(const std::string& source, const std::string& target);
} // namespace CompressedFileUtf8
