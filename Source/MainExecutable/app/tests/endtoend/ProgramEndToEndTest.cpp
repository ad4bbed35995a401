// The whole program as a teacher uses it: started on a fresh lesson on a
// virtual X display and driven by synthetic mouse and keyboard input, it
// draws, erases, writes, adds a page, moves an object, zooms, saves,
// exports and quits. Every step is checked on screenshots, by regions with
// tolerances; the saved lesson is then read back through the document
// model and the exported files through poppler's tools. A second run starts
// it without a document, as a first start from the desktop does, and makes
// a new lesson from the start-up open panel. Two more turn the pages of a
// three-page lesson one key press at a time and open a second document
// (handed over by a second start, or from the command line), whose window
// must paint when first shown, and which one Quit ends with the first.
// Another starts a window manager (openbox) first and checks that every
// window paints when first shown under it too; the last shows a lesson of
// huge pictures and measures the program's memory from outside.
//
// The window is placed at the screen's corner at a fixed size, so that the
// places below are known: the page view fills the left part (the page is
// shown at its width, white), the page sorter is the grey column right of
// it, and the menus drop down from the bar at the top. There is no window
// manager but in the run that starts one, so the test gives the window the
// keyboard itself.
#include "VirtualDisplay.h"

#include "annotations/AnnProp.h"
#include "annotations/AnnotationText.h"
#include "annotations/AnnotationTypes.h"
#include "annotations/IAnnotation4Base.h"
#include "annotations/ITempFileManager.h"
#include "board/KDSDKInternal.h"
#include "docwindow/document/DocumentTypeNames.h"
#include "docwindow/document/MacOSXVantricaDocument.h"
#include "foundation/AtlArray.h"
#include "foundation/FilePathText.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/PreferenceStore.h"
#include "foundation/XMLElementReader.h"
#include "gallery/model/Gallery.h"
#include "libVantricaDocument/AttachmentsController.h"
#include "libVantricaDocument/AttachmentsModel.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "pageengine/ExternalDataConverter.h"
#include "shell/QtText.h"

#include "SocketLib/SocketLibSettings.h"
#include "SocketLib/TestSupport/SocketLibTestSupport.h"
#include "TestSupport/ProcessGuards.h"
#include "TestSupport/ScratchFolder.h"
#include "drawing/TestSupport/PngPictures.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

using namespace std::chrono_literals;
using namespace ScreenRegions;

namespace {

// The document window's toolbar, below the menu bar, with the page view
// below it; the tool buttons show their pictures there.
constexpr int kToolbarHeight = 36;
const QRect kToolbarBand(0, 22, 1020, kToolbarHeight);
// The window's place and size on the 1280 x 1024 screen.
constexpr int kWindowWidth = 1200;
constexpr int kWindowHeight = 900;
// The toolbar moved to the bottom of the window, with a margin.
const QRect kBottomToolbarBand(0, kWindowHeight - kToolbarHeight - 8, 1020, kToolbarHeight + 8);
// The pen button's picture: its blue body.
constexpr QRgb kPenButtonBlue = qRgb(58, 111, 196);
// The page view (left of its scroll bar, above the "Extend Page" link at
// the page's width) and the page sorter's column of thumbnails.
const QRect kPageView(0, 25 + kToolbarHeight, 1020, 780 - kToolbarHeight);
const QRect kSorterColumn(1055, 20, 115, 850);
// The menu bar's titles, where the menus drop down, and the colour of a
// highlighted title or item.
const QRect kMenuBar(0, 0, 700, 19);
const QRect kMenuArea(0, 21, 700, 520);
// The menus and the submenus beside them (the tool menus' pictures are wide).
const QRect kSubmenuArea(0, 21, 1040, 700);
constexpr QRgb kMenuHighlight = qRgb(48, 140, 198);
// The face of a small window (the progress window's background).
constexpr QRgb kWindowFace = qRgb(239, 239, 239);
// "Full Screen" in the View menu, below its first enabled item ("Next
// Page" on the first of two pages).
constexpr int kFullScreenDowns = 15;
// "Move Toolbar", the View menu's last item, below its first enabled one
// on a lesson of one page ("50%": there is no page to turn to).
constexpr int kMoveToolbarDowns = 16;
// "Gallery", which shows the side panel's gallery tab, on such a lesson.
constexpr int kGalleryDowns = 12;
// The gallery tab's folder tree at the right of the window, below the
// toolbar, and the My Content folder's picture in it: its yellow folder
// and the blue person.
const QRect kGalleryTree(930, 62, 270, 400);
constexpr QRgb kMyContentYellow = qRgb(242, 201, 76);
constexpr QRgb kMyContentBlue = qRgb(61, 111, 180);

// How long one step may take to show on the screen. Generous, for a loaded
// machine and the sanitizer build; a step that shows at once costs nothing.
constexpr auto kStepLimit = 20s;
constexpr auto kStartLimit = 45s;

// The strokes of the run, in screen coordinates.
constexpr int kStrokeY = 300;
constexpr int kStrokeLeft = 200;
constexpr int kStrokeRight = 600;
constexpr int kEraseX = 400;
const QPoint kTextAt(300, 500);
// Where the word written there shows, and the text editor's toolbar above
// the new object while it is edited.
const QRect kTextRegion(QPoint(kTextAt.x() - 5, kTextAt.y() - 5), QPoint(kTextAt.x() + 80, kTextAt.y() + 25));
const QRect kEditorToolbar(QPoint(kTextAt.x() - 15, kTextAt.y() - 50), QPoint(1020, kTextAt.y() - 20));
constexpr int kMovedStrokeY = 420;
// The trial stroke of the second pen, above the others.
constexpr int kTrialStrokeY = 150;

// A band around a horizontal stroke between two x positions.
QRect StrokeBand(int left, int right, int y)
{
    return QRect(QPoint(left, y - 10), QPoint(right, y + 10));
}

// Whether each of the x positions has ink within the band of a stroke.
bool InkAtEach(const QImage& image, const std::vector<int>& xs, int y)
{
    return std::all_of(xs.begin(), xs.end(),
                       [&](int x) { return InkCount(image, QRect(QPoint(x - 1, y - 10), QPoint(x + 1, y + 10))) > 0; });
}

// The centre of the pixels of a colour in a region (the picture of a
// toolbar button); nothing when there are too few.
std::optional<QPoint> ColourCentre(const QImage& image, const QRect& region, QRgb colour, int tolerance)
{
    const QRect r = region.intersected(image.rect());
    long long sumX = 0;
    long long sumY = 0;
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); y++) {
        for (int x = r.left(); x <= r.right(); x++) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) <= tolerance && std::abs(qGreen(p) - qGreen(colour)) <= tolerance &&
                std::abs(qBlue(p) - qBlue(colour)) <= tolerance) {
                sumX += x;
                sumY += y;
                count++;
            }
        }
    }
    if (count < 20)
        return std::nullopt;
    return QPoint(static_cast<int>(sumX / count), static_cast<int>(sumY / count));
}

