// Seeds of the converter progress target: output as the media converters
// print it, in pieces of a few sizes.
#include "targets/SeedInputs.h"

namespace {

std::string Output(unsigned char pieceSize, const std::string& text)
{
    return std::string(1, static_cast<char>(pieceSize - 1)) + text;
}

} // namespace

void AddConverterProgressSeeds(std::vector<SeedInput>& seeds)
{
    seeds.push_back({"converter_progress", "percentages.txt",
                     Output(64, "% complete: 1\n% complete: 25\n% complete: 50\n% complete: 99\n")});
    seeds.push_back({"converter_progress", "split_number.txt", Output(22, "frame 12 % complete: 42\n")});
    seeds.push_back({"converter_progress", "split_marker.txt", Output(5, "converting...\n% complete: 100 done\n")});
}
