// The result codes the engine reports beyond the common ones in WinTypes.h:
// pending data, access, variants, structured storage, class registration and
// the file system's errors. Values are the Windows ones, written so that
// failures are negative. Also the one translation of an errno value into a
// result code, and the one helper that keeps the first failure of a run.
#pragma once

#include "foundation/WinTypes.h"

#include <cerrno>

constexpr HRESULT E_PENDING = MakeHResult(0x8000000Au);
constexpr HRESULT E_ACCESSDENIED = MakeHResult(0x80070005u);
constexpr HRESULT DISP_E_BADVARTYPE = MakeHResult(0x80020008u);
constexpr HRESULT STG_E_INVALIDFUNCTION = MakeHResult(0x80030001u);
constexpr HRESULT STG_E_FILENOTFOUND = MakeHResult(0x80030002u);
constexpr HRESULT STG_E_PATHNOTFOUND = MakeHResult(0x80030003u);
constexpr HRESULT STG_E_ACCESSDENIED = MakeHResult(0x80030005u);
constexpr HRESULT STG_E_WRITEFAULT = MakeHResult(0x8003001Du);
constexpr HRESULT STG_E_LOCKVIOLATION = MakeHResult(0x80030021u);
constexpr HRESULT STG_E_MEDIUMFULL = MakeHResult(0x80030070u);
constexpr HRESULT REGDB_E_CLASSNOTREG = MakeHResult(0x80040154u);

// The Windows codes of ERROR_FILE_NOT_FOUND and ERROR_DISK_FULL.
constexpr HRESULT E_FILE_NOT_FOUND = MakeHResult(0x80070002u);
constexpr HRESULT E_DISK_FULL = MakeHResult(0x80070070u);

// The one translation of an errno value into the code every writer and reader
// reports: a full medium (space, quota or a size limit on the file) is
// E_DISK_FULL wherever it happens, so an autosave, a gallery item and a
// package save fail alike; 0 is S_OK and what has no code of its own E_FAIL.
[[nodiscard]] constexpr HRESULT HResultFromErrno(int error)
{
    switch (error) {
    case 0:
        return S_OK;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return E_DISK_FULL;
    case EACCES:
    case EPERM:
    case EROFS:
        return E_ACCESSDENIED;
    case ENOENT:
    case ENOTDIR:
        return E_FILE_NOT_FOUND;
    case ENOMEM:
        return E_OUTOFMEMORY;
    default:
        return E_FAIL;
    }
}

// Keeps the first failure of a run of steps that all go ahead, so that one
// bad step is not hidden by the ones after it.
inline void KeepFirstFailure(HRESULT& hr, HRESULT result)
{
    if (SUCCEEDED(hr) && FAILED(result))
        hr = result;
}
