// End-to-end runs of the commands a teacher reaches through the menus and
// buttons: a video, a Flash movie and a gallery item put on the page from
// the Insert menu and found in the saved lesson; the last lesson reopened
// from File › Open Recent after a restart; the help page on attaching a
// web link opened from the insert-hyperlink sheet of the attachments tab.
#include "EndToEndFixture.h"

#include "annotations/TestSupport/FlashMovieFiles.h"
#include "dialogs/HelpLauncher.h"

namespace {

// The smallest Flash video: its header, with audio and video, and the first
// tag size.
const QByteArray kFlashVideoBytes("FLV\x01\x05\x00\x00\x00\x09\x00\x00\x00\x00", 13);

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The desktop's opener, standing in for the real one on the program's PATH:
// it keeps a copy of the page it is asked to open (the launcher rewrites
// its page on the next request) and the address it was given.
bool WriteStandInOpener(const QString& folder, const QString& keptPage, const QString& keptAddress)
{
    if (!QDir().mkpath(folder))
        return false;
    const QString script = QStringLiteral("#!/bin/sh\n"
                                          "page=\"${1#file://}\"\n"
                                          "printf '%s\\n' \"$1\" >> '%2'\n"
                                          "cp \"$page\" '%1.part' && mv '%1.part' '%1'\n")
                               .arg(keptPage, keptAddress);
    const QString opener = folder + QStringLiteral("/xdg-open");
    return WriteBytes(opener, script.toUtf8()) &&
           QFile::setPermissions(opener, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The text of a redirect page as the launcher writes it: UTF-16 with its
// byte-order mark.
QString RedirectPageText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 2)
        return QString();
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
}

} // namespace

// Insert › Video..., Flash... and Gallery Item... each run the open panel;
// the chosen file lands on the page and, saved, in the lesson: the video,
// the movie and the item's green square.
TEST_F(ProgramEndToEnd, InsertsAVideoAFlashMovieAndAGalleryItemFromTheInsertMenu)
{
    const QString video = m_root + QStringLiteral("/Volcano.flv");
    const QString movie = m_root + QStringLiteral("/Orbits.swf");
    const QString item = m_root + QStringLiteral("/Green square.galleryitem");
    ASSERT_TRUE(WriteBytes(video, kFlashVideoBytes));
    const std::string movieBytes = FlashMovieBytes(320, 240);
    ASSERT_TRUE(WriteBytes(movie, QByteArray(movieBytes.data(), static_cast<qsizetype>(movieBytes.size()))));
    ASSERT_TRUE(WriteGreenSquareGalleryItem(item, m_root));

    QImage screen;
    StartOnTheLesson(&screen);
    if (HasFatalFailure())
        return;
    const struct
    {
        const char* step;
        int downs;
        QString path;
        // Without a Flash player on the machine, the first Flash object
        // made (the video's player) offers its download, once a run.
        bool offersThePlayer;
    } inserts[] = {
        {"insert video", kInsertVideoDowns, video, true},
        {"insert flash", kInsertFlashDowns, movie, false},
        {"insert gallery item", kInsertGalleryItemDowns, item, false},
    };
    const QString notice = QStringLiteral("^ORVEL Vantrica$");
    for (const auto& insert : inserts) {
        const QString step = QLatin1String(insert.step);
        const QImage pageBefore = Shot(step + QStringLiteral(" before")).copy(kPageView);
        ChooseFromMenu(step, kInsertMenu, insert.downs);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_FALSE(AppearingWindow(QStringLiteral("^Open$"), kStepLimit).isEmpty())
            << insert.step << ": the open panel did not appear";
        Shot(step + QStringLiteral(" panel"));
        ASSERT_TRUE(EnterPathInPanel(QStringLiteral("^Open$"), insert.path)) << insert.step << ": the panel stayed";
        if (insert.offersThePlayer) {
            // The offer is declined before the object shows.
            const QString offer = AppearingWindow(notice, kStepLimit);
            ASSERT_FALSE(offer.isEmpty()) << insert.step << ": the Flash player notice did not appear";
            ASSERT_TRUE(PressUntilGone(offer, QStringLiteral("Escape"), notice))
                << insert.step << ": the Flash player notice stayed";
        }
        // The new object shows on the page, selected (the video's and the
        // movie's no-player pictures hold no ink, so the page is compared
        // whole).
        ASSERT_TRUE(WaitForScreen(step + QStringLiteral(" shown"),
                                  [&](const QImage& image) { return image.copy(kPageView) != pageBefore; }))
            << insert.step << ": the page does not change";
        ASSERT_TRUE(WaitForSettledRegion(step + QStringLiteral(" settled"), kPageView, &screen));
        EXPECT_TRUE(m_display->VisibleWindows(notice).empty()) << insert.step << ": the notice came again";
        ASSERT_TRUE(Focus());
    }

    // Saved, the lesson carries the video and the movie, and its page
    // shows them with the item's picture.
    QStringList files;
    SaveQuitAndUnpack(QStringLiteral("*"), &files);
    ASSERT_FALSE(HasFatalFailure());
    QByteArray savedVideo;
    QByteArray savedMovie;
    QString pagesText;
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        if (path.endsWith(QLatin1String(".flv")))
            savedVideo = file.readAll();
        else if (path.endsWith(QLatin1String(".swf")))
            savedMovie = file.readAll();
        else if (path.endsWith(QLatin1String(".svg")))
            pagesText += QString::fromUtf8(file.readAll());
    }
    EXPECT_EQ(savedVideo, kFlashVideoBytes) << files.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(savedMovie.toStdString(), movieBytes) << files.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(pagesText.contains(QLatin1String("<video"))) << pagesText.toStdString();
    EXPECT_TRUE(pagesText.contains(QLatin1String("<flash"))) << pagesText.toStdString();
    EXPECT_TRUE(pagesText.contains(QLatin1String("<image"))) << pagesText.toStdString();
}

