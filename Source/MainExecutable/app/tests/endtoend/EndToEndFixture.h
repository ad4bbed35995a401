// The fixture of the end-to-end runs of the whole program as a teacher uses
// it: started on a virtual X display and driven by synthetic mouse and
// keyboard input, every step checked on screenshots, by regions with
// tolerances; saved lessons are read back through the document model and
// exported files through outside tools. Each run's test file holds one
// area (drawing, documents, windows, the board, pictures, links, the side
// panel); what they share lives here: the places on the screen, the steps
// (start, place the window, choose from a menu, save, quit), the lessons
// written for them, and a trace of the steps that a failed run prints.
//
// The window is placed at the screen's corner at a fixed size, so that the
// places below are known: the page view fills the left part (the page is
// shown at its width, white), the page sorter is the grey column right of
// it, and the menus drop down from the bar at the top. There is no window
// manager but in the run that starts one, so the test gives the window the
// keyboard itself.
#pragma once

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
#include "services/UpdateFeed.h"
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
#include <QUrl>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

using namespace std::chrono_literals;
using namespace ScreenRegions;

// The document window's toolbar, below the menu bar, with the page view
// below it; the tool buttons show their pictures there.
constexpr int kToolbarHeight = 36;
inline const QRect kToolbarBand(0, 22, 1020, kToolbarHeight);
// The window's place and size on the 1280 x 1024 screen.
constexpr int kWindowWidth = 1200;
constexpr int kWindowHeight = 900;
// The toolbar moved to the bottom of the window, with a margin.
inline const QRect kBottomToolbarBand(0, kWindowHeight - kToolbarHeight - 8, 1020, kToolbarHeight + 8);
// The pen button's picture: its blue body.
constexpr QRgb kPenButtonBlue = qRgb(58, 111, 196);
// The page view (left of its scroll bar, above the "Extend Page" link at
// the page's width) and the page sorter's column of thumbnails.
inline const QRect kPageView(0, 25 + kToolbarHeight, 1020, 780 - kToolbarHeight);
inline const QRect kSorterColumn(1055, 20, 115, 850);
// The menu bar's titles, where the menus drop down, and the colour of a
// highlighted title or item.
inline const QRect kMenuBar(0, 0, 700, 19);
inline const QRect kMenuArea(0, 21, 700, 520);
// The menus and the submenus beside them (the tool menus' pictures are wide).
inline const QRect kSubmenuArea(0, 21, 1040, 700);
constexpr QRgb kMenuHighlight = qRgb(48, 140, 198);
// The face of a small window (the progress window's background).
constexpr QRgb kWindowFace = qRgb(239, 239, 239);
// "Full Screen" in the View menu, below its first enabled item ("Next
// Page" on the first of two pages).
constexpr int kFullScreenDowns = 15;
// "Move Toolbar", the View menu's last item, below its first enabled one
// on a lesson of one page ("50%": there is no page to turn to).
constexpr int kMoveToolbarDowns = 16;
// "Gallery", which shows the side panel's gallery tab, on such a lesson,
// and "Attachments" below it.
constexpr int kGalleryDowns = 12;
constexpr int kAttachmentsDowns = 13;
// The File menu's "Open Recent", below "New" and "Open...", and its
// exports below "Save As...".
constexpr int kOpenRecentDowns = 2;
constexpr int kExportPdfDowns = 7;
constexpr int kExportPicturesDowns = 8;
// The Insert menu's files below "Blank Page": videos, Flash movies and
// gallery items.
constexpr int kInsertVideoDowns = 3;
constexpr int kInsertFlashDowns = 4;
constexpr int kInsertGalleryItemDowns = 5;
// The menus of the bar, counted from "File" (0).
constexpr int kInsertMenu = 3;
constexpr int kHelpMenu = 7;
// "Screen Capture", the Insert menu's last item, below "Blank Page" and
// the files and link above it.
constexpr int kScreenCaptureDowns = 7;
// The gallery tab's folder tree at the right of the window, below the
// toolbar, and the My Content folder's picture in it: its yellow folder
// and the blue person.
inline const QRect kGalleryTree(930, 62, 270, 400);
constexpr QRgb kMyContentYellow = qRgb(242, 201, 76);
constexpr QRgb kMyContentBlue = qRgb(61, 111, 180);

// How long one step may take to show on the screen. Generous, for a loaded
// machine and the sanitizer build; a step that shows at once costs nothing.
constexpr auto kStepLimit = 20s;
constexpr auto kStartLimit = 45s;
// How long a menu that a click opens may take before the click counts as
// lost and is made again (the last try waits kStepLimit).
constexpr auto kMenuLimit = 5s;

