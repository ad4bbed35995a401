// The bridge between CAtlString and the Core Foundation-style strings: both
// hold UTF-16 units, so text passes unchanged in either direction.
#include "Base/UnitCast.h"
#include "foundation/AtlString.h"

#include "CoreFoundation/CFString.h"

#include <cstdint>
#include <new>

namespace {

const UniChar* AsUniChars(LPCWSTR psz)
{
    return UnitCast::AsUInt16(psz);
}

// Fills an own, unshared buffer of exactly the CF string's length.
void CopyCFUnits(CFStringRef str, CFIndex nLength, LPWSTR pDest)
{
    CFStringGetCharacters(str, CFRangeMake(0, nLength), UnitCast::AsUInt16(pDest));
}

CFIndex CheckedLength(CFStringRef str)
{
    const CFIndex nLength = str ? CFStringGetLength(str) : 0;
    if (nLength > INT32_MAX)
        throw std::bad_alloc();
    return nLength;
}

} // namespace

CAtlString::CAtlString(CFStringRef str)
{
    Init();
    const CFIndex nLength = CheckedLength(str);
    if (nLength > 0) {
        AllocBuffer(static_cast<int>(nLength));
        CopyCFUnits(str, nLength, m_pchData);
    }
}

const CAtlString& CAtlString::operator=(CFStringRef str)
{
    const CFIndex nLength = CheckedLength(str);
    if (nLength <= 0) {
        Empty();
        return *this;
    }
    AllocBeforeWrite(static_cast<int>(nLength));
    CopyCFUnits(str, nLength, m_pchData);
    SetLengthAndTerminator(static_cast<int>(nLength));
    return *this;
}

CFStringRef CAtlString::CreateCFStringRef(CFAllocatorRef allocator) const
{
    return CFStringCreateWithCharacters(allocator, AsUniChars(m_pchData), GetLength());
}

CAtlString::operator CFStringRef() const
{
    return CFStringCreateWithCharactersNoCopy(kCFAllocatorDefault, AsUniChars(m_pchData), GetLength(),
                                              kCFAllocatorNull);
}
