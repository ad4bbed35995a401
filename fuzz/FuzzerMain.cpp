// The libFuzzer program of every target. It is linked once and started
// under a target's name, fuzz_<target> (a link to it), and fuzzes that
// target's entry function: one link of the whole engine instead of one per
// target.
#include "targets/FuzzScratch.h"
#include "targets/FuzzTargets.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

FuzzOutcome (*entry_G)(const uint8_t* data, size_t size) = nullptr;

// The target named by the program's own name, fuzz_<target>.
const FuzzTargetEntry* TargetOfProgram(std::string_view program)
{
    const size_t slash = program.rfind('/');
    if (slash != std::string_view::npos)
        program.remove_prefix(slash + 1);
    constexpr std::string_view kPrefix = "fuzz_";
    if (program.substr(0, kPrefix.size()) != kPrefix)
        return nullptr;
    program.remove_prefix(kPrefix.size());
    for (const FuzzTargetEntry& entry : AllFuzzTargets())
        if (program == entry.name)
            return &entry;
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const FuzzTargetEntry* target = *argc > 0 ? TargetOfProgram((*argv)[0]) : nullptr;
    if (!target) {
        std::fprintf(stderr, "Start this program as fuzz_<target>, one of:");
        for (const FuzzTargetEntry& entry : AllFuzzTargets())
            std::fprintf(stderr, " %s", entry.name);
        std::fprintf(stderr, "\n");
        std::exit(2);
    }
    entry_G = target->run;
    FuzzPrepareEngine();
    // Readers that must touch files do so in memory, not on the disk.
    FuzzUseMemoryTempFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    entry_G(data, size);
    return 0;
}
