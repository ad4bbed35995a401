/*
 * Compresses the bytes given to Write with zlib into a replacement file beside the target, so the
 * target's old content is replaced only when Close commits. Write gathers input in a block of
 * kBlockSize bytes and passes full blocks to Deflate, which writes each filled output block to the
 * replacement. The first failed write is kept in m_hrWrite and fails every later Write and the
 * Close. Close finishes the stream once and keeps its result, and the destructor calls it when
 * setup succeeded.
 */
#include "foundation/WritableCompressedFileStream.h"

#include "foundation/Check.h"
#include "foundation/StreamFactory.h"

#include <algorithm>
#include <cstring>

CWritableCompressedFileStream::CWritableCompressedFileStream(const COrvelFilePath& target, ULONGLONG startPosition)
    : m_nStartPosition(startPosition), m_targetPath(target)
{
    if (!m_targetPath.CanFileBeWrittenTo())
        return;
    // The target is not emptied here (its old content must survive a failed
    // save): the replacement is written beside it.
    m_pReplacement = std::make_unique<WholeFile::Replacement>(FilePathUtf8(m_targetPath));
    if (!m_pReplacement->IsOpen()) {
        m_pReplacement.reset();
        return;
    }
    // Level 6 with zlib's default window and memory: what compress2 at the
    // default level does, so the bytes are the same.
    m_bZlibOpen = deflateInit(&m_zlib, Z_DEFAULT_COMPRESSION) == Z_OK;
    if (!m_bZlibOpen) {
        m_pReplacement.reset();
        return;
    }
    // The buffers exist only when every earlier step succeeded, which m_bReady records; Write and
    // Close test that flag before using them.
    m_input.reset(new BYTE[kBlockSize]);
    m_output.reset(new BYTE[kBlockSize]);
    m_zlib.next_out = m_output.get();
    m_zlib.avail_out = static_cast<uInt>(kBlockSize);
    m_bReady = true;
}

CWritableCompressedFileStream::~CWritableCompressedFileStream()
{
    if (m_bReady)
        IgnoreResult(Close(), "a writer that must know whether its bytes arrived calls Close itself");
    if (m_bZlibOpen)
        deflateEnd(&m_zlib);
}

HRESULT CWritableCompressedFileStream::Deflate(const BYTE* bytes, size_t count, int flush)
{
    // zlib takes a non-const input pointer, but deflate does not write through it.
    m_zlib.next_in = const_cast<Bytef*>(bytes);
    m_zlib.avail_in = static_cast<uInt>(count);
    for (;;) {
        const int result = deflate(&m_zlib, flush);
        if (result == Z_STREAM_ERROR)
            return E_FAIL;
        // A full output block, or the last partial one at the end of the stream, goes to the
        // replacement and the buffer is reused.
        if (m_zlib.avail_out == 0 || result == Z_STREAM_END) {
            const size_t produced = kBlockSize - m_zlib.avail_out;
            const HRESULT hr = m_pReplacement->Write(m_output.get(), produced);
            if (FAILED(hr))
                return hr;
            m_zlib.next_out = m_output.get();
            m_zlib.avail_out = static_cast<uInt>(kBlockSize);
        }
        if (result == Z_STREAM_END)
            return S_OK;
        // Without finishing, zlib is done once it has taken all the input
        // and left room in the output.
        if (flush == Z_NO_FLUSH && m_zlib.avail_in == 0 && m_zlib.avail_out != 0)
            return S_OK;
    }
}

HRESULT CWritableCompressedFileStream::Close()
{
    if (!m_bClosed) {
        m_bClosed = true;
        // A stream whose setup failed closes with E_FAIL; a second Close returns the first result
        // without compressing again.
        m_hrClose = m_bReady ? FinalCompression() : E_FAIL;
    }
    return m_hrClose;
}

HRESULT CWritableCompressedFileStream::FinalCompression()
{
    if (FAILED(m_hrWrite))
        return m_hrWrite;
    // Writability is checked again at commit time, not only at construction.
    if (!m_targetPath.CanFileBeWrittenTo())
        return E_FAIL;
    // Z_FINISH makes Deflate loop until zlib reports the stream's end, taking the bytes still
    // waiting in m_input with it.
    const HRESULT hr = Deflate(m_input.get(), m_nInput, Z_FINISH);
    if (FAILED(hr))
        return hr;
    m_nInput = 0;
    return m_pReplacement->Commit();
}

HRESULT CWritableCompressedFileStream::Write(const void* pv, ULONG cb, ULONG* pcbWritten)
{
    if (pcbWritten != nullptr)
        *pcbWritten = 0;
    if (!m_bReady || m_bClosed || FAILED(m_hrWrite) || (pv == nullptr && cb > 0))
        return E_INVALIDARG;
    const auto* bytes = static_cast<const BYTE*>(pv);
    size_t left = cb;
    while (left > 0) {
        // A whole block or more goes to zlib as it stands when nothing waits.
        if (m_nInput == 0 && left >= kBlockSize) {
            // With a block size B, 2.5B bytes and nothing waiting send 2B straight to zlib and
            // copy the last 0.5B into m_input.
            const size_t whole = left - left % kBlockSize;
            m_hrWrite = Deflate(bytes, whole, Z_NO_FLUSH);
            if (FAILED(m_hrWrite))
                return m_hrWrite;
            bytes += whole;
            left -= whole;
            continue;
        }
        const size_t take = std::min(left, kBlockSize - m_nInput);
        std::memcpy(m_input.get() + m_nInput, bytes, take);
        m_nInput += take;
        bytes += take;
        left -= take;
        if (m_nInput == kBlockSize) {
            // The count is cleared before deflating because the whole block is handed over at
            // once.
            m_nInput = 0;
            m_hrWrite = Deflate(m_input.get(), kBlockSize, Z_NO_FLUSH);
            if (FAILED(m_hrWrite))
                return m_hrWrite;
        }
    }
    if (pcbWritten != nullptr)
        *pcbWritten = cb;
    return S_OK;
}
