/*
 * Supplies the shared stream base's behavior. The destructor closes the handle only when one was
 * opened. QueryInterface clears the out pointer and refuses every identifier. Every other stream
 * operation, Clone included, leaves its out values alone apart from clearing Clone's pointer, and
 * reports S_OK, so a derived stream overrides only the direction it carries out.
 */
#include "converter/FileStreamBase.h"

namespace ZRK {

CFileStreamBase::~CFileStreamBase()
{
    // A handle that failed to open holds INVALID_HANDLE_VALUE, which must not reach CloseHandle.
    if (IsOpened())
        CloseHandle(m_hFile);
}

HRESULT CFileStreamBase::QueryInterface(REFIID, void** ppvObject)
{
    if (ppvObject)
        *ppvObject = nullptr;
    return E_NOINTERFACE;
}

HRESULT CFileStreamBase::Read(void*, ULONG, ULONG*)
{
    return S_OK;
}

HRESULT CFileStreamBase::Write(const void*, ULONG, ULONG*)
{
    return S_OK;
}

HRESULT CFileStreamBase::Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*)
{
    return S_OK;
}

HRESULT CFileStreamBase::SetSize(ULARGE_INTEGER)
{
    return S_OK;
}

HRESULT CFileStreamBase::CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*)
{
    return S_OK;
}

HRESULT CFileStreamBase::Commit(DWORD)
{
    return S_OK;
}

HRESULT CFileStreamBase::Revert()
{
    return S_OK;
}

HRESULT CFileStreamBase::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD)
{
    return S_OK;
}

HRESULT CFileStreamBase::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD)
{
    return S_OK;
}

HRESULT CFileStreamBase::Stat(STATSTG*, DWORD)
{
    return S_OK;
}

HRESULT CFileStreamBase::Clone(IStream** ppstm)
{
    if (ppstm)
        *ppstm = nullptr;
    return S_OK;
}

} // namespace ZRK
