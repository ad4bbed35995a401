/*
 * Keeps a compound storage in memory as a list of named elements, each holding either a shared
 * byte vector for a stream or a child CMemoryStorage with one reference held. Every stream object
 * opened on an element shares that vector through the shared pointer but keeps its own position.
 * Bytes written through one stream are therefore seen by later opens, by clones and by CopyTo.
 * Creating an element under an existing name with STGM_CREATE empties it first. CopyTo rebuilds
 * the whole tree in another storage, going one level deeper per nested storage up to a fixed
 * depth.
 */
#include "foundation/MemoryStorage.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {

// Storages inside storages deeper than this are not copied: no document
// nests more than a few levels, and a copy must not run out of stack.
constexpr int kMostNestedStorages = 32;

// A stream on bytes that its storage keeps: reads, writes that grow it, and
// moves within it.
class CMemoryStorageStream : public TRefCounted<IStream>
{
public:
    // The stream shares the bytes with its storage element and with any other stream on it; its
    // position starts at 0.
    explicit CMemoryStorageStream(CMemoryStorage::Bytes bytes) : m_bytes(std::move(bytes)) {}
    CMemoryStorageStream(const CMemoryStorageStream&) = delete;
    CMemoryStorageStream& operator=(const CMemoryStorageStream&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override
    {
        return StreamQueryInterface(this, riid, ppvObject);
    }

    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override
    {
        if (pcbRead != nullptr)
            *pcbRead = 0;
        if (pv == nullptr && cb > 0)
            return E_POINTER;
        const ULONGLONG size = m_bytes->size();
        // Reads at most cb bytes, taken from what lies between the position and the end: with 10
        // bytes and the position at 8, a read of 5 gives 2 bytes, moves to 10 and returns S_FALSE
        // because fewer than cb came back.
        const ULONG got = m_nPosition >= size ? 0 : static_cast<ULONG>(std::min<ULONGLONG>(cb, size - m_nPosition));
        if (got > 0)
            std::memcpy(pv, m_bytes->data() + m_nPosition, got);
        m_nPosition += got;
        if (pcbRead != nullptr)
            *pcbRead = got;
        return got == cb ? S_OK : S_FALSE;
    }

    HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override
    {
        if (pcbWritten != nullptr)
            *pcbWritten = 0;
        if (cb == 0)
            return S_OK;
        if (pv == nullptr)
            return E_POINTER;
        // The end is held to ULONG's range so that a stream's size always fits the ULONG cast in
        // CopyInto. A write of cb bytes at position 20 on 10 bytes grows the vector to 20 + cb,
        // and bytes 10 to 19 come out zero because resize value-initializes them.
        const ULONGLONG end = m_nPosition + cb;
        if (end > std::numeric_limits<ULONG>::max())
            return STG_E_MEDIUMFULL;
        try {
            if (end > m_bytes->size())
                m_bytes->resize(end);
        } catch (const std::bad_alloc&) {
            return STG_E_INSUFFICIENTMEMORY;
        }
        std::memcpy(m_bytes->data() + m_nPosition, pv, cb);
        m_nPosition = end;
        if (pcbWritten != nullptr)
            *pcbWritten = cb;
        return S_OK;
    }

    HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override
    {
        LONGLONG target = 0;
        if (!SeekTarget(dlibMove, dwOrigin, m_nPosition, m_bytes->size(), target))
            return STG_E_INVALIDFUNCTION;
        // A position past the end is allowed (reads there read nothing); one
        // before the start, or beyond what a stream can hold, is not.
        if (target < 0 || target > static_cast<LONGLONG>(std::numeric_limits<ULONG>::max()))
            return STG_E_INVALIDFUNCTION;
        m_nPosition = static_cast<ULONGLONG>(target);
        if (plibNewPosition != nullptr)
            plibNewPosition->QuadPart = m_nPosition;
        return S_OK;
    }

    HRESULT SetSize(ULARGE_INTEGER libNewSize) override
    {
        // Same ULONG limit as Write. The position is left alone, so after shrinking below it reads
        // give nothing and a later write fills the gap with zeros again.
        if (libNewSize.QuadPart > std::numeric_limits<ULONG>::max())
            return STG_E_MEDIUMFULL;
        try {
            m_bytes->resize(libNewSize.QuadPart);
        } catch (const std::bad_alloc&) {
            return STG_E_INSUFFICIENTMEMORY;
        }
        return S_OK;
    }

    HRESULT CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten) override
    {
        if (pstm == nullptr)
            return E_POINTER;
        // Copies at most cb bytes, from the position to the end; pcbRead reports that count and
        // pcbWritten what WriteAllToStream says the destination took.
        const ULONGLONG size = m_bytes->size();
        const ULONGLONG left = m_nPosition >= size ? 0 : size - m_nPosition;
        const ULONG count = static_cast<ULONG>(std::min<ULONGLONG>(cb.QuadPart, left));
        ULONGLONG written = 0;
        const HRESULT hr = count > 0 ? WriteAllToStream(pstm, m_bytes->data() + m_nPosition, count, written) : S_OK;
        m_nPosition += count;
        if (pcbRead != nullptr)
            pcbRead->QuadPart = count;
        if (pcbWritten != nullptr)
            pcbWritten->QuadPart = written;
        return hr;
    }

