/*
 * Drives a virtual X display for the end-to-end tests: xdotool and xwininfo run as child processes
 * for window search, focus, keys, clicks, drags and window geometry, and an xcb connection opened
 * in the constructor reads the screen and asks whether a window manager is running.
 * DisplayTools::Find locates the tools, and Missing gives the first reason a run cannot go ahead.
 * Screenshots are examined by the ScreenRegions functions, which count or bound pixels by colour,
 * ink or white rows. WaitUntil polls a condition while letting Qt handle events, and
 * CScreenshotLog saves collected shots as numbered PNG files.
 */
#include "VirtualDisplay.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Every outside tool call is bounded: a hung tool fails the step instead
// of the whole run's time.
constexpr int kToolMilliseconds = 15000;

// The tool's exit code, or -1 when it did not start, did not end in time
// or crashed.
int RunToolForCode(const QString& program, const QStringList& arguments, QByteArray* output)
{
    QProcess process;
    // Separate channels keep a tool's stderr out of the bytes that callers parse.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(kToolMilliseconds))
        return -1;
    // A tool that overruns is killed, then given two seconds to be reaped, so no child outlives
    // the call.
    if (!process.waitForFinished(kToolMilliseconds)) {
        process.kill();
        process.waitForFinished(2000);
        return -1;
    }
    if (output != nullptr)
        *output = process.readAllStandardOutput();
    // A crashed tool's exit code means nothing, so it is reported as -1 like a tool that never
    // started.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool RunTool(const QString& program, const QStringList& arguments, QByteArray* output)
{
    // Only exit code zero succeeds; a nonzero code and -1 both give false.
    return RunToolForCode(program, arguments, output) == 0;
}

// Black strokes and text, even where smoothed; not the grey page edge nor
// the blue of a link.
bool IsInk(QRgb pixel)
{
    // Example: (80,80,80) is ink, while page-edge grey (150,150,150) and a link blue (0,0,238),
    // with a brightest channel of 238, are not.
    return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < 96;
}

bool IsWhite(QRgb pixel)
{
    return qRed(pixel) >= 250 && qGreen(pixel) >= 250 && qBlue(pixel) >= 250;
}

QRect Clipped(const QImage& image, const QRect& region)
{
    // Clipping keeps every image.pixel call inside the image; a region wholly outside gives an
    // empty rectangle, and the loops that use it do nothing.
    return region.intersected(image.rect());
}

} // namespace

// An empty string means the run can proceed; otherwise the first missing thing, checked in this
// order, is returned.
QString DisplayTools::Missing() const
{
    // Never the desktop's own display: the run moves its pointer and types.
    if (std::getenv("VANTRICA_VIRTUAL_DISPLAY") == nullptr || std::getenv("DISPLAY") == nullptr)
        return QStringLiteral("no virtual X display (xvfb-run is not installed)");
    if (xdotool.isEmpty())
        return QStringLiteral("xdotool is not installed");
    if (xwininfo.isEmpty())
        return QStringLiteral("xwininfo is not installed");
    return {};
}

DisplayTools DisplayTools::Find()
{
    DisplayTools tools;
    // findExecutable gives an empty string when the tool is not on the path, which Missing then
    // reports.
    tools.xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    tools.xwininfo = QStandardPaths::findExecutable(QStringLiteral("xwininfo"));
    return tools;
}

CVirtualDisplay::CVirtualDisplay(DisplayTools tools) : m_tools(std::move(tools))
{
    int screenNumber = 0;
    // With a null display name xcb uses DISPLAY and writes the default screen's number into
    // screenNumber.
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    // Even a failed xcb_connect returns a connection object that must be disconnected.
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // The setup lists the screens in order; the iterator is stepped forward to the one numbered
    // screenNumber.
    for (int i = 0; i < screenNumber && screens.rem > 0; i++)
        xcb_screen_next(&screens);
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return;
    }
    // The members are set only once both checks pass; after an early return, Screenshot and
    // HasWindowManager test m_connection against null and give an empty image or false.
    m_connection = connection;
    m_root = screens.data->root;
    m_screenNumber = screenNumber;
}

CVirtualDisplay::~CVirtualDisplay()
{
    if (m_connection != nullptr)
        xcb_disconnect(m_connection);
}

