// Seeds of the movie message target: what the movies of the recorded
// transcripts send, one seed per transcript, as fscommands of movie 0.
#include "targets/SeedInputs.h"

#include "activecontent/TestSupport/MovieTranscript.h"

#include <algorithm>
#include <filesystem>

void AddMovieMessageSeeds(std::vector<SeedInput>& seeds)
{
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(TranscriptFolder(), ec))
        if (entry.path().extension() == ".txt")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        std::vector<tagTRANSCRIPT_STEP> steps;
        std::string error;
        if (!ParseTranscript(ReadTranscriptFile(file.filename().string()), steps, error))
            continue;
        std::string input;
        for (const tagTRANSCRIPT_STEP& step : steps)
            if (step.kind == "movie")
                input += "0 " + step.name + " " + EscapeTranscriptText(step.text) + "\n";
        seeds.push_back({"movie_message", file.filename().string(), input});
    }
}
