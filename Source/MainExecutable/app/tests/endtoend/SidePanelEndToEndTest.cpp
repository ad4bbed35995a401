// End-to-end runs of the side panel: My Content shown in the gallery tab, a
// page dragged before the first in the sorter, and a gallery thumbnail
// dragged onto the page. The collection and the lesson the program saves
// record its build.
#include "EndToEndFixture.h"

namespace {

// The build text the program records in the manifests it writes.
const QString kProgramBuild = QStringLiteral("ORVEL Vantrica Macintosh Version " VANTRICA_BUILD_VERSION);

// The version text that a manifest records on its root, as xmllint reads
// it; the shell command gives the manifest's bytes.
QString RecordedVersion(const QString& manifestBytes)
{
    QString text = RunAndRead(
        QStringLiteral("sh"),
        {QStringLiteral("-c"), manifestBytes + QStringLiteral(" | xmllint --xpath 'string(/*[local-name()=\"manifest\"]"
                                                              "/@*[local-name()=\"filesource\"])' -")});
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

QString Quoted(const QString& path)
{
    return QLatin1Char('\'') + path + QLatin1Char('\'');
}

} // namespace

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
    // The new My Content collection, saved by the gallery as it started.
    const QString manifest = m_root + QStringLiteral("/data/Quarnholt/Gallery/My Content/imsmanifest.xml");
    EXPECT_TRUE(WaitUntil([&] { return RecordedVersion(QStringLiteral("cat ") + Quoted(manifest)) == kProgramBuild; },
                          kStepLimit, 150ms))
        << "My Content's manifest records \""
        << RecordedVersion(QStringLiteral("cat ") + Quoted(manifest)).toStdString() << "\"";
    Quit();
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
    EXPECT_EQ(RecordedVersion(QStringLiteral("unzip -p ") + Quoted(m_lesson) + QStringLiteral(" imsmanifest.xml")),
              kProgramBuild);
    ASSERT_EQ(pages.size(), 3u);
    const std::vector<float> squares = {350, 100, 600};
    for (size_t i = 0; i < pages.size(); i++) {
        ASSERT_EQ(pages[i].size(), 1u) << "page " << i + 1;
        EXPECT_NEAR(pages[i][0].left, squares[i], 2.0f) << "page " << i + 1;
    }
}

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
    PageObject only;
    SaveQuitAndReadTheOnlyObject(&only);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(only.type, ANNOTATION_RASTER_IMAGE);
    EXPECT_GT(only.right - only.left, 50.0f);
}