QString RunAndRead(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    if (exitCode != nullptr)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The first page as drawn into an export: three bands of ink, top to
// bottom the kept right half of the stroke, the moved left half (left of
// the kept one, as it was cut by the eraser) and the word. Empty when it
// is so; else what is wrong.
std::string FirstPageLayoutProblem(const QImage& page)
{
    const std::vector<QRect> bands = InkBands(page, page.rect(), 4);
    if (bands.size() != 3)
        return "ink in " + std::to_string(bands.size()) + " bands, not 3";
    const QRect& kept = bands[0];
    const QRect& moved = bands[1];
    const QRect& word = bands[2];
    if (moved.right() >= kept.left())
        return "the moved half is not left of the kept one";
    if (kept.width() < 3 * kept.height() || moved.width() < 3 * moved.height())
        return "a stroke half is not a horizontal line";
    if (word.width() >= kept.width())
        return "the word is wider than a stroke half";
    return {};
}

bool WriteThreePageLesson(const QString& path);

// An object of a saved page, as the runs read it back.
struct PageObject;

class ProgramEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const DisplayTools tools = DisplayTools::Find();
        const QString missing = tools.Missing();
        if (!missing.isEmpty())
            GTEST_SKIP() << "the end-to-end run needs an X display and xdotool: " << missing.toStdString();
        m_display = std::make_unique<CVirtualDisplay>(tools);
        ASSERT_TRUE(m_display->IsConnected()) << "cannot connect to the X display " << qgetenv("DISPLAY").toStdString();
        ASSERT_TRUE(m_scratch.IsReady());
        m_root = QString::fromStdString(m_scratch.Path());
        for (const char* folder : {"home", "config", "data", "cache", "runtime", "machine", "exports"})
            ASSERT_TRUE(QDir().mkpath(m_root + QLatin1Char('/') + QLatin1String(folder)));
        QFile::setPermissions(m_root + QStringLiteral("/runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_lesson = m_root + QStringLiteral("/Lesson.vantrica");
        ASSERT_TRUE(QFile::copy(QStringLiteral(VANTRICA_BLANK_LESSON), m_lesson));
        QFile::setPermissions(m_lesson, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        m_blankSize = QFileInfo(m_lesson).size();
    }

    void TearDown() override
    {
        // What was on the screen when the run failed, by name, before the
        // program is stopped: an alert or a panel nobody expected shows here.
        if (HasFailure() && m_display != nullptr)
            std::cout << "end-to-end: " << m_display->DescribeWindows().toStdString() << std::endl;
        for (QProcess* process : {&m_program, &m_windowManager}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
        if (HasFailure()) {
            const QString folder = QStringLiteral(VANTRICA_E2E_ARTIFACTS);
            const int written = m_log.WriteTo(folder);
            std::cout << "end-to-end: " << written << " screenshots of the failed run are in " << folder.toStdString()
                      << std::endl;
        }
    }

    // The program on the documents (none: a start from the desktop), with
    // every folder it writes to inside the scratch folder: its runtime
    // folder (so that it never hands the lesson to a copy that runs
    // elsewhere), its settings, its cache (so that no recovery data is left
    // for another start).
    void StartProgram(const QStringList& documents)
    {
        // The update check at start asks a closed port on this host, so the
        // run never waits on the network.
        {
            EnvironmentGuard settings;
            settings.Set("XDG_CONFIG_HOME", (m_root + QStringLiteral("/config")).toStdString());
            ASSERT_EQ(WritePreferenceString(1, u"Vantrica Quorvia", u"updateUri", u"http://127.0.0.1:9/feed.xml",
                                            kPreferenceRegistryDomain),
                      S_OK);
        }
        m_program.setProcessEnvironment(ProgramEnvironment());
        m_program.setWorkingDirectory(m_root);
        m_program.setProcessChannelMode(QProcess::ForwardedChannels);
        m_program.start(QStringLiteral(VANTRICA_PROGRAM), documents);
        ASSERT_TRUE(m_program.waitForStarted(10000)) << "the program did not start";
    }

    // A second start with a document, as from a file manager: it hands the
    // document to the running program and ends.
    void HandOver(const QString& document)
    {
        QProcess second;
        second.setProcessEnvironment(ProgramEnvironment());
        second.setWorkingDirectory(m_root);
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(QStringLiteral(VANTRICA_PROGRAM), {document});
        ASSERT_TRUE(second.waitForFinished(30000)) << "the second start did not end";
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
    }

    QProcessEnvironment ProgramEnvironment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The test itself runs on the offscreen platform; the program must
        // not.
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.insert(QStringLiteral("HOME"), m_root + QStringLiteral("/home"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_root + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_root + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_root + QStringLiteral("/cache"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_root + QStringLiteral("/runtime"));
        environment.insert(QStringLiteral("VANTRICA_SYSTEM_PREFS"), m_root + QStringLiteral("/machine"));
        // Leaks are the unit tests' business; in the sanitizer build the
        // run looks for crashes and memory errors only.
        const QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
        environment.insert(QStringLiteral("ASAN_OPTIONS"), asan.isEmpty() ? QStringLiteral("detect_leaks=0")
                                                                          : asan + QStringLiteral(":detect_leaks=0"));
        return environment;
    }

    // The screen now, kept under the step's name.
    QImage Shot(const QString& step)
    {
        QImage image = m_display->Screenshot();
        m_log.Keep(step, image);
        return image;
    }

    // Screenshots until the condition holds on one (the program repaints
    // in its own time); the last one is kept under the step's name.
    bool WaitForScreen(const QString& step, const std::function<bool(const QImage&)>& condition, QImage* last = nullptr)
    {
        QImage image;
        const bool held = WaitUntil(
            [&] {
                image = m_display->Screenshot();
                return !image.isNull() && condition(image);
            },
            kStepLimit, 150ms);
        m_log.Keep(step, image);
        if (last != nullptr)
            *last = image;
        return held;
    }

    // Two screenshots in a row that agree on the region: the program has
    // finished repainting it.
    bool WaitForSettledRegion(const QString& step, const QRect& region, QImage* last)
    {
        QImage previous;
        return WaitForScreen(
            step,
            [&](const QImage& image) {
                const bool same = !previous.isNull() && previous.copy(region) == image.copy(region);
                previous = image;
                return same;
            },
            last);
    }

    // As WaitForScreen, once two screenshots in a row are the same.
    bool WaitForStillScreen(const QString& step, const std::function<bool(const QImage&)>& condition,
                            QImage* last = nullptr)
    {
        QImage previous;
        return WaitForScreen(
            step,
            [&](const QImage& image) {
                const bool settled = !previous.isNull() && previous == image;
                previous = image;
                return settled && condition(image);
            },
            last);
    }

    // Waits until the page view's ink has the same bounds on two
    // screenshots in a row and they are as wanted; answers them, or a null
    // rectangle when they never were.
    QRect SettledInkBounds(const QString& step, const std::function<bool(const QRect&)>& wanted)
    {
        QRect previous;
        QImage screen;
        const bool held = WaitForScreen(
            step,
            [&](const QImage& image) {
                const QRect bounds = InkBounds(image, kPageView);
                const bool settled = bounds == previous;
                previous = bounds;
                return !bounds.isNull() && settled && wanted(bounds);
            },
            &screen);
        return held ? InkBounds(screen, kPageView) : QRect();
    }

    bool Focus() const
    {
        return m_display->Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_window});
    }

    // Opens a menu of the bar (0 "File" ... 5 "Help") with the mouse and
    // chooses the item `downs` enabled items below its first enabled one
    // with the keys, as the menu's own keyboard handling moves (it skips
    // separators and disabled items); with `subDowns`, that item's submenu
    // opens (Right, which marks its first item) and its item `subDowns`
    // below the first is chosen. The mouse, not the Alt key: without a
    // window manager nobody makes the window active again once a tool
    // window of its own (the text editor's toolbar) has gone, and the menu
    // bar then ignores Alt.
    void ChooseFromMenu(const QString& step, int menu, int downs, std::optional<int> subDowns = std::nullopt)
    {
        ASSERT_LT(static_cast<size_t>(menu), m_menuTitles.size());
        ASSERT_TRUE(m_display->Click({m_menuTitles[menu], kMenuBar.center().y()}));
        ASSERT_TRUE(
            WaitForScreen(step + QStringLiteral(" menu"),
                          [](const QImage& image) { return ColourCount(image, kMenuBar, kMenuHighlight, 12) > 150; }))
            << step.toStdString() << ": the menu did not open";
        // Opened by the mouse, a menu highlights its first enabled item at
        // the first Down.
        ASSERT_TRUE(m_display->Keys({QStringLiteral("Down")}));
        ASSERT_TRUE(
            WaitForScreen(step + QStringLiteral(" menu item"),
                          [](const QImage& image) { return ColourCount(image, kMenuArea, kMenuHighlight, 12) > 150; }))
            << step.toStdString() << ": the menu shows no item";
        QStringList choose(downs, QStringLiteral("Down"));
        if (subDowns) {
            if (!choose.isEmpty()) {
                ASSERT_TRUE(m_display->Keys(choose));
            }
            QImage menuShown;
            ASSERT_TRUE(WaitForSettledRegion(step + QStringLiteral(" item"), kSubmenuArea, &menuShown));
            const int highlighted = ColourCount(menuShown, kSubmenuArea, kMenuHighlight, 12);
            ASSERT_TRUE(m_display->Keys({QStringLiteral("Right")}));
            // The submenu's first item is highlighted beside its menu's item.
            ASSERT_TRUE(WaitForScreen(step + QStringLiteral(" submenu"),
                                      [highlighted](const QImage& image) {
                                          return ColourCount(image, kSubmenuArea, kMenuHighlight, 12) >
                                                 highlighted + 1000;
                                      }))
                << step.toStdString() << ": the submenu did not open";
            choose = QStringList(*subDowns, QStringLiteral("Down"));
        }
        choose << QStringLiteral("Return");
        ASSERT_TRUE(m_display->Keys(choose));
        // The side panel is left out: the gallery tree's selected row has
        // the menus' highlight colour.
        const QRect menus(kSubmenuArea.left(), kSubmenuArea.top(), kGalleryTree.left() - kSubmenuArea.left(),
                          kSubmenuArea.height());
        ASSERT_TRUE(WaitForScreen(step + QStringLiteral(" menu closed"),
                                  [menus](const QImage& image) {
                                      return ColourCount(image, kMenuBar, kMenuHighlight, 12) < 20 &&
                                             ColourCount(image, menus, kMenuHighlight, 12) < 20;
                                  }))
            << step.toStdString() << ": the menu stayed open";
    }

    // The picture lesson open, its picture selected with the selection tool
    // and its context menu open by the point on the picture's background
    // that was clicked; the menu opens below and right of the pointer.
    void OpenPictureContextMenu(QPoint* onBackground);

    // Save with the keys: the lesson's file is written.
    void SaveLesson()
    {
        ASSERT_TRUE(Focus());
        const QDateTime blankTime = QFileInfo(m_lesson).lastModified();
        ASSERT_TRUE(m_display->Keys({QStringLiteral("ctrl+s")}));
        ASSERT_TRUE(WaitUntil(
            [&] {
                const QFileInfo file(m_lesson);
                return file.size() > 0 && (file.size() != m_blankSize || file.lastModified() != blankTime);
            },
            kStepLimit, 150ms))
            << "the lesson was not saved";
    }

    // Saves the lesson and quits, then reads the saved lesson's pages back.
    void SaveQuitAndRead(std::vector<std::vector<PageObject>>* pages);

    // Saves the lesson and quits, then unpacks the saved lesson into the
    // scratch folder: its files whose names match the pattern.
    void SaveQuitAndUnpack(const QString& pattern, QStringList* files)
    {
        SaveLesson();
        ASSERT_FALSE(HasFatalFailure());
        Quit();
        ASSERT_FALSE(HasFatalFailure());
        const QString tree = m_root + QStringLiteral("/saved");
        int exitCode = -1;
        RunAndRead(QStringLiteral("unzip"), {QStringLiteral("-q"), m_lesson, QStringLiteral("-d"), tree}, &exitCode);
        ASSERT_EQ(exitCode, 0);
        QDirIterator found(tree, {pattern}, QDir::Files, QDirIterator::Subdirectories);
        while (found.hasNext())
            files->append(found.next());
    }

    // The window of the program's document, whose title the pattern
    // matches, placed and sized.
    void PlaceWindow(const QString& titlePattern)
    {
        m_window = AppearingWindow(titlePattern, kStartLimit);
        ASSERT_FALSE(m_window.isEmpty()) << "the document window did not appear";
        // The program gives its window the size it remembers once it has
        // loaded the lesson, which may come after the first placing: the
        // window is placed again until it keeps its place.
        int placedPolls = 0;
        ASSERT_TRUE(WaitUntil(
            [&] {
                if (WindowIsPlaced())
                    return ++placedPolls >= 3;
                placedPolls = 0;
                m_display->Xdotool({QStringLiteral("windowsize"), m_window, QString::number(kWindowWidth),
                                    QString::number(kWindowHeight)});
                m_display->Xdotool({QStringLiteral("windowmove"), m_window, QStringLiteral("0"), QStringLiteral("0")});
                return false;
            },
            kStartLimit, 300ms))
            << "the document window does not keep its place";
        ASSERT_TRUE(Focus());
    }

    // With a pen chosen: the stroke from left to right, with ink along it
    // and none below.
    void DrawTheStroke(const QString& step, QImage* screen)
    {
        ASSERT_TRUE(m_display->Drag({{kStrokeLeft, kStrokeY}, {kStrokeRight, kStrokeY}}));
        const std::vector<int> alongStroke = {220, 260, 300, 360, 440, 500, 580};
        EXPECT_TRUE(WaitForScreen(
            step, [&](const QImage& image) { return InkAtEach(image, alongStroke, kStrokeY); }, screen))
            << step.toStdString() << ": no ink along the drawn stroke";
        EXPECT_EQ(InkCount(*screen, StrokeBand(kStrokeLeft, kStrokeRight, kStrokeY + 60)), 0)
            << step.toStdString() << ": ink below the stroke";
    }

    // With the eraser chosen: a wipe across the stroke's middle leaves a
    // gap there and the rest of the stroke.
    void WipeTheStrokesMiddle(const QString& step, QImage* screen)
    {
        std::vector<QPoint> wipe;
        for (int y = kStrokeY - 45; y <= kStrokeY + 45; y += 10)
            wipe.push_back({kEraseX + ((y / 10) % 2 == 0 ? -6 : 6), y});
        ASSERT_TRUE(m_display->Drag(wipe));
        const QRect gap(QPoint(kEraseX - 8, kStrokeY - 10), QPoint(kEraseX + 8, kStrokeY + 10));
        EXPECT_TRUE(WaitForScreen(
            step, [&](const QImage& image) { return InkCount(image, gap) == 0; }, screen))
            << step.toStdString() << ": ink left where the stroke was erased";
        EXPECT_TRUE(InkAtEach(*screen, {220, 300, 360, 440, 500, 580}, kStrokeY))
            << step.toStdString() << ": the eraser took more than it wiped";
    }

    // With the text tool chosen from the Draw menu: a click at the text's
    // place opens the editor, "Hello" is typed and Shift-Escape ends the
    // editing (Escape alone is the editor's own), leaving the word shown.
    void WriteTheWord(QImage* screen)
    {
        ChooseFromMenu(QStringLiteral("text tool"), 4, 6, 0);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(m_display->Click(kTextAt));
        ASSERT_TRUE(WaitForScreen(QStringLiteral("text editor"), [&](const QImage& image) {
            return InkCount(image, kEditorToolbar) > 100;
        })) << "no text editor opened";
        ASSERT_TRUE(m_display->Type(QStringLiteral("Hello")));
        ASSERT_TRUE(WaitForSettledRegion(QStringLiteral("text typed"), kTextRegion, screen));
        ASSERT_TRUE(m_display->Keys({QStringLiteral("shift+Escape")}));
        EXPECT_TRUE(WaitForScreen(
            QStringLiteral("text written"),
            [&](const QImage& image) {
                return InkCount(image, kEditorToolbar) == 0 && InkCount(image, kTextRegion) > 20;
            },
            screen))
            << "the text's region is blank, or the editor stayed open";
    }

    // The program on the three-page lesson in place of the blank one, its
    // window placed.
    void StartOnTheThreePageLesson()
    {
        ASSERT_TRUE(QFile::remove(m_lesson));
        ASSERT_TRUE(WriteThreePageLesson(m_lesson));
        StartProgram({m_lesson});
        PlaceWindow(QStringLiteral("^Lesson\\.vantrica"));
    }

    // The program on the lesson, its window placed and drawn whole.
    void StartOnTheLesson(QImage* screen)
    {
        StartProgram({m_lesson});
        PlaceWindow(QStringLiteral("^Lesson\\.vantrica"));
        if (HasFatalFailure())
            return;
        WaitForFreshWindow(screen);
    }

    // The pen tool from the Draw menu, and the stroke across the page with
    // it, shown.
    void DrawTheStrokeWithThePenTool()
    {
        ChooseFromMenu(QStringLiteral("pen tool"), 4, 1, 0);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(m_display->Drag({{kStrokeLeft, kStrokeY}, {kStrokeRight, kStrokeY}}));
        ASSERT_TRUE(WaitForScreen(QStringLiteral("stroke drawn"), [&](const QImage& image) {
            return InkAtEach(image, {260, 400, 540}, kStrokeY);
        })) << "no ink along the drawn stroke";
    }

    // The placed window of a fresh one-page lesson drawn whole: the
    // sorter's grey reaches down to its bottom and shows the one page, which
    // is blank. The menu bar's titles are found on it.
    void WaitForFreshWindow(QImage* screen)
    {
        const QPoint sorterBottom(kSorterColumn.center().x(), kWindowHeight - 60);
        ASSERT_TRUE(WaitForStillScreen(
            QStringLiteral("start"),
            [&](const QImage& image) {
                return qGray(image.pixel(sorterBottom)) < 240 && qGray(image.pixel(sorterBottom)) > 180 &&
                       WhiteBlockCount(image, kSorterColumn, 30, 20) == 1;
            },
            screen))
            << "the window is not shown whole at its place, or its sorter does not show the one page";
        ASSERT_TRUE(WindowIsPlaced());
        ASSERT_EQ(InkCount(*screen, kPageView), 0) << "the fresh lesson's page is not blank";
        ReadMenuTitles(*screen);
    }

    // The centres of the menu bar's titles on a screenshot of the placed
    // window.
    void ReadMenuTitles(const QImage& screen)
    {
        m_menuTitles = WordCentres(screen, QRect(kMenuBar.left(), 3, kMenuBar.width(), 12), 8);
        ASSERT_EQ(m_menuTitles.size(), 6u) << "the menu bar does not show File, Edit, View, Insert, Draw and Help";
    }

    // The first visible window whose name matches, once there is one;
    // empty when none appeared in time.
    QString AppearingWindow(const QString& pattern, std::chrono::milliseconds limit) const
    {
        QString found;
        WaitUntil(
            [&] {
                const std::vector<QString> windows = m_display->VisibleWindows(pattern);
                if (!windows.empty())
                    found = windows.front();
                return !found.isEmpty();
            },
            limit, 200ms);
        return found;
    }

    // Where a window is on the screen; null when it cannot be told.
    QRect WindowGeometry(const QString& window) const
    {
        QString shell;
        if (!m_display->Xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}, &shell))
            return {};
        int x = -1, y = -1, width = 0, height = 0;
        for (const QString& line : shell.split(QLatin1Char('\n'))) {
            const QString value = line.section(QLatin1Char('='), 1);
            if (line.startsWith(QLatin1String("X=")))
                x = value.toInt();
            else if (line.startsWith(QLatin1String("Y=")))
                y = value.toInt();
            else if (line.startsWith(QLatin1String("WIDTH=")))
                width = value.toInt();
            else if (line.startsWith(QLatin1String("HEIGHT=")))
                height = value.toInt();
        }
        return x < 0 || y < 0 ? QRect() : QRect(x, y, width, height);
    }

    // A window shown for the first time paints its content without being
    // moved or resized: its region of the screen is not left black.
    void ExpectPaintedWhenShown(const QString& step, const QString& window)
    {
        const QRect region = WindowGeometry(window);
        ASSERT_FALSE(region.isEmpty()) << step.toStdString() << ": no geometry";
        const int area = region.width() * region.height();
        EXPECT_TRUE(WaitForScreen(
            step, [&](const QImage& image) { return ColourCount(image, region, qRgb(0, 0, 0), 8) < area / 10; }))
            << step.toStdString() << ": the window stays black where it is shown";
    }

    // A window on a blank page shows that page, not what lies under it
    // (the squares of the three-page lesson's window).
    void ExpectOwnBlankPage(const QString& step, const QString& window)
    {
        const QRect shown = WindowGeometry(window);
        const QRect page(shown.left() + 10, shown.top() + 40 + kToolbarHeight, shown.width() / 2, shown.height() / 2);
        EXPECT_TRUE(WaitForScreen(step, [&](const QImage& image) { return InkCount(image, page) == 0; }))
            << step.toStdString() << ": the window shows what lies under it";
    }

    // The program on two documents from the command line: the three-page
    // lesson and a blank one. The windows of both, once they appeared.
    void StartOnTwoDocuments(QString* first, QString* second)
    {
        ASSERT_TRUE(QFile::remove(m_lesson));
        ASSERT_TRUE(WriteThreePageLesson(m_lesson));
        StartProgram({m_lesson, BlankLessonCopy(QStringLiteral("Second"))});
        *first = AppearingWindow(QStringLiteral("^Lesson\\.vantrica"), kStartLimit);
        *second = AppearingWindow(QStringLiteral("^Second\\.vantrica"), kStartLimit);
        ASSERT_FALSE(first->isEmpty()) << "the first document's window did not appear";
        ASSERT_FALSE(second->isEmpty()) << "the second document's window did not appear";
    }

    // A copy of the blank lesson in the scratch folder under the name.
    QString BlankLessonCopy(const QString& name)
    {
        const QString copy = m_root + QLatin1Char('/') + name + QStringLiteral(".vantrica");
        EXPECT_TRUE(QFile::copy(QStringLiteral(VANTRICA_BLANK_LESSON), copy));
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return copy;
    }

    // Control-Q in the window (the placed one when none is named), with
    // nothing left to ask: the program ends well.
    void Quit(const QString& window = QString())
    {
        ASSERT_TRUE(m_display->Xdotool(
            {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window.isEmpty() ? m_window : window}));
        ASSERT_TRUE(m_display->Keys({QStringLiteral("ctrl+q")}));
        const bool ended = WaitUntil([&] { return m_program.state() == QProcess::NotRunning; }, kStepLimit, 150ms);
        if (!ended)
            Shot(QStringLiteral("still running"));
        ASSERT_TRUE(ended) << "the program did not quit";
        EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit) << "the program crashed";
        EXPECT_EQ(m_program.exitCode(), 0);
    }

    // A window's place and size on the screen; empty when unknown.
    QRect WindowFrame(const QString& window) const
    {
        QString shell;
        if (!m_display->Xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}, &shell))
            return {};
        QRect frame;
        for (const QString& line : shell.split(QLatin1Char('\n'))) {
            const QStringList pair = line.split(QLatin1Char('='));
            if (pair.size() != 2)
                continue;
            const int value = pair[1].toInt();
            if (pair[0] == QLatin1String("X"))
                frame.moveLeft(value);
            else if (pair[0] == QLatin1String("Y"))
                frame.moveTop(value);
            else if (pair[0] == QLatin1String("WIDTH"))
                frame.setWidth(value);
            else if (pair[0] == QLatin1String("HEIGHT"))
                frame.setHeight(value);
        }
        return frame;
    }

    bool WindowIsPlaced() const
    {
        QString shell;
        if (!m_display->Xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), m_window}, &shell))
            return false;
        const QStringList lines = shell.split(QLatin1Char('\n'));
        return lines.contains(QStringLiteral("X=0")) && lines.contains(QStringLiteral("Y=0")) &&
               lines.contains(QStringLiteral("WIDTH=%1").arg(kWindowWidth)) &&
               lines.contains(QStringLiteral("HEIGHT=%1").arg(kWindowHeight));
    }

    // Types a path into the open panel whose name matches the pattern and
    // presses Return until the panel takes it. The panel's completion list
    // may open on the typed path and take a Return; a panel whose folder
    // listing arrives after the last key may keep its Open button disabled
    // until the text changes again; and under load the name field can lose
    // the start of what is typed while the panel still reads its folders
    // (seen: "/tmp/vant" gone, the rest read as a path inside the shown
    // folder). So a panel that stays has its whole text replaced at once,
    // pasted from the clipboard.
    bool EnterPathInPanel(const QString& panelName, const QString& path)
    {
        if (!m_display->Type(path))
            return false;
        const auto gone = [&] { return m_display->VisibleWindows(panelName).empty(); };
        bool onClipboard = false;
        return WaitUntil(
            [&] {
                if (gone())
                    return true;
                m_display->Keys({QStringLiteral("Return")});
                if (WaitUntil(gone, 2s, 150ms))
                    return true;
                onClipboard = onClipboard || PutOnClipboard(path);
                if (onClipboard) {
                    m_display->Keys({QStringLiteral("ctrl+a"), QStringLiteral("ctrl+v")});
                } else {
                    m_display->Keys({QStringLiteral("BackSpace")});
                    m_display->Type(path.right(1));
                }
                return false;
            },
            kStepLimit, 150ms);
    }

    // Makes the text the clipboard's (xclip keeps it until another program
    // takes the clipboard).
    static bool PutOnClipboard(const QString& text)
    {
        QProcess xclip;
        // The copy that stays to serve the clipboard must not hold our pipes.
        xclip.setStandardOutputFile(QProcess::nullDevice());
        xclip.setStandardErrorFile(QProcess::nullDevice());
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                              QStringLiteral("-i")});
        if (!xclip.waitForStarted(5000))
            return false;
        xclip.write(text.toUtf8());
        xclip.closeWriteChannel();
        return xclip.waitForFinished(5000) && xclip.exitStatus() == QProcess::NormalExit && xclip.exitCode() == 0;
    }

    // Focuses the window and presses the key until no window matching the
    // pattern is shown. Under load a key can reach the window before it
    // takes the focus and be lost; a window still shown after a while, with
    // no "Importing" progress of a conversion it started, is given the key
    // again.
    bool PressUntilGone(const QString& window, const QString& key, const QString& pattern)
    {
        const auto gone = [&] { return m_display->VisibleWindows(pattern).empty(); };
        const auto working = [&] { return !m_display->VisibleWindows(QStringLiteral("^Importing$")).empty(); };
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!m_display->Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}) &&
                gone())
                return true;
            if (!m_display->Keys({key}))
                return false;
            bool seenWorking = false;
            if (WaitUntil(
                    [&] {
                        seenWorking = seenWorking || working();
                        return gone();
                    },
                    10s, 150ms))
                return true;
            if (seenWorking || working())
                return WaitUntil(gone, kStepLimit, 150ms);
        }
        return gone();
    }

    // Chooses an item of the picture's context menu, opened by
    // OpenPictureContextMenu, with `ups` presses of Up and Return, and
    // answers the window that opens, whose name matches the pattern. A menu
    // that lost the keys under load is opened again once.
    QString ChooseFromPictureMenu(const QPoint& onBackground, int ups, const QString& pattern)
    {
        QStringList keys;
        for (int i = 0; i < ups; ++i)
            keys << QStringLiteral("Up");
        keys << QStringLiteral("Return");
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (attempt > 0) {
                m_display->Keys({QStringLiteral("Escape")});
                Focus();
                m_display->Xdotool({QStringLiteral("mousemove"), QString::number(onBackground.x()),
                                    QString::number(onBackground.y()), QStringLiteral("click"), QStringLiteral("3")});
                QThread::msleep(1500);
            }
            if (!m_display->Keys(keys))
                continue;
            const QString window = AppearingWindow(pattern, kStepLimit);
            if (!window.isEmpty())
                return window;
        }
        return {};
    }

    // Opens a file through the File menu's open panel (its own Open
    // shortcut): the panel takes the typed path.
    void OpenThroughPanel(const QString& path)
    {
        ASSERT_TRUE(Focus());
        ASSERT_TRUE(m_display->Keys({QStringLiteral("ctrl+o")}));
        ASSERT_TRUE(
            WaitUntil([&] { return !m_display->VisibleWindows(QStringLiteral("^Open$")).empty(); }, kStepLimit, 150ms))
            << "the open panel did not appear";
        Shot(QStringLiteral("open panel for ") + QFileInfo(path).fileName());
        ASSERT_TRUE(EnterPathInPanel(QStringLiteral("^Open$"), path)) << "the open panel stayed";
    }

    // Exports through the File menu's item (`downs` places below "New"):
    // the save panel takes the typed path and the export writes the files.
    void Export(const QString& step, int downs, const QString& typedPath, const QStringList& expectedFiles)
    {
        ChooseFromMenu(step, 0, downs);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(WaitUntil([&] { return !m_display->VisibleWindows(QStringLiteral("^Save As$")).empty(); },
                              kStepLimit, 150ms))
            << step.toStdString() << ": the save panel did not appear";
        ExpectPaintedWhenShown(step + QStringLiteral(" panel"),
                               m_display->VisibleWindows(QStringLiteral("^Save As$")).front());
        ASSERT_TRUE(m_display->Type(typedPath));
        ASSERT_TRUE(m_display->Keys({QStringLiteral("Return")}));
        ASSERT_TRUE(WaitUntil(
            [&] {
                return std::all_of(expectedFiles.begin(), expectedFiles.end(),
                                   [](const QString& file) { return QFileInfo(file).size() > 0; }) &&
                       m_display->VisibleWindows(QStringLiteral("^Save As$")).empty();
            },
            kStepLimit, 150ms))
            << step.toStdString() << ": the export wrote no files";
        // The files are written whole (through a temporary file), but wait
        // for the progress window to go before the next keys.
        WaitForSettledRegion(step + QStringLiteral(" done"), QRect(0, 0, kWindowWidth, kWindowHeight), nullptr);
    }

    std::unique_ptr<CVirtualDisplay> m_display;
    ScratchFolder m_scratch;
    QString m_root;
    QString m_lesson;
    qint64 m_blankSize = 0;
    QProcess m_program;
    QProcess m_windowManager;
    QString m_window;
    // The centres of the menu bar's titles, found on the first screenshot.
    std::vector<int> m_menuTitles;
    CScreenshotLog m_log;
};