    // The bytes are live in memory, so there is nothing to commit or revert; region locks are not
    // supported.
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }

    // Only the type and size are filled in; everything else, the name included, stays zeroed
    // whatever the flag asks.
    HRESULT Stat(STATSTG* pstatstg, DWORD) override
    {
        if (pstatstg == nullptr)
            return E_POINTER;
        *pstatstg = STATSTG{};
        pstatstg->type = STGTY_STREAM;
        pstatstg->cbSize.QuadPart = m_bytes->size();
        pstatstg->clsid = GUID_NULL;
        return S_OK;
    }

    HRESULT Clone(IStream** ppstm) override
    {
        if (ppstm == nullptr)
            return E_POINTER;
        // The clone shares the same bytes and starts at this position; from then on each moves on
        // its own.
        auto* clone = new CMemoryStorageStream(m_bytes);
        clone->m_nPosition = m_nPosition;
        *ppstm = clone;
        return S_OK;
    }

private:
    // Private, so outside code can neither delete a stream nor make one on the stack.
    ~CMemoryStorageStream() override = default;

    CMemoryStorage::Bytes m_bytes;
    ULONGLONG m_nPosition = 0;
};

} // namespace

// Each child storage holds one reference, dropped here. Stream bytes go with their shared
// pointers, and stream objects still open on them keep them alive.
CMemoryStorage::~CMemoryStorage()
{
    for (Element& element : m_elements) {
        if (element.pStorage != nullptr)
            element.pStorage->Release();
    }
}

// A linear search comparing names through StorageNamesEqual; the first match wins.
CMemoryStorage::Element* CMemoryStorage::Find(LPCOLESTR pwcsName)
{
    for (Element& element : m_elements) {
        if (StorageNamesEqual(element.name.c_str(), pwcsName))
            return &element;
    }
    return nullptr;
}

HRESULT CMemoryStorage::EmptyElement(LPCOLESTR pwcsName, DWORD grfMode, Element** ppElement)
{
    if (pwcsName == nullptr || pwcsName[0] == 0)
        return STG_E_INVALIDNAME;
    Element* element = Find(pwcsName);
    if (element != nullptr && (grfMode & STGM_CREATE) == 0)
        return STG_E_FILEALREADYEXISTS;
    if (element == nullptr) {
        // A new element goes at the end. The pointer handed back stays valid only until m_elements
        // grows again, because push_back may move the vector.
        m_elements.push_back(Element{pwcsName, nullptr, nullptr});
        element = &m_elements.back();
    }
    if (element->pStorage != nullptr) {
        element->pStorage->Release();
        element->pStorage = nullptr;
    }
    // Streams already open on the old bytes keep them, but those bytes can no longer be reached
    // through this storage. CreateStream then gives the element a fresh vector.
    element->stream.reset();
    *ppElement = element;
    return S_OK;
}

