// End-to-end runs of the windows themselves: every window paints when first
// shown under a window manager (openbox), the toolbar moved to the bottom
// stays there after a restart, and the About box opens from the Help menu.
#include "EndToEndFixture.h"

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

    ASSERT_TRUE(KeysTo(third, {QStringLiteral("ctrl+shift+s")})) << "the third window does not take the keyboard";
    const QString panel = AppearingWindow(QStringLiteral("^Save As$"), kStepLimit);
    ASSERT_FALSE(panel.isEmpty()) << "the save panel did not appear";
    ExpectPaintedWhenShown(QStringLiteral("save panel"), panel);
    ASSERT_TRUE(KeysTo(panel, {QStringLiteral("Escape")})) << "the save panel does not take the keyboard";
    ASSERT_TRUE(
        WaitUntil([&] { return m_display->VisibleWindows(QStringLiteral("^Save As$")).empty(); }, kStepLimit, 150ms))
        << "the save panel did not close";
    Quit(third);
}

// Help › About shows the About box, painted, and Escape hides it.
TEST_F(ProgramEndToEnd, ShowsTheAboutBoxFromTheHelpMenu)
{
    QImage screen;
    StartOnTheLesson(&screen);
    if (HasFatalFailure())
        return;
    // The fourth enabled item below the first: About Vantrica Quorvia.
    ChooseFromMenu(QStringLiteral("about"), kHelpMenu, 3);
    ASSERT_FALSE(HasFatalFailure());
    const QString about = AppearingWindow(QStringLiteral("^About Vantrica Quorvia$"), kStepLimit);
    ASSERT_FALSE(about.isEmpty()) << "the About box did not open";
    ExpectPaintedWhenShown(QStringLiteral("about box"), about);
    ASSERT_TRUE(Focus(about)) << "the window does not take the keyboard";
    ASSERT_TRUE(m_display->Keys({QStringLiteral("Escape")}));
    EXPECT_TRUE(WaitUntil([&] { return m_display->VisibleWindows(QStringLiteral("^About Vantrica Quorvia$")).empty(); },
                          kStepLimit, 150ms))
        << "the About box stayed";
    Quit();
}
