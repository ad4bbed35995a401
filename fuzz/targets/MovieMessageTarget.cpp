// What hosted movies send the host: fscommands with their content id, command
// and argument text, through the communication component into the library's
// controller and every event bridge. Each input runs on a bus of its own, so
// the bridges it registers end with it.
//
// The input is UTF-8 text, one fscommand a line: the content id, a space, the
// command, a space and the arguments ("\n" and "\\" stand for a line break
// and a backslash in them). Every message the host hears from a movie is
// sent back to it; each text the movie then receives must read back as
// exactly the text sent. After each fscommand the host also fires every pen,
// pen-tray and window-control operation for the sending movie (those its
// subscriptions let through reach it), and answers a movie's "getZoomRatio"
// and "getDesktopBounds" at once; every such message must be well-formed and
// name a known operation.
//
// Outcome: Accepted when every line was an fscommand, Rejected when a line
// was not (it is skipped and the others are still sent).
#include "targets/FuzzTargets.h"

#include "activecontent/FlashEvent.h"
#include "activecontent/GenPtr.h"
#include "activecontent/MessageComponent.h"
#include "activecontent/PenComponent.h"
#include "activecontent/PenTrayComponent.h"
#include "activecontent/WindowControlComponent.h"
#include "activecontent/TestSupport/MovieDouble.h"
#include "activecontent/TestSupport/MovieTranscript.h"
#include "activecontent/VevoraroRizuv.h"

#include <tinyxml.h>

#include <charconv>
#include <memory>
#include <optional>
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

// The operations the host sends movies besides its text messages.
bool IsHostOperation(const std::string& name)
{
    for (const char* known : {"OnPenDown", "OnPenMove", "OnPenUp", "OnPenSelect", "OnNoTool", "OnEraser",
                              "sendDesktopBounds", "sendZoomRatio", "onEnter", "onLeave", "onSelected",
                              "onUnselected"})
        if (name == known)
            return true;
    return false;
}

// The host sides of the kinds that movies subscribe to.
struct tagHOST
{
    IPenHostComponent* pen;
    IPenTrayHostComponent* tray;
    IWindowControlHostComponent* window;
};

template <class I>
I* HostComponent(const char16_t* iid)
{
    CGenPtr<I> handle;
    I* found = handle.QueryInterface(iid) ? handle.operator->() : nullptr;
    FuzzCheck(found != nullptr, "a component is missing");
    return found;
}

// Fires every host operation of the pen, pen-tray and window-control kinds
// for one movie.
void FireHostOperations(const tagHOST& host, int id)
{
    IPenHostComponent* pen = host.pen;
    IPenTrayHostComponent* tray = host.tray;
    IWindowControlHostComponent* window = host.window;
    pen->OnPenDown(id, 1.5f, -2.25f, 0, CRGBColour(255, 0, 0), 3, CBoardIDData(1, 0, 1, 2));
    pen->OnPenMove(id, 3, 4, 0, CBoardIDData(2, 0, 1, 2));
    pen->OnPenUp(id, 5, 6, 0, CBoardIDData(3, 0, 1, 2));
    tray->OnPenSelect(id, CRGBColour(0, 0, 255), 2, CRGBColour(0, 0, 255), 100, CBoardIDData(4, 0, 1, 2));
    tray->OnNoTool(id, CBoardIDData(5, 0, 1, 0));
    tray->OnEraser(id, CBoardIDData(6, 0, 1, 1));
    window->sendDesktopBounds(id, RectF(0, 0, 1024, 768), RectF(10, 20, 300, 200));
    window->sendZoomRatio(id, 1.5f);
    window->onEnter(id);
    window->onLeave(id);
    window->onSelected(id);
    window->onUnselected(id);
}

// The text of a host message as a movie reads it: the text after "id".
// Other operations' messages need only be well-formed (no text).
std::optional<std::string> ReadBack(const std::string& message)
{
    TiXmlDocument document;
    TiXmlElement* root = IFlashEvent::ParseMessage(TextOf(message), document);
    FuzzCheck(root != nullptr, "a host message does not parse");
    if (IsHostOperation(root->Value()))
        return std::nullopt;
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
    const tagHOST kinds{HostComponent<IPenHostComponent>(IID_IPenHostComponent),
                        HostComponent<IPenTrayHostComponent>(IID_IPenTrayHostComponent),
                        HostComponent<IWindowControlHostComponent>(IID_IWindowControlHostComponent)};
    // A movie's questions answered while its command is being handled.
    IWindowControlHostComponent* window = kinds.window;
    window->addgetZoomRatioListener([&](int id) {
        if (id >= 0 && id < kMovies)
            window->sendZoomRatio(id, 0.75f);
    });
    window->addgetDesktopBoundsListener([&](int id) {
        if (id >= 0 && id < kMovies)
            window->sendDesktopBounds(id, RectF(0, 0, 800, 600), RectF(1, 2, 3, 4));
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
        FireHostOperations(kinds, parsed.contentID);
        for (size_t id = 0; id < movies.size(); id++) {
            const std::vector<CMovieDouble::tagASSIGNMENT> got = movies[id]->TakeAssignments();
            for (const CMovieDouble::tagASSIGNMENT& assignment : got) {
                const std::optional<std::string> text = ReadBack(assignment.value);
                FuzzCheck(!text || *text == echoed[id], "a host text did not reach the movie whole");
            }
        }
    }
    VevoraroRizuv::ResetForTesting();
    return outcome;
}
