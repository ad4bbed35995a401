#include "foundation/Bstr.h"

#include "foundation/WideCString.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr size_t kHeader = sizeof(uint32_t);

// A block for byte length n: header, n bytes, two zero bytes. Null when n
// does not fit the 32-bit header or memory runs out.
BYTE* AllocBlock(uint64_t n)
{
    if (n > std::numeric_limits<uint32_t>::max() - kHeader - 2)
        return nullptr;
    auto* block = static_cast<BYTE*>(std::malloc(kHeader + n + 2));
    if (block == nullptr)
        return nullptr;
    const auto length = static_cast<uint32_t>(n);
    std::memcpy(block, &length, kHeader);
    block[kHeader + n] = 0;
    block[kHeader + n + 1] = 0;
    return block + kHeader;
}

BYTE* BlockOf(BSTR bstr)
{
    return reinterpret_cast<BYTE*>(bstr) - kHeader;
}

} // namespace

BSTR SysAllocStringLen(const OLECHAR* text, UINT n)
{
    BYTE* body = AllocBlock(uint64_t{n} * 2);
    if (body == nullptr)
        return nullptr;
    if (text != nullptr)
        std::memcpy(body, text, size_t{n} * 2);
    else
        std::memset(body, 0, size_t{n} * 2);
    return reinterpret_cast<BSTR>(body);
}

BSTR SysAllocStringLen(const uint16_t* text, UINT n)
{
    // The same 16-bit units under another type; they are only copied bytewise.
    return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text), n);
}

BSTR SysAllocString(const OLECHAR* text)
{
    return text == nullptr ? nullptr : SysAllocStringLen(text, static_cast<UINT>(ucalen(text)));
}

BSTR SysAllocString(const uint16_t* text)
{
    return text == nullptr ? nullptr : SysAllocStringLen(text, static_cast<UINT>(ucalen(text)));
}

BSTR SysAllocStringByteLen(const char* bytes, UINT n)
{
    BYTE* body = AllocBlock(n);
    if (body == nullptr)
        return nullptr;
    if (n != 0) {
        if (bytes != nullptr)
            std::memcpy(body, bytes, n);
        else
            std::memset(body, 0, n);
    }
    return reinterpret_cast<BSTR>(body);
}

// The new string is made before the old one is freed, so text may point into
// it; when memory runs out the slot keeps its old string and the call fails.
BOOL SysReAllocString(BSTR* slot, const OLECHAR* text)
{
    if (slot == nullptr)
        return FALSE;
    BSTR fresh = SysAllocString(text);
    if (fresh == nullptr && text != nullptr)
        return FALSE;
    SysFreeString(*slot);
    *slot = fresh;
    return TRUE;
}

BOOL SysReAllocStringLen(BSTR* slot, const OLECHAR* text, UINT n)
{
    if (slot == nullptr)
        return FALSE;
    BSTR fresh = SysAllocStringLen(text, n);
    if (fresh == nullptr)
        return FALSE;
    SysFreeString(*slot);
    *slot = fresh;
    return TRUE;
}

void SysFreeString(BSTR bstr)
{
    if (bstr != nullptr)
        std::free(BlockOf(bstr));
}

UINT SysStringByteLen(BSTR bstr)
{
    if (bstr == nullptr)
        return 0;
    uint32_t length = 0;
    std::memcpy(&length, BlockOf(bstr), kHeader);
    return length;
}

UINT SysStringLen(BSTR bstr)
{
    return SysStringByteLen(bstr) / 2;
}
