#include "foundation/Stream.h"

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