// The strokes of the run, in screen coordinates.
constexpr int kStrokeY = 300;
constexpr int kStrokeLeft = 200;
constexpr int kStrokeRight = 600;
constexpr int kEraseX = 400;
inline const QPoint kTextAt(300, 500);
// Where the word written there shows, and the text editor's toolbar above
// the new object while it is edited.
inline const QRect kTextRegion(QPoint(kTextAt.x() - 5, kTextAt.y() - 5), QPoint(kTextAt.x() + 80, kTextAt.y() + 25));
inline const QRect kEditorToolbar(QPoint(kTextAt.x() - 15, kTextAt.y() - 50), QPoint(1020, kTextAt.y() - 20));
constexpr int kMovedStrokeY = 420;
// The trial stroke of the second pen, above the others.
constexpr int kTrialStrokeY = 150;

// A band around a horizontal stroke between two x positions.
inline QRect StrokeBand(int left, int right, int y)
{
    return QRect(QPoint(left, y - 10), QPoint(right, y + 10));
}

// Whether each of the x positions has ink within the band of a stroke.
inline bool InkAtEach(const QImage& image, const std::vector<int>& xs, int y)
{
    return std::all_of(xs.begin(), xs.end(),
                       [&](int x) { return InkCount(image, QRect(QPoint(x - 1, y - 10), QPoint(x + 1, y + 10))) > 0; });
}

// The centre of the pixels of a colour in a region (the picture of a
// toolbar button); nothing when there are too few.
inline std::optional<QPoint> ColourCentre(const QImage& image, const QRect& region, QRgb colour, int tolerance)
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

