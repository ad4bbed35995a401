// Makes the engine's streams: read-only on a file, write-only on a new file,
// a growing memory stream, and the compressed-file streams. Every factory
// fills an out pointer that the caller owns with one reference, or sets it to
// null and fails.
#pragma once

#include "foundation/OrvelFilePath.h"
#include "foundation/Stream.h"

class CStreamFactory
{
public:
    // Null when the file cannot be opened for reading.
    [[nodiscard]] static HRESULT CreateReadableStreamOnFile(IStream** ppStream, const COrvelFilePath& path);
    [[nodiscard]] static HRESULT CreateReadableStreamOnFile(IStream** ppStream, const COrvelFilePath& path,
                                                            ULONGLONG startPosition);

    // The file is created or emptied. Null for an empty path or a file that
    // cannot be opened; the start position is not used for writing.
    [[nodiscard]] static HRESULT CreateWritableFileStream(IStream** ppStream, const COrvelFilePath& path);
    [[nodiscard]] static HRESULT CreateWritableFileStream(IStream** ppStream, const COrvelFilePath& path,
                                                          ULONGLONG startPosition);

    [[nodiscard]] static HRESULT CreateWritableBufferStream(IStreamOnBuffer** ppStream);

    // A stream whose bytes reach the file zlib-compressed when the stream is
    // destroyed. Null for an empty path or a target that cannot be written.
    [[nodiscard]] static HRESULT CreateWritableCompressedFileStream(IStream** ppStream, const COrvelFilePath& path);
    [[nodiscard]] static HRESULT CreateWritableCompressedFileStream(IStream** ppStream, const COrvelFilePath& path,
                                                                    ULONGLONG startPosition);

    // Reads a file whether it was stored compressed or not. The first form is
    // null for a missing file; the second skips that test and starts reading
    // at the given position.
    [[nodiscard]] static HRESULT CreateReadableCompressedStreamOnFile(ICompressedStream** ppStream,
                                                                      const COrvelFilePath& path);
    [[nodiscard]] static HRESULT CreateReadableCompressedStreamOnFile(ICompressedStream** ppStream,
                                                                      const COrvelFilePath& path,
                                                                      ULONGLONG startPosition);
    // The same over bytes in memory (a member read from an archive, a
    // download); the stream keeps a copy of them.
    [[nodiscard]] static HRESULT CreateReadableCompressedStreamOnMemory(ICompressedStream** ppStream, const void* data,
                                                                        size_t size);
};

// The UTF-8 form in which a path reaches the file system.
std::string FilePathUtf8(const COrvelFilePath& path);