struct PageObject
{
    ANNOTATION_TYPE type;
    float left, top, right, bottom;
    std::string text;
    // The object's link and how it is started (1: by the object itself).
    std::string link = {};
    long launch = 0;
};

// The foreground objects of each page of a saved lesson, read back through
// the document model as the program opens it.
std::vector<std::vector<PageObject>> ReadLesson(const QString& path, bool* read,
                                                std::vector<std::string>* pageIds = nullptr)
{
    std::vector<std::vector<PageObject>> pages;
    CMacOSXVantricaDocument document(nullptr, nullptr, nullptr, nullptr, nullptr);
    *read = document.IsReady() && document.readFromFile(path, DocumentTypes::kVantricaFile);
    if (!*read)
        return pages;
    CPageListModel* list = document.GetDocument()->GetPageListModel();
    for (UINT i = 0; i < list->GetNumberOfPages(); i++) {
        CNotePageModel* page = list->GetPageModel(list->GetIDFromIndex(i));
        if (pageIds != nullptr)
            pageIds->push_back(FilePathText::ToUtf8(list->GetIDFromIndex(i)));
        std::vector<PageObject> objects;
        for (UINT j = 0; page != nullptr && j < page->GetForegroundAnnotationCount(); j++) {
            CComPtr<IAnnotation4Base> object = page->GetForegroundAnnotationByIndex(j);
            PageObject o{object->GetAnnotationType(), 0, 0, 0, 0, {}};
            object->get_RawPosition(&o.left, &o.top, &o.right, &o.bottom);
            if (auto* text = dynamic_cast<CoAnnotationText*>(object.p()); text != nullptr)
                o.text = FilePathText::ToUtf8(text->GetModel().GetPlainText());
            CStringProp link(PROP_LINK, CAtlString());
            if (SUCCEEDED(object->GetProperty(&link)))
                o.link = FilePathText::ToUtf8(link.m_value);
            CLongProp launch(PROP_LINK_LAUNCH, 0);
            if (SUCCEEDED(object->GetProperty(&launch)))
                o.launch = launch.m_value;
            objects.push_back(o);
        }
        pages.push_back(objects);
    }
    return pages;
}

void ProgramEndToEnd::SaveQuitAndRead(std::vector<std::vector<PageObject>>* pages)
{
    SaveLesson();
    if (HasFatalFailure())
        return;
    Quit();
    if (HasFatalFailure())
        return;
    bool read = false;
    *pages = ReadLesson(m_lesson, &read);
    ASSERT_TRUE(read) << "the saved lesson cannot be opened";
}

// A lesson whose pages each show one black square: the first page's in
// the left third of the page, the second's in the middle, the third's in
// the right third, so that the screen tells which page is shown.
bool WriteThreePageLesson(const QString& path)
{
    CVantricaDocument* document = CreateVantricaDocument(u"Pages", nullptr, COrvelFilePath(), COrvelFilePath());
    if (document == nullptr)
        return false;
    bool written = document->CreateNewEmptyVantrica() == S_OK;
    for (UINT index = 1; index < 3; index++)
        document->GetPageListController()->AddPage(index);
    CAtlArray<tagPAGEID> pages;
    document->GetPageListModel()->GetPageIDs(pages);
    written = written && pages.GetCount() == 3;
    for (UINT index = 0; written && index < pages.GetCount(); index++) {
        const std::string xml = "<svg><g class=\"foreground\"><rect x=\"" + std::to_string(100 + 250 * index) +
                                "\" y=\"100\" width=\"100\" height=\"100\" stroke=\"#000000\" "
                                "fill=\"#000000\"/></g></svg>";
        TiXmlDocument parsed;
        written =
            InitializeTiXmlDocumentFromText(&parsed, xml.c_str()) == S_OK &&
            document->GetPageListModel()->GetPageModel(pages[index])->ReadPageFromXML(parsed.RootElement()) == S_OK;
        document->AutoSavePage(pages[index]);
    }
    written = written && document->SaveToVantricaFile(
                             COrvelFilePath(CAtlString(FilePathText::FromUtf8(path.toStdString()).c_str())), nullptr,
                             false) == S_OK;
    document->Delete();
    return written;
}

// Which page of that lesson the view shows (0 to 2), from the ink of a
// region of the view; -1 when it shows no square.
int ShownPage(const QImage& image, const QRect& region = kPageView)
{
    const QRect square = InkBounds(image, region);
    if (square.isNull())
        return -1;
    return std::clamp((square.center().x() - kPageView.left()) * 3 / kPageView.width(), 0, 2);
}

// A picture file placed on a lesson's page, in page units.
struct PagePicture
{
    QString file;
    std::string name;
    int x;
    int y;
    int size;
};

// A one-page lesson whose page shows the pictures, written through the
// document model.
bool WriteOnePageLesson(const QString& path, const CAtlString& title, const std::vector<PagePicture>& pictures)
{
    CVantricaDocument* document = CreateVantricaDocument(title, nullptr, COrvelFilePath(), COrvelFilePath());
    if (document == nullptr)
        return false;
    bool written = document->CreateNewEmptyVantrica() == S_OK;
    std::string xml = "<svg><g class=\"foreground\">";
    for (const PagePicture& picture : pictures) {
        CAtlString token;
        written = written && document->GetTempFileManager()->CopyFileToWorkingSet(
                                 COrvelFilePath(CAtlString(FilePathText::FromUtf8(picture.file.toStdString()).c_str())),
                                 CAtlString(FilePathText::FromUtf8(picture.name).c_str()), token) == S_OK;
        const std::string size = std::to_string(picture.size);
        xml += "<image x=\"" + std::to_string(picture.x) + "\" y=\"" + std::to_string(picture.y) + "\" width=\"" +
               size + "\" height=\"" + size + "\" xlink:href=\"" + FilePathText::ToUtf8(token) + "\"/>";
    }
    xml += "</g></svg>";
    CAtlArray<tagPAGEID> pages;
    document->GetPageListModel()->GetPageIDs(pages);
    TiXmlDocument parsed;
    written = written && pages.GetCount() == 1 && InitializeTiXmlDocumentFromText(&parsed, xml.c_str()) == S_OK &&
              document->GetPageListModel()->GetPageModel(pages[0])->ReadPageFromXML(parsed.RootElement()) == S_OK;
    if (written)
        document->AutoSavePage(pages[0]);
    written = written && document->SaveToVantricaFile(
                             COrvelFilePath(CAtlString(FilePathText::FromUtf8(path.toStdString()).c_str())), nullptr,
                             false) == S_OK;
    document->Delete();
    return written;
}

// The three pictures of the picture lesson, side by side across its page.
struct LessonPicture
{
    int x;
    uint32_t colour;
};
const std::vector<LessonPicture> kLessonPictures = {{30, 0xCC3333}, {280, 0x33CC33}, {530, 0x3333CC}};

// A one-page lesson showing three pictures of 16000 x 16000 pixels, each
// over 220 x 220 of the page: a package of a few kilobytes whose pictures
// take a gigabyte each decoded whole. The lesson is written with small
// pictures, which are then swapped for the huge ones in the package.
bool WriteHugePictureLesson(const QString& path, const QString& scratch)
{
    std::vector<PagePicture> pictures;
    for (size_t i = 0; i < kLessonPictures.size(); ++i) {
        const QString small = scratch + QStringLiteral("/picture%1.png").arg(i);
        QFile file(small);
        const std::string png = OneColourPng(8, 8, kLessonPictures[i].colour);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(png.data(), static_cast<qint64>(png.size())) != static_cast<qint64>(png.size()))
            return false;
        file.close();
        pictures.push_back({small, "picture" + std::to_string(i), kLessonPictures[i].x, 150, 220});
    }
    if (!WriteOnePageLesson(path, CAtlString(u"Pictures"), pictures))
        return false;

    // The package's pictures swapped for the huge ones.
    const QString tree = scratch + QStringLiteral("/tree");
    int exitCode = -1;
    RunAndRead(QStringLiteral("unzip"), {QStringLiteral("-q"), path, QStringLiteral("-d"), tree}, &exitCode);
    if (exitCode != 0)
        return false;
    for (size_t i = 0; i < kLessonPictures.size(); ++i) {
        QFile file(tree + QStringLiteral("/images/picture%1.png").arg(i));
        const std::string png = OneColourPng(16000, 16000, kLessonPictures[i].colour);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(png.data(), static_cast<qint64>(png.size())) != static_cast<qint64>(png.size()))
            return false;
    }
    QFile::remove(path);
    QProcess zip;
    zip.setWorkingDirectory(tree);
    zip.start(QStringLiteral("zip"), {QStringLiteral("-qr"), path, QStringLiteral(".")});
    return zip.waitForFinished(30000) && zip.exitStatus() == QProcess::NormalExit && zip.exitCode() == 0;
}

// The picture of the transparency run: a green background with a blue
// square in its middle, 120 x 120 pixels, over 300 x 300 of the page.
constexpr QRgb kPictureBackground = qRgb(0x33, 0xCC, 0x33);
constexpr QRgb kPictureSquare = qRgb(0x33, 0x33, 0xCC);
constexpr int kPictureSize = 120;

// A one-page lesson showing that picture.
bool WritePictureLesson(const QString& path, const QString& scratch)
{
    QImage picture(kPictureSize, kPictureSize, QImage::Format_RGB32);
    picture.fill(kPictureBackground);
    QPainter(&picture).fillRect(QRect(40, 40, 40, 40), kPictureSquare);
    const QString file = scratch + QStringLiteral("/square.png");
    if (!picture.save(file, "PNG"))
        return false;
    return WriteOnePageLesson(path, CAtlString(u"Picture"), {{file, "square", 100, 150, 300}});
}

// The bounds of the pixels of a colour within a region; null when none.
QRect ColourBounds(const QImage& image, const QRect& region, QRgb colour)
{
    QRect bounds;
    const QRect r = region.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); y++) {
        for (int x = r.left(); x <= r.right(); x++) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) <= 8 && std::abs(qGreen(p) - qGreen(colour)) <= 8 &&
                std::abs(qBlue(p) - qBlue(colour)) <= 8)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// The most memory the process has held so far (its VmHWM), in bytes; 0
// when it cannot be read.
uint64_t PeakMemory(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toULongLong() * 1024;
    }
    return 0;
}

// What the program may hold at most showing the huge picture lesson: the
// pictures decoded at the size they are shown, a few megabytes, over what
// the program takes anyway. The sanitizers' bookkeeping (freed memory held
// back, shadow memory) at least doubles that.
#if defined(__SANITIZE_ADDRESS__)
constexpr uint64_t kMostMemoryForHugePictures = uint64_t{1} << 30;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr uint64_t kMostMemoryForHugePictures = uint64_t{1} << 30;
#else
constexpr uint64_t kMostMemoryForHugePictures = uint64_t{300} << 20;
#endif
#else
constexpr uint64_t kMostMemoryForHugePictures = uint64_t{300} << 20;
#endif

