// A probe of the largest single allocation made while it is alive, for the
// tests that bound what a declared length may cost. It replaces the global
// allocation functions of a build without sanitizers, so it lives in this
// test program alone: in a library shared with other programs it would
// replace their allocator too.
#pragma once

#include <cstddef>

namespace SocketLibTest {
// Records the largest single operator-new request made while it is alive.
class CAllocationProbe
{
public:
    CAllocationProbe();
    ~CAllocationProbe();
    size_t LargestRequest() const;
};
} // namespace SocketLibTest
