// One row of a comparison table, shared by the string, collation and
// wide-text tests: two texts and the expected sign of their comparison with
// case counted and with case ignored.
#pragma once

template <typename TChar>
struct ComparisonCase
{
    const TChar* a;
    const TChar* b;
    int sensitive;
    int insensitive;
};
