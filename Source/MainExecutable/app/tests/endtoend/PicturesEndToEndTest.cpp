// End-to-end runs of pictures: a lesson of huge pictures shown in little
// memory (measured from outside), a picture's background made transparent
// through its context menu, and a sound converted from a WAV file given to
// a picture.
#include "EndToEndFixture.h"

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
    ASSERT_TRUE(Focus(sheet)) << "the window does not take the keyboard";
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
    ASSERT_TRUE(Focus(sheet)) << "the window does not take the keyboard";
    ASSERT_TRUE(m_display->Keys({QStringLiteral("space")}));
    const QString chooser = AppearingWindow(QStringLiteral("^Choose a Sound File$"), kStepLimit);
    ASSERT_FALSE(chooser.isEmpty()) << "the file chooser did not open";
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
