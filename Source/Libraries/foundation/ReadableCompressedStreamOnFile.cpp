#include "foundation/ReadableCompressedStreamOnFile.h"

#include "foundation/ReadableStreamOnFile.h"
#include "foundation/StreamFactory.h"

CReadableCompressedStreamOnFile::CReadableCompressedStreamOnFile(const COrvelFilePath& path,
                                                                 ULONGLONG startPosition)
    : m_nStartPosition(startPosition), m_path(path), m_pWrapper(new CDecompressedFileWrapper(path))
{
    m_bCompressed = m_pWrapper->IsCompressed();
    m_pInner = new CReadableStreamOnFile(FilePathUtf8(m_pWrapper->GetFileName()), startPosition);
    if (!m_pInner->IsOpened()) {
        m_pInner->Release();
        m_pInner = nullptr;
    }
    m_bReady = m_pInner != nullptr;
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

ULONG CReadableCompressedStreamOnFile::AddRef() { return static_cast<ULONG>(++m_cRef); }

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

HRESULT CReadableCompressedStreamOnFile::Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin,
                                              ULARGE_INTEGER* plibNewPosition)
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
    // Decompresses again into a copy of its own, from where this one started.
    *ppstm = new CReadableCompressedStreamOnFile(m_path, m_nStartPosition);
    return S_OK;
}

bool CReadableCompressedStreamOnFile::IsCompressedFile() { return m_bCompressed; }

HRESULT CReadableCompressedStreamOnFile::Write(const void*, ULONG, ULONG*) { return E_NOTIMPL; }
HRESULT CReadableCompressedStreamOnFile::SetSize(ULARGE_INTEGER) { return E_NOTIMPL; }
HRESULT CReadableCompressedStreamOnFile::Commit(DWORD) { return E_NOTIMPL; }
HRESULT CReadableCompressedStreamOnFile::Revert() { return E_NOTIMPL; }
HRESULT CReadableCompressedStreamOnFile::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return E_NOTIMPL; }
HRESULT CReadableCompressedStreamOnFile::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return E_NOTIMPL; }
