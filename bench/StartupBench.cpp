// The program's start, measured from outside as a user sees it: from the
// exec to the first painted window, paired with Xournal++ (Debian package
// xournalpp) on the same virtual display, in turn, run by run. Cases:
//   - blank: a one-page lesson without content; Xournal++ on a one-page
//     document without strokes;
//   - ink_50_pages: 50 pages of 100 random-walk strokes; Xournal++ on the
//     same strokes;
//   - board_no_handshake (ours alone, compared with Xournal++'s blank): a
//     stand-in board service on the machine answers the discovery but never
//     the handshake, and the window must still paint at once.
// Each run starts with a private home and cache and, where the system
// allows it, in a network namespace of its own (unshare -n), so that no
// board service nor network answers unless the case puts one there.
// "Painted": a top-level window of the process is viewable, at least
// 200 x 150 pixels, and its pixels are not all one value (Xvfb keeps every
// window's contents, so that is what was drawn). The resident memory of
// both sides is read from /proc when the window has painted and again a
// second later.
// Counters (ours_per_xournalpp...: below 1, ours is better):
// first_paint_ms_..., rss_mb_..., rss_settled_mb_... with min and median of
// kRuns runs each. VANTRICA_STARTUP_PROGRAM names another build of the
// program to run in place of this build's (a before-and-after comparison).
#include "InkLessons.h"
#include "SpawnQuiet.h"
#include "board/KDSDKInternal.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>


namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 5;
constexpr auto kPaintLimit = std::chrono::seconds(60);
constexpr auto kPoll = std::chrono::milliseconds(5);
constexpr auto kSettle = std::chrono::seconds(1);
constexpr int kMinWidth = 200;
constexpr int kMinHeight = 150;

const tagINK_LESSON kBlank{"blank", 1, 0, false};
const tagINK_LESSON kInk{"ink_50_pages", 50, 100, false};

// A virtual display of our own for the whole run.
class CVirtualDisplay
{
public:
    CVirtualDisplay()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> arguments{"Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten",
                                           "tcp"};
        m_server = SpawnQuiet(arguments, {});
        close(fds[1]);
        char text[16] = {};
        const ssize_t got = read(fds[0], text, sizeof text - 1);
        close(fds[0]);
        if (got <= 0)
            return;
        m_name = ":" + std::to_string(std::atoi(text));
        m_display = XOpenDisplay(m_name.c_str());
    }
    ~CVirtualDisplay()
    {
        if (m_display != nullptr)
            XCloseDisplay(m_display);
        if (m_server > 0) {
            kill(m_server, SIGTERM);
            waitpid(m_server, nullptr, 0);
        }
    }
    CVirtualDisplay(const CVirtualDisplay&) = delete;
    CVirtualDisplay& operator=(const CVirtualDisplay&) = delete;

    Display* display() const { return m_display; }
    const std::string& name() const { return m_name; }

    // Whether a top-level window of the process has painted.
    bool HasPainted(pid_t pid) const
    {
        const Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", True);
        if (pidAtom == None)
            return false;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count) == 0)
            return false;
        bool painted = false;
        for (unsigned int i = 0; i < count && !painted; ++i)
            painted = IsPaintedWindowOf(children[i], pid, pidAtom);
        if (children != nullptr)
            XFree(children);
        return painted;
    }

private:
    bool IsPaintedWindowOf(Window window, pid_t pid, Atom pidAtom) const
    {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(m_display, window, &attributes) == 0 || attributes.map_state != IsViewable ||
            attributes.width < kMinWidth || attributes.height < kMinHeight)
            return false;
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                               &data) != Success ||
            data == nullptr)
            return false;
        const bool ours = items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
        XFree(data);
        if (!ours)
            return false;
        XImage* image = XGetImage(m_display, window, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (image == nullptr)
            return false;
        const unsigned long first = XGetPixel(image, 0, 0);
        bool varied = false;
        for (int y = 0; y < image->height && !varied; y += 3)
            for (int x = 0; x < image->width && !varied; x += 3)
                varied = XGetPixel(image, x, y) != first;
        XDestroyImage(image);
        return varied;
    }

    pid_t m_server = -1;
    std::string m_name;
    Display* m_display = nullptr;
};

double ResidentMb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

