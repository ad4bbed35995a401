// What hosted movies send the host: fscommands with their content id, command
// and argument text, through the communication component into the library's
// controller and every event bridge. Each input runs on a bus of its own, so
// the bridges it registers end with it.
//
// The input is UTF-8 text, one fscommand a line: the content id, a space, the
// command, a space and the arguments ("\n" and "\\" stand for a line break
// and a backslash in them). What the host hears from a movie goes back to it:
// a message as a host message, a reported state as the state handed back, a
// drag the movie starts as an entering drag (sent while the movie subscribes)
// and a capture area's corner as a drag's position; a request for recognised
// text is answered with the points of the movie's last stroke, and the
// options with those points and the last injected text. Each message the
// movie then receives must read back as exactly what was sent (answers with
// the characters beyond Latin-1 as "?"). Scripts reach a script service,
// which must get every "loadscript" as UTF-8 that reads back whole. After each
// fscommand the host also fires every pen, pen-tray and window-control
// operation for the sending movie (those its subscriptions let through reach
// it), and answers a movie's "getZoomRatio" and "getDesktopBounds" at once;
// every such message must be well-formed and name a known operation.
//
// Outcome: Accepted when every line was an fscommand, Rejected when a line
// was not (it is skipped and the others are still sent).
#include "targets/FuzzTargets.h"

#include "activecontent/DragAndDropComponent.h"
#include "activecontent/FlashEvent.h"
#include "activecontent/GenPtr.h"
#include "activecontent/MessageComponent.h"
#include "activecontent/PenComponent.h"
#include "activecontent/PenTrayComponent.h"
#include "activecontent/PersistenceComponent.h"
#include "activecontent/PersistenceEvent.h"
#include "activecontent/InjectionComponent.h"
#include "activecontent/ScriptService.h"
#include "activecontent/ServiceBroker.h"
#include "activecontent/TextRecognitionComponent.h"
#include "activecontent/WindowControlComponent.h"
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

// What the host last heard from one movie, which it sends back.
struct tagECHO
{
    std::string message;
    std::string state;
    std::string resources;
    std::string data;
    std::string dataType;
    int x = 0;
    int y = 0;
    int timestamp = 0;
    std::vector<std::string> answers;
    CAtlString points;
    CAtlString injected;
};

// Answers as the movie reads them: units beyond Latin-1 are "?".
std::string Latin1(const CAtlString& text)
{
    CAtlString narrowed(text);
    for (int i = 0; i < narrowed.GetLength(); i++)
        if (narrowed[i] > 0xFF)
            narrowed.SetAt(i, u'?');
    return Utf8Of(narrowed);
}

// A script service that checks what it is handed.
class CCheckingScriptService : public IScriptService
{
public:
    CCheckingScriptService() { initializeInterface(u"iscriptservice", IID_IScriptService); }
    void evaluate(CAtlString script) override { FuzzCheck(!script.IsEmpty(), "an empty script was evaluated"); }
    int addEvaluateListener(const CDelegate<CAtlString>::listener_type&) override { return 0; }
    bool RunScript(const char* script, CScriptListener* listener, unsigned int* result, CAtlString* text) override
    {
        FuzzCheck(script != nullptr && *script != '\0', "an empty script was run");
        FuzzCheck(listener == nullptr && result == nullptr && text == nullptr, "a script was run with out values");
        FuzzCheck(Utf8Of(TextOf(script)) == script, "a script was not handed over as UTF-8");
        return true;
    }
};

// The text of an element as a movie reads it: every text or CDATA section
// that comes before its first child element.
std::string LeadingText(TiXmlElement* element)
{
    return Utf8Of(IFlashEvent::ElementText(element));
}

std::string ChildText(TiXmlElement* parent, const char* name)
{
    TiXmlElement* child = parent->FirstChildElement(name);
    FuzzCheck(child != nullptr, "a host message lacks a value");
    return LeadingText(child);
}

