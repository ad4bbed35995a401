// The libFuzzer entry of one target; VANTRICA_FUZZ_ENTRY names its function.
#include "targets/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VANTRICA_FUZZ_ENTRY(data, size);
    return 0;
}