// A lesson that takes a while to save: many pages and attachments of bytes
// that do not compress.
bool WriteSlowLesson(const QString& path, const QString& folder)
{
    CMacOSXVantricaDocument document(nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!document.IsReady())
        return false;
    IVantricaDocument* engine = document.GetDocument();
    for (int i = 1; i < 40; i++)
        engine->GetPageListController()->AddPage(0);
    QRandomGenerator random(108);
    CAtlArray<COrvelFilePath> files;
    for (int i = 0; i < 20; i++) {
        QByteArray bytes(1 << 20, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        const QString name = folder + QStringLiteral("/media%1.bin").arg(i);
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
        files.Add(COrvelFilePath(AtlStringFromQ(name)));
    }
    engine->GetAttachmentsController()->AddThesePaths(files, false);
    return engine->GetAttachmentsModel()->GetNumberOfAttachments() == 20 &&
           document.writeToFile(path, DocumentTypes::kVantricaFile);
}

TEST_F(ProgramEndToEnd, DrawsWritesMovesSavesExportsAndQuits)
{
    QImage screen;
    StartOnTheLesson(&screen);
    if (HasFatalFailure())
        return;

    // The second pen of Draw › Pen draws in its own colour, not the first
    // pen's black; the stroke is taken back before the run goes on.
    ChooseFromMenu(QStringLiteral("second pen"), 4, 1, 1);
    ASSERT_FALSE(HasFatalFailure());
    const QRect trialBand = StrokeBand(kStrokeLeft + 50, kStrokeRight - 50, kTrialStrokeY);
    const auto blueCount = [&](const QImage& image) {
        int count = 0;
        for (int y = trialBand.top(); y <= trialBand.bottom(); y++)
            for (int x = trialBand.left(); x <= trialBand.right(); x++) {
                const QRgb pixel = image.pixel(x, y);
                count += qBlue(pixel) > 150 && qRed(pixel) < 100 && qGreen(pixel) < 100 ? 1 : 0;
            }
        return count;
    };
    ASSERT_TRUE(m_display->Drag({{kStrokeLeft + 50, kTrialStrokeY}, {kStrokeRight - 50, kTrialStrokeY}}));
    EXPECT_TRUE(WaitForScreen(
        QStringLiteral("second pen's stroke"), [&](const QImage& image) { return blueCount(image) > 200; }, &screen))
        << "the second pen's stroke is not blue";
    EXPECT_EQ(InkCount(screen, trialBand), 0) << "the second pen drew in black, as the first does";
    ASSERT_TRUE(Focus());
    ASSERT_TRUE(m_display->Keys({QStringLiteral("ctrl+z")}));
    ASSERT_TRUE(WaitForScreen(QStringLiteral("second pen's stroke undone"), [&](const QImage& image) {
        return blueCount(image) == 0;
    })) << "the second pen's stroke was not taken back";

    // A pen stroke from left to right with the first pen.
    ChooseFromMenu(QStringLiteral("pen tool"), 4, 1, 0);
    ASSERT_FALSE(HasFatalFailure());
    DrawTheStroke(QStringLiteral("stroke drawn"), &screen);
    ASSERT_FALSE(HasFatalFailure());

    // The eraser wiped across its middle: a gap there, the rest kept.
    ChooseFromMenu(QStringLiteral("eraser tool"), 4, 3, 0);
    ASSERT_FALSE(HasFatalFailure());
    WipeTheStrokesMiddle(QStringLiteral("stroke erased"), &screen);
    ASSERT_FALSE(HasFatalFailure());

    // A word in a new text object.
    WriteTheWord(&screen);
    ASSERT_FALSE(HasFatalFailure());
    const QRect& textRegion = kTextRegion;

    // The left half of the stroke dragged down with the selection tool.
    ASSERT_TRUE(Focus());
    ASSERT_TRUE(m_display->Keys({QStringLiteral("ctrl+1")}));
    const int leftPieceX = (kStrokeLeft + kEraseX) / 2 - 10;
    ASSERT_TRUE(m_display->Drag({{leftPieceX, kStrokeY}, {leftPieceX, kStrokeY + 30}, {leftPieceX, kMovedStrokeY}}));
    const QRect oldPlace = StrokeBand(kStrokeLeft + 5, kEraseX - 25, kStrokeY);
    const std::vector<int> alongLeftPiece = {220, 260, 300, 350};
    EXPECT_TRUE(WaitForScreen(
        QStringLiteral("object moved"),
        [&](const QImage& image) {
            return InkCount(image, oldPlace) == 0 && InkAtEach(image, alongLeftPiece, kMovedStrokeY);
        },
        &screen))
        << "the dragged object is not at its new place";
    EXPECT_TRUE(InkAtEach(screen, {440, 500, 580}, kStrokeY)) << "the other half moved too";
    EXPECT_GT(InkCount(screen, textRegion), 20) << "the text went";

    // A new page: the sorter shows two thumbnails and the view the blank
    // page; back on the first page the objects are there again.
    ChooseFromMenu(QStringLiteral("add page"), 3, 0);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(WaitForScreen(QStringLiteral("page added"), [&](const QImage& image) {
        return WhiteBlockCount(image, kSorterColumn, 30, 20) == 2 && InkCount(image, kPageView) == 0;
    })) << "the sorter does not show two pages, or the new page is not shown";
    ASSERT_TRUE(Focus());
    ASSERT_TRUE(m_display->Keys({QStringLiteral("ctrl+Left")}));
    EXPECT_TRUE(WaitForScreen(
        QStringLiteral("back on page 1"),
        [&](const QImage& image) {
            return InkAtEach(image, alongLeftPiece, kMovedStrokeY) && InkAtEach(image, {440, 580}, kStrokeY) &&
                   InkCount(image, textRegion) > 20;
        },
        &screen))
        << "the first page's objects are not shown again";
    const QRect shownAtWidth = InkBounds(screen, kPageView);

    // Zoom to 50 % and to 100 % (counted from "Next Page", the first
    // enabled item of the View menu on the first of two pages): the
    // objects are shown at twice the size at the second.
    ChooseFromMenu(QStringLiteral("zoom 50"), 2, 1);
    ASSERT_FALSE(HasFatalFailure());
    const QRect atHalf = SettledInkBounds(QStringLiteral("zoomed to 50"), [&](const QRect& bounds) {
        return bounds.width() < shownAtWidth.width() - 10;
    });
    ASSERT_FALSE(atHalf.isNull()) << "zooming to 50 % did not make the objects smaller";
    ChooseFromMenu(QStringLiteral("zoom 100"), 2, 3);
    ASSERT_FALSE(HasFatalFailure());
    const QRect atFull = SettledInkBounds(QStringLiteral("zoomed to 100"),
                                          [&](const QRect& bounds) { return bounds.width() > atHalf.width() + 10; });
    ASSERT_FALSE(atFull.isNull()) << "zooming to 100 % did not make the objects larger";
    const double ratio = static_cast<double>(atFull.width()) / atHalf.width();
    EXPECT_NEAR(ratio, 2.0, 0.15) << "objects " << atHalf.width() << " px wide at 50 %, " << atFull.width()
                                  << " px at 100 %";

    // Full screen from the View menu (its last item, counted from "Next
    // Page"): a window of the lesson covers the whole screen, with the page
    // on it and neither the menu bar nor the sorter; Ctrl+F brings the
    // document window back at its old size and place.
    ChooseFromMenu(QStringLiteral("full screen"), 2, kFullScreenDowns);
    ASSERT_FALSE(HasFatalFailure());
    QString cover;
    const QRect wholeScreen(0, 0, screen.width(), screen.height());
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (const QString& window : m_display->VisibleWindows(QStringLiteral("^Lesson\\.vantrica"))) {
                if (m_display->WindowFrame(window) == wholeScreen) {
                    cover = window;
                    return true;
                }
            }
            return false;
        },
        kStepLimit, 150ms))
        << "no window of the lesson covers the screen";
    EXPECT_TRUE(WaitForScreen(QStringLiteral("page full screen"), [&](const QImage& image) {
        // The page's white around the centre, the
        // objects on it, no sorter column.
        const QPoint centre = wholeScreen.center();
        const QRect middle(centre - QPoint(100, 100), QSize(200, 200));
        return ColourCount(image, middle, qRgb(255, 255, 255), 8) > 20000 && InkCount(image, wholeScreen) > 100 &&
               WhiteBlockCount(image, kSorterColumn, 30, 20) != 2;
    })) << "the screen does not show the page full screen";
    ASSERT_TRUE(m_display->Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), cover}));
    // The View menu's page keys still act there: the blank second page and
    // back (the page above the floating panel).
    const QRect abovePanel(0, 0, wholeScreen.width(), wholeScreen.height() - 150);
    const int firstPageInk = InkCount(m_display->Screenshot(), abovePanel);
    ASSERT_TRUE(m_display->Keys({QStringLiteral("ctrl+Right")}));
    EXPECT_TRUE(WaitForScreen(QStringLiteral("second page full screen"), [&](const QImage& image) {
        return InkCount(image, abovePanel) < firstPageInk / 2;
    })) << "Ctrl+Right did not show the blank second page full screen";
    ASSERT_TRUE(m_display->Keys({QStringLiteral("ctrl+Left")}));
    EXPECT_TRUE(WaitForScreen(QStringLiteral("first page full screen"), [&](const QImage& image) {
        return InkCount(image, abovePanel) > firstPageInk * 9 / 10;
    })) << "Ctrl+Left did not show the first page full screen again";
    ASSERT_TRUE(m_display->Keys({QStringLiteral("ctrl+f")}));
    ASSERT_TRUE(WaitUntil(
        [&] {
            return m_display->VisibleWindows(QStringLiteral("^Lesson\\.vantrica")) == std::vector<QString>{m_window};
        },
        kStepLimit, 150ms))
        << "the document window did not come back in place of the full-screen one";
    EXPECT_TRUE(WindowIsPlaced()) << "the document window came back at another size or place";
    EXPECT_TRUE(WaitForScreen(QStringLiteral("back from full screen"), [&](const QImage& image) {
        return WhiteBlockCount(image, kSorterColumn, 30, 20) == 2;
    })) << "the sorter is not shown again";
    ASSERT_TRUE(Focus());

    // Save: the lesson's file is written.
    SaveLesson();
    ASSERT_FALSE(HasFatalFailure());
    Shot(QStringLiteral("saved"));

    // Export as pictures (PNG, the first choice of a fresh settings record,
    // at its size) and as PDF, the items below Save As and the web page.
    const QString exports = m_root + QStringLiteral("/exports");
    Export(QStringLiteral("export pictures"), 7, exports + QStringLiteral("/Pictures"),
           {exports + QStringLiteral("/Pictures_1.png"), exports + QStringLiteral("/Pictures_2.png")});
    ASSERT_FALSE(HasFatalFailure());
    Export(QStringLiteral("export pdf"), 6, exports + QStringLiteral("/Lesson.pdf"),
           {exports + QStringLiteral("/Lesson.pdf")});
    ASSERT_FALSE(HasFatalFailure());

    // Quit: the saved lesson asks no question and the program ends well.
    Quit();
    ASSERT_FALSE(HasFatalFailure());

    // The saved lesson, opened again: two pages, the first with the two
    // halves of the stroke (the moved one below the other, as dragged) and
    // the word.
    bool read = false;
    const std::vector<std::vector<PageObject>> pages = ReadLesson(m_lesson, &read);
    ASSERT_TRUE(read) << "the saved lesson cannot be opened";
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(pages[1].empty());
    std::vector<PageObject> strokes;
    int texts = 0;
    for (const PageObject& o : pages[0]) {
        if (o.type == ANNOTATION_PEN)
            strokes.push_back(o);
        if (o.type == ANNOTATION_TEXT) {
            texts++;
            EXPECT_EQ(o.text, "Hello");
        }
    }
    EXPECT_EQ(texts, 1);
    ASSERT_EQ(strokes.size(), 2u) << "the erased stroke is not in two pieces";
    std::sort(strokes.begin(), strokes.end(), [](const PageObject& a, const PageObject& b) { return a.left < b.left; });
    const PageObject& moved = strokes[0];
    const PageObject& kept = strokes[1];
    EXPECT_LT(moved.right, kept.left) << "the erased gap is gone";
    EXPECT_GT(moved.top, kept.bottom + 40) << "the moved half is not below the other";

    // The pictures: one per page, at the chosen width, with ink on the
    // first page only.
    EXPECT_FALSE(QFileInfo::exists(exports + QStringLiteral("/Pictures.png")));
    for (int page = 1; page <= 2; page++) {
        const QImage picture(exports + QStringLiteral("/Pictures_%1.png").arg(page));
        ASSERT_FALSE(picture.isNull()) << "page " << page << "'s picture does not load";
        EXPECT_EQ(picture.width(), 800) << "page " << page;
        EXPECT_GT(picture.height(), 400) << "page " << page;
        EXPECT_LT(picture.height(), 2400) << "page " << page;
        // On white, as a viewer shows it (the picture may be transparent).
        QImage pixels(picture.size(), QImage::Format_RGB32);
        pixels.fill(Qt::white);
        QPainter(&pixels).drawImage(0, 0, picture);
        if (page == 1) {
            EXPECT_EQ(FirstPageLayoutProblem(pixels), "") << "the first page's picture";
        } else {
            EXPECT_EQ(InkCount(pixels, pixels.rect()), 0) << "the blank page's picture is not blank";
        }
    }

    // The PDF: two pages, each with its title line, the objects on the first.
    const QString pdf = exports + QStringLiteral("/Lesson.pdf");
    int status = -1;
    const QString info = RunAndRead(QStringLiteral("pdfinfo"), {pdf}, &status);
    EXPECT_EQ(status, 0) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << info.toStdString();
    const QString text = RunAndRead(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Title: .*\\(1 of 2\\)")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Title: .*\\(2 of 2\\)")))) << text.toStdString();
    const QString rendered = m_root + QStringLiteral("/rendered");
    RunAndRead(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"), pdf, rendered}, &status);
    EXPECT_EQ(status, 0);
    const QImage first = QImage(rendered + QStringLiteral("-1.png")).convertToFormat(QImage::Format_RGB32);
    const QImage second = QImage(rendered + QStringLiteral("-2.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_EQ(first.size(), QSize(792, 612));
    EXPECT_EQ(FirstPageLayoutProblem(first), "") << "the PDF's first page";
    EXPECT_EQ(InkCount(second, second.rect()), 0) << "the PDF's blank page is not blank";
}

// A first start as a teacher makes it: no document, so the start-up open
// panel; its New (Control-N, as the File menu's) makes an untitled lesson,
// and the first Save of the written lesson asks where to keep it.
// The toolbar's tool buttons choose the tools as the Draw menu's items
// do: its pen draws, its eraser wipes. The buttons are found by the colours
// of their pictures (the pen's blue body, the eraser's pink block).
TEST_F(ProgramEndToEnd, DrawsAndErasesWithTheToolbarsButtons)
{
    QImage screen;
    StartOnTheLesson(&screen);
    if (HasFatalFailure())
        return;
    const std::optional<QPoint> pen = ColourCentre(screen, kToolbarBand, kPenButtonBlue, 10);
    const std::optional<QPoint> eraser = ColourCentre(screen, kToolbarBand, qRgb(242, 154, 181), 10);
    ASSERT_TRUE(pen && eraser) << "the toolbar shows no pen or no eraser button";
    EXPECT_LT(pen->x(), eraser->x()) << "the pen's button is not left of the eraser's";

    // A short click on the pen's button: the next drag draws.
    ASSERT_TRUE(m_display->Click(*pen));
    DrawTheStroke(QStringLiteral("toolbar pen's stroke"), &screen);
    ASSERT_FALSE(HasFatalFailure());

    // The eraser's button, and a wipe across the stroke's middle.
    ASSERT_TRUE(m_display->Click(*eraser));
    WipeTheStrokesMiddle(QStringLiteral("toolbar eraser's wipe"), &screen);
    ASSERT_FALSE(HasFatalFailure());

    SaveLesson();
    ASSERT_FALSE(HasFatalFailure());
    Quit();
}

// The View menu's Gallery shows the gallery tab, whose tree shows My Content
// once the gallery has started (in the scratch data folder).
TEST_F(ProgramEndToEnd, ShowsMyContentInTheGalleryTab)
{
    QImage screen;
    StartOnTheLesson(&screen);
    if (HasFatalFailure())
        return;
    ASSERT_FALSE(ColourCentre(screen, kGalleryTree, kMyContentYellow, 12)) << "My Content shows before the tab";
    ChooseFromMenu(QStringLiteral("gallery tab"), 2, kGalleryDowns);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(WaitForScreen(QStringLiteral("gallery shows My Content"), [](const QImage& image) {
        return ColourCentre(image, kGalleryTree, kMyContentYellow, 12) &&
               ColourCentre(image, kGalleryTree, kMyContentBlue, 12);
    })) << "the gallery tab does not show the My Content folder";
    Quit();
}

// The View menu moves the toolbar to the bottom of the window, and the
// next start shows it there again. The toolbar is found by its pen button.
TEST_F(ProgramEndToEnd, MovesTheToolbarToTheBottomAndKeepsItThere)
{
    QImage screen;
    StartOnTheLesson(&screen);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(ColourCentre(screen, kToolbarBand, kPenButtonBlue, 10)) << "the toolbar is not at the top";
    ASSERT_FALSE(ColourCentre(screen, kBottomToolbarBand, kPenButtonBlue, 10));

    ChooseFromMenu(QStringLiteral("move toolbar"), 2, kMoveToolbarDowns);
    ASSERT_FALSE(HasFatalFailure());
    const auto atBottom = [](const QImage& image) {
        return ColourCentre(image, kBottomToolbarBand, kPenButtonBlue, 10) &&
               !ColourCentre(image, kToolbarBand, kPenButtonBlue, 10);
    };
    EXPECT_TRUE(WaitForScreen(QStringLiteral("toolbar at the bottom"), atBottom))
        << "the toolbar did not go to the bottom";
    Quit();
    ASSERT_FALSE(HasFatalFailure());

    StartProgram({m_lesson});
    PlaceWindow(QStringLiteral("^Lesson\\.vantrica"));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(WaitForScreen(QStringLiteral("toolbar still at the bottom"), atBottom))
        << "the next start shows the toolbar elsewhere";
    Quit();
}

TEST_F(ProgramEndToEnd, StartsWithoutADocumentOnANewLessonThatItsFirstSaveAsksWhereToKeep)
{
    StartProgram({});
    const QString panel = AppearingWindow(QStringLiteral("^Open$"), kStartLimit);
    ASSERT_FALSE(panel.isEmpty()) << "the start-up open panel did not appear";
    Shot(QStringLiteral("open panel"));
    ASSERT_TRUE(m_display->Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), panel}));
    ASSERT_TRUE(m_display->Keys({QStringLiteral("ctrl+n")}));
    PlaceWindow(QStringLiteral("^Untitled"));
    ASSERT_FALSE(HasFatalFailure());
    QImage screen;
    WaitForFreshWindow(&screen);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(m_display->VisibleWindows(QStringLiteral("^Open$")).empty()) << "the open panel stayed";

    // Draw › Pen opens the pens beside it; the first is the black one.
    ChooseFromMenu(QStringLiteral("pen tool"), 4, 1, 0);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m_display->Drag({{kStrokeLeft, kStrokeY}, {kStrokeRight, kStrokeY}}));
    ASSERT_TRUE(WaitForScreen(QStringLiteral("stroke drawn"), [&](const QImage& image) {
        return InkAtEach(image, {220, 400, 580}, kStrokeY);
    })) << "no ink along the drawn stroke";

    // Save asks where; the lesson goes there and nowhere else.
    ASSERT_TRUE(Focus());
    ASSERT_TRUE(m_display->Keys({QStringLiteral("ctrl+s")}));
    ASSERT_TRUE(
        WaitUntil([&] { return !m_display->VisibleWindows(QStringLiteral("^Save As$")).empty(); }, kStepLimit, 150ms))
        << "the first Save did not ask where";
    ExpectPaintedWhenShown(QStringLiteral("save panel"),
                           m_display->VisibleWindows(QStringLiteral("^Save As$")).front());
    const QString folder = m_root + QStringLiteral("/exports");
    ASSERT_TRUE(m_display->Type(folder + QStringLiteral("/Fractions")));
    ASSERT_TRUE(m_display->Keys({QStringLiteral("Return")}));
    const QString saved = folder + QStringLiteral("/Fractions.vantrica");
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(saved).size() > 0; }, kStepLimit, 150ms))
        << "the lesson was not saved";
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("Fractions.vantrica")});

    // Saved, it quits without a question.
    ASSERT_TRUE(
        WaitUntil([&] { return m_display->VisibleWindows(QStringLiteral("^Save As$")).empty(); }, kStepLimit, 150ms));
    Quit();
    ASSERT_FALSE(HasFatalFailure());

    bool read = false;
    const std::vector<std::vector<PageObject>> pages = ReadLesson(saved, &read);
    ASSERT_TRUE(read) << "the saved lesson cannot be opened";
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].size(), 1u);
    EXPECT_EQ(pages[0][0].type, ANNOTATION_PEN);
}

