// Registry text of a class id.
#include "foundation/Guid.h"

#include "foundation/ResultCodes.h"

#include <random>

namespace {

WCHAR* PutHex(WCHAR* out, uint32_t value, int digits)
{
    // Digits are written from the most significant end; for example, value 0x1A2B with four digits
    // gives "1A2B".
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
    // The buffer holds 38 units for the braced text plus the terminating zero.
    auto* text = new WCHAR[39];
    WCHAR* p = text;
    *p++ = u'{';
    p = PutHex(p, clsid.Data1, 8);
    *p++ = u'-';
    p = PutHex(p, clsid.Data2, 4);
    *p++ = u'-';
    p = PutHex(p, clsid.Data3, 4);
    *p++ = u'-';
    // The first two bytes of Data4 form the fourth group; the other six form the last group.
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

std::string NewRandomUuidText()
{
    std::random_device device;
    unsigned char bytes[16];
    for (unsigned char& byte : bytes)
        byte = static_cast<unsigned char>(device() & 0xFF);
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (int i = 0; i < 16; i++) {
        // Hyphens go before bytes 4, 6, 8 and 10, giving groups of 8, 4, 4, 4 and 12 hex digits.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0x0F];
    }
    return text;
}
