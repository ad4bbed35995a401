// Registry text of a class id.
#include "foundation/Guid.h"

#include "foundation/ResultCodes.h"

namespace {

WCHAR* PutHex(WCHAR* out, uint32_t value, int digits)
{
    static constexpr char16_t hex[] = u"0123456789ABCDEF";
    for (int i = digits - 1; i >= 0; --i)
        *out++ = hex[(value >> (4 * i)) & 0xF];
    return out;
}

} // namespace

HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* out)
{
    if (out == nullptr)
        return E_INVALIDARG;
    auto* text = new WCHAR[39];
    WCHAR* p = text;
    *p++ = u'{';
    p = PutHex(p, clsid.Data1, 8);
    *p++ = u'-';
    p = PutHex(p, clsid.Data2, 4);
    *p++ = u'-';
    p = PutHex(p, clsid.Data3, 4);
    *p++ = u'-';
    p = PutHex(p, clsid.Data4[0], 2);
    p = PutHex(p, clsid.Data4[1], 2);
    *p++ = u'-';
    for (int i = 2; i < 8; ++i)
        p = PutHex(p, clsid.Data4[i], 2);
    *p++ = u'}';
    *p = 0;
    *out = text;
    return S_OK;
}
