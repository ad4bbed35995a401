// What hosted movies send the host: fscommands with their content id, command
// and argument text, through the communication component into the library's
// controller and every event bridge. Each input runs on a bus of its own, so
// the bridges it registers end with it.
//
// The input is UTF-8 text, one fscommand a line: the content id, a space, the
// command, a space and the arguments ("\n" and "\\" stand for a line break
// and a backslash in them). Every message the host hears from a movie is
// sent back to it; each text the movie then receives must read back as
// exactly the text sent.
//
// Outcome: Accepted when every line was an fscommand, Rejected when a line
// was not (it is skipped and the others are still sent).
#include "targets/FuzzTargets.h"

#include "activecontent/FlashEvent.h"
#include "activecontent/GenPtr.h"
#include "activecontent/MessageComponent.h"
#include "activecontent/TestSupport/MovieDouble.h"
#include "activecontent/TestSupport/MovieTranscript.h"
#include "activecontent/VevoraroRizuv.h"

#include <tinyxml.h>

#include <charconv>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {
// The movies that record what the host sends them; commands may name any id.
constexpr int kMovies = 3;

struct tagLINE
{
    int contentID = 0;
    std::string command;
    std::string arguments;
};

bool ParseLine(const std::string& line, tagLINE& parsed)
{
    const size_t first = line.find(' ');
    if (first == std::string::npos)
        return false;
    const auto [end, error] = std::from_chars(line.data(), line.data() + first, parsed.contentID);
    if (error != std::errc() || end != line.data() + first)
        return false;
    const size_t second = line.find(' ', first + 1);
    parsed.command = line.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    parsed.arguments = second == std::string::npos ? std::string() : UnescapeTranscriptText(line.substr(second + 1));
    return true;
}

// The text of a host message as a movie reads it: the text after "id".
std::string ReadBack(const std::string& message)
{
    TiXmlDocument document;
    TiXmlElement* root = IFlashEvent::ParseMessage(TextOf(message), document);
    FuzzCheck(root != nullptr, "a host message does not parse");
    FuzzCheck(std::string(root->Value()) == "onSendHostMessage", "a host message has another root");
    TiXmlElement* id = root->FirstChildElement("id");
    FuzzCheck(id != nullptr && id->GetText() != nullptr && std::string(id->GetText()) == "31",
              "a host message lacks its code");
    std::string text;
    for (TiXmlNode* node = id->NextSibling(); node != nullptr; node = node->NextSibling())
        if (node->ToText() != nullptr)
            text += node->Value();
    return text;
}
} // namespace

FuzzOutcome FuzzMovieMessage(const uint8_t* data, size_t size)
{
    VevoraroRizuv::ResetForTesting();
    VevoraroRizuv::Initialize();
    std::vector<std::unique_ptr<CMovieDouble>> movies;
    for (int id = 0; id < kMovies; id++)
        movies.push_back(std::make_unique<CMovieDouble>(id));

    CGenPtr<IMessageHostComponent> host;
    FuzzCheck(host.QueryInterface(IID_IMessageHostComponent), "the message component is missing");
    std::vector<std::string> echoed(kMovies);
    host->addonSendFlashMessageListener([&](int id, const CAtlString& text) {
        if (id < 0 || id >= kMovies)
            return;
        echoed[static_cast<size_t>(id)] = Utf8Of(text);
        host->onSendHostMessage(id, text);
    });

    FuzzOutcome outcome = FuzzOutcome::Accepted;
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    while (std::getline(lines, line)) {
        tagLINE parsed;
        if (!ParseLine(line, parsed)) {
            outcome = FuzzOutcome::Rejected;
            continue;
        }
        for (auto& movie : movies)
            movie->TakeAssignments();
        CMovieDouble sender(parsed.contentID);
        sender.Send(parsed.command, parsed.arguments);
        for (size_t id = 0; id < movies.size(); id++) {
            const std::vector<CMovieDouble::tagASSIGNMENT> got = movies[id]->TakeAssignments();
            for (const CMovieDouble::tagASSIGNMENT& assignment : got)
                FuzzCheck(ReadBack(assignment.value) == echoed[id], "a host text did not reach the movie whole");
        }
    }
    VevoraroRizuv::ResetForTesting();
    return outcome;
}
