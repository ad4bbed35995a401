/*
 * Chooses, once at construction, the inner stream that each IStream call is passed to. For a path,
 * the file is decompressed into memory only when it starts with a zlib header, reads whole and
 * inflates; otherwise it is opened as a plain file stream. For bytes, they are inflated when
 * possible and otherwise read as they are. The start position goes to whichever inner stream is
 * made, so for compressed data it counts in decompressed bytes. Clone rebuilds an equivalent
 * stream from m_source when it is set, and from m_path otherwise.
 */
#include "foundation/ReadableCompressedStreamOnFile.h"

#include "foundation/ReadableStreamOnFile.h"
#include "foundation/StreamFactory.h"
#include "foundation/WholeFile.h"

#include <cstdio>
#include <string>

namespace {

// Whether the file begins with a zlib header. A plain file, which may be
// far larger than memory should hold, is then read as a stream and never
// loaded whole only to find out that it does not inflate.
bool StartsWithZlibHeader(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    BYTE header[2];
    const size_t read = std::fread(header, 1, sizeof header, file);
    std::fclose(file);
    // The count actually read is passed on, so a file shorter than two bytes is judged on what it
    // holds.
    return HasZlibHeader(header, read);
}

} // namespace

CReadableCompressedStreamOnFile::CReadableCompressedStreamOnFile(const COrvelFilePath& path, ULONGLONG startPosition)
    : m_nStartPosition(startPosition), m_path(path)
{
    const std::string utf8 = FilePathUtf8(path);
    std::vector<BYTE> packed;
    // Any of the three failures falls back to reading the file as it stands, from the same start
    // position.
    if (!StartsWithZlibHeader(utf8) || FAILED(WholeFile::Read(utf8, packed)) || !OpenDecompressed(packed)) {
        auto* file = new CReadableStreamOnFile(utf8, startPosition);
        if (file->IsOpened())
            m_pInner = file;
        else
            file->Release();
    }
    m_bReady = m_pInner != nullptr;
}

CReadableCompressedStreamOnFile::CReadableCompressedStreamOnFile(CReadableStreamOnMemory::Bytes bytes,
                                                                 ULONGLONG startPosition)
    : m_nStartPosition(startPosition), m_source(std::move(bytes))
{
    // Null bytes become an empty vector, so m_source is never null in this form and Clone keeps to
    // memory.
    if (!m_source)
        m_source = std::make_shared<const std::vector<BYTE>>();
    // No header test here: bytes that do not inflate are read as they are, so this form is always
    // ready.
    if (!OpenDecompressed(*m_source))
        m_pInner = new CReadableStreamOnMemory(m_source, startPosition);
    m_bReady = true;
}

bool CReadableCompressedStreamOnFile::OpenDecompressed(const std::vector<BYTE>& packed)
{
    std::vector<BYTE> plain;
    if (!decompressBytes(packed.data(), packed.size(), plain))
        return false;
    m_bCompressed = true;
    m_pInner =
        new CReadableStreamOnMemory(std::make_shared<const std::vector<BYTE>>(std::move(plain)), m_nStartPosition);
    return true;
}

CReadableCompressedStreamOnFile::~CReadableCompressedStreamOnFile()
{
    if (m_pInner != nullptr)
        m_pInner->Release();
}

HRESULT CReadableCompressedStreamOnFile::Read(void* pv, ULONG cb, ULONG* pcbRead)
{
    return m_pInner != nullptr ? m_pInner->Read(pv, cb, pcbRead) : E_INVALIDARG;
}

HRESULT CReadableCompressedStreamOnFile::Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition)
{
    return m_pInner != nullptr ? m_pInner->Seek(dlibMove, dwOrigin, plibNewPosition) : E_INVALIDARG;
}

HRESULT CReadableCompressedStreamOnFile::CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                                                ULARGE_INTEGER* pcbWritten)
{
    return m_pInner != nullptr ? m_pInner->CopyTo(pstm, cb, pcbRead, pcbWritten) : E_INVALIDARG;
}

HRESULT CReadableCompressedStreamOnFile::Stat(STATSTG* pstatstg, DWORD grfStatFlag)
{
    return m_pInner != nullptr ? m_pInner->Stat(pstatstg, grfStatFlag) : E_INVALIDARG;
}

HRESULT CReadableCompressedStreamOnFile::Clone(IStream** ppstm)
{
    if (ppstm == nullptr)
        return E_POINTER;
    // Reads the file again (it may have changed), from where this one started.
    *ppstm = m_source ? new CReadableCompressedStreamOnFile(m_source, m_nStartPosition)
                      : new CReadableCompressedStreamOnFile(m_path, m_nStartPosition);
    return S_OK;
}

bool CReadableCompressedStreamOnFile::IsCompressedFile()
{
    // True only when the inner stream reads bytes that were inflated.
    return m_bCompressed;
}
