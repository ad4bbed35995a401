// Container support for the wide and the narrow string. Both are one pointer
// wide, so arrays may relocate them bitwise. As map keys they hash with
// h = h * 33 + unit: CAtlString over its UTF-16 units, compared unit by unit;
// CAtlStringA over its bytes taken as signed, compared as its operator==
// does (byte by byte up to the first zero byte).
// Include this header wherever a container holds these strings.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"
#include "foundation/ElementTraits.h"

#include <cstring>
#include <type_traits>

template <>
struct IsBitwiseRelocatable<CAtlString> : std::true_type
{};

template <>
class CElementTraits<CAtlString> : public CDefaultElementTraits<CAtlString>
{
public:
    static ULONG Hash(const CAtlString& str)
    {
        return AtlHashUnits(str.GetString(), static_cast<size_t>(str.GetLength()));
    }

    // Exact unit comparison, as operator== of two strings.
    static bool CompareElements(const CAtlString& str1, const CAtlString& str2)
    {
        const int nLength = str1.GetLength();
        return nLength == str2.GetLength() &&
               std::memcmp(str1.GetString(), str2.GetString(), static_cast<size_t>(nLength) * sizeof(WCHAR)) == 0;
    }
};

template <>
struct IsBitwiseRelocatable<CAtlStringA> : std::true_type
{};

template <>
class CElementTraits<CAtlStringA> : public CDefaultElementTraits<CAtlStringA>
{
public:
    // Equality stops at the first zero byte, so the hash does too: keys that
    // compare equal always hash alike.
    static ULONG Hash(const CAtlStringA& str)
    {
        const char* pBytes = str.GetString();
        return AtlHashBytes(pBytes, std::strlen(pBytes));
    }

    static bool CompareElements(const CAtlStringA& str1, const CAtlStringA& str2)
    {
        return std::strcmp(str1.GetString(), str2.GetString()) == 0;
    }
};
