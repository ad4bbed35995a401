/*
 * Holds the shared parts of this system's streams and storages: the interface identifiers, the one
 * QueryInterface answer that streams give, and the storage entry points. Those entry points send a
 * named file to the compound-file reader and a nameless temporary storage to memory. Task memory
 * is the C heap. The seek, stat and write helpers serve each stream's own calls, and SeekWithin
 * lays its range check over the landing place that SeekTarget works out.
 */
#include "foundation/Stream.h"

#include "foundation/CompoundFileStorage.h"
#include "foundation/FilePathText.h"
#include "foundation/MemoryStorage.h"
#include "foundation/ResultCodes.h"

#include <unicode/uchar.h>

#include <cstdlib>
#include <limits>

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IStream = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

HRESULT StreamQueryInterface(IStream* stream, REFIID riid, void** ppvObject)
{
    if (ppvObject == nullptr)
        return E_POINTER;
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IStream)) {
        // The caller gets its own reference, which it releases when done.
        stream->AddRef();
        *ppvObject = stream;
        return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

HRESULT StgCreateDocfile(LPCOLESTR pwcsName, DWORD grfMode, DWORD, IStorage** ppstgOpen)
{
    if (ppstgOpen == nullptr)
        return E_POINTER;
    // Only the temporary file that goes with its last reference: it lives
    // in memory. Compound files are never written to disk.
    if (pwcsName != nullptr || (grfMode & STGM_DELETEONRELEASE) == 0)
        return E_NOTIMPL;
    *ppstgOpen = CMemoryStorage::Create();
    return S_OK;
}

HRESULT StgOpenStorage(LPCOLESTR pwcsName, IStorage* pstgPriority, DWORD grfMode, void* snbExclude, DWORD,
                       IStorage** ppstgOpen)
{
    if (ppstgOpen == nullptr)
        return E_POINTER;
    // Only a plain open of a named file is supported; a priority storage or an exclusion list is
    // refused.
    if (pwcsName == nullptr || pstgPriority != nullptr || snbExclude != nullptr)
        return STG_E_INVALIDFUNCTION;
    // The file is only read: asking to write it is refused as a file that
    // may not be written would be.
    if ((grfMode & (STGM_WRITE | STGM_READWRITE)) != 0)
        return STG_E_ACCESSDENIED;
    CCompoundFileStorage* storage = nullptr;
    // The path is handed over as UTF-8, and *ppstgOpen is written only on success.
    const HRESULT hr = CCompoundFileStorage::Open(FilePathText::ToUtf8(pwcsName).c_str(), &storage);
    if (SUCCEEDED(hr))
        *ppstgOpen = storage;
    return hr;
}

HRESULT StgIsStorageFile(LPCOLESTR pwcsName)
{
    if (pwcsName == nullptr)
        return STG_E_INVALIDNAME;
    return CCompoundFileStorage::IsStorageFile(FilePathText::ToUtf8(pwcsName).c_str());
}

bool StorageNamesEqual(LPCOLESTR first, LPCOLESTR second)
{
    // A null name equals only another null.
    if (first == nullptr || second == nullptr)
        return first == second;
    for (;; ++first, ++second) {
        // Compares one UTF-16 unit at a time after ICU upper-casing. The terminator is tested
        // after the comparison, so a name that ends earlier differs at its terminator.
        if (u_toupper(*first) != u_toupper(*second))
            return false;
        if (*first == 0)
            return true;
    }
}

void* CoTaskMemAlloc(size_t cb)
{
    // CoTaskMemFree is std::free, so memory from either allocator here can go to it.
    return std::malloc(cb);
}
void* CoTaskMemRealloc(void* pv, size_t cb)
{
    return std::realloc(pv, cb);
}
void CoTaskMemFree(void* pv)
{
    std::free(pv);
}

HRESULT SeekWithin(LARGE_INTEGER move, DWORD origin, ULONGLONG size, ULONGLONG& position)
{
    LONGLONG target = 0;
    // For an unknown origin the position is left as it was.
    if (!SeekTarget(move, origin, position, size, target))
        return STG_E_INVALIDFUNCTION;
    if (target < 0 || static_cast<ULONGLONG>(target) > size) {
        // Parks the position one past the end, so later reads find nothing.
        position = size + 1;
        return STG_E_INVALIDFUNCTION;
    }
    position = static_cast<ULONGLONG>(target);
    return S_OK;
}

HRESULT StatOfStream(STATSTG* pstatstg, DWORD grfStatFlag, ULONGLONG size)
{
    if (pstatstg == nullptr)
        return E_INVALIDARG;
    *pstatstg = STATSTG{};
    pstatstg->type = STGTY_STREAM;
    pstatstg->cbSize.QuadPart = size;
    pstatstg->clsid = GUID_NULL;
    if ((grfStatFlag & STATFLAG_NONAME) == 0) {
        // The name is a single terminator unit. If the allocation fails, the name is null and the
        // call still answers S_OK.
        auto* name = static_cast<LPOLESTR>(CoTaskMemAlloc(sizeof(OLECHAR)));
        if (name != nullptr)
            name[0] = 0;
        pstatstg->pwcsName = name;
    }
    return S_OK;
}

ULONGLONG StreamBytesLeft(IStream* stream)
{
    STATSTG stat = {};
    LARGE_INTEGER none;
    none.QuadPart = 0;
    ULARGE_INTEGER position;
    position.QuadPart = 0;
    // A stream that cannot report its size or position counts as having nothing left.
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || FAILED(stream->Seek(none, STREAM_SEEK_CUR, &position)))
        return 0;
    return position.QuadPart < stat.cbSize.QuadPart ? stat.cbSize.QuadPart - position.QuadPart : 0;
}

bool SeekTarget(LARGE_INTEGER move, DWORD origin, ULONGLONG position, ULONGLONG size, LONGLONG& target)
{
    ULONGLONG base = 0;
    switch (origin) {
    case STREAM_SEEK_SET:
        break;
    case STREAM_SEEK_CUR:
        base = position;
        break;
    case STREAM_SEEK_END:
        base = size;
        break;
    default:
        return false;
    }
    // A base beyond LONGLONG's range, or a sum that overflows, becomes -1, which every caller
    // refuses. STREAM_SEEK_END with size 100 and move -30 gives 70.
    if (base > static_cast<ULONGLONG>(std::numeric_limits<LONGLONG>::max()) ||
        __builtin_add_overflow(static_cast<LONGLONG>(base), move.QuadPart, &target))
        target = -1;
    return true;
}

HRESULT WriteAllToStream(IStream* target, const void* bytes, ULONG count, ULONGLONG& written)
{
    ULONG took = 0;
    const HRESULT hr = target->Write(bytes, count, &took);
    // A failing target may leave the count as it found it.
    if (FAILED(hr))
        return hr;
    // Adds at most count, even when the target reports taking more.
    written += took < count ? took : count;
    return took < count ? STG_E_MEDIUMFULL : S_OK;
}
