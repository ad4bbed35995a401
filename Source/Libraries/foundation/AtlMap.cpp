// The prime bin counts of CAtlMap and its single-precision sizing arithmetic,
// kept out of line so that every instance shares them.
#include "foundation/AtlMap.h"

#include <cstdint>

const UINT s_anPrimes[61] = {
    17,      23,      29,      37,       41,       53,          67,      83,      103,     131,     163,
    211,     257,     331,     409,      521,      647,         821,     1031,    1291,    1627,    2053,
    2591,    3251,    4099,    5167,     6521,     8209,        10331,   13007,   16411,   20663,   26017,
    32771,   41299,   52021,   65537,    82571,    104033,      131101,  165161,  208067,  262147,  330287,
    416147,  524309,  660563,  832291,   1048583,  1321139,     1664543, 2097169, 2642257, 3329023, 4194319,
    5284493, 6658049, 8388617, 10568993, 13316089, 0xFFFFFFFFu,
};

namespace {
// Truncates toward zero; values beyond the 32-bit range saturate instead of
// wrapping, and anything not positive (including NaN) gives 0.
UINT TruncateToCount(float fValue)
{
    if (!(fValue > 0.0f))
        return 0;
    if (fValue >= 4294967296.0f)
        return UINT32_MAX;
    return static_cast<UINT>(fValue);
}
} // namespace

UINT AtlMapScaleCount(float fFactor, UINT nCount)
{
    const float fScaled = fFactor * static_cast<float>(nCount);
    return TruncateToCount(fScaled);
}

UINT AtlMapPickSize(UINT nElements, float fOptimalLoad)
{
    const float fEstimate = static_cast<float>(nElements) / fOptimalLoad;
    const UINT nEstimate = TruncateToCount(fEstimate);
    const UINT* pPrime = s_anPrimes;
    while (*pPrime < nEstimate)
        pPrime++;
    return *pPrime == 0xFFFFFFFFu ? nEstimate : *pPrime;
}
