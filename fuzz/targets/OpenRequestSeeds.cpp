// Seeds of the open-request target: requests made by the second start's
// own encoder.
#include "targets/SeedInputs.h"

#include "instance/OpenRequest.h"

void AddOpenRequestSeeds(std::vector<SeedInput>& seeds)
{
    seeds.push_back({"open_request", "no_documents.vop", EncodeOpenRequest({})});
    seeds.push_back(
        {"open_request", "one_document.vop", EncodeOpenRequest({"/home/teacher/Lesson.vantrica"})});
    seeds.push_back({"open_request", "two_documents.vop",
                     EncodeOpenRequest({"/home/teacher/Fractions \xc3\xa9t\xc3\xa9.vantrica", "/media/usb/Old lesson.pwl"})});
}
