// The libFuzzer entry of one target; VANTRICA_FUZZ_ENTRY names its function.
#include "targets/FuzzTargets.h"
#include "targets/ScratchFolder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Readers that must touch files do so in memory, not on the disk.
    FuzzUseMemoryTempFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VANTRICA_FUZZ_ENTRY(data, size);
    return 0;
}