bool CanUnshareNetwork()
{
    const pid_t child = SpawnQuiet({"unshare", "-n", "true"}, {});
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Whether the process is still the shell or unshare that starts the
// program.
bool IsLauncher(pid_t pid)
{
    char target[4096] = {};
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    if (length <= 0)
        return false;
    const std::string path(target, static_cast<size_t>(length));
    const std::string name = path.substr(path.rfind('/') + 1);
    return name == "sh" || name == "dash" || name == "bash" || name == "unshare";
}

struct tagSTART
{
    bool ok = false;
    double paintMs = 0;
    double rssMb = 0;
    double settledMb = 0;
};

// One start to the first paint; the process is ended then. `command` is
// run in a network namespace of its own with its loopback up when the
// system allows, through the shell (so that a stand-in service can share
// the namespace); otherwise as it stands.
tagSTART StartOnce(const CVirtualDisplay& display, const std::string& command, bool isolated)
{
    const std::string home = BenchFolder("startup-bench") + "/home";
    // A fresh home each time: every run is a first start for both sides.
    const std::string reset = "rm -rf '" + home + "' && mkdir -p '" + home + "/runtime' && chmod 700 '" + home +
                              "/runtime'";
    if (std::system(reset.c_str()) != 0)
        return {};
    const std::vector<std::string> environment{
        "DISPLAY=" + display.name(), "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config",
        "XDG_DATA_HOME=" + home + "/data", "XDG_CACHE_HOME=" + home + "/cache", "XDG_RUNTIME_DIR=" + home + "/runtime",
        "VANTRICA_SYSTEM_PREFS=" + home + "/machine", "QT_QPA_PLATFORM=xcb"};
    // The shell replaces itself with the program, so that the process is
    // the program's.
    const std::string script =
        isolated ? "ip link set lo up 2>/dev/null; ip route add 224.0.0.0/4 dev lo 2>/dev/null; exec " + command
                 : "exec " + command;
    std::vector<std::string> arguments{"sh", "-c", script};
    if (isolated)
        arguments.insert(arguments.begin(), {"unshare", "-n"});
    tagSTART start;
    const pid_t child = SpawnQuiet(arguments, environment);
    if (child <= 0)
        return start;
    // The clock starts at the program's exec, after the namespace and what
    // the case starts beside the program.
    while (IsLauncher(child))
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    const auto begun = Clock::now();
    while (Clock::now() - begun < kPaintLimit) {
        if (display.HasPainted(child)) {
            start.ok = true;
            start.paintMs = std::chrono::duration<double, std::milli>(Clock::now() - begun).count();
            start.rssMb = ResidentMb(child);
            std::this_thread::sleep_for(kSettle);
            start.settledMb = ResidentMb(child);
            break;
        }
        if (waitpid(child, nullptr, WNOHANG) == child)
            return start;
        std::this_thread::sleep_for(kPoll);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return start;
}

struct tagSIDE
{
    std::vector<double> paint, rss, settled;
    void Add(const tagSTART& s)
    {
        paint.push_back(s.paintMs);
        rss.push_back(s.rssMb);
        settled.push_back(s.settledMb);
    }
};

std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

// The stand-in board service, started in the program's namespace before
// it: it answers the discovery and never the handshake.
std::string WithSilentBoard(const std::string& command)
{
    std::string identifier;
    char hex[3];
    for (unsigned char byte : KDSDKGUID) {
        std::snprintf(hex, sizeof hex, "%02x", byte);
        identifier += hex;
    }
    return "python3 " + Quoted(VANTRICA_FAKE_BOARD_SERVICE) + " serve --identifier " + identifier +
           " --handshake none --discovery-port 35000 --lifetime 60 >/dev/null 2>&1 & sleep 0.5; exec " + command;
}

void BM_Startup(benchmark::State& state)
{
    const bool board = state.range(0) == 2;
    const tagINK_LESSON& c = state.range(0) == 1 ? kInk : kBlank;
    CVirtualDisplay display;
    if (display.display() == nullptr) {
        state.SkipWithError("no virtual display (is Xvfb installed?)");
        return;
    }
    const std::string folder = BenchFolder("startup-bench");
    const std::string lesson = folder + "/" + c.name + ".vantrica";
    const std::string xopp = folder + "/" + c.name + ".xopp";
    if (!WriteInkLesson(c, lesson) || !WriteInkXournal(c, xopp)) {
        state.SkipWithError("the documents could not be written");
        return;
    }
    const bool isolated = CanUnshareNetwork();
    // VANTRICA_STARTUP_PROGRAM: another build of the program, to compare.
    const char* program = std::getenv("VANTRICA_STARTUP_PROGRAM");
    const std::string ours = Quoted(program != nullptr ? program : VANTRICA_PROGRAM) + " " + Quoted(lesson);
    const std::string theirs = "xournalpp " + Quoted(xopp);
    tagSIDE ourSide, theirSide;
    for (auto _ : state) {
        for (int i = 0; i < kRuns; i++) {
            const tagSTART a = StartOnce(display, board ? WithSilentBoard(ours) : ours, isolated);
            const tagSTART b = StartOnce(display, theirs, isolated);
            if (!a.ok || !b.ok) {
                state.SkipWithError(!b.ok ? "xournalpp did not paint (is it installed?)"
                                          : "the program did not paint");
                return;
            }
            ourSide.Add(a);
            theirSide.Add(b);
        }
    }
    Report(state, "first_paint_ms", ourSide.paint, theirSide.paint, 1.0);
    Report(state, "rss_mb", ourSide.rss, theirSide.rss, 1.0);
    Report(state, "rss_settled_mb", ourSide.settled, theirSide.settled, 1.0);
    state.SetLabel(std::string(board ? "board_no_handshake" : c.name) + (isolated ? "" : " (shared network)"));
}

} // namespace

BENCHMARK(BM_Startup)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
