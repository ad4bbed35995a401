// CCompoundFileStorage: a storage of a compound file (the published
// Compound File Binary format) read through libgsf: what StgOpenStorage
// hands out. Read only: streams are read whole into memory when opened,
// nothing can be created. The whole tree is read from one file, which stays
// open while any storage of it is held.
//
// Hostile files are bounded: a stream larger than the file, a copy whose
// streams add up to more bytes than the file holds (streams that share
// sectors), and storages nested deeper than 32 levels are answered
// STG_E_DOCFILECORRUPT.
#pragma once

#include "foundation/Storage.h"

#include <memory>

struct _GsfInfile;

class CCompoundFileStorage : public CStorageBase
{
public:
    // Opens the file read-only. S_OK and a storage holding one reference;
    // STG_E_FILENOTFOUND for a missing file, STG_E_ACCESSDENIED for one that
    // cannot be read, STG_E_FILEALREADYEXISTS for a file that is no compound
    // file, STG_E_DOCFILECORRUPT for a damaged one.
    [[nodiscard]] static HRESULT Open(const char* utf8Path, CCompoundFileStorage** ppStorage);
    // S_OK when the file begins with the compound-file signature, S_FALSE
    // when it does not (an empty or short file included), STG_E_FILENOTFOUND
    // when it does not exist, STG_E_ACCESSDENIED when it cannot be read.
    [[nodiscard]] static HRESULT IsStorageFile(const char* utf8Path);

    CCompoundFileStorage(const CCompoundFileStorage&) = delete;
    CCompoundFileStorage& operator=(const CCompoundFileStorage&) = delete;

    // STG_E_ACCESSDENIED: the file is never written.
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

private:
    struct File;
    CCompoundFileStorage(std::shared_ptr<File> file, _GsfInfile* pInfile);
    ~CCompoundFileStorage() override;

    // The child of that name (a new reference), or null; bStorage tells
    // which kind was found.
    void* FindChild(LPCOLESTR pwcsName, bool& bStorage) const;
    [[nodiscard]] HRESULT CopyInto(IStorage* pDestination, int depth, ULONGLONG& nBytesLeft) const;

    std::shared_ptr<File> m_file;
    _GsfInfile* m_pInfile;
};
