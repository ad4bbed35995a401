// Seeds of the enhanced container target: what the movie of the recorded
// container transcript sends, and its recognition request with a point
// count far beyond its points.
#include "targets/SeedInputs.h"

#include "activecontent/TestSupport/MovieTranscript.h"

void AddFlashContainerSeeds(std::vector<SeedInput>& seeds)
{
    std::vector<tagTRANSCRIPT_STEP> steps;
    std::string error;
    if (ParseTranscript(ReadTranscriptFile("enhanced_container.txt"), steps, error)) {
        std::string input;
        for (const tagTRANSCRIPT_STEP& step : steps)
            if (step.kind == "movie")
                input += step.name + " " + EscapeTranscriptText(step.text) + "\n";
        seeds.push_back({"flash_container", "enhanced_container.txt", input});
    }
    seeds.push_back({"flash_container", "huge_point_count.txt",
                     "register <registration version=\"1\"><object>reader</object><type>RecognitionListener</type>"
                     "<variable>answer</variable></registration>\n"
                     "reader <OpenSession><timestamp>1</timestamp></OpenSession>\n"
                     "reader <AddStroke><timestamp>2</timestamp><stroke><numberofpoints>2147483647</numberofpoints>"
                     "<points>2147483647,1e300,-40,-inf,7,nan</points></stroke></AddStroke>\n"
                     "reader <GetTextOptions><timestamp>3</timestamp></GetTextOptions>\n"});
}