// One press of Next Page or Previous Page turns one page, whichever page
// the lesson is on; a document handed over by a second start shows its
// window painted, and one Quit ends the program with both open.
// Properties... from the stroke's context menu: a red cell of the window's
// colour grid and OK turn the stroke red, and one undo makes it black again.
TEST_F(ProgramEndToEnd, ChangesAStrokesColourInThePropertiesWindow)
{
    StartProgram({m_lesson});
    PlaceWindow(QStringLiteral("^Lesson\\.vantrica"));
    if (HasFatalFailure())
        return;
    QImage screen;
    WaitForFreshWindow(&screen);
    ASSERT_FALSE(HasFatalFailure());
    const QRect band = StrokeBand(kStrokeLeft, kStrokeRight, kStrokeY);
    const auto redCount = [&](const QImage& image) {
        int count = 0;
        for (int y = band.top(); y <= band.bottom(); y++)
            for (int x = band.left(); x <= band.right(); x++) {
                const QRgb pixel = image.pixel(x, y);
                count += qRed(pixel) > 150 && qGreen(pixel) < 100 && qBlue(pixel) < 100 ? 1 : 0;
            }
        return count;
    };
    DrawTheStrokeWithThePenTool();
    if (HasFatalFailure())
        return;

    // The selection tool; the menu of the stroke, whose last item is
    // Properties... (Up from no item marks the last one).
    ASSERT_TRUE(Focus());
    ASSERT_TRUE(m_display->Keys({QStringLiteral("ctrl+1")}));
    ASSERT_TRUE(m_display->Click({400, kStrokeY}));
    ASSERT_TRUE(m_display->Xdotool({QStringLiteral("mousemove"), QStringLiteral("400"), QString::number(kStrokeY),
                                    QStringLiteral("click"), QStringLiteral("3")}));
    // The menu's items show on the blank page below and right of the click.
    const QRect belowClick(410, kStrokeY + 30, 150, 200);
    ASSERT_TRUE(WaitForScreen(QStringLiteral("context menu"), [&](const QImage& image) {
        return InkCount(image, belowClick) > 100;
    })) << "the stroke's menu did not open";
    ASSERT_TRUE(m_display->Keys({QStringLiteral("Up"), QStringLiteral("Return")}));
    QString dialog;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::vector<QString> shown = m_display->VisibleWindows(QStringLiteral("^Selection Properties$"));
            dialog = shown.empty() ? QString() : shown.front();
            return !dialog.isEmpty();
        },
        kStepLimit, 150ms))
        << "the properties window did not open";
    const QRect frame = m_display->WindowFrame(dialog);
    ASSERT_FALSE(frame.isNull());

    // The grid's red cell: the first pure red in the window's left column.
    QPoint red;
    ASSERT_TRUE(WaitForScreen(QStringLiteral("colour grid"), [&](const QImage& image) {
        const QRect column(frame.topLeft(), QSize(frame.width() / 2, frame.height()));
        for (int y = column.top(); y <= column.bottom() && red.isNull(); y++)
            for (int x = column.left(); x <= column.right() && red.isNull(); x++)
                if (image.valid(x, y) && image.pixel(x, y) == qRgb(255, 0, 0))
                    red = QPoint(x + 3, y + 3);
        return !red.isNull();
    })) << "the properties window shows no red cell";
    ASSERT_TRUE(m_display->Click(red));
    ASSERT_TRUE(m_display->Keys({QStringLiteral("Return")}));
    ASSERT_TRUE(WaitUntil([&] { return m_display->VisibleWindows(QStringLiteral("^Selection Properties$")).empty(); },
                          kStepLimit, 150ms))
        << "OK did not close the properties window";
    EXPECT_TRUE(WaitForScreen(QStringLiteral("stroke red"), [&](const QImage& image) { return redCount(image) > 300; }))
        << "the stroke did not turn red";

    ASSERT_TRUE(Focus());
    ASSERT_TRUE(m_display->Keys({QStringLiteral("ctrl+z")}));
    EXPECT_TRUE(WaitForScreen(QStringLiteral("colour undone"), [&](const QImage& image) {
        return redCount(image) == 0 && InkAtEach(image, {260, 400, 540}, kStrokeY);
    })) << "one undo did not make the stroke black again";
}

TEST_F(ProgramEndToEnd, TurnsOnePagePerKeyAndQuitsWithAHandedOverDocument)
{
    StartOnTheThreePageLesson();
    if (HasFatalFailure())
        return;
    // A page counts as shown when it stays for a few screenshots: a key
    // that turned two pages shows the one between only for a moment.
    const auto waitForPage = [&](const QString& step, int page) {
        int polls = 0;
        int shown = -1;
        const bool held = WaitForScreen(step, [&](const QImage& image) {
            const int now = ShownPage(image);
            polls = now == shown ? polls + 1 : 0;
            shown = now;
            return shown >= 0 && polls >= 4;
        });
        EXPECT_TRUE(held) << step.toStdString() << ": the view does not settle on a page";
        EXPECT_EQ(shown, page) << step.toStdString();
    };
    waitForPage(QStringLiteral("first page"), 0);
    const std::vector<std::pair<QString, int>> presses = {{QStringLiteral("ctrl+Right"), 1},
                                                          {QStringLiteral("ctrl+Right"), 2},
                                                          {QStringLiteral("ctrl+Left"), 1},
                                                          {QStringLiteral("ctrl+Left"), 0}};
    for (const auto& [keys, page] : presses) {
        ASSERT_TRUE(Focus());
        ASSERT_TRUE(m_display->Keys({keys}));
        waitForPage(keys + QStringLiteral(" to page ") + QString::number(page + 1), page);
    }

    // The first window moved down out of the way, so that the second one
    // shows over the bare screen, black where it does not paint.
    ASSERT_TRUE(
        m_display->Xdotool({QStringLiteral("windowmove"), m_window, QStringLiteral("0"), QStringLiteral("560")}));
    ASSERT_TRUE(WaitForScreen(QStringLiteral("first window moved"), [](const QImage& image) {
        return ColourCount(image, QRect(0, 0, 800, 480), qRgb(0, 0, 0), 8) > 800 * 480 * 9 / 10;
    }));
    const QString second = BlankLessonCopy(QStringLiteral("Second"));
    HandOver(second);
    const QString secondWindow = AppearingWindow(QStringLiteral("^Second\\.vantrica"), kStartLimit);
    ASSERT_FALSE(secondWindow.isEmpty()) << "the handed-over document's window did not appear";
    ExpectPaintedWhenShown(QStringLiteral("handed-over window"), secondWindow);
    Quit(secondWindow);
}

// A pen on the interactive board: the board's service (the fake, found
// through the standard discovery port once it announces itself) hands the
// pen tray's pen and then a stroke relative to the window; the page shows
// the ink along it and the saved lesson holds it as one pen stroke.
TEST_F(ProgramEndToEnd, DrawsABoardPensStrokeAndSavesIt)
{
    if (SocketLibTest::FindPython().empty())
        GTEST_SKIP() << "python3 not found: the fake board service cannot run";
    if (!SocketLibTest::LoopbackMulticastWorks())
        GTEST_SKIP() << "this machine does not carry multicast on the loopback interface";
    StartProgram({m_lesson});
    PlaceWindow(QStringLiteral("^Lesson\\.vantrica"));
    if (HasFatalFailure())
        return;
    QImage before;
    WaitForFreshWindow(&before);
    ASSERT_FALSE(HasFatalFailure());
    // The window's mediation gives the page to the board once the mouse
    // moves over it while no selection tool is chosen: the Draw menu's pen,
    // then a move of the mouse on the page.
    ChooseFromMenu(QStringLiteral("pen tool"), 4, 1, 0);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m_display->Xdotool({QStringLiteral("mousemove"), QStringLiteral("420"), QStringLiteral("520")}));
    ASSERT_TRUE(m_display->Xdotool({QStringLiteral("mousemove"), QStringLiteral("440"), QStringLiteral("530")}));
    before = Shot(QStringLiteral("before the board's stroke"));

    // The pen tray's black pen for pointer 1 (message 25), then a stroke of
    // window contacts (message 118: point, z, pointer, action, window,
    // origin, size) from x 100 to 400 at y 200 of the view.
    constexpr int kFirstX = 100;
    constexpr int kSteps = 30;
    constexpr int kStepX = 10;
    constexpr int kViewY = 200;
    std::vector<std::vector<std::string>> commands = {
        {"encode", "--id", "25", "--kind", "1", "i:1",
         "s:<polyline stroke=\"#000000\" stroke-width=\"3\" opacity=\"1\"/>"}};
    for (int i = 0; i <= kSteps; i++) {
        const int action = i == 0 ? 1 : (i == kSteps ? 3 : 2);
        commands.push_back({"encode", "--id", "118", "--kind", "1", "i:" + std::to_string(kFirstX + kStepX * i),
                            "i:" + std::to_string(kViewY), "i:0", "i:1", "i:" + std::to_string(action), "i:1", "i:0",
                            "i:0", "i:800", "i:600"});
    }
    const std::vector<std::string> frames = SocketLibTest::RunCodecBatch(commands);
    ASSERT_EQ(frames.size(), commands.size());
    std::string batch = "batch";
    for (size_t i = 1; i < frames.size(); i++)
        batch += " " + frames[i].substr(8);
    SocketLibTest::CFakeBoardService service;
    const uint16_t discovery = SocketLibSettings::GetDiscoveryPort();
    ASSERT_TRUE(service.Start(KDSDKGUID, {"await 1", "sleep 500", "send " + frames[0].substr(8), "sleep 200", batch},
                              {"--discovery-port", std::to_string(discovery), "--auto-reply", "8:9"}));
    // The program's start-up search found nothing; its finder takes the
    // service's announcement.
    ASSERT_TRUE(WaitUntil(
        [&] {
            SocketLibTest::SendToDiscoveryGroup(discovery,
                                                SocketLibTest::DiscoveryReply(101, KDSDKGUID, service.Port()));
            return service.WaitForLog("ACCEPTED", 1, 200ms);
        },
        kStepLimit, 100ms))
        << "the program did not connect to the board's service";

    // The ink: the screen row that gained the most dark pixels holds a run
    // as long as the stroke.
    const auto strokeRun = [&](const QImage& image) {
        int bestRow = -1;
        int bestCount = 0;
        for (int y = 0; y < std::min(image.height(), before.height()); y++) {
            int count = 0;
            for (int x = 0; x < std::min(image.width(), before.width()); x++)
                count += InkCount(image, QRect(x, y, 1, 1)) > 0 && InkCount(before, QRect(x, y, 1, 1)) == 0 ? 1 : 0;
            if (count > bestCount) {
                bestCount = count;
                bestRow = y;
            }
        }
        return bestRow >= 0 ? bestCount : 0;
    };
    QImage screen;
    EXPECT_TRUE(WaitForScreen(
        QStringLiteral("board stroke drawn"),
        [&](const QImage& image) { return strokeRun(image) >= kSteps * kStepX * 8 / 10; }, &screen))
        << "no ink along the board's stroke";

    // Saved and read back: one pen stroke as long as the one drawn.
    std::vector<std::vector<PageObject>> pages;
    SaveQuitAndRead(&pages);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].size(), 1u);
    EXPECT_EQ(pages[0][0].type, ANNOTATION_PEN);
    EXPECT_GT(pages[0][0].right - pages[0][0].left, 100.0f);
    EXPECT_LT(pages[0][0].bottom - pages[0][0].top, 30.0f);

    // The same by the outside tools: unzip takes the package apart and
    // xmllint finds the one page's one stroke.
    QTemporaryDir unpacked;
    ASSERT_TRUE(unpacked.isValid());
    int status = -1;
    RunAndRead(QStringLiteral("unzip"), {QStringLiteral("-q"), m_lesson, QStringLiteral("-d"), unpacked.path()},
               &status);
    ASSERT_EQ(status, 0) << "unzip cannot take the saved lesson apart";
    const QStringList svgPages = QDir(unpacked.path()).entryList({QStringLiteral("*.svg")}, QDir::Files);
    ASSERT_EQ(svgPages.size(), 1) << svgPages.join(QLatin1Char(' ')).toStdString();
    const QString strokes =
        RunAndRead(QStringLiteral("xmllint"),
                   {QStringLiteral("--xpath"), QStringLiteral("count(//*[local-name()='polyline'])"),
                    unpacked.path() + QLatin1Char('/') + svgPages.front()},
                   &status);
    EXPECT_EQ(status, 0) << "xmllint refuses the saved page";
    EXPECT_EQ(strokes.trimmed(), QStringLiteral("1"));
}

