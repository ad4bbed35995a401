// Interface and class identifiers: the 16-byte GUID, its comparison, its
// braced registry text and reading one from a stream.
#pragma once

#include "foundation/WinTypes.h"

#include <cstring>
#include <string>

// The first three fields are in the host's byte order.
struct _GUID
{
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
static_assert(sizeof(_GUID) == 16, "a GUID is 16 bytes without padding");

using GUID = _GUID;
using IID = _GUID;
using CLSID = _GUID;
using REFGUID = const _GUID&;
using REFIID = const _GUID&;
using REFCLSID = const _GUID&;
using OLECHAR = WCHAR;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

inline bool IsEqualGUID(REFGUID a, REFGUID b)
{
    return std::memcmp(&a, &b, sizeof(_GUID)) == 0;
}
inline bool InlineIsEqualGUID(REFGUID a, REFGUID b)
{
    return IsEqualGUID(a, b);
}
inline bool operator==(const _GUID& a, const _GUID& b)
{
    return IsEqualGUID(a, b);
}

// Writes the registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (upper-case,
// 38 units and a zero unit) into a new array that the caller frees with
// delete[]. E_INVALIDARG for a null out pointer, otherwise S_OK.
[[nodiscard]] HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* out);

// A new random (version 4) UUID as "XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX",
// upper-case, without braces.
std::string NewRandomUuidText();

// Reads the 16 bytes of a class id, in stored order, from any stream whose
// Read(buffer, count, out read) has the sequential-stream signature. Stream
// reads may deliver the bytes in pieces. E_INVALIDARG for null arguments, the
// read's failure code, S_FALSE when the stream ends early, otherwise S_OK.
template <typename TStream>
[[nodiscard]] HRESULT ReadClassStm(TStream* stream, CLSID* clsid)
{
    if (stream == nullptr || clsid == nullptr)
        return E_INVALIDARG;
    auto* bytes = reinterpret_cast<BYTE*>(clsid);
    ULONG have = 0;
    while (have < sizeof(CLSID)) {
        ULONG got = 0;
        const HRESULT hr = stream->Read(bytes + have, static_cast<ULONG>(sizeof(CLSID)) - have, &got);
        if (FAILED(hr))
            return hr;
        if (got == 0)
            return S_FALSE;
        // A stream that claims more than was asked for must not move us past the id.
        have += got < sizeof(CLSID) - have ? got : static_cast<ULONG>(sizeof(CLSID)) - have;
    }
    return S_OK;
}
