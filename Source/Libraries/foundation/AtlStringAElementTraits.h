// Container support for the narrow string: CAtlStringA is one pointer wide, so
// arrays may relocate it bitwise, and as a map key it hashes with
// h = h * 33 + byte over its bytes taken as signed numbers, and its keys are
// equal as operator== says (Mac Roman text up to the first zero byte).
// Include this header wherever a container holds CAtlStringA values or keys.
#pragma once

#include "foundation/AtlStringA.h"
#include "foundation/ElementTraits.h"

#include <type_traits>

template <>
struct IsBitwiseRelocatable<CAtlStringA> : std::true_type
{
};

template <>
class CElementTraits<CAtlStringA> : public CDefaultElementTraits<CAtlStringA>
{
public:
    static ULONG Hash(const CAtlStringA& str)
    {
        return AtlHashBytes(str.GetString(), static_cast<size_t>(str.GetLength()));
    }

    static bool CompareElements(const CAtlStringA& str1, const CAtlStringA& str2)
    {
        return str1 == str2;
    }
};
