#include "foundation/WritableCompressedFileStream.h"

#include "foundation/CompressedFile.h"
#include "foundation/StreamFactory.h"
#include "foundation/WholeFile.h"
#include "foundation/WritableFileStream.h"

#include <unistd.h>

CWritableCompressedFileStream::CWritableCompressedFileStream(const COrvelFilePath& target, ULONGLONG startPosition)
    : m_nStartPosition(startPosition), m_targetPath(target)
{
    if (!m_targetPath.CanFileBeWrittenTo())
        return;
    // The target is not emptied here (its old content must survive a failed
    // save); instead make sure a replacement can be created beside it.
    if (!WholeFile::CanCreateBeside(FilePathUtf8(m_targetPath)))
        return;
    m_rawPath = WholeFile::CreatePrivateTempFile("ZRKTemp", ".rawstream");
    if (m_rawPath.empty())
        return;
    m_pInner = new CWritableFileStream(m_rawPath);
    if (!m_pInner->IsOpened()) {
        m_pInner->Release();
        m_pInner = nullptr;
    }
    m_bReady = m_pInner != nullptr;
}

CWritableCompressedFileStream::~CWritableCompressedFileStream()
{
    if (m_bReady)
        FinalCompression();
    if (!m_rawPath.empty())
        ::unlink(m_rawPath.c_str());
    if (m_pInner != nullptr)
        m_pInner->Release();
}

void CWritableCompressedFileStream::FinalCompression()
{
    const HRESULT closed = m_pInner->Close();
    m_pInner->Release();
    m_pInner = nullptr;
    if (FAILED(closed) || m_bWriteFailed)
        return;
    if (!m_targetPath.CanFileBeWrittenTo())
        return;
    const std::string target = FilePathUtf8(m_targetPath);
    if (CompressedFileUtf8::Compress(m_rawPath, target) == 0)
        return;
    // Stored plain, which every reader of compressed files accepts.
    std::vector<BYTE> raw;
    if (WholeFile::Read(m_rawPath, raw))
        WholeFile::Replace(target, raw.data(), raw.size());
}

HRESULT CWritableCompressedFileStream::QueryInterface(REFIID riid, void** ppvObject)
{
    return StreamQueryInterface(this, riid, ppvObject);
}

ULONG CWritableCompressedFileStream::AddRef() { return static_cast<ULONG>(++m_cRef); }

ULONG CWritableCompressedFileStream::Release()
{
    const LONG count = --m_cRef;
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

HRESULT CWritableCompressedFileStream::Write(const void* pv, ULONG cb, ULONG* pcbWritten)
{
    if (m_pInner == nullptr)
        return E_INVALIDARG;
    const HRESULT hr = m_pInner->Write(pv, cb, pcbWritten);
    if (FAILED(hr)) {
        m_bWriteFailed = true;
        return E_INVALIDARG;
    }
    m_bWritten = true;
    return hr;
}

HRESULT CWritableCompressedFileStream::Read(void*, ULONG, ULONG*) { return E_NOTIMPL; }
HRESULT CWritableCompressedFileStream::Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) { return E_NOTIMPL; }
HRESULT CWritableCompressedFileStream::SetSize(ULARGE_INTEGER) { return E_NOTIMPL; }
HRESULT CWritableCompressedFileStream::CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*)
{
    return E_NOTIMPL;
}
HRESULT CWritableCompressedFileStream::Commit(DWORD) { return E_NOTIMPL; }
HRESULT CWritableCompressedFileStream::Revert() { return E_NOTIMPL; }
HRESULT CWritableCompressedFileStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return E_NOTIMPL; }
HRESULT CWritableCompressedFileStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return E_NOTIMPL; }
HRESULT CWritableCompressedFileStream::Stat(STATSTG*, DWORD) { return E_NOTIMPL; }
HRESULT CWritableCompressedFileStream::Clone(IStream**) { return E_NOTIMPL; }
