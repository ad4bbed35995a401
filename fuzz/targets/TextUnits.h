// Whether two wide texts hold the same UTF-16 units, embedded zeros and
// unpaired surrogates included: what the targets that carry text whole
// compare what they read back with.
#pragma once

#include "foundation/AtlString.h"

inline bool SameTextUnits(const CAtlString& a, const CAtlString& b)
{
    if (a.GetLength() != b.GetLength())
        return false;
    for (int i = 0; i < a.GetLength(); i++)
        if (a.GetAt(i) != b.GetAt(i))
            return false;
    return true;
}
