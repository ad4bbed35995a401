// Seeds of the open-request target: requests made by the second start's
// own encoder.
#include "targets/SeedInputs.h"

#include "shell/FileOpenHandoff.h"

namespace {

std::string Request(const QStringList& paths)
{
    const QByteArray bytes = EncodeOpenRequest(paths);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

} // namespace

void AddOpenRequestSeeds(std::vector<SeedInput>& seeds)
{
    seeds.push_back({"open_request", "no_documents.vop", Request({})});
    seeds.push_back({"open_request", "one_document.vop", Request({QStringLiteral("/home/teacher/Lesson.vantrica")})});
    seeds.push_back({"open_request", "two_documents.vop",
                     Request({QStringLiteral("/home/teacher/Fractions \u00e9t\u00e9.vantrica"),
                              QStringLiteral("/media/usb/Old lesson.pwl")})});
}
