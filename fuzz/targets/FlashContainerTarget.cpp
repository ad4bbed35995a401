// What a movie sends its enhanced player container: fscommands as the web
// view hands them over (8-bit text, UTF-8 or not), through the container's
// own handling into the bus, with a second movie's container on the same
// page. The movie's page object has saved state, so a persistence
// registration sends it back; a recognition request feeds its strokes to a
// recogniser that checks them.
//
// The input is one fscommand a line: the command, a space and the
// arguments ("\n" and "\\" stand for a line break and a backslash in them);
// a line without a space is a command without arguments. After each
// fscommand the application sends the movie one of its pen, tool, window,
// message and persistence events through its container, or tells it that
// its script bridge is ready, each line the next of these in turn; after
// the last line it sends them all. (Every event after every line cost a
// long input hundreds of trips through the bus for each one it found.)
//
// Properties: the other movie's container and page object hear nothing;
// every stroke reaching the recogniser has points, each a whole number in
// the 16-bit range and more than 3 units from the one before it; the
// transparency colour stays a colour.
//
// Outcome: always Accepted, as every line is an fscommand.
#include "targets/FuzzTargets.h"

#include "activecontent/TestSupport/MovieFlashContainer.h"
#include "activecontent/TestSupport/MovieTranscript.h"
#include "activecontent/VevoraroRizuv.h"
#include "foundation/AtlStringA.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

class CCheckingRecognizer : public IORVELInkRecognizer
{
public:
    bool OpenSession(bool, bool) override { return true; }
    bool AddStroke(const CAtlArray<PointF>& stroke) override
    {
        FuzzCheck(!stroke.IsEmpty(), "an empty stroke reached the recogniser");
        for (size_t i = 0; i < stroke.GetCount(); i++) {
            for (const float value : {stroke[i].X, stroke[i].Y})
                FuzzCheck(value == std::trunc(value) && value >= -32768.0f && value <= 32767.0f,
                          "a stroke point is not a 16-bit whole number");
            if (i > 0) {
                const double dx = static_cast<double>(stroke[i].X) - static_cast<double>(stroke[i - 1].X);
                const double dy = static_cast<double>(stroke[i].Y) - static_cast<double>(stroke[i - 1].Y);
                FuzzCheck(dx * dx + dy * dy > 9.0, "a stroke kept a point within 3 units of the one before");
            }
        }
        return true;
    }
    HRESULT GetAnswers(CAtlArray<CAtlString>& answers) override
    {
        answers.Add(CAtlString(u"answer"));
        return S_OK;
    }
    bool CloseSession() override { return true; }
    bool IsInkRecognitionSupported() override { return true; }
    bool IsInkRecognitionEnabled() override { return true; }
};

IORVELInkRecognizer* MakeCheckingRecognizer(bool)
{
    return new CCheckingRecognizer();
}

// The things the application sends a movie through its container.
constexpr int kApplicationEvents = 16;

// Sends the application's event number `which` (0 to kApplicationEvents - 1).
void SendApplicationEvent(CMovieFlashContainer& container, int which)
{
    const int id = container.GetVevoraroRizuvID();
    switch (which) {
    case 0:
        container.OnPenDown(PointF(1.5f, -2.25f), u"255", u" 3", u"abc", u"4", 2);
        break;
    case 1:
        container.OnPenMove(PointF(3, 4), 2);
        break;
    case 2:
        container.OnPenUp(PointF(5, 6), 2);
        break;
    case 3:
        container.OnPenSelect(u"0", u"0", u"255", u"2", u"100", 2);
        break;
    case 4:
        container.OnFlashEraser();
        break;
    case 5:
        container.OnFlashNoTool();
        break;
    case 6:
        container.OnSendDesktopBounds(id, RectF(0, 0, 1024, 768), RectF(10, 20, 300, 200));
        break;
    case 7:
        container.OnSendZoomRatio(id, 1.5f);
        break;
    case 8:
        container.OnWriteState();
        break;
    case 9:
        container.OnSendHostMessage(u"hello");
        break;
    case 10:
        container.OnEnter();
        break;
    case 11:
        container.OnLeave();
        break;
    case 12:
        container.OnSelected();
        break;
    case 13:
        container.OnUnselected();
        break;
    case 14:
        container.SavedState().OnRestoreInitialState();
        break;
    default:
        container.InitializeVevoraroRizuv();
        break;
    }
}

} // namespace

FuzzOutcome FuzzFlashContainer(const uint8_t* data, size_t size)
{
    VevoraroRizuv::ResetForTesting();
    VevoraroRizuv::Initialize();
    {
        std::vector<std::string> log;
        CRecordingFlashPage page(0, log);
        page.hasSavedState = true;
        page.savedState = u"level=3";
        page.resources = u"<resource xmlns:xlink=\"http://www.w3.org/1999/xlink\" id=\"r1\" type=\"image\" "
                         u"xlink:href=\"resources\\a.png\"/>";
        CMovieFlashContainer container(&page, &MakeCheckingRecognizer);
        std::vector<std::string> otherLog;
        CRecordingFlashPage otherPage(1, otherLog);
        CMovieFlashContainer other(&otherPage, &MakeCheckingRecognizer);

        std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
        std::string line;
        int lineNumber = 0;
        // The properties that hold after every event.
        const auto check = [&] {
            container.Movie().TakeAssignments();
            FuzzCheck(otherLog.empty() && other.Movie().GetAssignments().empty(),
                      "another movie's container heard this movie");
            FuzzCheck(container.GetTransparencyColour() <= 0xFFFFFFu, "the transparency colour is not a colour");
        };
        while (std::getline(lines, line)) {
            const size_t space = line.find(' ');
            const std::string command = line.substr(0, space);
            const std::string arguments =
                space == std::string::npos ? std::string() : UnescapeTranscriptText(line.substr(space + 1));
            FuzzCheck(container.FSCommandHandler(CAtlStringA(command.data(), static_cast<int>(command.size())),
                                                 CAtlStringA(arguments.data(), static_cast<int>(arguments.size()))) ==
                          1,
                      "an fscommand was not answered 1");
            SendApplicationEvent(container, lineNumber++ % kApplicationEvents);
            check();
        }
        for (int which = 0; which < kApplicationEvents; ++which) {
            SendApplicationEvent(container, which);
            check();
        }
        container.removeFlashListeners();
        other.removeFlashListeners();
    }
    VevoraroRizuv::ResetForTesting();
    return FuzzOutcome::Accepted;
}
