// The X display an end-to-end run drives: synthetic input through xdotool,
// screenshots read from the X server itself (the root window's pixels, a
// few milliseconds each, so that a step can be polled for), and the
// screenshots kept so that a failed run can leave them behind for a person
// to look at.
#pragma once

#include "shell/NonCopyable.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// The outside tools the run needs, found in PATH; empty when one is absent.
struct DisplayTools
{
    QString xdotool;
    QString xwininfo;
    // Why the run cannot take place; empty when it can.
    QString Missing() const;
    static DisplayTools Find();
};

struct xcb_connection_t;

class CVirtualDisplay : private CNonCopyable
{
public:
    // Connects to the display that DISPLAY names.
    explicit CVirtualDisplay(DisplayTools tools);
    ~CVirtualDisplay();

    bool IsConnected() const { return m_connection != nullptr; }

    // Runs xdotool with the arguments; its standard output, trimmed, or
    // nothing when it failed.
    bool Xdotool(const QStringList& arguments, QString* output = nullptr) const;
    // The visible top-level windows whose name matches the pattern.
    std::vector<QString> VisibleWindows(const QString& namePattern) const;
    // The focused window and every visible named window, by name, for a
    // person reading a failed run.
    QString DescribeWindows() const;
    // The window that has the keyboard, as xdotool names windows; empty
    // when none has.
    QString FocusedWindow() const;
    // Gives the window the keyboard (under a window manager, by asking it to
    // activate the window) and waits until the server says it has it: keys
    // sent before then go to another window, or to none. A program still
    // mapping the window, or moving the focus itself, is given it again;
    // false when the window never had it within the limit.
    bool GiveFocus(const QString& window, std::chrono::milliseconds limit) const;
    // A window's place and size on the screen as xwininfo reports them; a
    // null rectangle when it cannot say.
    QRect WindowFrame(const QString& window) const;

    // Keys as xdotool names them ("ctrl+s", "Down"), pressed in turn.
    bool Keys(const QStringList& keys) const;
    bool Type(const QString& text) const;
    bool Click(QPoint at) const;
    // Presses the left button at the first point, moves through the others
    // in small steps (so that the program sees a stroke, not a jump) and
    // lets go at the last.
    bool Drag(const std::vector<QPoint>& path) const;

    // The whole screen now; a null image when it cannot be taken.
    QImage Screenshot() const;

    // Whether a window manager runs on the screen: one holds the screen's
    // manager selection while it runs.
    bool HasWindowManager() const;

private:
    DisplayTools m_tools;
    xcb_connection_t* m_connection = nullptr;
    uint32_t m_root = 0;
    int m_screenNumber = 0;
};

// Screenshots taken by the run under the names of its steps, written out
// as numbered PNG files when the run fails.
class CScreenshotLog
{
public:
    void Keep(const QString& step, const QImage& image) { m_shots.emplace_back(step, image); }
    // Writes every kept screenshot into the folder (emptied first); the
    // number written.
    int WriteTo(const QString& folder) const;

private:
    std::vector<std::pair<QString, QImage>> m_shots;
};

// Polls the condition until it holds or the time is up, letting the event
// loop run in between; whether it held.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit,
               std::chrono::milliseconds interval = std::chrono::milliseconds(100));

// Region measures on screenshots. A pixel is ink when it is dark (pen
// strokes and text are black on a white page).
namespace ScreenRegions {
// Pixels of the region whose colour passes the test (QRgb -> bool).
template <class TTest>
int PixelCount(const QImage& image, const QRect& region, TTest test)
{
    const QRect r = region.intersected(image.rect());
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); y++)
        for (int x = r.left(); x <= r.right(); x++)
            count += test(image.pixel(x, y)) ? 1 : 0;
    return count;
}
int InkCount(const QImage& image, const QRect& region);
// The smallest rectangle holding every ink pixel of the region; null when
// there is none.
QRect InkBounds(const QImage& image, const QRect& region);
// Pixels within a tolerance of a colour (each channel).
int ColourCount(const QImage& image, const QRect& region, QRgb colour, int tolerance);
// Blocks of at least minimumRows consecutive rows that each hold at least
// minimumWhite white pixels: the page thumbnails of a sorter column, whose
// background is grey.
int WhiteBlockCount(const QImage& image, const QRect& column, int minimumWhite, int minimumRows);
// The ink of a region in horizontal bands, top to bottom: each band the
// bounds of ink rows with gaps of fewer than minimumGap rows between them.
std::vector<QRect> InkBands(const QImage& image, const QRect& region, int minimumGap);
// The horizontal centres of the words of a strip (a menu bar): runs of
// columns with ink, a word ending at a gap of at least minimumGap columns.
std::vector<int> WordCentres(const QImage& image, const QRect& strip, int minimumGap);
} // namespace ScreenRegions
