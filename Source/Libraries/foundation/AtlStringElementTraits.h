// Container support for the wide string: CAtlString is one pointer wide, so
// arrays may relocate it bitwise, and as a map key it hashes with
// h = h * 33 + unit over its UTF-16 units and compares unit by unit.
// Include this header wherever a container holds CAtlString values or keys.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/ElementTraits.h"

#include <cstring>
#include <type_traits>

template <>
struct IsBitwiseRelocatable<CAtlString> : std::true_type
{
};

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
