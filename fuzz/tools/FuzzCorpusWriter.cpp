// fuzz_corpus_writer FOLDER: writes the seed inputs into FOLDER/<target>/,
// the layout of fuzz/corpus.
#include "targets/FuzzTargets.h"
#include "targets/SeedInputs.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    FuzzPrepareEngine();
    for (const SeedInput& seed : MakeSeedInputs()) {
        const std::filesystem::path folder = root / seed.target;
        std::filesystem::create_directories(folder);
        std::ofstream out(folder / seed.name, std::ios::binary | std::ios::trunc);
        out.write(seed.bytes.data(), static_cast<std::streamsize>(seed.bytes.size()));
        if (!out.flush()) {
            std::fprintf(stderr, "cannot write %s\n", (folder / seed.name).c_str());
            return 1;
        }
    }
    return 0;
}