bool CVirtualDisplay::Xdotool(const QStringList& arguments, QString* output) const
{
    QByteArray bytes;
    const bool ran = RunTool(m_tools.xdotool, arguments, &bytes);
    if (output != nullptr)
        *output = QString::fromUtf8(bytes).trimmed();
    return ran;
}

std::vector<QString> CVirtualDisplay::VisibleWindows(const QString& namePattern) const
{
    // xdotool search fails when nothing matches: that is an empty list. A
    // search that did not end (a window went while it was read, the display
    // was slow under load) says nothing either way and is asked again.
    const QStringList arguments{QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                namePattern};
    QByteArray output;
    for (int attempt = 0; attempt < 3; ++attempt) {
        output.clear();
        // An exit code of zero or above means the search ended, including exit 1 for no match;
        // only -1 is retried, at most three times, and after three failures the list is empty.
        if (RunToolForCode(m_tools.xdotool, arguments, &output) >= 0)
            break;
    }
    std::vector<QString> windows;
    for (const QString& line : QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        windows.push_back(line.trimmed());
    return windows;
}

QString CVirtualDisplay::DescribeWindows() const
{
    QString focused;
    Xdotool({QStringLiteral("getwindowfocus"), QStringLiteral("getwindowname")}, &focused);
    QStringList names;
    // The pattern "." matches every window with a non-empty name.
    for (const QString& window : VisibleWindows(QStringLiteral("."))) {
        QString name;
        if (Xdotool({QStringLiteral("getwindowname"), window}, &name))
            names.append(QStringLiteral("\"") + name + QStringLiteral("\""));
    }
    // For example: focus on "Lesson.vantrica"; visible: "Lesson.vantrica", "Untitled".
    return QStringLiteral("focus on \"") + focused + QStringLiteral("\"; visible: ") + names.join(QStringLiteral(", "));
}

QString CVirtualDisplay::FocusedWindow() const
{
    QString window;
    if (!Xdotool({QStringLiteral("getwindowfocus")}, &window))
        return {};
    return window;
}

bool CVirtualDisplay::GiveFocus(const QString& window, std::chrono::milliseconds limit) const
{
    using namespace std::chrono_literals;
    const auto focused = [&] { return FocusedWindow() == window; };
    // windowactivate asks a window manager to raise and focus the window; without one it would
    // have no effect, so windowfocus sets the input focus directly.
    const QString request = HasWindowManager() ? QStringLiteral("windowactivate") : QStringLiteral("windowfocus");
    return WaitUntil(
        [&] {
            if (focused())
                return true;
            // Not --sync: xdotool's own wait gives up after its tries
            // without saying whether the focus came; it is asked here.
            Xdotool({request, window});
            // Each request waits up to two seconds for the focus; the outer loop asks again every
            // 100 ms until the limit.
            return WaitUntil(focused, 2s, 50ms);
        },
        limit, 100ms);
}

QRect CVirtualDisplay::WindowFrame(const QString& window) const
{
    QProcess process;
    process.start(m_tools.xwininfo, {QStringLiteral("-id"), window});
    // A window that has gone makes xwininfo fail, which gives an empty rectangle.
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    // "  Absolute upper-left X:  0", "  Width: 1280" ...
    int values[4] = {0, 0, -1, -1};
    const char* const keys[4] = {"Absolute upper-left X:", "Absolute upper-left Y:", "Width:", "Height:"};
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        for (int i = 0; i < 4; i++)
            if (trimmed.startsWith(QLatin1String(keys[i])))
                values[i] = trimmed.mid(static_cast<int>(qstrlen(keys[i]))).trimmed().toInt();
    }
    // Without both a width and a height there is no frame, and the caller gets a null rectangle.
    if (values[2] < 0 || values[3] < 0)
        return {};
    return QRect(values[0], values[1], values[2], values[3]);
}

bool CVirtualDisplay::Keys(const QStringList& keys) const
{
    // A 60 ms delay between keys lets the program handle each one before the next.
    QStringList arguments{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")};
    arguments += keys;
    return Xdotool(arguments);
}

bool CVirtualDisplay::Type(const QString& text) const
{
    return Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}

bool CVirtualDisplay::Click(QPoint at) const
{
    // Move and click run in one invocation, so the click lands at the point just reached.
    return Xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                    QStringLiteral("click"), QStringLiteral("1")});
}

