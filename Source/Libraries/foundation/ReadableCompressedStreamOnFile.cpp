#include "foundation/ReadableCompressedStreamOnFile.h"

#include "foundation/ReadableStreamOnFile.h"
#include "foundation/StreamFactory.h"
#include "foundation/WholeFile.h"

CReadableCompressedStreamOnFile::CReadableCompressedStreamOnFile(const COrvelFilePath& path, ULONGLONG startPosition)
    : m_nStartPosition(startPosition), m_path(path)
{
    std::vector<BYTE> packed;
    if (!WholeFile::Read(FilePathUtf8(path), packed) || !OpenDecompressed(packed)) {
        auto* file = new CReadableStreamOnFile(FilePathUtf8(path), startPosition);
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
    if (!m_source)
        m_source = std::make_shared<const std::vector<BYTE>>();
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

HRESULT CReadableCompressedStreamOnFile::QueryInterface(REFIID riid, void** ppvObject)
{
    return StreamQueryInterface(this, riid, ppvObject);
}

ULONG CReadableCompressedStreamOnFile::AddRef()
{
    return static_cast<ULONG>(++m_cRef);
}

ULONG CReadableCompressedStreamOnFile::Release()
{
    const LONG count = --m_cRef;
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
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
    return m_bCompressed;
}

HRESULT CReadableCompressedStreamOnFile::Write(const void*, ULONG, ULONG*)
{
    return E_NOTIMPL;
}
HRESULT CReadableCompressedStreamOnFile::SetSize(ULARGE_INTEGER)
{
    return E_NOTIMPL;
}
HRESULT CReadableCompressedStreamOnFile::Commit(DWORD)
{
    return E_NOTIMPL;
}
HRESULT CReadableCompressedStreamOnFile::Revert()
{
    return E_NOTIMPL;
}
HRESULT CReadableCompressedStreamOnFile::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD)
{
    return E_NOTIMPL;
}
HRESULT CReadableCompressedStreamOnFile::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD)
{
    return E_NOTIMPL;
}
