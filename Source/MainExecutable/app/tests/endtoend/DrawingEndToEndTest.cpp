// End-to-end runs of drawing: the program, started on a fresh lesson, draws,
// erases, writes, adds a page, moves an object, zooms, saves, exports and
// quits; the toolbar's buttons choose the tools; the properties window
// recolours a stroke; a stroke copied to the second page is saved there.
#include "EndToEndFixture.h"

TEST_F(ProgramEndToEnd, DrawsWritesMovesSavesExportsAndQuits)
{
    QImage screen;
    StartOnTheLesson(&screen);
    if (HasFatalFailure())
        return;
    // A lesson without hosted content or sounds starts neither the browser
    // engine (nor its renderer's threads) nor the media player's plug-in.
    const QString started = ProcessMapsAndThreads();
    EXPECT_FALSE(started.contains(QStringLiteral("libQt6WebEngineCore"))) << "the browser engine was loaded";
    EXPECT_FALSE(started.contains(QStringLiteral("llvmpipe"))) << "an OpenGL renderer was started";
    EXPECT_FALSE(started.contains(QStringLiteral("mediaplugin"))) << "a media player was made";

    // The second pen of Draw › Pen draws in its own colour, not the first
    // pen's black; the stroke is taken back before the run goes on.
    ChooseFromMenu(QStringLiteral("second pen"), 4, 1, 1);
    ASSERT_FALSE(HasFatalFailure());
    const QRect trialBand = StrokeBand(kStrokeLeft + 50, kStrokeRight - 50, kTrialStrokeY);
    const auto blueCount = [&](const QImage& image) {
        return PixelCount(image, trialBand,
                          [](QRgb pixel) { return qBlue(pixel) > 150 && qRed(pixel) < 100 && qGreen(pixel) < 100; });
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
    ASSERT_TRUE(Focus(cover)) << "the window does not take the keyboard";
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
    Export(QStringLiteral("export pictures"), kExportPicturesDowns, exports + QStringLiteral("/Pictures"),
           {exports + QStringLiteral("/Pictures_1.png"), exports + QStringLiteral("/Pictures_2.png")});
    ASSERT_FALSE(HasFatalFailure());
    Export(QStringLiteral("export pdf"), kExportPdfDowns, exports + QStringLiteral("/Lesson.pdf"),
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

// One press of Next Page or Previous Page turns one page, whichever page
// the lesson is on; a document handed over by a second start shows its
// window painted, and one Quit ends the program with both open.
// Properties... from the stroke's context menu: a red cell of the window's
// colour grid and OK turn the stroke red, and one undo makes it black again.
// The item's key, Control-Shift-I, opens the window with the menu closed.
TEST_F(ProgramEndToEnd, ChangesAStrokesColourInThePropertiesWindow)
{
    QImage screen;
    StartOnTheLesson(&screen);
    ASSERT_FALSE(HasFatalFailure());
    const QRect band = StrokeBand(kStrokeLeft, kStrokeRight, kStrokeY);
    const auto redCount = [&](const QImage& image) {
        return PixelCount(image, band,
                          [](QRgb pixel) { return qRed(pixel) > 150 && qGreen(pixel) < 100 && qBlue(pixel) < 100; });
    };
    DrawTheStrokeWithThePenTool();
    if (HasFatalFailure())
        return;

    // The selection tool selects the stroke.
    QImage drawn;
    ASSERT_TRUE(WaitForSettledRegion(QStringLiteral("stroke settled"), kPageView, &drawn));
    ASSERT_TRUE(Focus());
    ASSERT_TRUE(m_display->Keys({QStringLiteral("ctrl+1")}));
    ASSERT_TRUE(m_display->Click({400, kStrokeY}));
    ASSERT_TRUE(WaitForScreen(QStringLiteral("stroke selected"), [&](const QImage& image) {
        return image.copy(kPageView) != drawn.copy(kPageView);
    })) << "the click did not select the stroke";

    // Control-Shift-I, the key of the menu's Properties... item, opens the
    // same window with the menu closed; Escape closes it, changing nothing.
    ASSERT_TRUE(KeysTo(m_window, {QStringLiteral("ctrl+shift+i")})) << "the window does not take the keyboard";
    const QString byKey = AppearingWindow(QStringLiteral("^Selection Properties$"), kStepLimit);
    ASSERT_FALSE(byKey.isEmpty()) << "Control-Shift-I did not open the properties window";
    Shot(QStringLiteral("properties window by its key"));
    ASSERT_TRUE(PressUntilGone(byKey, QStringLiteral("Escape"), QStringLiteral("^Selection Properties$")))
        << "Escape did not close the properties window";
    EXPECT_EQ(redCount(m_display->Screenshot()), 0) << "the cancelled window changed the stroke";

    // The menu of the stroke, whose last item is Properties... (Up from no
    // item marks the last one).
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
    ASSERT_TRUE(KeysTo(dialog, {QStringLiteral("Return")})) << "the properties window does not take the keyboard";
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
