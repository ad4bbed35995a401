// The window's insert commands over real files: pictures the image readers
// take, files the import converts, and the alert when nothing could be
// made.
#include "PasteboardFixture.h"

#include "docwindow/WindowCommands.h"

#include <QDir>

#include <string>

namespace {

// Fixture for the insert tests: Commands() reaches the window's command object that every test
// drives, and kAlertTitle holds the title expected on the alert shown when nothing could be made.
class InsertFilesTest : public PasteboardFixture
{
protected:
    CWindowCommands* Commands() { return window->windowCommands(); }
    const char* kAlertTitle = "A picture file could not be converted";
};

// With a mix of files, the picture is inserted and the unreadable one is dropped with no alert;
// compare the next test, where the alert appears only because no file yields an object.
TEST_F(InsertFilesTest, APictureAndAnUnreadableFileInsertThePictureWithoutAlert)
{
    const std::string png = WritePicture("photo.png");
    ASSERT_TRUE(temp.Write("broken.psd", "not a picture"));
    // The open panel is replaced by a lambda that returns both paths at once, so perform() runs
    // without a dialog and ignores the panel's argument list.
    Commands()->setOpenPanel([&](const QStringList&) {
        return QStringList{QString::fromStdString(png), QString::fromStdString(temp.File("broken.psd"))};
    });
    ASSERT_TRUE(Commands()->perform(QStringLiteral("actionAddFromFile:")));
    ASSERT_EQ(ObjectCount(), 1u);
    EXPECT_EQ(Object(0)->GetAnnotationType(), ANNOTATION_RASTER_IMAGE);
    EXPECT_TRUE(prompts.alerts.empty());
    // One undo step takes the insert back.
    document->GetUndoRedoManager()->Undo();
    EXPECT_EQ(ObjectCount(), 0u);
}

TEST_F(InsertFilesTest, OnlyAnUnreadableFileShowsTheAlert)
{
    ASSERT_TRUE(temp.Write("broken.psd", "not a picture"));
    // InsertFiles is called directly, which skips the open panel and takes the path list as given.
    Commands()->InsertFiles({QString::fromStdString(temp.File("broken.psd"))});
    EXPECT_EQ(ObjectCount(), 0u);
    ASSERT_EQ(prompts.alerts.size(), 1u);
    EXPECT_EQ(prompts.alerts[0].title, QLatin1String(kAlertTitle));
    EXPECT_EQ(prompts.alerts[0].message,
              QStringLiteral("This picture is either corrupt, or in a format we cannot convert.  You may also attempt "
                             "to attach the picture as an attachment in the Attachments tab."));
    EXPECT_EQ(prompts.alerts[0].buttons, QStringList{QStringLiteral("Cancel Insert")});
}

TEST_F(InsertFilesTest, TwoFilesOfOneNameGiveTwoObjects)
{
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(temp.File("a"))));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(temp.File("b"))));
    // Both files are named photo.png but sit in different folders and have widths 50 and 90, so
    // the width check below can tell the two inserted pictures apart.
    const std::string first = WritePicture("a/photo.png", QSize(50, 40));
    const std::string second = WritePicture("b/photo.png", QSize(90, 30));
    Commands()->InsertFiles({QString::fromStdString(first), QString::fromStdString(second)});
    ASSERT_EQ(ObjectCount(), 2u);
    // Each object keeps its own picture.
    EXPECT_NE(RawRect(Object(0)).Width, RawRect(Object(1)).Width);
    EXPECT_TRUE(prompts.alerts.empty());
}

TEST_F(InsertFilesTest, AGalleryItemOrPictureFileNameInsertsThroughTheImport)
{
    const std::string png = WritePicture("river.png");
    // InsertFilesFromFilenameArray is the second entry point, taking the file names straight from
    // the window.
    window->InsertFilesFromFilenameArray({QString::fromStdString(png)});
    EXPECT_EQ(ObjectCount(), 1u);
    // A file that names nothing the import takes changes nothing.
    window->InsertFilesFromFilenameArray({QString::fromStdString(temp.File("missing.png"))});
    // Only the count is checked here: the missing file leaves the one earlier object in place.
    EXPECT_EQ(ObjectCount(), 1u);
}

TEST_F(InsertFilesTest, InsertsForAnotherWindowThanTheCurrentDoNothing)
{
    const std::string png = WritePicture("photo.png");
    // Clearing currentWindow makes this window no longer current, so both entry points tried below
    // must leave the document unchanged and show no alert.
    application.currentWindow = nullptr;
    Commands()->InsertFiles({QString::fromStdString(png)});
    window->InsertFilesFromFilenameArray({QString::fromStdString(png)});
    EXPECT_EQ(ObjectCount(), 0u);
    EXPECT_TRUE(prompts.alerts.empty());
}

} // namespace
