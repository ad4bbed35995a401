#include "foundation/Stream.h"

#include "foundation/ResultCodes.h"

#include <cstdlib>

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IStream = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

HRESULT StreamQueryInterface(IStream* stream, REFIID riid, void** ppvObject)
{
    if (ppvObject == nullptr)
        return E_POINTER;
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IStream)) {
        stream->AddRef();
        *ppvObject = stream;
        return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

HRESULT StgCreateDocfile(LPCOLESTR, DWORD, DWORD, IStorage**)
{
    return E_NOTIMPL;
}
HRESULT StgOpenStorage(LPCOLESTR, IStorage*, DWORD, void*, DWORD, IStorage**)
{
    return E_NOTIMPL;
}
HRESULT StgIsStorageFile(LPCOLESTR)
{
    return E_NOTIMPL;
}

void* CoTaskMemAlloc(size_t cb)
{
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

HRESULT WriteAllToStream(IStream* target, const void* bytes, ULONG count, ULONGLONG& written)
{
    ULONG took = 0;
    const HRESULT hr = target->Write(bytes, count, &took);
    // A failing target may leave the count as it found it.
    if (FAILED(hr))
        return hr;
    written += took < count ? took : count;
    return took < count ? STG_E_MEDIUMFULL : S_OK;
}