void CheckCode(TiXmlElement* root, const char* code)
{
    TiXmlElement* id = root->FirstChildElement("id");
    FuzzCheck(id != nullptr && id->GetText() != nullptr && std::string(id->GetText()) == code,
              "a host message lacks its code");
}

// A host message must read back as the values the movie sent.
void ReadBack(const std::string& message, const tagECHO& echo)
{
    TiXmlDocument document;
    TiXmlElement* root = IFlashEvent::ParseMessage(TextOf(message), document);
    FuzzCheck(root != nullptr, "a host message does not parse");
    const std::string name = root->Value();
    if (name == "onSendHostMessage") {
        CheckCode(root, "31");
        std::string text;
        for (TiXmlNode* node = root->FirstChildElement("id")->NextSibling(); node != nullptr;
             node = node->NextSibling())
            if (node->ToText() != nullptr)
                text += node->Value();
        FuzzCheck(text == echo.message, "a host text did not reach the movie whole");
    } else if (name == "OnSetState") {
        FuzzCheck(LeadingText(root) == echo.state, "a state did not reach the movie whole");
        // The resources read back as the same text.
        FuzzCheck(Utf8Of(CPersistenceEvent::GetResourceXML(TextOf(message))) == echo.resources,
                  "resources did not reach the movie whole");
    } else if (name == "dragDropEnter") {
        CheckCode(root, "25");
        FuzzCheck(ChildText(root, "data") == echo.data && ChildText(root, "dataType") == echo.dataType,
                  "drag data did not reach the movie whole");
    } else if (name == "dragDropOver") {
        CheckCode(root, "28");
        FuzzCheck(ChildText(root, "x") == std::to_string(echo.x) && ChildText(root, "y") == std::to_string(echo.y),
                  "a drag position did not reach the movie whole");
    } else if (name == "OnRecognizedText" || name == "OnRecognizedTextOptions") {
        CheckCode(root, "19");
        FuzzCheck(ChildText(root, "timestamp") == std::to_string(echo.timestamp), "a timestamp came back changed");
        TiXmlElement* results = root->FirstChildElement("results");
        FuzzCheck(results != nullptr, "an answer lacks its results");
        std::vector<std::string> got;
        for (TiXmlElement* result = results->FirstChildElement("result"); result != nullptr;
             result = result->NextSiblingElement("result"))
            got.push_back(LeadingText(result));
        FuzzCheck(ChildText(results, "length") == std::to_string(got.size()), "an answer miscounts its results");
        const std::vector<std::string> expected =
            name == "OnRecognizedText" ? std::vector<std::string>{echo.answers.empty() ? std::string() : echo.answers[0]}
                                       : echo.answers;
        FuzzCheck(got == expected, "recognised text did not reach the movie whole");
    } else {
        FuzzCheck(IsHostOperation(name), "the host sent a message nobody asked for");
    }
}

