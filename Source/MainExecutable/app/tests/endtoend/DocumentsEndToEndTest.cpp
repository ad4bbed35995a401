// End-to-end runs of documents: a start without a document (as from the
// desktop) that makes a new lesson from the start-up open panel; the pages
// of a three-page lesson turned one key press at a time and a second
// document handed over by a second start or named on the command line,
// whose window must paint when first shown, and which one Quit ends with
// the first; older lessons converted on opening, and the progress window
// of a long save.
#include "EndToEndFixture.h"

TEST_F(ProgramEndToEnd, StartsWithoutADocumentOnANewLessonThatItsFirstSaveAsksWhereToKeep)
{
    StartProgram({});
    const QString panel = AppearingWindow(QStringLiteral("^Open$"), kStartLimit);
    ASSERT_FALSE(panel.isEmpty()) << "the start-up open panel did not appear";
    Shot(QStringLiteral("open panel"));
    ASSERT_TRUE(Focus(panel)) << "the window does not take the keyboard";
    ASSERT_TRUE(m_display->Keys({QStringLiteral("ctrl+n")}));
    PlaceWindow(QStringLiteral("^Untitled"));
    ASSERT_FALSE(HasFatalFailure());
    QImage screen;
    WaitForFreshWindow(&screen);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(m_display->VisibleWindows(QStringLiteral("^Open$")).empty()) << "the open panel stayed";

    // Draw › Pen opens the pens beside it; the first is the black one.
    DrawTheStrokeWithThePenTool({220, 400, 580});
    ASSERT_FALSE(HasFatalFailure());

    // Save asks where; the lesson goes there and nowhere else.
    ASSERT_TRUE(Focus());
    ASSERT_TRUE(m_display->Keys({QStringLiteral("ctrl+s")}));
    ASSERT_TRUE(
        WaitUntil([&] { return !m_display->VisibleWindows(QStringLiteral("^Save As$")).empty(); }, kStepLimit, 150ms))
        << "the first Save did not ask where";
    ExpectPaintedWhenShown(QStringLiteral("save panel"),
                           m_display->VisibleWindows(QStringLiteral("^Save As$")).front());
    const QString folder = m_root + QStringLiteral("/exports");
    ASSERT_TRUE(EnterPathInPanel(QStringLiteral("^Save As$"), folder + QStringLiteral("/Fractions")))
        << "the save panel stayed";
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
