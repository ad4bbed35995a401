// The component model's byte-stream interfaces as the engine uses them: the
// sequential stream, the seekable stream, the growing memory stream whose
// buffer the caller can take over, and the stream that can say whether its
// file was stored compressed. Also the structured-storage entry points (read
// through libgsf) and the task-memory allocator.
#pragma once

#include "foundation/AtlStringA.h"
#include "foundation/Unknown.h"

// 64-bit values with the 32-bit halves that older callers address.
union _LARGE_INTEGER
{
    struct
    {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};
union _ULARGE_INTEGER
{
    struct
    {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    ULONGLONG QuadPart;
};
using LARGE_INTEGER = _LARGE_INTEGER;
using ULARGE_INTEGER = _ULARGE_INTEGER;

struct _FILETIME
{
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
using FILETIME = _FILETIME;

struct tagSTATSTG
{
    LPOLESTR pwcsName;
    DWORD type;
    ULARGE_INTEGER cbSize;
    FILETIME mtime;
    FILETIME ctime;
    FILETIME atime;
    DWORD grfMode;
    DWORD grfLocksSupported;
    CLSID clsid;
    DWORD grfStateBits;
    DWORD reserved;
};
using STATSTG = tagSTATSTG;

constexpr DWORD STGTY_STREAM = 2;
constexpr DWORD STATFLAG_DEFAULT = 0;
constexpr DWORD STATFLAG_NONAME = 1;

constexpr DWORD STREAM_SEEK_SET = 0;
constexpr DWORD STREAM_SEEK_CUR = 1;
constexpr DWORD STREAM_SEEK_END = 2;

// This system's own identifiers; they differ from the Windows values.
extern const IID IID_IUnknown;
extern const IID IID_IStream;
extern const GUID GUID_NULL;

class ISequentialStream : public IUnknown
{
public:
    [[nodiscard]] virtual HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) = 0;
    [[nodiscard]] virtual HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) = 0;
};

class IStream : public ISequentialStream
{
public:
    [[nodiscard]] virtual HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) = 0;
    [[nodiscard]] virtual HRESULT SetSize(ULARGE_INTEGER libNewSize) = 0;
    [[nodiscard]] virtual HRESULT CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                                         ULARGE_INTEGER* pcbWritten) = 0;
    [[nodiscard]] virtual HRESULT Commit(DWORD grfCommitFlags) = 0;
    [[nodiscard]] virtual HRESULT Revert() = 0;
    [[nodiscard]] virtual HRESULT LockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) = 0;
    [[nodiscard]] virtual HRESULT UnlockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) = 0;
    [[nodiscard]] virtual HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) = 0;
    [[nodiscard]] virtual HRESULT Clone(IStream** ppstm) = 0;
};

class IStreamOnBuffer : public IStream
{
public:
    virtual ULONG GetSize() = 0;
    // The caller owns the returned buffer and frees it with delete[].
    virtual BYTE* DetachBufferPointer() = 0;
    virtual CAtlStringA DetachBufferAsString() = 0;
};

class ICompressedStream : public IStream
{
public:
    virtual bool IsCompressedFile() = 0;
};

// The base of this program's streams over one file or buffer, none of which
// keeps transactions or locks regions: those four calls answer E_NOTIMPL.
template <class Interface>
class TUntransactedStream : public Interface
{
public:
    [[nodiscard]] HRESULT Commit(DWORD) override { return E_NOTIMPL; }
    [[nodiscard]] HRESULT Revert() override { return E_NOTIMPL; }
    [[nodiscard]] HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    [[nodiscard]] HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
};

// The answer every stream gives: itself for IID_IUnknown and IID_IStream,
// E_NOINTERFACE and a null out pointer for anything else.
[[nodiscard]] HRESULT StreamQueryInterface(IStream* stream, REFIID riid, void** ppvObject);

// Writes the bytes to target and adds what it took to written: the target's
// failure, or STG_E_MEDIUMFULL when it took fewer bytes and still answered
// success, so that a copy never reports bytes that did not arrive.
[[nodiscard]] HRESULT WriteAllToStream(IStream* target, const void* bytes, ULONG count, ULONGLONG& written);

// Where a Seek by `move` from `origin` lands, for a stream at `position`
// holding `size` bytes: false for an unknown origin. A sum beyond what the
// type holds lands before the start (-1), which every stream refuses.
[[nodiscard]] bool SeekTarget(LARGE_INTEGER move, DWORD origin, ULONGLONG position, ULONGLONG size, LONGLONG& target);

// A read-only stream's Seek over size bytes: the new position, or
// STG_E_INVALIDFUNCTION for an unknown origin or a place outside the bytes,
// which parks the position past the end so that later reads read nothing.
[[nodiscard]] HRESULT SeekWithin(LARGE_INTEGER move, DWORD origin, ULONGLONG size, ULONGLONG& position);

// What the stream holds from its current position on; 0 when it cannot say.
ULONGLONG StreamBytesLeft(IStream* stream);
// What a read-only stream of size bytes tells of itself: a stream without a
// class, with an empty name unless STATFLAG_NONAME asks for none (the caller
// frees it with CoTaskMemFree). E_INVALIDARG without a record.
[[nodiscard]] HRESULT StatOfStream(STATSTG* pstatstg, DWORD grfStatFlag, ULONGLONG size);

// Structured storage (compound files): see Storage.h.
struct IStorage;
[[nodiscard]] HRESULT StgCreateDocfile(LPCOLESTR pwcsName, DWORD grfMode, DWORD reserved, IStorage** ppstgOpen);
[[nodiscard]] HRESULT StgOpenStorage(LPCOLESTR pwcsName, IStorage* pstgPriority, DWORD grfMode, void* snbExclude,
                                     DWORD reserved, IStorage** ppstgOpen);
[[nodiscard]] HRESULT StgIsStorageFile(LPCOLESTR pwcsName);

void* CoTaskMemAlloc(size_t cb);
void* CoTaskMemRealloc(void* pv, size_t cb);
void CoTaskMemFree(void* pv);