// Two documents on the command line: the second window, shown over the
// first, paints its own blank page rather than leaving the first one's
// square visible, and one Quit ends the program.
TEST_F(ProgramEndToEnd, QuitsOnceWithTwoDocumentsFromTheCommandLine)
{
    QString first, other;
    StartOnTwoDocuments(&first, &other);
    ASSERT_FALSE(HasFatalFailure());
    ExpectPaintedWhenShown(QStringLiteral("second window"), other);
    ExpectOwnBlankPage(QStringLiteral("second window's page"), other);
    Quit(first);
}

// Under a window manager (openbox, a small one), which frames each window
// and maps it in its own time, every window paints its content when first
// shown too: those of two documents from the command line, that of a
// document handed over later, and the save panel.
TEST_F(ProgramEndToEnd, PaintsEveryWindowWhenShownUnderAWindowManager)
{
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty())
        GTEST_SKIP() << "the run under a window manager needs openbox";
    m_windowManager.setProcessChannelMode(QProcess::ForwardedChannels);
    m_windowManager.start(openbox, {QStringLiteral("--sm-disable")});
    ASSERT_TRUE(WaitUntil([&] { return m_display->HasWindowManager(); }, kStartLimit, 100ms))
        << "the window manager did not start";

    QString first, other;
    StartOnTwoDocuments(&first, &other);
    ASSERT_FALSE(HasFatalFailure());
    ExpectPaintedWhenShown(QStringLiteral("first window"), first);
    ExpectPaintedWhenShown(QStringLiteral("second window"), other);
    ExpectOwnBlankPage(QStringLiteral("second window's page"), other);

    HandOver(BlankLessonCopy(QStringLiteral("Third")));
    const QString third = AppearingWindow(QStringLiteral("^Third\\.vantrica"), kStartLimit);
    ASSERT_FALSE(third.isEmpty()) << "the handed-over document's window did not appear";
    ExpectPaintedWhenShown(QStringLiteral("handed-over window"), third);
    ExpectOwnBlankPage(QStringLiteral("handed-over window's page"), third);

    ASSERT_TRUE(m_display->Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), third}));
    ASSERT_TRUE(m_display->Keys({QStringLiteral("ctrl+shift+s")}));
    const QString panel = AppearingWindow(QStringLiteral("^Save As$"), kStepLimit);
    ASSERT_FALSE(panel.isEmpty()) << "the save panel did not appear";
    ExpectPaintedWhenShown(QStringLiteral("save panel"), panel);
    ASSERT_TRUE(m_display->Keys({QStringLiteral("Escape")}));
    ASSERT_TRUE(
        WaitUntil([&] { return m_display->VisibleWindows(QStringLiteral("^Save As$")).empty(); }, kStepLimit, 150ms))
        << "the save panel did not close";
    Quit(third);
}

// A lesson of three pictures of 16000 x 16000 pixels (a few kilobytes of
// package) is shown at once and at the cost of the pictures as they are
// shown, not of three gigabytes: the memory the program held at its peak,
// read from outside, stays within a generous bound.
TEST_F(ProgramEndToEnd, ShowsHugePicturesInLittleMemory)
{
    ASSERT_TRUE(QFile::remove(m_lesson));
    ASSERT_TRUE(WriteHugePictureLesson(m_lesson, m_root));
    ASSERT_LT(QFileInfo(m_lesson).size(), 64 * 1024);
    StartProgram({m_lesson});
    PlaceWindow(QStringLiteral("^Lesson\\.vantrica"));
    if (HasFatalFailure())
        return;
    const bool shown = WaitForScreen(QStringLiteral("huge pictures"), [](const QImage& image) {
        return std::all_of(kLessonPictures.begin(), kLessonPictures.end(), [&](const LessonPicture& picture) {
            return ColourCount(image, kPageView,
                               qRgb(static_cast<int>(picture.colour >> 16),
                                    static_cast<int>((picture.colour >> 8) & 0xFF),
                                    static_cast<int>(picture.colour & 0xFF)),
                               8) > 20000;
        });
    });
    const uint64_t peak = PeakMemory(m_program.processId());
    EXPECT_TRUE(shown) << "the three pictures are not shown";
    EXPECT_GT(peak, 0u) << "the program's memory cannot be read";
    EXPECT_LT(peak, kMostMemoryForHugePictures) << "the program held " << (peak >> 20) << " MB";
    Quit();
}

// Older lessons open through the open panel and show their pages: a 9.x
// lesson through the converter program, and an older binary lesson that
// the converter program reads itself. Then a lesson whose save takes a
// while shows the progress window while it is saved.
TEST_F(ProgramEndToEnd, OpensOlderLessonsAndShowsSavingProgress)
{
    const QString media = m_root + QStringLiteral("/media");
    ASSERT_TRUE(QDir().mkpath(media));
    ASSERT_TRUE(WriteSlowLesson(m_lesson, media)) << "the long lesson could not be written";
    // A 9.x lesson with a red rectangle and an older binary one with a
    // green one, from the converter tests' writers.
    const QString pwl = m_root + QStringLiteral("/Old.pwl");
    const QString zrk = m_root + QStringLiteral("/Older.zrk");
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTRICA_OLDER_LESSONS "/Old.pwl"), pwl));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTRICA_OLDER_LESSONS "/Older.zrk"), zrk));

    StartProgram({m_lesson});
    PlaceWindow(QStringLiteral("^Lesson\\.vantrica"));
    if (HasFatalFailure())
        return;
    const QString lessonWindow = m_window;
    QImage screen;

    // The 9.x lesson: its red rectangle on the page.
    OpenThroughPanel(pwl);
    ASSERT_FALSE(HasFatalFailure());
    PlaceWindow(QStringLiteral("^Old\\.pwl"));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(WaitForScreen(QStringLiteral("9.x lesson shown"), [](const QImage& image) {
        return ColourCount(image, kPageView, qRgb(255, 0, 0), 40) > 50000;
    })) << "the 9.x lesson's page does not show its rectangle";

    // The binary lesson: its green rectangle.
    OpenThroughPanel(zrk);
    ASSERT_FALSE(HasFatalFailure());
    PlaceWindow(QStringLiteral("^Older\\.zrk"));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(WaitForScreen(QStringLiteral("binary lesson shown"), [](const QImage& image) {
        return ColourCount(image, kPageView, qRgb(0, 255, 0), 40) > 50000;
    })) << "the binary lesson's page does not show its rectangle";

    // Saving the long lesson: the progress window shows above the windows,
    // drawn (its face and its bar's filled part) while the engine holds the
    // program, and goes when the lesson is written. The engine reports the
    // pages and attachments before it writes the package, so for most of
    // the save the bar is full and the text empty, as the reports leave it.
    m_window = lessonWindow;
    ASSERT_TRUE(Focus());
    ASSERT_TRUE(m_display->Xdotool({QStringLiteral("windowraise"), m_window}));
    const QDateTime before = QFileInfo(m_lesson).lastModified();
    ASSERT_TRUE(m_display->Keys({QStringLiteral("ctrl+s")}));
    bool windowSeen = false;
    bool drawn = false;
    const bool saved = WaitUntil(
        [&] {
            const std::vector<QString> windows = m_display->VisibleWindows(QStringLiteral("^Saving Vantrica File$"));
            if (!windows.empty() && !drawn) {
                windowSeen = true;
                const QRect frame = WindowFrame(windows.front());
                const QImage image = m_display->Screenshot();
                if (!frame.isEmpty() && !image.isNull() &&
                    ColourCount(image, frame, kWindowFace, 4) > frame.width() * frame.height() / 2 &&
                    ColourCount(image, frame, kMenuHighlight, 30) > 30) {
                    drawn = true;
                    m_log.Keep(QStringLiteral("saving progress"), image);
                }
            }
            return windows.empty() && QFileInfo(m_lesson).lastModified() != before;
        },
        kStepLimit, 10ms);
    EXPECT_TRUE(windowSeen) << "no progress window while saving";
    EXPECT_TRUE(drawn) << "the progress window was not drawn while saving";
    EXPECT_TRUE(saved) << "the lesson was not saved, or the progress window stayed";
    Shot(QStringLiteral("saved long lesson"));
}

void ProgramEndToEnd::OpenPictureContextMenu(QPoint* onBackground)
{
    ASSERT_TRUE(WritePictureLesson(m_lesson, m_root));
    StartProgram({m_lesson});
    PlaceWindow(QStringLiteral("^Lesson\\.vantrica"));
    ASSERT_FALSE(HasFatalFailure());
    QImage screen;
    ASSERT_TRUE(WaitForScreen(
        QStringLiteral("picture shown"),
        [](const QImage& image) {
            return ColourCount(image, kPageView, kPictureBackground, 8) > 20000 &&
                   ColourCount(image, kPageView, kPictureSquare, 8) > 2000;
        },
        &screen))
        << "the picture is not shown";
    const QRect picture = ColourBounds(screen, kPageView, kPictureBackground);
    *onBackground = QPoint(picture.left() + picture.width() / 8, picture.center().y());
    ASSERT_TRUE(Focus());
    ASSERT_TRUE(m_display->Keys({QStringLiteral("ctrl+1")}));
    ASSERT_TRUE(m_display->Click(*onBackground));
    ASSERT_TRUE(WaitForScreen(QStringLiteral("picture selected"), [&](const QImage& image) {
        return image.copy(kPageView) != screen.copy(kPageView);
    })) << "the click did not select the picture";
    QImage selected;
    ASSERT_TRUE(WaitForSettledRegion(QStringLiteral("selection drawn"), kPageView, &selected));
    ASSERT_TRUE(m_display->Xdotool({QStringLiteral("mousemove"), QString::number(onBackground->x()),
                                    QString::number(onBackground->y()), QStringLiteral("click"), QStringLiteral("3")}));
    const QRect menuArea(*onBackground, QSize(150, 150));
    ASSERT_TRUE(WaitForScreen(QStringLiteral("context menu"), [&](const QImage& image) {
        return image.copy(menuArea) != selected.copy(menuArea);
    })) << "no context menu";
}

// A picture's background made transparent: the picture selected, the
// transparency sheet opened from its context menu, its background clicked
// in the sheet and applied. The page then shows the square alone, and the
// saved lesson's picture is transparent where the background was.
TEST_F(ProgramEndToEnd, MakesAPictureBackgroundTransparent)
{
    ASSERT_TRUE(QFile::remove(m_lesson));
    QPoint onBackground;
    OpenPictureContextMenu(&onBackground);
    if (HasFatalFailure())
        return;
    // The sheet's item is the last but one.
    const QString sheet = ChooseFromPictureMenu(onBackground, 2, QStringLiteral("^Picture Transparency$"));
    ASSERT_FALSE(sheet.isEmpty()) << "the picture transparency sheet did not open";
    const QRect frame = WindowFrame(sheet);
    ASSERT_FALSE(frame.isEmpty());
    QImage sheetShown;
    ASSERT_TRUE(WaitForScreen(
        QStringLiteral("sheet shown"),
        [&](const QImage& image) { return ColourCount(image, frame, kPictureBackground, 8) > 20000; }, &sheetShown))
        << "the sheet does not show the picture";

    // The background clicked in the sheet turns magenta there; the square
    // stays, and so does the ring of background pixels next to it, which
    // the smoothing mixes with the square's colour (a few hundred pixels).
    const QRect inSheet = ColourBounds(sheetShown, frame, kPictureBackground);
    ASSERT_TRUE(m_display->Click({inSheet.left() + 8, inSheet.top() + 8}));
    ASSERT_TRUE(WaitForScreen(QStringLiteral("background clicked"), [&](const QImage& image) {
        return ColourCount(image, frame, kPictureBackground, 8) < 2000 &&
               ColourCount(image, frame, qRgb(255, 0, 255), 8) > 20000 &&
               ColourCount(image, frame, kPictureSquare, 8) > 2000;
    })) << "the sheet does not show the background as transparent";

    // Applied with the sheet's default button.
    ASSERT_TRUE(m_display->Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), sheet}));
    ASSERT_TRUE(m_display->Keys({QStringLiteral("Return")}));
    QImage screen;
    EXPECT_TRUE(WaitForScreen(
        QStringLiteral("applied"),
        [&](const QImage& image) {
            return m_display->VisibleWindows(QStringLiteral("^Picture Transparency$")).empty() &&
                   ColourCount(image, kPageView, kPictureBackground, 8) < 3000 &&
                   ColourCount(image, kPageView, kPictureSquare, 8) > 2000;
        },
        &screen))
        << "the page does not show the picture's background transparent";
    // The page's white shows where the background was.
    EXPECT_EQ(InkCount(screen, QRect(onBackground - QPoint(5, 5), QSize(10, 10))), 0);

    // The saved picture: transparent at the background, opaque in the square.
    QStringList pictures;
    SaveQuitAndUnpack(QStringLiteral("*.png"), &pictures);
    ASSERT_FALSE(HasFatalFailure());
    QStringList alphas;
    for (const QString& file : pictures) {
        alphas << RunAndRead(QStringLiteral("identify"),
                             {QStringLiteral("-format"), QStringLiteral("%wx%h %[fx:p{4,4}.a] %[fx:p{60,60}.a]"), file})
                      .trimmed();
    }
    EXPECT_TRUE(alphas.contains(QStringLiteral("120x120 0 1"))) << alphas.join(QStringLiteral("; ")).toStdString();
}