bool CVirtualDisplay::Drag(const std::vector<QPoint>& path) const
{
    if (path.empty())
        return false;
    // The whole drag is a single xdotool command chain, so the button stays down from the first
    // point to the last.
    QStringList arguments{QStringLiteral("mousemove"), QString::number(path.front().x()),
                          QString::number(path.front().y()), QStringLiteral("mousedown"), QStringLiteral("1")};
    constexpr int kStep = 8;
    for (size_t i = 1; i < path.size(); i++) {
        const QPoint from = path[i - 1];
        const QPoint to = path[i];
        // A segment is split into steps of at most 8 pixels. Example: (0,0) to (30,40) is 50 long,
        // 50/8 = 6.25, so 7 steps; step s moves to (30*s/7, 40*s/7) and step 7 lands exactly on
        // the end. A zero-length segment still gets one step.
        const int steps =
            std::max(1, static_cast<int>(std::ceil(std::hypot(to.x() - from.x(), to.y() - from.y()) / kStep)));
        for (int s = 1; s <= steps; s++) {
            const int x = from.x() + (to.x() - from.x()) * s / steps;
            const int y = from.y() + (to.y() - from.y()) * s / steps;
            arguments << QStringLiteral("mousemove") << QString::number(x) << QString::number(y)
                      << QStringLiteral("sleep") << QStringLiteral("0.015");
        }
    }
    // A hand rests a moment before letting go; a drag and drop of the
    // program's own needs the pointer to have reached the drop target (its
    // position and the target's answer pass through the X server) before
    // the button is let go.
    const QPoint end = path.back();
    // The pointer moves one pixel right and back again so that motion events reach the drop target
    // at the end point.
    arguments << QStringLiteral("sleep") << QStringLiteral("0.15") << QStringLiteral("mousemove")
              << QString::number(end.x() + 1) << QString::number(end.y()) << QStringLiteral("sleep")
              << QStringLiteral("0.15") << QStringLiteral("mousemove") << QString::number(end.x())
              << QString::number(end.y()) << QStringLiteral("sleep") << QStringLiteral("0.3")
              << QStringLiteral("mouseup") << QStringLiteral("1");
    return Xdotool(arguments);
}

QImage CVirtualDisplay::Screenshot() const
{
    if (m_connection == nullptr)
        return {};
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, m_root), nullptr);
    if (geometry == nullptr)
        return {};
    const int width = geometry->width;
    const int height = geometry->height;
    const int depth = geometry->depth;
    // xcb replies are allocated with malloc and released with free.
    std::free(geometry);
    // The screen of the run is 24 bits deep: 32-bit pixels, blue first.
    if (depth != 24 && depth != 32)
        return {};
    xcb_get_image_reply_t* reply =
        xcb_get_image_reply(m_connection,
                            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, 0, 0,
                                          static_cast<uint16_t>(width), static_cast<uint16_t>(height), ~0u),
                            nullptr);
    if (reply == nullptr)
        return {};
    QImage image;
    const int length = xcb_get_image_data_length(reply);
    // A reply shorter than four bytes per pixel leaves the image null rather than reading past the
    // data.
    if (length >= width * height * 4) {
        const QImage view(xcb_get_image_data(reply), width, height, width * 4, QImage::Format_RGB32);
        // The view points into the reply's buffer, which is freed just after, so a deep copy is
        // kept.
        image = view.copy();
    }
    std::free(reply);
    return image;
}

bool CVirtualDisplay::HasWindowManager() const
{
    if (m_connection == nullptr)
        return false;
    // The selection WM_S followed by the screen number is held by the window manager of that
    // screen.
    const QByteArray name = "WM_S" + QByteArray::number(m_screenNumber);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 1, static_cast<uint16_t>(name.size()), name.constData()), nullptr);
    if (atom == nullptr)
        return false;
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, selection), nullptr);
    if (owner == nullptr)
        return false;
    const bool held = owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return held;
}

