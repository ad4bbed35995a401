#include "activecontent/VevoraroRizuv.h"

#include <cstdint>

namespace {
// Read and raised on the main thread only.
int32_t nextUniqueID_G = 0;
} // namespace

int VevoraroRizuv::GetUniqueID()
{
    const int32_t id = nextUniqueID_G;
    // Wraps after 2^31 objects instead of overflowing.
    nextUniqueID_G = static_cast<int32_t>(static_cast<uint32_t>(nextUniqueID_G) + 1u);
    return id;
}

void VevoraroRizuv::ResetUniqueIDForTesting()
{
    nextUniqueID_G = 0;
}