// The host's side: what it hears from movie id is kept in echoes and sent
// straight back.
void ListenAndEcho(std::vector<tagECHO>& echoes)
{
    const auto echoOf = [&echoes](int id) -> tagECHO* {
        return id >= 0 && id < static_cast<int>(echoes.size()) ? &echoes[static_cast<size_t>(id)] : nullptr;
    };
    CGenPtr<IMessageHostComponent> message;
    CGenPtr<IPersistenceHostComponent> persistence;
    CGenPtr<IDragAndDropHostComponent> drag;
    FuzzCheck(message.QueryInterface(IID_IMessageHostComponent) &&
                  persistence.QueryInterface(IID_IPersistenceHostComponent) &&
                  drag.QueryInterface(IID_IDragAndDropHostComponent),
              "a component is missing");
    IMessageHostComponent* const messageHost = message.operator->();
    IPersistenceHostComponent* const persistenceHost = persistence.operator->();
    IDragAndDropHostComponent* const dragHost = drag.operator->();
    messageHost->addonSendFlashMessageListener([=](int id, const CAtlString& text) {
        if (tagECHO* echo = echoOf(id)) {
            echo->message = Utf8Of(text);
            messageHost->onSendHostMessage(id, text);
        }
    });
    persistenceHost->addOnSetStateListener([=](int id, const CAtlString& state, const CAtlString& resources) {
        if (tagECHO* echo = echoOf(id)) {
            echo->state = Utf8Of(state);
            echo->resources = Utf8Of(resources);
            persistenceHost->SetState(id, state, resources);
        }
    });
    dragHost->addDoDragDropListener([=](int id, const CAtlString& data, const CAtlString& dataType) {
        if (tagECHO* echo = echoOf(id)) {
            echo->data = Utf8Of(data);
            echo->dataType = Utf8Of(dataType);
            dragHost->DragDropEnter(id, data, dataType);
        }
    });
    CGenPtr<ITextRecognitionHostComponent> recognition;
    CGenPtr<IInjectionHostComponent> injection;
    FuzzCheck(recognition.QueryInterface(IID_ITextRecognitionHostComponent) &&
                  injection.QueryInterface(IID_IInjectionHostComponent),
              "a component is missing");
    ITextRecognitionHostComponent* const recognitionHost = recognition.operator->();
    IInjectionHostComponent* const injectionHost = injection.operator->();
    recognitionHost->addAddStrokeListener([=](int id, int, int, const CAtlString& points) {
        if (tagECHO* echo = echoOf(id))
            echo->points = points;
    });
    const auto answer = [=](int id, int timestamp, bool options) {
        tagECHO* echo = echoOf(id);
        if (echo == nullptr)
            return;
        std::vector<CAtlString> answers{echo->points, echo->injected};
        echo->timestamp = timestamp;
        echo->answers.clear();
        // The best answer alone, or none when the movie sent no stroke.
        const size_t count = options ? answers.size() : (echo->points.IsEmpty() ? 0 : 1);
        for (size_t i = 0; i < count; i++)
            echo->answers.push_back(Latin1(answers[i]));
        if (options)
            recognitionHost->onRecognizedTextOptions(id, 19, timestamp, static_cast<int>(count), answers.data());
        else
            recognitionHost->onRecognizedText(id, 19, timestamp, static_cast<int>(count), answers.data());
    };
    recognitionHost->addGetTextListener([=](int id, int timestamp) { answer(id, timestamp, false); });
    recognitionHost->addGetTextOptionsListener([=](int id, int timestamp) { answer(id, timestamp, true); });
    injectionHost->addInjectTextListener([=](int id, int, int, const CAtlString& text) {
        if (tagECHO* echo = echoOf(id))
            echo->injected = text;
    });
    injectionHost->addInjectXMLListener([=](int id, int, int, const CAtlString&, const CAtlString& xml) {
        FuzzCheck(!xml.IsEmpty(), "markup without text was injected");
        if (tagECHO* echo = echoOf(id))
            echo->injected = xml;
    });
    dragHost->addDoDragScreenCaptureListener([=](int id, tagRECT area) {
        if (tagECHO* echo = echoOf(id)) {
            echo->x = area.left;
            echo->y = area.top;
            dragHost->DragDropOver(id, area.left, area.top);
        }
    });
}
} // namespace

FuzzOutcome FuzzMovieMessage(const uint8_t* data, size_t size)
{
    VevoraroRizuv::ResetForTesting();
    VevoraroRizuv::Initialize();
    std::vector<std::unique_ptr<CMovieDouble>> movies;
    for (int id = 0; id < kMovies; id++)
        movies.push_back(std::make_unique<CMovieDouble>(id));

    std::vector<tagECHO> echoes(kMovies);
    ListenAndEcho(echoes);
    CCheckingScriptService scripts;
    FuzzCheck(SUCCEEDED(ServiceBroker::GetInstance()->registerComponent(static_cast<IGenericBase*>(&scripts))),
              "the script service was refused");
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
            for (const CMovieDouble::tagASSIGNMENT& assignment : got)
                ReadBack(assignment.value, echoes[id]);
        }
    }
    VevoraroRizuv::ResetForTesting();
    return outcome;
}