int CScreenshotLog::WriteTo(const QString& folder) const
{
    QDir dir(folder);
    // Removing the folder first keeps shots from an earlier run out of this one.
    if (dir.exists())
        dir.removeRecursively();
    if (!QDir().mkpath(folder))
        return 0;
    int written = 0;
    for (size_t i = 0; i < m_shots.size(); i++) {
        QString name = m_shots[i].first;
        // Example: "gallery shows My Content" becomes "gallery-shows-My-Content", saved as the
        // first shot as "01-gallery-shows-My-Content.png".
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")), QStringLiteral("-"));
        const QString path = dir.filePath(QStringLiteral("%1-%2.png").arg(i + 1, 2, 10, QLatin1Char('0')).arg(name));
        // Null images are skipped, so the count can be below the number of shots.
        if (!m_shots[i].second.isNull() && m_shots[i].second.save(path, "PNG"))
            written++;
    }
    return written;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit,
               std::chrono::milliseconds interval)
{
    QElapsedTimer timer;
    timer.start();
    while (true) {
        // The condition is checked before the clock, so even a zero limit tests it once.
        if (condition())
            return true;
        if (timer.elapsed() >= limit.count())
            return false;
        // Events are handled while waiting so Qt objects owned by the test keep working.
        QCoreApplication::processEvents();
        QThread::msleep(static_cast<unsigned long>(interval.count()));
    }
}

namespace ScreenRegions {

int InkCount(const QImage& image, const QRect& region)
{
    return PixelCount(image, region, IsInk);
}

QRect InkBounds(const QImage& image, const QRect& region)
{
    const QRect r = Clipped(image, region);
    QRect bounds;
    for (int y = r.top(); y <= r.bottom(); y++)
        for (int x = r.left(); x <= r.right(); x++)
            if (IsInk(image.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

int ColourCount(const QImage& image, const QRect& region, QRgb colour, int tolerance)
{
    return PixelCount(image, region, [colour, tolerance](QRgb p) {
        // Each channel may differ by the tolerance. Example: colour (255,200,0) with tolerance 12
        // accepts (245,210,5).
        return std::abs(qRed(p) - qRed(colour)) <= tolerance && std::abs(qGreen(p) - qGreen(colour)) <= tolerance &&
               std::abs(qBlue(p) - qBlue(colour)) <= tolerance;
    });
}

int WhiteBlockCount(const QImage& image, const QRect& column, int minimumWhite, int minimumRows)
{
    const QRect r = Clipped(image, column);
    int blocks = 0;
    int run = 0;
    // The loop runs one row past the bottom so a run that reaches the bottom edge is closed and
    // counted.
    for (int y = r.top(); y <= r.bottom() + 1; y++) {
        int white = 0;
        if (y <= r.bottom())
            for (int x = r.left(); x <= r.right(); x++)
                white += IsWhite(image.pixel(x, y)) ? 1 : 0;
        if (y <= r.bottom() && white >= minimumWhite) {
            run++;
            continue;
        }
        // Example with minimumRows 3: white rows 4, 5 and 6 then a dark row 7 make one block; a
        // single white row after that is not one.
        if (run >= minimumRows)
            blocks++;
        run = 0;
    }
    return blocks;
}

std::vector<QRect> InkBands(const QImage& image, const QRect& region, int minimumGap)
{
    const QRect r = Clipped(image, region);
    std::vector<QRect> bands;
    QRect band;
    int lastInkRow = -1;
    for (int y = r.top(); y <= r.bottom(); y++) {
        const QRect row = InkBounds(image, QRect(r.left(), y, r.width(), 1));
        if (row.isNull())
            continue;
        // Example with minimumGap 5: ink at rows 10 to 12 and 15 is one band (15 minus 12 is 3);
        // ink at row 20 (20 minus 15 is 5) begins a new band.
        if (!band.isNull() && y - lastInkRow >= minimumGap) {
            bands.push_back(band);
            band = QRect();
        }
        band |= row;
        lastInkRow = y;
    }
    if (!band.isNull())
        bands.push_back(band);
    return bands;
}

std::vector<int> WordCentres(const QImage& image, const QRect& strip, int minimumGap)
{
    const QRect r = Clipped(image, strip);
    std::vector<int> centres;
    int first = -1;
    int last = -1;
    // Scanning minimumGap columns past the right edge closes a word that touches it. Example with
    // gap 4: ink in columns 10 to 20 is closed at column 24, giving a centre of 15.
    for (int x = r.left(); x <= r.right() + minimumGap; x++) {
        const bool ink = x <= r.right() && InkCount(image, QRect(x, r.top(), 1, r.height())) > 0;
        if (ink) {
            if (first < 0)
                first = x;
            last = x;
        } else if (first >= 0 && x - last >= minimumGap) {
            centres.push_back((first + last) / 2);
            first = -1;
        }
    }
    return centres;
}

} // namespace ScreenRegions
