// CMemoryStorage: a storage that lives in memory and is gone with its last
// reference: what StgCreateDocfile hands out for a temporary compound file
// deleted on release. It takes new streams and storages and copies of other
// storages, and reads and writes its streams.
#pragma once

#include "foundation/Storage.h"

#include <memory>
#include <string>
#include <vector>

class CMemoryStorage : public CStorageBase
{
public:
    // A new, empty storage holding one reference.
    static CMemoryStorage* Create() { return new CMemoryStorage; }
    CMemoryStorage(const CMemoryStorage&) = delete;
    CMemoryStorage& operator=(const CMemoryStorage&) = delete;

    [[nodiscard]] HRESULT CreateStream(LPCOLESTR pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2,
                                       IStream** ppstm) override;
    [[nodiscard]] HRESULT OpenStream(LPCOLESTR pwcsName, void* reserved1, DWORD grfMode, DWORD reserved2,
                                     IStream** ppstm) override;
    [[nodiscard]] HRESULT CreateStorage(LPCOLESTR pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2,
                                        IStorage** ppstg) override;
    [[nodiscard]] HRESULT OpenStorage(LPCOLESTR pwcsName, IStorage* pstgPriority, DWORD grfMode, void* snbExclude,
                                      DWORD reserved, IStorage** ppstg) override;
    [[nodiscard]] HRESULT CopyTo(DWORD ciidExclude, const IID* rgiidExclude, void* snbExclude,
                                 IStorage* pstgDest) override;

    using Bytes = std::shared_ptr<std::vector<BYTE>>;

private:
    CMemoryStorage() = default;
    ~CMemoryStorage() override;

    struct Element
    {
        std::u16string name;
        Bytes stream;                       // a stream's bytes, or
        CMemoryStorage* pStorage = nullptr; // a storage (one reference held)
    };
    Element* Find(LPCOLESTR pwcsName);
    // The element of that name, made if missing and emptied of its stream or
    // storage; STG_E_FILEALREADYEXISTS when it exists and the mode does not
    // ask for STGM_CREATE.
    [[nodiscard]] HRESULT EmptyElement(LPCOLESTR pwcsName, DWORD grfMode, Element** ppElement);
    [[nodiscard]] HRESULT CopyInto(IStorage* pDestination, int depth);

    std::vector<Element> m_elements;
};
