// End-to-end runs of links and attachments: a text linked to the second
// page through the insert-link dialog follows its link after reopening,
// and a file attached to the lesson is copied to the clipboard with its
// window.
#include "EndToEndFixture.h"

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
    ASSERT_TRUE(KeysTo(dialog, QStringList(6, QStringLiteral("Down")))) << "the dialog does not take the keyboard";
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
    ASSERT_TRUE(Focus(dialog)) << "the window does not take the keyboard";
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
    UnpackLesson(unpacked.path());
    ASSERT_FALSE(HasFatalFailure());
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

    QRect list;
    QRect buttonMenu;
    OpenTheAttachmentsInsertMenu(&list, &buttonMenu);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(ChooseAttachmentsInsertItem(buttonMenu, 0, QStringLiteral("^Open$")).isEmpty())
        << "the open panel did not appear";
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
    ASSERT_TRUE(KeysTo(m_window, {QStringLiteral("ctrl+c")})) << "the window does not take the keyboard";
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