// The white rectangle around a white point (a list's empty part): as far
// as the white reaches up and down through the point, then left and right
// through the middle of that; null when the point is not white.
QRect WhiteAround(const QImage& image, QPoint at)
{
    const auto white = [&](int x, int y) { return image.valid(x, y) && image.pixel(x, y) == qRgb(255, 255, 255); };
    if (!white(at.x(), at.y()))
        return {};
    int top = at.y();
    int bottom = at.y();
    while (white(at.x(), top - 1))
        top--;
    while (white(at.x(), bottom + 1))
        bottom++;
    const int middle = (top + bottom) / 2;
    int left = at.x();
    int right = at.x();
    while (white(left - 1, middle))
        left--;
    while (white(right + 1, middle))
        right++;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// The region of the page view above the run's text object, where the
// three-page lesson's squares show.
const QRect kAboveTheText(kPageView.left(), kPageView.top(), kPageView.width(), kTextAt.y() - 60 - kPageView.top());

// A text object on the first page of the three-page lesson linked to the
// second page through the insert-link dialog, started by the object
// itself. Saved and opened again, a click on the text turns to the second
// page once the view's link delay (which leaves room for a double click)
// has passed; the saved page holds the link.
TEST_F(ProgramEndToEnd, LinksATextToTheSecondPageAndFollowsTheLinkAfterReopening)
{
    StartOnTheThreePageLesson();
    if (HasFatalFailure())
        return;
    QImage screen;
    ASSERT_TRUE(WaitForSettledRegion(QStringLiteral("first page"), QRect(0, 0, kWindowWidth, kWindowHeight), &screen));
    ASSERT_EQ(ShownPage(screen, kAboveTheText), 0) << "the lesson does not open on its first page";
    ReadMenuTitles(screen);
    ASSERT_FALSE(HasFatalFailure());

    // A word in a new text object below the square.
    WriteTheWord(&screen);
    ASSERT_FALSE(HasFailure());
    const QRect& textRegion = kTextRegion;
    const QPoint onText = InkBounds(screen, textRegion).center();

    // Selected with the selection tool; its menu's "Link..." is the third
    // item from the bottom, above "Sound..." and "Properties..." (Up from no
    // item marks the last one).
    ASSERT_TRUE(Focus());
    ASSERT_TRUE(m_display->Keys({QStringLiteral("ctrl+1")}));
    ASSERT_TRUE(m_display->Click(onText));
    QImage selected;
    ASSERT_TRUE(WaitForScreen(QStringLiteral("text selected"), [&](const QImage& image) {
        return image.copy(kPageView) != screen.copy(kPageView);
    })) << "the click did not select the text";
    ASSERT_TRUE(WaitForSettledRegion(QStringLiteral("selection drawn"), kPageView, &selected));
    ASSERT_TRUE(m_display->Xdotool({QStringLiteral("mousemove"), QString::number(onText.x()),
                                    QString::number(onText.y()), QStringLiteral("click"), QStringLiteral("3")}));
    const QRect menuArea(onText + QPoint(10, 10), QSize(150, 200));
    ASSERT_TRUE(WaitForScreen(QStringLiteral("context menu"), [&](const QImage& image) {
        return image.copy(menuArea) != selected.copy(menuArea);
    })) << "the text's menu did not open";
    ASSERT_TRUE(
        m_display->Keys({QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Return")}));
    const QString dialog = AppearingWindow(QStringLiteral("^Insert Link$"), kStepLimit);
    ASSERT_FALSE(dialog.isEmpty()) << "the insert-link dialog did not open";
    ExpectPaintedWhenShown(QStringLiteral("insert-link dialog"), dialog);
    const QRect shortFrame = m_display->WindowFrame(dialog);
    ASSERT_FALSE(shortFrame.isEmpty());

    // "Page in this File" from the kind's list at the dialog's top: the
    // dialog grows for the page panel.
    ASSERT_TRUE(m_display->Click({shortFrame.left() + shortFrame.width() * 2 / 3, shortFrame.top() + 22}));
    ASSERT_TRUE(WaitForScreen(QStringLiteral("kinds of link"), [&](const QImage& image) {
        return ColourCount(image, QRect(shortFrame.topLeft(), QSize(shortFrame.width(), 200)), kMenuHighlight, 30) >
               100;
    })) << "the list of kinds of link did not open";
    ASSERT_TRUE(m_display->Keys({QStringLiteral("Down"), QStringLiteral("Return")}));
    QRect frame;
    ASSERT_TRUE(WaitUntil(
        [&] {
            frame = m_display->WindowFrame(dialog);
            return frame.height() > shortFrame.height() + 20;
        },
        kStepLimit, 150ms))
        << "the dialog did not show the page panel";

    // The panel's list is the dialog's white, its first row "First Page";
    // below it "Last Page", "Next Page", "Previous Page", "Page Titles" and
    // the pages, which the keys go down to the second of. The preview
    // beside the list shows that page's square in the middle.
    QRect list;
    std::vector<QRect> rows;
    ASSERT_TRUE(WaitForScreen(
        QStringLiteral("page panel"),
        [&](const QImage& image) {
            list = WhiteAround(image, {frame.left() + frame.width() / 3, frame.top() + frame.height() * 9 / 20});
            rows = list.isNull() ? std::vector<QRect>() : InkBands(image, list.adjusted(2, 2, -2, -2), 2);
            return rows.size() >= 5;
        },
        &screen))
        << "the page panel's list shows " << rows.size() << " rows";
    ASSERT_TRUE(m_display->Click({rows[0].left() + 10, rows[0].center().y()}));
    ASSERT_TRUE(WaitForScreen(QStringLiteral("first row chosen"), [&](const QImage& image) {
        return ColourCount(image, QRect(list.left(), rows[0].top(), list.width(), rows[0].height()), kMenuHighlight,
                           40) > 100;
    })) << "a click on the list's first row does not select it";
    ASSERT_TRUE(m_display->Keys(QStringList(6, QStringLiteral("Down"))));
    const QRect preview(list.right() + 4, list.top(), frame.right() - list.right() - 8, list.height() / 2);
    ASSERT_TRUE(WaitForScreen(QStringLiteral("second page chosen"), [&](const QImage& image) {
        const QRect square = InkBounds(image, preview);
        const QRect thumbnail = WhiteAround(image, preview.topLeft() + QPoint(20, 4));
        return !square.isNull() && !thumbnail.isNull() &&
               std::abs(square.center().x() - thumbnail.center().x()) < thumbnail.width() / 6;
    })) << "the preview does not show the second page";

    // Started by the object: the second choice below the list.
    std::vector<QRect> below;
    ASSERT_TRUE(WaitForScreen(QStringLiteral("launch choices"), [&](const QImage& image) {
        below = InkBands(
            image, QRect(frame.left() + 4, list.bottom() + 4, frame.width() / 2, frame.bottom() - list.bottom() - 4),
            3);
        return below.size() >= 4;
    })) << "the launch choices are not shown below the list";
    ASSERT_TRUE(m_display->Click({below[2].left() + 30, below[2].center().y()}));
    ASSERT_TRUE(WaitForSettledRegion(QStringLiteral("object chosen"), frame, &screen));
    ASSERT_TRUE(m_display->Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialog}));
    ASSERT_TRUE(m_display->Keys({QStringLiteral("Return")}));
    ASSERT_TRUE(WaitUntil([&] { return m_display->VisibleWindows(QStringLiteral("^Insert Link$")).empty(); },
                          kStepLimit, 150ms))
        << "OK did not close the insert-link dialog";

    SaveLesson();
    ASSERT_FALSE(HasFatalFailure());
    Quit();
    ASSERT_FALSE(HasFatalFailure());

    // The saved lesson: the first page's text links to the second page and
    // is started by the object.
    bool read = false;
    std::vector<std::string> pageIds;
    const std::vector<std::vector<PageObject>> pages = ReadLesson(m_lesson, &read, &pageIds);
    ASSERT_TRUE(read) << "the saved lesson cannot be opened";
    ASSERT_EQ(pages.size(), 3u);
    ASSERT_EQ(pageIds.size(), 3u);
    const auto text = std::find_if(pages[0].begin(), pages[0].end(),
                                   [](const PageObject& object) { return object.type == ANNOTATION_TEXT; });
    ASSERT_NE(text, pages[0].end()) << "the first page holds no text";
    EXPECT_EQ(text->text, "Hello");
    EXPECT_EQ(text->link, "page://" + pageIds[1]);
    EXPECT_EQ(text->launch, 1);
    // The same in the package's page, as another program reads it.
    QTemporaryDir unpacked;
    ASSERT_TRUE(unpacked.isValid());
    int status = -1;
    RunAndRead(QStringLiteral("unzip"), {QStringLiteral("-q"), m_lesson, QStringLiteral("-d"), unpacked.path()},
               &status);
    ASSERT_EQ(status, 0) << "unzip cannot take the saved lesson apart";
    QStringList linkedPages;
    QDirIterator svgFiles(unpacked.path(), {QStringLiteral("*.svg")}, QDir::Files, QDirIterator::Subdirectories);
    while (svgFiles.hasNext()) {
        QFile file(svgFiles.next());
        if (file.open(QIODevice::ReadOnly) &&
            file.readAll().contains(QByteArray("page://") + QByteArray::fromStdString(pageIds[1])))
            linkedPages << QFileInfo(file).fileName();
    }
    EXPECT_EQ(linkedPages.size(), 1) << linkedPages.join(QLatin1Char(' ')).toStdString();

    // Opened again: the first page; a click on the text turns to the second
    // page, not at once but after the delay.
    StartProgram({m_lesson});
    PlaceWindow(QStringLiteral("^Lesson\\.vantrica"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitForScreen(QStringLiteral("reopened"), [&](const QImage& image) {
        return ShownPage(image, kAboveTheText) == 0 && InkCount(image, textRegion) > 20;
    })) << "the reopened lesson does not show its first page with the text";
    ASSERT_TRUE(Focus());
    ASSERT_TRUE(m_display->Keys({QStringLiteral("ctrl+1")}));
    QElapsedTimer clicked;
    clicked.start();
    ASSERT_TRUE(m_display->Click(onText));
    const QImage atOnce = Shot(QStringLiteral("just after the click"));
    // The delay is at least the double-click interval; a screenshot taken
    // well within it still shows the first page.
    if (clicked.elapsed() < 150) {
        EXPECT_EQ(ShownPage(atOnce, kAboveTheText), 0) << "the link was followed before the view's delay";
    }
    int polls = 0;
    int shown = -1;
    EXPECT_TRUE(WaitForScreen(QStringLiteral("link followed"),
                              [&](const QImage& image) {
                                  const int now =
                                      InkCount(image, textRegion) == 0 ? ShownPage(image, kAboveTheText) : -1;
                                  polls = now == shown ? polls + 1 : 0;
                                  shown = now;
                                  return shown == 1 && polls >= 3;
                              }))
        << "the click on the text did not turn to the second page (shows " << shown << ")";
    Quit();
}

// What another program reads from the clipboard as a list of addresses
// (xclip asks the clipboard's owner); empty when there is none. The exit
// status of xclip is put where asked.
QString ClipboardUriList(int* exitCode)
{
    return RunAndRead(QStringLiteral("xclip"),
                      {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                       QStringLiteral("text/uri-list"), QStringLiteral("-o")},
                      exitCode);
}

// A file attached through the attachments tab's open panel as a copy, and
// that row copied: another program reads the attachment's own copy from
// the clipboard, not the file it came from. Once the window closes (the
// program runs on with a second document), that copy's path goes from
// the clipboard.
TEST_F(ProgramEndToEnd, AttachesAFileWhoseCopyOnTheClipboardGoesWithItsWindow)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        GTEST_SKIP() << "the run reads the clipboard with xclip";
    const QString original = m_root + QStringLiteral("/Worksheet.txt");
    const QByteArray contents("fractions worksheet\n");
    {
        QFile file(original);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(contents), contents.size());
    }
    const QString second = BlankLessonCopy(QStringLiteral("Second"));
    StartProgram({m_lesson, second});
    const QString secondWindow = AppearingWindow(QStringLiteral("^Second\\.vantrica"), kStartLimit);
    ASSERT_FALSE(secondWindow.isEmpty()) << "the second document's window did not appear";
    PlaceWindow(QStringLiteral("^Lesson\\.vantrica"));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(m_display->Xdotool({QStringLiteral("windowraise"), m_window}));
    QImage screen;
    WaitForFreshWindow(&screen);
    ASSERT_FALSE(HasFatalFailure());

    // View › Attachments (counted from "50%", the first enabled item on a
    // lesson of one page): the side panel shows the empty list, white, with
    // the bar of its insert button below it.
    ChooseFromMenu(QStringLiteral("attachments tab"), 2, 13);
    ASSERT_FALSE(HasFatalFailure());
    const QPoint inList(kSorterColumn.center().x(), kWindowHeight / 2);
    QRect list;
    ASSERT_TRUE(WaitForScreen(
        QStringLiteral("attachments tab"),
        [&](const QImage& image) {
            list = WhiteAround(image, inList);
            return list.height() > kWindowHeight / 2 && InkCount(image, list) == 0;
        },
        &screen))
        << "the attachments tab does not show its empty list";
    // The panel takes the tab's own width: the list is measured once the
    // window has settled.
    ASSERT_TRUE(WaitForSettledRegion(QStringLiteral("attachments tab settled"),
                                     QRect(0, 0, kWindowWidth, kWindowHeight), &screen));
    list = WhiteAround(screen, inList);
    ASSERT_GT(list.height(), kWindowHeight / 2);

    // The insert button, in the bar below the list: across the bar, the
    // two grey edges of the button (the panel's own edges are further
    // apart). Pressed, it opens its menu, whose first item inserts a copy
    // of a file through the open panel.
    const int barY = list.bottom() + 12;
    std::vector<int> edges;
    for (int x = list.left() - 2; x <= list.right() + 2; x++) {
        const bool edge = qGray(screen.pixel(x, barY)) < 215;
        if (edge && (edges.empty() || qGray(screen.pixel(x - 1, barY)) >= 215))
            edges.push_back(x);
    }
    QPoint button;
    for (size_t i = 1; i < edges.size() && button.isNull(); i++)
        if (edges[i] - edges[i - 1] >= 16 && edges[i] - edges[i - 1] <= 160)
            button = QPoint((edges[i] + edges[i - 1]) / 2, barY);
    ASSERT_FALSE(button.isNull()) << "no insert button below the attachments list";
    ASSERT_TRUE(m_display->Click(button));
    const QRect buttonMenu(button, QSize(260, 120));
    // The menu's items are words where the bar was blank.
    ASSERT_TRUE(WaitForScreen(QStringLiteral("insert menu"), [&](const QImage& image) {
        return InkCount(image, buttonMenu) > 100;
    })) << "the insert button's menu did not open";
    ASSERT_TRUE(m_display->Keys({QStringLiteral("Down")}));
    ASSERT_TRUE(WaitForScreen(QStringLiteral("insert menu item"), [&](const QImage& image) {
        return ColourCount(image, buttonMenu, kMenuHighlight, 12) > 150;
    })) << "the insert button's menu shows no item";
    ASSERT_TRUE(m_display->Keys({QStringLiteral("Return")}));
    ASSERT_FALSE(AppearingWindow(QStringLiteral("^Open$"), kStepLimit).isEmpty()) << "the open panel did not appear";
    Shot(QStringLiteral("open panel"));
    const bool accepted = EnterPathInPanel(QStringLiteral("^Open$"), original);
    if (!accepted)
        Shot(QStringLiteral("open panel stayed"));
    ASSERT_TRUE(accepted) << "the open panel stayed";
    // The list shows one row: its icon and name.
    std::vector<QRect> rows;
    ASSERT_TRUE(WaitForScreen(
        QStringLiteral("file attached"),
        [&](const QImage& image) {
            rows = InkBands(image, list, 4);
            return rows.size() == 1;
        },
        &screen))
        << "the list does not show the attached file (" << rows.size() << " rows)";

    // Saved, so that closing asks nothing.
    SaveLesson();
    ASSERT_FALSE(HasFatalFailure());

    // The row selected and copied: another program reads one address, that
    // of the attachment's copy of the file.
    ASSERT_TRUE(m_display->Click({list.center().x(), rows[0].center().y()}));
    ASSERT_TRUE(WaitForScreen(QStringLiteral("row selected"), [&](const QImage& image) {
        return ColourCount(image, QRect(list.left(), rows[0].top(), list.width(), rows[0].height()), kMenuHighlight,
                           40) > 100;
    })) << "a click on the row does not select it";
    ASSERT_TRUE(m_display->Keys({QStringLiteral("ctrl+c")}));
    QString uris;
    int exitCode = -1;
    EXPECT_TRUE(WaitUntil(
        [&] {
            uris = ClipboardUriList(&exitCode).trimmed();
            return exitCode == 0 && !uris.isEmpty();
        },
        kStepLimit, 200ms))
        << "the clipboard holds no list of addresses after the copy";
    Shot(QStringLiteral("copied"));
    const QStringList lines = uris.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << uris.toStdString();
    const QUrl url(lines.front());
    ASSERT_TRUE(url.isLocalFile()) << uris.toStdString();
    const QString copy = url.toLocalFile();
    EXPECT_EQ(QFileInfo(copy).fileName(), QFileInfo(original).fileName());
    EXPECT_NE(QFileInfo(copy).canonicalFilePath(), QFileInfo(original).canonicalFilePath())
        << "the clipboard names the file the attachment came from, not its copy";
    QFile copied(copy);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly)) << copy.toStdString() << " cannot be read";
    EXPECT_EQ(copied.readAll(), contents);

    // The window closed, the program runs on with the other document, and
    // the clipboard no longer offers the closed document's copy.
    ASSERT_TRUE(Focus());
    ASSERT_TRUE(m_display->Keys({QStringLiteral("ctrl+w")}));
    ASSERT_TRUE(WaitUntil([&] { return m_display->VisibleWindows(QStringLiteral("^Lesson\\.vantrica")).empty(); },
                          kStepLimit, 150ms))
        << "the window did not close";
    Shot(QStringLiteral("window closed"));
    ASSERT_EQ(m_program.state(), QProcess::Running) << "the program ended with the window";
    EXPECT_TRUE(WaitUntil(
        [&] {
            uris = ClipboardUriList(&exitCode).trimmed();
            return uris.isEmpty();
        },
        kStepLimit, 200ms))
        << "the clipboard still offers " << uris.toStdString();
    EXPECT_TRUE(QFileInfo(original).isFile()) << "the attached file went";
    Quit(secondWindow);
}

