// A write stream whose bytes are deflated as they arrive (one zlib stream at
// the default level, byte for byte what compress2 makes of the whole) into a
// temporary file beside the target, which replaces the target when the
// stream is destroyed. Until then the target keeps its old content; it is
// replaced atomically, and only when every byte was written.
#pragma once

#include "foundation/OrvelFilePath.h"
#include "foundation/RefCountedStream.h"
#include "foundation/WholeFile.h"

#include <zlib.h>

#include <memory>

class CWritableCompressedFileStream : public TWriteOnlyStream<IStream>
{
public:
    CWritableCompressedFileStream(const COrvelFilePath& target, ULONGLONG startPosition);
    ~CWritableCompressedFileStream() override;
    CWritableCompressedFileStream(const CWritableCompressedFileStream&) = delete;
    CWritableCompressedFileStream& operator=(const CWritableCompressedFileStream&) = delete;

    bool IsReady() const { return m_bReady; }

    // Finishes the file: deflates what still waits and replaces the target.
    // S_OK when the target now holds everything written; the code of the
    // first write that failed, earlier or now (E_DISK_FULL for a full
    // medium), and the target keeps its old content.
    // Done once: later calls answer the same, and the stream takes no more
    // writes. The destructor closes a stream that is still open, where no
    // one is left to hear the answer.
    [[nodiscard]] HRESULT Close();

    [[nodiscard]] HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;

    // Input is gathered up to this size before zlib sees it, and output
    // leaves for the file in pieces of this size.
    static constexpr size_t kBlockSize = 64 * 1024;

private:
    [[nodiscard]] HRESULT FinalCompression();
    // Runs zlib over the input block with the given flush, writing out
    // every full output block; the code of the first failure.
    [[nodiscard]] HRESULT Deflate(const BYTE* bytes, size_t count, int flush);

    [[maybe_unused]] ULONGLONG m_nStartPosition = 0;
    COrvelFilePath m_targetPath;
    std::unique_ptr<WholeFile::Replacement> m_pReplacement;
    z_stream m_zlib{};
    bool m_bZlibOpen = false;
    std::unique_ptr<BYTE[]> m_input;
    size_t m_nInput = 0;
    std::unique_ptr<BYTE[]> m_output;
    bool m_bReady = false;
    // The first write that failed: the target must keep its old content.
    HRESULT m_hrWrite = S_OK;
    bool m_bClosed = false;
    HRESULT m_hrClose = E_FAIL;
};