inline QString RunAndRead(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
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
inline std::string FirstPageLayoutProblem(const QImage& page)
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

inline bool WriteThreePageLesson(const QString& path);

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
        m_clock.start();
    }

    void TearDown() override
    {
        // The steps the run went through, each with when it ended and
        // whether what it waited for was seen: the last one is where it
        // failed.
        if (HasFailure()) {
            std::cout << "end-to-end steps:\n";
            for (const std::string& line : m_trace)
                std::cout << "  " << line << "\n";
            std::cout << std::flush;
        }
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

    // The program (the build's, unless another copy is named) on the
    // documents (none: a start from the desktop), with
    // every folder it writes to inside the scratch folder: its runtime
    // folder (so that it never hands the lesson to a copy that runs
    // elsewhere), its settings, its cache (so that no recovery data is left
    // for another start).
    void StartProgram(const QStringList& documents, const QString& program = QStringLiteral(VANTRICA_PROGRAM))
    {
        // The update check at start asks m_updateUri: a closed port on this
        // host unless a run serves a feed, so the run never waits on the
        // network. The check's progress window, shown a moment after the
        // start, closes any menu open then: only a run about updates makes
        // the check due; every other one starts with today's check done.
        {
            EnvironmentGuard settings;
            settings.Set("XDG_CONFIG_HOME", (m_root + QStringLiteral("/config")).toStdString());
            ASSERT_EQ(WritePreferenceString(1, u"Vantrica Quorvia", u"updateUri", AtlStringFromQ(m_updateUri),
                                            kPreferenceRegistryDomain),
                      S_OK);
            ASSERT_EQ(WritePreferenceInt(1, u"Vantrica Quorvia", u"lastAutoUpdate", m_lastUpdateCheckDay,
                                         kPreferenceRegistryDomain),
                      S_OK);
        }
        m_program.setProcessEnvironment(ProgramEnvironment());
        m_program.setWorkingDirectory(m_root);
        m_program.setProcessChannelMode(QProcess::ForwardedChannels);
        m_program.start(program, documents);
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
        Trace(step, image.isNull() ? "no screenshot" : "shot");
        return image;
    }

    // One line of the run's trace: the time since the start, the step and
    // what became of it.
    void Trace(const QString& step, const char* outcome)
    {
        char time[32];
        std::snprintf(time, sizeof time, "%7.1f s", static_cast<double>(m_clock.elapsed()) / 1000.0);
        m_trace.push_back(std::string(time) + "  " + step.toStdString() + ": " + outcome);
    }

    // Screenshots until the condition holds on one (the program repaints
    // in its own time); the last one is kept under the step's name. A step
    // that waits on slow work of the program's (a recognition) may be given
    // longer than a step's usual limit.
    bool WaitForScreen(const QString& step, const std::function<bool(const QImage&)>& condition, QImage* last = nullptr,
                       std::chrono::milliseconds limit = kStepLimit)
    {
        QImage image;
        const bool held = WaitUntil(
            [&] {
                image = m_display->Screenshot();
                return !image.isNull() && condition(image);
            },
            limit, 150ms);
        m_log.Keep(step, image);
        Trace(step, held ? "seen" : "NOT SEEN");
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

    // Gives the window (the placed one when none is named) the keyboard,
    // and waits until it has it: keys typed before would be lost.
    bool Focus(const QString& window = QString()) const
    {
        return m_display->GiveFocus(window.isEmpty() ? m_window : window, kStepLimit);
    }

    // Focuses the window, then presses the keys there.
    bool KeysTo(const QString& window, const QStringList& keys) const { return Focus(window) && m_display->Keys(keys); }

    // Opens a menu of the bar (0 "File" ... kHelpMenu "Help") with the mouse and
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
        // A menu that closed before its item was chosen (a late start-up
        // event of the window closes it on a busy machine) is opened again,
        // twice at the most; once Return is pressed the choice is made.
        std::string lost;
        for (int attempt = 0; attempt < 3; attempt++) {
            if (attempt > 0) {
                Trace(step, ("the menu closed before the choice: " + lost).c_str());
                ASSERT_TRUE(m_display->Keys({QStringLiteral("Escape"), QStringLiteral("Escape")}));
                ASSERT_TRUE(WaitForMenusClosed(step + QStringLiteral(" menu gone")))
                    << step.toStdString() << ": the menu stayed open";
            }
            lost = OpenMenuAt(step, menu, downs, subDowns);
            if (lost.empty())
                break;
        }
        ASSERT_TRUE(lost.empty()) << step.toStdString() << ": " << lost;
        QStringList choose(subDowns ? *subDowns : downs, QStringLiteral("Down"));
        choose << QStringLiteral("Return");
        ASSERT_TRUE(m_display->Keys(choose));
        ASSERT_TRUE(WaitForMenusClosed(step + QStringLiteral(" menu closed")))
            << step.toStdString() << ": the menu stayed open";
    }

    // Opens the menu with the mouse and, for a submenu, walks down to its
    // item and opens it; the keys that choose the item are left to the
    // caller. Empty when the menu (or submenu) is open, else what failed.
    std::string OpenMenuAt(const QString& step, int menu, int downs, std::optional<int> subDowns)
    {
        if (!m_display->Click({m_menuTitles[menu], kMenuBar.center().y()}))
            return "the click on the menu's title failed";
        if (!WaitForScreen(step + QStringLiteral(" menu"),
                           [](const QImage& image) { return ColourCount(image, kMenuBar, kMenuHighlight, 12) > 150; }))
            return "the menu did not open";
        // Opened by the mouse, a menu highlights its first enabled item at
        // the first Down.
        const auto itemShown = [](const QImage& image) {
            return ColourCount(image, kMenuArea, kMenuHighlight, 12) > 150;
        };
        if (!m_display->Keys({QStringLiteral("Down")}) ||
            !WaitForScreen(step + QStringLiteral(" menu item"), itemShown))
            return "the menu shows no item";
        if (!subDowns)
            return {};
        if (downs > 0 && !m_display->Keys(QStringList(downs, QStringLiteral("Down"))))
            return "the keys to the item were not sent";
        QImage menuShown;
        if (!WaitForSettledRegion(step + QStringLiteral(" item"), kSubmenuArea, &menuShown) || !itemShown(menuShown))
            return "the menu closed on its way to the item";
        const int highlighted = ColourCount(menuShown, kSubmenuArea, kMenuHighlight, 12);
        if (!m_display->Keys({QStringLiteral("Right")}))
            return "the key to the submenu was not sent";
        // The submenu's first item is highlighted beside its menu's item.
        if (!WaitForScreen(step + QStringLiteral(" submenu"), [highlighted](const QImage& image) {
                return ColourCount(image, kSubmenuArea, kMenuHighlight, 12) > highlighted + 1000;
            }))
            return "the submenu did not open";
        return {};
    }

    // No menu of the bar open: neither a title nor an item highlighted (the
    // side panel is left out: the gallery tree's selected row has the
    // menus' highlight colour).
    bool WaitForMenusClosed(const QString& step)
    {
        const QRect menus(kSubmenuArea.left(), kSubmenuArea.top(), kGalleryTree.left() - kSubmenuArea.left(),
                          kSubmenuArea.height());
        return WaitForScreen(step, [menus](const QImage& image) {
            return ColourCount(image, kMenuBar, kMenuHighlight, 12) < 20 &&
                   ColourCount(image, menus, kMenuHighlight, 12) < 20;
        });
    }

    // View › Attachments on a lesson of one page, then the insert button
    // below the empty list pressed: its menu is open, none of its items
    // marked yet. The list and the region of the menu come back.
    void OpenTheAttachmentsInsertMenu(QRect* list, QRect* buttonMenu);
    // Chooses that menu's item of the given index (0: a copy of a file,
    // 1: a link to a file, 2: a web link) with the mouse, found by its
    // words (keys would go to whichever window has the keyboard, which a
    // busy machine does not settle before the menu shows), and returns the
    // window matching the pattern that the item opens. A menu that closed
    // before the click (a window of the program taking the focus late
    // closes it) is opened again with the button, twice at the most.
    QString ChooseAttachmentsInsertItem(const QRect& buttonMenu, int index, const QString& opens);
    // Waits for the insert button's menu to show over the screen it opened
    // on.
    bool WaitForInsertMenu(const QRect& buttonMenu, const QImage& before, std::chrono::milliseconds limit);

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
    // The same for a lesson that must hold one page with one object: that
    // object.
    void SaveQuitAndReadTheOnlyObject(PageObject* only);

    // Takes the saved lesson apart into the folder, as another program
    // reads it: with unzip.
    void UnpackLesson(const QString& folder)
    {
        int exitCode = -1;
        RunAndRead(QStringLiteral("unzip"), {QStringLiteral("-q"), m_lesson, QStringLiteral("-d"), folder}, &exitCode);
        ASSERT_EQ(exitCode, 0) << "unzip cannot take the saved lesson apart";
    }

    // Saves the lesson and quits, then unpacks the saved lesson into the
    // scratch folder: its files whose names match the pattern.
    void SaveQuitAndUnpack(const QString& pattern, QStringList* files)
    {
        SaveLesson();
        ASSERT_FALSE(HasFatalFailure());
        Quit();
        ASSERT_FALSE(HasFatalFailure());
        const QString tree = m_root + QStringLiteral("/saved");
        UnpackLesson(tree);
        ASSERT_FALSE(HasFatalFailure());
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
        // The window's content follows the new size a moment later, on a
        // busy machine after the checks above: places measured on the
        // screen before then are those of the first size. The screen
        // behind the window is black until the corners far from the first
        // size are drawn.
        ASSERT_TRUE(WaitForScreen(QStringLiteral("window drawn"), [](const QImage& image) {
            const QRgb black = qRgb(0, 0, 0);
            return image.pixel(kWindowWidth - 8, kWindowHeight - 8) != black &&
                   image.pixel(8, kWindowHeight - 8) != black && image.pixel(kWindowWidth - 8, 8) != black;
        })) << "the window's content is not drawn at its size";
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

    // The program started on the lesson, the pen tool chosen from the Draw
    // menu and each stroke drawn with it in turn (a drag through its
    // points), ink shown at every point of every stroke.
    void StartAndWrite(const QString& step, const std::vector<std::vector<QPoint>>& strokes)
    {
        QImage screen;
        StartOnTheLesson(&screen);
        ASSERT_FALSE(HasFatalFailure());
        ChooseFromMenu(QStringLiteral("pen tool"), 4, 1, 0);
        ASSERT_FALSE(HasFatalFailure());
        for (const std::vector<QPoint>& stroke : strokes)
            ASSERT_TRUE(m_display->Drag(stroke));
        EXPECT_TRUE(WaitForScreen(step,
                                  [&](const QImage& image) {
                                      for (const std::vector<QPoint>& stroke : strokes)
                                          for (const QPoint& point : stroke)
                                              if (InkCount(image, QRect(point - QPoint(3, 3), QSize(7, 7))) == 0)
                                                  return false;
                                      return true;
                                  }))
            << step.toStdString() << ": the strokes are not all shown";
    }

    // With the selection tool chosen: the object at the point selected, and
    // its object menu opened there.
    void OpenObjectMenu(const QString& step, QPoint at)
    {
        ASSERT_TRUE(Focus());
        ASSERT_TRUE(m_display->Keys({QStringLiteral("ctrl+1")}));
        ASSERT_TRUE(m_display->Click(at));
        QImage selected;
        ASSERT_TRUE(WaitForSettledRegion(step, kPageView, &selected));
        ASSERT_TRUE(m_display->Xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                        QStringLiteral("click"), QStringLiteral("3")}));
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
    // The program's mapped files and its threads' names, one a line.
    QString ProcessMapsAndThreads() const
    {
        const QString process = QStringLiteral("/proc/%1").arg(m_program.processId());
        QString text;
        QFile maps(process + QStringLiteral("/maps"));
        if (maps.open(QIODevice::ReadOnly))
            text = QString::fromLocal8Bit(maps.readAll());
        const QDir tasks(process + QStringLiteral("/task"));
        for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile name(tasks.filePath(task) + QStringLiteral("/comm"));
            if (name.open(QIODevice::ReadOnly))
                text += QString::fromLocal8Bit(name.readAll());
        }
        return text;
    }

    void StartOnTheLesson(QImage* screen)
    {
        StartProgram({m_lesson});
        PlaceWindow(QStringLiteral("^Lesson\\.vantrica"));
        if (HasFatalFailure())
            return;
        WaitForFreshWindow(screen);
    }

    // The pen tool from the Draw menu, and the stroke across the page with
    // it, shown: ink at each of the places along it. A choice that a busy
    // machine's menu lost leaves the selection tool, whose drag leaves no
    // ink at all: then the pen is chosen and the stroke drawn once more.
    void DrawTheStrokeWithThePenTool(const std::vector<int>& inkAt = {260, 400, 540})
    {
        const QRect along(kStrokeLeft, kStrokeY - 3, kStrokeRight - kStrokeLeft, 7);
        for (int attempt = 0; attempt < 2; attempt++) {
            ChooseFromMenu(QStringLiteral("pen tool"), 4, 1, 0);
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(m_display->Drag({{kStrokeLeft, kStrokeY}, {kStrokeRight, kStrokeY}}));
            QImage shown;
            if (WaitForScreen(
                    QStringLiteral("stroke drawn"),
                    [&](const QImage& image) { return InkAtEach(image, inkAt, kStrokeY); }, &shown))
                return;
            if (InkCount(shown, along) != 0)
                break;
        }
        FAIL() << "no ink along the drawn stroke";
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
        ASSERT_EQ(m_menuTitles.size(), 8u)
            << "the menu bar does not show File, Edit, View, Insert, Draw, Format, Arrange and Help";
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
        ASSERT_TRUE(KeysTo(window, {QStringLiteral("ctrl+q")})) << "the window does not take the keyboard";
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

    // Types a path into the file panel whose name matches the pattern and
    // presses Return once its name field reads back that path, until the
    // panel takes it. Each attempt first gives the panel the keyboard (keys
    // typed before it has it are lost), and reads the field back through
    // the clipboard: under load the field can lose the start of what is
    // typed while the panel still reads its folders, so a field that does
    // not hold the path has its whole text replaced at once, pasted. The
    // panel's completion list may open on the typed path and take a Return,
    // and a panel whose folder listing arrives after the last key may keep
    // its Open button disabled until the text changes again: a panel that
    // stays after Return is given its last character again.
    bool EnterPathInPanel(const QString& panelName, const QString& path)
    {
        const auto gone = [&] { return m_display->VisibleWindows(panelName).empty(); };
        bool typed = false;
        int attempt = 0;
        const bool taken = WaitUntil(
            [&] {
                const std::vector<QString> panels = m_display->VisibleWindows(panelName);
                if (panels.empty())
                    return true;
                const QString step = QStringLiteral("path in %1, attempt %2").arg(panelName).arg(++attempt);
                if (!Focus(panels.front())) {
                    Trace(step, "the panel does not take the keyboard");
                    return false;
                }
                if (!typed)
                    typed = m_display->Type(path);
                if (FocusedFieldText() != path) {
                    if (!PutOnClipboard(path) ||
                        !m_display->Keys({QStringLiteral("ctrl+a"), QStringLiteral("ctrl+v")}) ||
                        FocusedFieldText() != path) {
                        Trace(step, "the field does not hold the path");
                        return false;
                    }
                }
                m_display->Keys({QStringLiteral("Return")});
                if (WaitUntil(gone, 3s, 150ms))
                    return true;
                Trace(step, "the panel stayed after Return");
                m_display->Keys({QStringLiteral("End"), QStringLiteral("BackSpace")});
                m_display->Type(path.right(1));
                return false;
            },
            kStartLimit, 150ms);
        Trace(QStringLiteral("path in ") + panelName, taken ? "taken" : "NOT TAKEN");
        return taken;
    }

    // What the text field that has the keyboard holds, copied from it
    // through the clipboard; nothing when no copy came. A marker put on the
    // clipboard first tells the field's copy from what was there before (an
    // empty field copies nothing).
    std::optional<QString> FocusedFieldText()
    {
        const QString marker = QStringLiteral("end-to-end marker %1").arg(QRandomGenerator::global()->generate());
        if (!PutOnClipboard(marker) || !m_display->Keys({QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")}))
            return std::nullopt;
        QString text;
        const bool copied = WaitUntil(
            [&] {
                int exitCode = -1;
                text = RunAndRead(QStringLiteral("xclip"),
                                  {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")},
                                  &exitCode);
                return exitCode == 0 && text != marker;
            },
            kStepLimit / 2, 100ms);
        if (!copied)
            return std::nullopt;
        return text;
    }

    // Makes the text the clipboard's (xclip keeps it until another program
    // takes the clipboard).
    static bool PutOnClipboard(const QString& text)
    {
        QProcess xclip;
        // The copy that stays to serve the clipboard must not hold our pipes.
        xclip.setStandardOutputFile(QProcess::nullDevice());
        xclip.setStandardErrorFile(QProcess::nullDevice());
        xclip.start(QStringLiteral("xclip"),
                    {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i")});
        if (!xclip.waitForStarted(5000))
            return false;
        xclip.write(text.toUtf8());
        xclip.closeWriteChannel();
        return xclip.waitForFinished(5000) && xclip.exitStatus() == QProcess::NormalExit && xclip.exitCode() == 0;
    }

    // Focuses the window and presses the key until no window matching the
    // pattern is shown. A window still shown after a while, with no
    // "Importing" progress of a conversion it started, is given the key
    // again.
    bool PressUntilGone(const QString& window, const QString& key, const QString& pattern)
    {
        const auto gone = [&] { return m_display->VisibleWindows(pattern).empty(); };
        const auto working = [&] { return !m_display->VisibleWindows(QStringLiteral("^Importing$")).empty(); };
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!Focus(window) && gone())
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
        const QRect menuArea(onBackground, QSize(150, 150));
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (attempt > 0) {
                m_display->Keys({QStringLiteral("Escape")});
                QImage closed;
                if (!Focus() || !WaitForSettledRegion(QStringLiteral("picture menu closed"), menuArea, &closed))
                    continue;
                m_display->Xdotool({QStringLiteral("mousemove"), QString::number(onBackground.x()),
                                    QString::number(onBackground.y()), QStringLiteral("click"), QStringLiteral("3")});
                if (!WaitForScreen(QStringLiteral("picture menu again"),
                                   [&](const QImage& image) { return image.copy(menuArea) != closed.copy(menuArea); }))
                    continue;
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
        ASSERT_TRUE(EnterPathInPanel(QStringLiteral("^Save As$"), typedPath))
            << step.toStdString() << ": the save panel stayed";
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
    QString m_updateUri = QStringLiteral("http://127.0.0.1:9/feed.xml");
    // The day of the year of the last automatic update check, as the
    // settings keep it.
    int32_t m_lastUpdateCheckDay = UtcDayOfYear();
    QString m_window;
    // The centres of the menu bar's titles, found on the first screenshot.
    std::vector<int> m_menuTitles;
    CScreenshotLog m_log;
    QElapsedTimer m_clock;
    std::vector<std::string> m_trace;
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
inline std::vector<std::vector<PageObject>> ReadLesson(const QString& path, bool* read,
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

inline void ProgramEndToEnd::SaveQuitAndRead(std::vector<std::vector<PageObject>>* pages)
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

inline void ProgramEndToEnd::SaveQuitAndReadTheOnlyObject(PageObject* only)
{
    std::vector<std::vector<PageObject>> pages;
    SaveQuitAndRead(&pages);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].size(), 1u);
    *only = pages[0][0];
}

// A lesson whose pages each show one black square: the first page's in
// the left third of the page, the second's in the middle, the third's in
// the right third, so that the screen tells which page is shown.
inline bool WriteThreePageLesson(const QString& path)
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
inline int ShownPage(const QImage& image, const QRect& region = kPageView)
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
inline bool WriteOnePageLesson(const QString& path, const CAtlString& title, const std::vector<PagePicture>& pictures)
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
inline bool WriteHugePictureLesson(const QString& path, const QString& scratch)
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
inline bool WritePictureLesson(const QString& path, const QString& scratch)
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
inline QRect ColourBounds(const QImage& image, const QRect& region, QRgb colour)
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
inline uint64_t PeakMemory(qint64 pid)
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
inline bool WriteSlowLesson(const QString& path, const QString& folder)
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

inline void ProgramEndToEnd::OpenPictureContextMenu(QPoint* onBackground)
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

// The white rectangle around a white point (a list's empty part): as far
// as the white reaches up and down through the point, then left and right
// through the middle of that; null when the point is not white.
inline QRect WhiteAround(const QImage& image, QPoint at)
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

inline void ProgramEndToEnd::OpenTheAttachmentsInsertMenu(QRect* list, QRect* buttonMenu)
{
    // View › Attachments (counted from "50%", the first enabled item on a
    // lesson of one page): the side panel shows the empty list, white, with
    // the bar of its insert button below it.
    ChooseFromMenu(QStringLiteral("attachments tab"), 2, kAttachmentsDowns);
    ASSERT_FALSE(HasFatalFailure());
    const QPoint inList(kSorterColumn.center().x(), kWindowHeight / 2);
    QImage screen;
    ASSERT_TRUE(WaitForScreen(
        QStringLiteral("attachments tab"),
        [&](const QImage& image) {
            *list = WhiteAround(image, inList);
            return list->height() > kWindowHeight / 2 && InkCount(image, *list) == 0;
        },
        &screen))
        << "the attachments tab does not show its empty list";
    // The panel takes the tab's own width: the list is measured once the
    // window has settled.
    ASSERT_TRUE(WaitForSettledRegion(QStringLiteral("attachments tab settled"),
                                     QRect(0, 0, kWindowWidth, kWindowHeight), &screen));
    *list = WhiteAround(screen, inList);
    ASSERT_GT(list->height(), kWindowHeight / 2);

    // The insert button, in the bar below the list: across the bar, the
    // two grey edges of the button (the panel's own edges are further
    // apart). Pressed, it opens its menu: a copy of a file, a link to a
    // file, a web link.
    const int barY = list->bottom() + 12;
    std::vector<int> edges;
    for (int x = list->left() - 2; x <= list->right() + 2; x++) {
        const bool edge = qGray(screen.pixel(x, barY)) < 215;
        if (edge && (edges.empty() || qGray(screen.pixel(x - 1, barY)) >= 215))
            edges.push_back(x);
    }
    QPoint button;
    for (size_t i = 1; i < edges.size() && button.isNull(); i++)
        if (edges[i] - edges[i - 1] >= 16 && edges[i] - edges[i - 1] <= 160)
            button = QPoint((edges[i] + edges[i - 1]) / 2, barY);
    ASSERT_FALSE(button.isNull()) << "no insert button below the attachments list";
    // The menu opens over the lower half of the button and what lies below
    // the window, which may be the screen's black.
    *buttonMenu = QRect(button, QSize(260, 120));
    // Pressed in its upper half: a release that reaches the menu already
    // open closes it unchosen. A window of the program taking the focus
    // late closes the menu too; it is opened again, twice at the most,
    // the last time waited for as long as any step.
    ASSERT_TRUE(m_display->GiveFocus(m_window, kStepLimit)) << "the lesson's window did not take the focus";
    bool open = false;
    for (int attempt = 0; attempt < 3 && !open; attempt++) {
        if (attempt > 0)
            screen = Shot(QStringLiteral("insert menu closed"));
        ASSERT_TRUE(m_display->Click(button - QPoint(0, 5)));
        open = WaitForInsertMenu(*buttonMenu, screen, attempt < 2 ? kMenuLimit : kStepLimit);
    }
    ASSERT_TRUE(open) << "the insert button's menu did not open";
}

inline bool ProgramEndToEnd::WaitForInsertMenu(const QRect& buttonMenu, const QImage& before,
                                               std::chrono::milliseconds limit)
{
    // The menu's items are words that were not there before; where the
    // menu covers the screen's black beyond the window, its white takes
    // more pixels than the button's own pressed look could.
    const QRect region = buttonMenu.intersected(before.rect());
    const int inkBefore = InkCount(before, region);
    return WaitForScreen(
        QStringLiteral("insert menu"),
        [&](const QImage& image) {
            int changed = 0;
            for (int y = region.top(); y <= region.bottom(); y++)
                for (int x = region.left(); x <= region.right(); x++)
                    changed += image.pixel(x, y) != before.pixel(x, y) ? 1 : 0;
            return changed > 2000 || InkCount(image, region) > inkBefore + 100;
        },
        nullptr, limit);
}

inline QString ProgramEndToEnd::ChooseAttachmentsInsertItem(const QRect& buttonMenu, int index, const QString& opens)
{
    for (int attempt = 0; attempt < 3; attempt++) {
        if (attempt > 0) {
            // The menu went: the button opens it again.
            const QImage closed = Shot(QStringLiteral("insert menu closed"));
            if (!m_display->Click(buttonMenu.topLeft()) || !WaitForInsertMenu(buttonMenu, closed, kStepLimit))
                continue;
        }
        const QImage screen = Shot(QStringLiteral("insert menu items"));
        // The items' words start where the button's middle was; a strip
        // from there holds them and none of the menu's frame.
        const QRect strip =
            QRect(buttonMenu.left(), buttonMenu.top(), 80, buttonMenu.height()).intersected(screen.rect());
        // The rows of words, top to bottom: runs of lines with dark pixels
        // as tall as a line of text (the edge of the button's own label
        // above the menu is lower, the screen's black beyond the window
        // taller).
        std::vector<QRect> runs;
        bool inRun = false;
        for (int y = strip.top(); y <= strip.bottom(); y++) {
            int left = -1;
            for (int x = strip.left(); x <= strip.right() && left < 0; x++)
                if (qGray(screen.pixel(x, y)) < 110)
                    left = x;
            if (left >= 0 && !inRun)
                runs.emplace_back(left, y, 1, 1);
            else if (left >= 0)
                runs.back().setBottom(y);
            inRun = left >= 0;
        }
        std::vector<QRect> rows;
        for (const QRect& run : runs)
            if (run.height() >= 6 && run.height() <= 20)
                rows.push_back(run);
        if (rows.size() <= static_cast<size_t>(index))
            continue;
        const QRect row = rows[static_cast<size_t>(index)];
        if (!m_display->Click(QPoint(row.left() + 10, row.center().y())))
            continue;
        const QString window = AppearingWindow(opens, kStepLimit);
        if (!window.isEmpty())
            return window;
    }
    return QString();
}

// The region of the page view above the run's text object, where the
// three-page lesson's squares show.
inline const QRect kAboveTheText(kPageView.left(), kPageView.top(), kPageView.width(),
                                 kTextAt.y() - 60 - kPageView.top());

// What another program reads from the clipboard as a list of addresses
// (xclip asks the clipboard's owner); empty when there is none. The exit
// status of xclip is put where asked.
inline QString ClipboardUriList(int* exitCode)
{
    return RunAndRead(QStringLiteral("xclip"),
                      {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                       QStringLiteral("text/uri-list"), QStringLiteral("-o")},
                      exitCode);
}

// The page thumbnails of the sorter's column, top to bottom: blocks of rows
// that each hold at least minimumWhite white pixels.
inline std::vector<QRect> SorterThumbnails(const QImage& image, int minimumWhite, int minimumRows)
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

// My Content with one folder, "Green Shapes", holding one item: a green
// square made into an item file by the program's own converter, listed in
// the collection's manifest as the program writes it. The collection lives
// where the program started with that data folder looks for it.
constexpr QRgb kGalleryGreen = qRgb(20, 170, 60);

// The green square as an item file at the path, made by the program's own
// converter in the scratch folder.
inline bool WriteGreenSquareGalleryItem(const QString& item, const QString& scratch)
{
    const QString build = scratch + QStringLiteral("/item-build");
    if (!QDir().mkpath(build))
        return false;
    QImage square(160, 160, QImage::Format_RGB32);
    square.fill(kGalleryGreen);
    const QString picture = scratch + QStringLiteral("/Green square.png");
    if (!square.save(picture, "PNG"))
        return false;
    CExternalDataConverter converter(false, 0, 0);
    return converter.ConvertToOrvelGalleryFile(COrvelDirectoryPath(AtlStringFromQ(build)),
                                               COrvelFilePath(AtlStringFromQ(picture)),
                                               COrvelFilePath(AtlStringFromQ(item)), true) == S_OK;
}

inline bool WriteMyContentWithAGreenSquare(const QString& dataHome, const QString& scratch)
{
    const QString folder = dataHome + QStringLiteral("/Quarnholt/Gallery/My Content");
    if (!QDir().mkpath(folder) ||
        !WriteGreenSquareGalleryItem(folder + QStringLiteral("/Green square.galleryitem"), scratch))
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
inline const QRect kGalleryPanel(930, 62, 270, 820);