// A sound for a picture: the picture selected, the sound sheet opened from
// its context menu, a WAV chosen in its file chooser and applied. The
// program converts it with its own transcoder, and the saved lesson holds
// the MP3 copy.
TEST_F(ProgramEndToEnd, GivesAPictureASoundConvertedFromAWav)
{
    ASSERT_TRUE(QFile::remove(m_lesson));
    const QString wav = m_root + QStringLiteral("/Bell.wav");
    int made = -1;
    RunAndRead(QStringLiteral("sox"),
               {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("22050"), QStringLiteral("-c"),
                QStringLiteral("1"), wav, QStringLiteral("synth"), QStringLiteral("0.5"), QStringLiteral("sine"),
                QStringLiteral("440")},
               &made);
    ASSERT_EQ(made, 0) << "sox could not make the sound";
    QPoint onBackground;
    OpenPictureContextMenu(&onBackground);
    if (HasFatalFailure())
        return;
    // Sound... stands above Picture Transparency... and Properties..., the
    // last two items.
    const QString sheet = ChooseFromPictureMenu(onBackground, 3, QStringLiteral("^Sound$"));
    ASSERT_FALSE(sheet.isEmpty()) << "the sound sheet did not open";
    Shot(QStringLiteral("sound sheet"));

    // Choose... has the keys while there is no sound, OK once a file is
    // chosen; the chooser takes a typed path.
    ASSERT_TRUE(m_display->Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), sheet}));
    ASSERT_TRUE(m_display->Keys({QStringLiteral("space")}));
    const QString chooser = AppearingWindow(QStringLiteral("^Choose a Sound File$"), kStepLimit);
    ASSERT_FALSE(chooser.isEmpty()) << "the file chooser did not open";
    ASSERT_TRUE(m_display->Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), chooser}));
    ASSERT_TRUE(EnterPathInPanel(QStringLiteral("^Choose a Sound File$"), wav)) << "the chooser stayed";

    // Applied with the sheet's default button; the converter runs.
    const bool closed = PressUntilGone(sheet, QStringLiteral("Return"), QStringLiteral("^Sound$"));
    if (!closed)
        Shot(QStringLiteral("sound sheet after OK"));
    ASSERT_TRUE(closed) << "the sound sheet stayed";

    QStringList sounds;
    SaveQuitAndUnpack(QStringLiteral("*.mp3"), &sounds);
    ASSERT_FALSE(HasFatalFailure());
    QStringList codecs;
    for (const QString& file : sounds)
        codecs << RunAndRead(QStringLiteral("ffprobe"),
                             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                              QStringLiteral("stream=codec_name"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
                              file})
                      .trimmed();
    EXPECT_EQ(codecs, QStringList{QStringLiteral("mp3")}) << "the saved lesson holds no converted sound";
}

// Help › About shows the About box, painted, and Escape hides it.
TEST_F(ProgramEndToEnd, ShowsTheAboutBoxFromTheHelpMenu)
{
    QImage screen;
    StartOnTheLesson(&screen);
    if (HasFatalFailure())
        return;
    // The fourth enabled item below the first: About Vantrica Quorvia.
    ChooseFromMenu(QStringLiteral("about"), 5, 3);
    ASSERT_FALSE(HasFatalFailure());
    const QString about = AppearingWindow(QStringLiteral("^About Vantrica Quorvia$"), kStepLimit);
    ASSERT_FALSE(about.isEmpty()) << "the About box did not open";
    ExpectPaintedWhenShown(QStringLiteral("about box"), about);
    ASSERT_TRUE(m_display->Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), about}));
    ASSERT_TRUE(m_display->Keys({QStringLiteral("Escape")}));
    EXPECT_TRUE(WaitUntil([&] { return m_display->VisibleWindows(QStringLiteral("^About Vantrica Quorvia$")).empty(); },
                          kStepLimit, 150ms))
        << "the About box stayed";
    Quit();
}

} // namespace

// The page thumbnails of the sorter's column, top to bottom: blocks of rows
// that each hold at least minimumWhite white pixels.
std::vector<QRect> SorterThumbnails(const QImage& image, int minimumWhite, int minimumRows)
{
    std::vector<QRect> blocks;
    const QRect r = kSorterColumn.intersected(image.rect());
    int start = -1;
    for (int y = r.top(); y <= r.bottom() + 1; y++) {
        int white = 0;
        for (int x = r.left(); y <= r.bottom() && x <= r.right(); x++) {
            const QRgb p = image.pixel(x, y);
            white += qRed(p) >= 250 && qGreen(p) >= 250 && qBlue(p) >= 250 ? 1 : 0;
        }
        if (y <= r.bottom() && white >= minimumWhite) {
            if (start < 0)
                start = y;
            continue;
        }
        if (start >= 0 && y - start >= minimumRows)
            blocks.push_back(QRect(r.left(), start, r.width(), y - start));
        start = -1;
    }
    return blocks;
}

// The sorter as a drag source and a drop target: the second page of three,
// dragged onto the first page's thumbnail with the mouse, lands before it,
// and the saved lesson keeps the new order (its first page now holds the
// square of the middle third).
TEST_F(ProgramEndToEnd, DragsAPageBeforeTheFirstInTheSorterAndSavesTheOrder)
{
    ASSERT_TRUE(QFile::remove(m_lesson));
    ASSERT_TRUE(WriteThreePageLesson(m_lesson));
    m_blankSize = QFileInfo(m_lesson).size();
    StartProgram({m_lesson});
    PlaceWindow(QStringLiteral("^Lesson\\.vantrica"));
    if (HasFatalFailure())
        return;
    std::vector<QRect> thumbnails;
    ASSERT_TRUE(WaitForScreen(QStringLiteral("three thumbnails"), [&](const QImage& image) {
        thumbnails = SorterThumbnails(image, 30, 20);
        return thumbnails.size() == 3;
    })) << "the sorter does not show the three pages";

    const QPoint from = thumbnails[1].center();
    const QPoint to(thumbnails[0].center().x(), thumbnails[0].top() + thumbnails[0].height() / 3);
    std::vector<QPoint> path;
    for (int step = 0; step <= 12; step++)
        path.push_back(from + (to - from) * step / 12);
    ASSERT_TRUE(m_display->Drag(path));
    std::vector<std::vector<PageObject>> pages;
    SaveQuitAndRead(&pages);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(pages.size(), 3u);
    const std::vector<float> squares = {350, 100, 600};
    for (size_t i = 0; i < pages.size(); i++) {
        ASSERT_EQ(pages[i].size(), 1u) << "page " << i + 1;
        EXPECT_NEAR(pages[i][0].left, squares[i], 2.0f) << "page " << i + 1;
    }
}

// The stroke drawn on the first page of three, selected and copied with
// Ctrl+C, is pasted with Ctrl+V on the second page: the second page shows
// the ink and the saved lesson holds the copy there, the first page keeping
// its stroke.
TEST_F(ProgramEndToEnd, CopiesAStrokeToTheSecondPageAndSavesIt)
{
    StartOnTheThreePageLesson();
    if (HasFatalFailure())
        return;
    QImage screen;
    ASSERT_TRUE(WaitForStillScreen(
        QStringLiteral("first page"), [&](const QImage& image) { return ShownPage(image) == 0; }, &screen));
    ReadMenuTitles(screen);
    ASSERT_FALSE(HasFatalFailure());
    DrawTheStrokeWithThePenTool();
    if (HasFatalFailure())
        return;

    // The selection tool selects the stroke, which the Edit menu's
    // shortcut copies.
    ASSERT_TRUE(Focus());
    ASSERT_TRUE(m_display->Keys({QStringLiteral("ctrl+1")}));
    ASSERT_TRUE(m_display->Click({400, kStrokeY}));
    ASSERT_TRUE(m_display->Keys({QStringLiteral("ctrl+c")}));

    ASSERT_TRUE(Focus());
    ASSERT_TRUE(m_display->Keys({QStringLiteral("ctrl+Right")}));
    // The square tells the page; the stroke's band is left out of it.
    const QRect band = StrokeBand(kStrokeLeft, kStrokeRight, kStrokeY);
    const QRect aboveStroke(kPageView.left(), kPageView.top(), kPageView.width(), band.top() - kPageView.top());
    int inkBefore = 0;
    ASSERT_TRUE(WaitForScreen(QStringLiteral("second page"), [&](const QImage& image) {
        inkBefore = InkCount(image, kPageView);
        return ShownPage(image, aboveStroke) == 1;
    })) << "Ctrl+Right did not turn to the second page";

    ASSERT_TRUE(Focus());
    ASSERT_TRUE(m_display->Keys({QStringLiteral("ctrl+v")}));
    // A paste without a position lands where the bridge puts it: the page
    // gains the stroke's ink somewhere.
    EXPECT_TRUE(WaitForScreen(QStringLiteral("stroke pasted"), [&](const QImage& image) {
        return InkCount(image, kPageView) > inkBefore + 200;
    })) << "the second page shows no pasted ink";
    std::vector<std::vector<PageObject>> pages;
    SaveQuitAndRead(&pages);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(pages.size(), 3u);
    const auto strokes = [](const std::vector<PageObject>& page) {
        return std::count_if(page.begin(), page.end(), [](const PageObject& o) { return o.type == ANNOTATION_PEN; });
    };
    EXPECT_EQ(strokes(pages[0]), 1);
    EXPECT_EQ(strokes(pages[1]), 1);
    EXPECT_EQ(pages[1].size(), 2u);
    EXPECT_EQ(strokes(pages[2]), 0);
}

namespace {

// My Content with one folder, "Green Shapes", holding one item: a green
// square made into an item file by the program's own converter, listed in
// the collection's manifest as the program writes it. The collection lives
// where the program started with that data folder looks for it.
constexpr QRgb kGalleryGreen = qRgb(20, 170, 60);

bool WriteMyContentWithAGreenSquare(const QString& dataHome, const QString& scratch)
{
    const QString folder = dataHome + QStringLiteral("/Quarnholt/Gallery/My Content");
    const QString build = scratch + QStringLiteral("/item-build");
    if (!QDir().mkpath(folder) || !QDir().mkpath(build))
        return false;
    QImage square(160, 160, QImage::Format_RGB32);
    square.fill(kGalleryGreen);
    const QString picture = scratch + QStringLiteral("/Green square.png");
    if (!square.save(picture, "PNG"))
        return false;
    const QString item = folder + QStringLiteral("/Green square.galleryitem");
    CExternalDataConverter converter(false, 0, 0);
    if (converter.ConvertToOrvelGalleryFile(COrvelDirectoryPath(AtlStringFromQ(build)),
                                            COrvelFilePath(AtlStringFromQ(picture)),
                                            COrvelFilePath(AtlStringFromQ(item)), true) != S_OK)
        return false;
    const auto metadata = [](const CAtlString& identifier, const char* title) {
        return "<metadata><lom:lom><lom:general><lom:identifier><lom:entry>" +
               QStringFromAtl(identifier).toStdString() + "</lom:entry></lom:identifier><lom:title>" +
               "<lom:string language=\"en\">" + title + "</lom:string></lom:title></lom:general></lom:lom></metadata>";
    };
    const std::string manifest =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<manifest xmlns=\"http://www.imsglobal.org/xsd/imscp_v1p1\" xmlns:lom=\"http://ltsc.ieee.org/xsd/LOM\" "
        "xmlns:orvelgallery=\"http://www.orvel.invalid/2006-01/gallery\" identifier=\"manifest\" version=\"2006-01\">" +
        metadata(CGallery::MyContentManifestIdentifier(), "My Content") +
        "<organizations default=\"org\"><organization identifier=\"org\" orvelgallery:readonly=\"false\">"
        "<title>My Content</title>"
        "<item identifier=\"top\"><title>My Content</title>"
        "<item identifier=\"shapes\"><title>Green Shapes</title>"
        "<item identifier=\"square\" identifierref=\"r0\"><title>Green square</title>" +
        metadata(CAtlString(u"e2e-green-square"), "Green square") + "</item>" +
        metadata(CAtlString(u"e2e-green-shapes"), "Green Shapes") + "</item>" +
        metadata(CGallery::MyContentActivityIdentifier(), "My Content") + "</item>" +
        metadata(CGallery::MyContentOrganizationIdentifier(), "My Content") +
        "</organization></organizations><resources>"
        "<resource identifier=\"r0\" type=\"webcontent\" href=\"Green square.galleryitem\">"
        "<file href=\"Green square.galleryitem\"/></resource></resources></manifest>\n";
    QFile file(folder + QStringLiteral("/imsmanifest.xml"));
    return file.open(QIODevice::WriteOnly) &&
           file.write(manifest.data(), static_cast<qint64>(manifest.size())) == static_cast<qint64>(manifest.size());
}

// The gallery tab's folder tree and the display area below it.
const QRect kGalleryPanel(930, 62, 270, 820);

} // namespace

// A test folder chosen in the gallery tab shows its item as a thumbnail,
// which dragged onto the page becomes a picture there: it shows on the page
// and is in the saved lesson.
TEST_F(ProgramEndToEnd, DragsAGalleryThumbnailOntoThePageAndSavesIt)
{
    ASSERT_TRUE(WriteMyContentWithAGreenSquare(m_root + QStringLiteral("/data"), m_root));
    QImage screen;
    StartOnTheLesson(&screen);
    if (HasFatalFailure())
        return;
    ChooseFromMenu(QStringLiteral("gallery tab"), 2, kGalleryDowns);
    ASSERT_FALSE(HasFatalFailure());
    std::optional<QPoint> myContent;
    ASSERT_TRUE(WaitForScreen(QStringLiteral("gallery shows My Content"), [&](const QImage& image) {
        myContent = ColourCentre(image, kGalleryTree, kMyContentYellow, 12);
        return myContent.has_value();
    })) << "the gallery tab does not show the My Content folder";
    EXPECT_FALSE(ColourCentre(screen, kPageView, kGalleryGreen, 12)) << "the page shows green before the drag";

    // My Content chosen, opened, and its folder below it chosen with the keys.
    ASSERT_TRUE(m_display->Click(*myContent));
    ASSERT_TRUE(Focus());
    ASSERT_TRUE(m_display->Keys({QStringLiteral("Right")}));
    ASSERT_TRUE(m_display->Keys({QStringLiteral("Down")}));
    std::optional<QPoint> thumbnail;
    ASSERT_TRUE(WaitForScreen(QStringLiteral("folder shows its thumbnail"), [&](const QImage& image) {
        thumbnail = ColourCentre(image, kGalleryPanel, kGalleryGreen, 12);
        return thumbnail.has_value();
    })) << "the folder's thumbnail does not show in the gallery tab";

    const QPoint to(kPageView.left() + 400, kPageView.top() + 300);
    std::vector<QPoint> path;
    for (int step = 0; step <= 16; step++)
        path.push_back(*thumbnail + (to - *thumbnail) * step / 16);
    ASSERT_TRUE(m_display->Drag(path));
    EXPECT_TRUE(WaitForScreen(QStringLiteral("picture on the page"), [](const QImage& image) {
        return ColourCount(image, kPageView, kGalleryGreen, 12) > 2000;
    })) << "the dragged item does not show on the page";
    std::vector<std::vector<PageObject>> pages;
    SaveQuitAndRead(&pages);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].size(), 1u);
    EXPECT_EQ(pages[0][0].type, ANNOTATION_RASTER_IMAGE);
    EXPECT_GT(pages[0][0].right - pages[0][0].left, 50.0f);
}