HRESULT CMemoryStorage::CreateStream(LPCOLESTR pwcsName, DWORD grfMode, DWORD, DWORD, IStream** ppstm)
{
    if (ppstm == nullptr)
        return E_POINTER;
    *ppstm = nullptr;
    Element* element = nullptr;
    const HRESULT hr = EmptyElement(pwcsName, grfMode, &element);
    if (FAILED(hr))
        return hr;
    // A new, empty vector, held both by the element and by the returned stream.
    element->stream = std::make_shared<std::vector<BYTE>>();
    *ppstm = new CMemoryStorageStream(element->stream);
    return S_OK;
}

HRESULT CMemoryStorage::OpenStream(LPCOLESTR pwcsName, void*, DWORD, DWORD, IStream** ppstm)
{
    if (ppstm == nullptr)
        return E_POINTER;
    *ppstm = nullptr;
    // The mode is not checked. An element holding a storage rather than a stream is reported as
    // missing. Each open gets its own stream object starting at position 0.
    const Element* element = pwcsName != nullptr ? Find(pwcsName) : nullptr;
    if (element == nullptr || !element->stream)
        return STG_E_FILENOTFOUND;
    *ppstm = new CMemoryStorageStream(element->stream);
    return S_OK;
}

HRESULT CMemoryStorage::CreateStorage(LPCOLESTR pwcsName, DWORD grfMode, DWORD, DWORD, IStorage** ppstg)
{
    if (ppstg == nullptr)
        return E_POINTER;
    *ppstg = nullptr;
    Element* element = nullptr;
    const HRESULT hr = EmptyElement(pwcsName, grfMode, &element);
    if (FAILED(hr))
        return hr;
    // Create gives the one reference the element keeps; the AddRef is the caller's.
    element->pStorage = Create();
    element->pStorage->AddRef();
    *ppstg = element->pStorage;
    return S_OK;
}

HRESULT CMemoryStorage::OpenStorage(LPCOLESTR pwcsName, IStorage*, DWORD, void*, DWORD, IStorage** ppstg)
{
    if (ppstg == nullptr)
        return E_POINTER;
    *ppstg = nullptr;
    // As with OpenStream, the mode is ignored, and an element holding a stream is reported as
    // missing.
    Element* element = pwcsName != nullptr ? Find(pwcsName) : nullptr;
    if (element == nullptr || element->pStorage == nullptr)
        return STG_E_FILENOTFOUND;
    element->pStorage->AddRef();
    *ppstg = element->pStorage;
    return S_OK;
}

HRESULT CMemoryStorage::CopyTo(DWORD ciidExclude, const IID*, void* snbExclude, IStorage* pstgDest)
{
    if (pstgDest == nullptr)
        return E_POINTER;
    // Exclusion lists are not supported, so any request that uses them is refused.
    if (ciidExclude != 0 || snbExclude != nullptr)
        return STG_E_INVALIDFLAG;
    return CopyInto(pstgDest, 0);
}

HRESULT CMemoryStorage::CopyInto(IStorage* pDestination, int depth)
{
    // The top-level call passes 0. Storages down to depth 32 are copied, and one at depth 33 makes
    // the whole copy fail with STG_E_DOCFILECORRUPT.
    if (depth > kMostNestedStorages)
        return STG_E_DOCFILECORRUPT;
    for (const Element& element : m_elements) {
        if (element.stream) {
            IStream* target = nullptr;
            // STGM_CREATE replaces an element of the same name in the destination. The copy stops
            // at the first failure, and elements copied before it stay in the destination.
            HRESULT hr = pDestination->CreateStream(element.name.c_str(),
                                                    STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &target);
            if (FAILED(hr))
                return hr;
            ULONGLONG written = 0;
            // An empty stream is created, but nothing is written to it.
            hr = element.stream->empty() ? S_OK
                                         : WriteAllToStream(target, element.stream->data(),
                                                            static_cast<ULONG>(element.stream->size()), written);
            target->Release();
            if (FAILED(hr))
                return hr;
        } else if (element.pStorage != nullptr) {
            IStorage* target = nullptr;
            HRESULT hr = pDestination->CreateStorage(
                element.name.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &target);
            if (FAILED(hr))
                return hr;
            // The child copies one level deeper, and the target reference is released whether or
            // not that succeeded.
            hr = element.pStorage->CopyInto(target, depth + 1);
            target->Release();
            if (FAILED(hr))
                return hr;
        }
    }
    // Elements holding neither a stream nor a storage are passed over without a copy.
    return S_OK;
}