// A lesson opened once is in File › Open Recent of the next start, which
// begins on a new lesson: the entry opens the lesson in a window of its
// own.
TEST_F(ProgramEndToEnd, ReopensTheLastLessonFromOpenRecentAfterARestart)
{
    QImage screen;
    StartOnTheLesson(&screen);
    if (HasFatalFailure())
        return;
    Quit();
    ASSERT_FALSE(HasFatalFailure());

    StartProgram({});
    const QString panel = AppearingWindow(QStringLiteral("^Open$"), kStartLimit);
    ASSERT_FALSE(panel.isEmpty()) << "the start-up open panel did not appear";
    ASSERT_TRUE(m_display->Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), panel}));
    ASSERT_TRUE(m_display->Keys({QStringLiteral("ctrl+n")}));
    PlaceWindow(QStringLiteral("^Untitled"));
    ASSERT_FALSE(HasFatalFailure());
    WaitForFreshWindow(&screen);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(m_display->VisibleWindows(QStringLiteral("^Lesson\\.vantrica")).empty());

    // The submenu's first entry is the lesson opened last.
    ChooseFromMenu(QStringLiteral("open recent"), 0, kOpenRecentDowns, 0);
    ASSERT_FALSE(HasFatalFailure());
    const QString reopened = AppearingWindow(QStringLiteral("^Lesson\\.vantrica"), kStartLimit);
    ASSERT_FALSE(reopened.isEmpty()) << "Open Recent did not reopen the lesson";
    ExpectPaintedWhenShown(QStringLiteral("reopened lesson"), reopened);
    Quit(reopened);
}

// The attachments tab's insert-hyperlink sheet has a Help button (F1): it
// opens the help page on attaching a web link through the desktop's opener
// and leaves the sheet open; Escape then closes the sheet.
TEST_F(ProgramEndToEnd, OpensTheWebLinkHelpFromTheInsertHyperlinkSheet)
{
    const QString keptPage = m_root + QStringLiteral("/help-page.html");
    const QString keptAddress = m_root + QStringLiteral("/help-addresses.txt");
    const QString bin = m_root + QStringLiteral("/bin");
    ASSERT_TRUE(WriteStandInOpener(bin, keptPage, keptAddress));
    QImage screen;
    {
        EnvironmentGuard path;
        path.Set("PATH", (bin + QLatin1Char(':') + qEnvironmentVariable("PATH")).toStdString());
        StartOnTheLesson(&screen);
    }
    if (HasFatalFailure())
        return;

    QRect list;
    QRect buttonMenu;
    OpenTheAttachmentsInsertMenu(&list, &buttonMenu);
    ASSERT_FALSE(HasFatalFailure());
    // Its third item: a web link.
    const QString sheet = ChooseAttachmentsInsertItem(buttonMenu, 2, QStringLiteral("^Insert Hyperlink$"));
    ASSERT_FALSE(sheet.isEmpty()) << "the insert-hyperlink sheet did not open";
    ExpectPaintedWhenShown(QStringLiteral("hyperlink sheet"), sheet);
    ASSERT_TRUE(m_display->Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), sheet}));
    ASSERT_TRUE(m_display->Keys({QStringLiteral("F1")}));

    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(keptPage).size() > 0; }, kStepLimit, 150ms))
        << "the help page was not opened";
    Shot(QStringLiteral("help opened"));
    const QString text = RedirectPageText(keptPage);
    EXPECT_TRUE(text.contains(QStringLiteral("#Vantrica/VQAttaching_a_Web_Link_Mac.htm")))
        << "the page sends the browser elsewhere: " << text.toStdString();
    QFile addresses(keptAddress);
    ASSERT_TRUE(addresses.open(QIODevice::ReadOnly));
    const QStringList opened = QString::fromUtf8(addresses.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(opened.size(), 1) << "the opener was asked " << opened.size() << " times";
    EXPECT_TRUE(opened.front().startsWith(QStringLiteral("file://"))) << opened.front().toStdString();
    EXPECT_TRUE(opened.front().endsWith(QLatin1String(kHelpRedirectPage))) << opened.front().toStdString();

    // The sheet stays for the link.
    EXPECT_FALSE(m_display->VisibleWindows(QStringLiteral("^Insert Hyperlink$")).empty())
        << "Help closed the sheet";
    ASSERT_TRUE(m_display->Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), sheet}));
    ASSERT_TRUE(m_display->Keys({QStringLiteral("Escape")}));
    ASSERT_TRUE(
        WaitUntil([&] { return m_display->VisibleWindows(QStringLiteral("^Insert Hyperlink$")).empty(); }, kStepLimit,
                  150ms))
        << "the sheet stayed";
    Quit();
}
