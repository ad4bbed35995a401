// The structured-storage interface of the component model (compound files:
// a tree of named storages holding named streams), with the open modes and
// the members the older document readers call. The entry points that hand
// storages out are declared in Stream.h:
//   StgIsStorageFile: S_OK for a compound file, S_FALSE for any other file
//     (an empty one included), STG_E_FILENOTFOUND, STG_E_ACCESSDENIED.
//   StgOpenStorage: the file's root storage, read only: a mode that asks to
//     write gives STG_E_ACCESSDENIED (CCompoundFileStorage::Open gives the
//     other results).
//   StgCreateDocfile: only the temporary storage without a name that goes
//     with its last reference (STGM_DELETEONRELEASE), kept in memory;
//     anything else E_NOTIMPL.
//
// Compound files are read, never written: a storage opened from a file
// answers a request for write access with STG_E_ACCESSDENIED. A temporary
// storage (StgCreateDocfile without a name) lives in memory and takes
// streams, storages and copies.
#pragma once

#include "foundation/ResultCodes.h"
#include "foundation/Stream.h"

// Open modes (the Windows values).
constexpr DWORD STGM_READ = 0x00000000;
constexpr DWORD STGM_WRITE = 0x00000001;
constexpr DWORD STGM_READWRITE = 0x00000002;
constexpr DWORD STGM_SHARE_DENY_NONE = 0x00000040;
constexpr DWORD STGM_SHARE_DENY_READ = 0x00000030;
constexpr DWORD STGM_SHARE_DENY_WRITE = 0x00000020;
constexpr DWORD STGM_SHARE_EXCLUSIVE = 0x00000010;
constexpr DWORD STGM_CREATE = 0x00001000;
constexpr DWORD STGM_DIRECT_SWMR = 0x00400000;
constexpr DWORD STGM_DELETEONRELEASE = 0x04000000;

constexpr HRESULT STG_E_INSUFFICIENTMEMORY = MakeHResult(0x80030008u);
constexpr HRESULT STG_E_FILEALREADYEXISTS = MakeHResult(0x80030050u);
constexpr HRESULT STG_E_INVALIDNAME = MakeHResult(0x800300FCu);
constexpr HRESULT STG_E_INVALIDFLAG = MakeHResult(0x800300FFu);
constexpr HRESULT STG_E_DOCFILECORRUPT = MakeHResult(0x80030109u);

struct IStorage : public IUnknown
{
    // A new, empty stream of that name (with STGM_CREATE one that exists is
    // replaced, else STG_E_FILEALREADYEXISTS).
    [[nodiscard]] virtual HRESULT CreateStream(LPCOLESTR pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2,
                                               IStream** ppstm) = 0;
    // The stream of that name, positioned at its start; STG_E_FILENOTFOUND
    // when there is none. Names are compared without regard to case.
    [[nodiscard]] virtual HRESULT OpenStream(LPCOLESTR pwcsName, void* reserved1, DWORD grfMode, DWORD reserved2,
                                             IStream** ppstm) = 0;
    [[nodiscard]] virtual HRESULT CreateStorage(LPCOLESTR pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2,
                                                IStorage** ppstg) = 0;
    [[nodiscard]] virtual HRESULT OpenStorage(LPCOLESTR pwcsName, IStorage* pstgPriority, DWORD grfMode,
                                              void* snbExclude, DWORD reserved, IStorage** ppstg) = 0;
    // Copies every stream and storage of this one into the destination
    // (exclusions are not supported: they must be empty).
    [[nodiscard]] virtual HRESULT CopyTo(DWORD ciidExclude, const IID* rgiidExclude, void* snbExclude,
                                         IStorage* pstgDest) = 0;
};

// The base of this program's storages: counted like every heap object, and
// answering no interface (their users hold them as IStorage only).
class CStorageBase : public TRefCounted<IStorage>
{
public:
    [[nodiscard]] HRESULT QueryInterface(REFIID, void** ppvObject) override
    {
        if (ppvObject == nullptr)
            return E_POINTER;
        *ppvObject = nullptr;
        return E_NOINTERFACE;
    }
};

// Whether two element names are the same for a compound file: equal after
// each unit is upper-cased.
bool StorageNamesEqual(LPCOLESTR first, LPCOLESTR second);
