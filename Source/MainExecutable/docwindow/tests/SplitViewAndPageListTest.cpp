// The split view's background and the page list that the page-link panel
// shows.
#include "dialogs/PageListDataSource.h"
#include "docwindow/SidePanelWidths.h"
#include "docwindow/VantricaSplitView.h"

#include "DocWindowFakes.h"
#include "DocumentTestBase.h"

#include "TestSupport/PreferenceFolders.h"
#include "TestSupport/ScratchFolder.h"

#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/VantricaDocument.h"

#include <QImage>

#include <memory>

#include <gtest/gtest.h>

namespace {

// True when each of red, green and blue is within one of grey, which allows for rounding in a
// painted gradient: a pixel of (241, 240, 239) is near 240, one of (242, 240, 240) is not.
bool Near(QRgb pixel, int grey)
{
    return std::abs(qRed(pixel) - grey) <= 1 && std::abs(qGreen(pixel) - grey) <= 1 &&
           std::abs(qBlue(pixel) - grey) <= 1;
}

// An empty split view is painted and sampled. A height of 201 makes rows 0 and 200 the two ends
// and row 100 the exact middle, so the expected 240, 220 and 230 describe an even run from top to
// bottom.
TEST(SplitViewBackgroundTest, RunsFromLightGreyAtTheTopToDarkerAtTheBottom)
{
    CVantricaSplitView split;
    split.resize(40, 201);
    // grab() paints the widget into a pixmap without needing it on screen. The conversion to
    // ARGB32 makes pixel() return a QRgb whatever format the pixmap had.
    const QImage image = split.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(40, 201));
    EXPECT_TRUE(Near(image.pixel(20, 0), 240)) << std::hex << image.pixel(20, 0);
    EXPECT_TRUE(Near(image.pixel(20, 200), 220)) << std::hex << image.pixel(20, 200);
    // The middle row is sampled near the left edge rather than the centre; together with the check
    // below, this shows the colour does not change across a row.
    EXPECT_TRUE(Near(image.pixel(5, 100), 230)) << std::hex << image.pixel(5, 100);
    // Vertical only: a row is one colour.
    EXPECT_EQ(image.pixel(0, 50), image.pixel(39, 50));
}

// The page sorter snaps in steps of 90, rounding halves up: 44.9 gives 0, 45 gives 90, 134.9 gives
// 90, 135 gives 180 and 260 gives 270. A negative width gives 0. The gallery never goes below 248,
// so 260 stays 260. For the huge width the table expects the sorter to stop at 9.0e7 while the
// gallery keeps 1.0e30.
TEST(SidePanelWidthsTest, SorterWidthsSnapToTheNearestColumnGalleryWidthsToTheMinimum)
{
    struct tagCASE
    {
        float width, sorter, gallery;
    };
    const tagCASE cases[] = {{0.0f, 0.0f, 248.0f},     {44.9f, 0.0f, 248.0f},   {45.0f, 90.0f, 248.0f},
                             {134.9f, 90.0f, 248.0f},  {135.0f, 180.0f, 248.0f}, {260.0f, 270.0f, 260.0f},
                             {-30.0f, 0.0f, 248.0f},   {1.0e30f, 9.0e7f, 1.0e30f}};
    for (const tagCASE& c : cases)
    {
        // Streaming the input width names the case that failed.
        EXPECT_FLOAT_EQ(SidePanelWidths::SnapPageSorterWidth(c.width), c.sorter) << c.width;
        EXPECT_FLOAT_EQ(SidePanelWidths::SnapGalleryWidth(c.width), c.gallery) << c.width;
    }
}

// Builds a real engine document for each test, so the page list comes from its own model and
// controller.
class PageListDataSourceTest : public DocumentTestBase
{
protected:
    void SetUpTest() override
    {
        // The application, prompts and opener come from DocumentTestBase. The first and last
        // arguments are left null.
        holder = std::make_unique<CMacOSXVantricaDocument>(nullptr, &application, &prompts, &opener, nullptr);
        // An ASSERT returns only from SetUpTest, so a document that is not ready fails the test
        // before any test body uses a null document.
        ASSERT_TRUE(holder->IsReady());
        document = holder->GetDocument();
    }
    // Adds count pages, then names pages by display index, starting at index 0. With a new
    // document's single page plus two added there are three pages, matching three names.
    void AddPages(int count, const std::vector<std::u16string>& names)
    {
        for (int i = 0; i < count; i++)
            document->GetPageListController()->AddPage(0xFFFFFFFFu);
        for (size_t i = 0; i < names.size(); i++)
        {
            const tagPAGEID id = document->GetPageListModel()->GetIDFromIndex(static_cast<UINT>(i));
            document->GetPageListModel()->GetPageModel(id)->SetPageName(CAtlString(names[i].c_str()));
        }
    }

    std::unique_ptr<CMacOSXVantricaDocument> holder;
    IVantricaDocument* document = nullptr;
};

TEST_F(PageListDataSourceTest, AModelWithoutPagesHasNoRows)
{
    // A new document starts with one page; take it away.
    CPageListModel* model = document->GetPageListModel();
    // Deletes at index 0 until no page is left. The ASSERT on S_OK ends the test on a failed
    // delete, which would otherwise leave the count unchanged and loop forever.
    while (model->GetNumberOfPages() > 0)
        ASSERT_EQ(document->GetPageListController()->DeletePage(model->GetIDFromIndex(0)), S_OK);
    const PageListDataSource source(model);
    EXPECT_EQ(source.numberOfRowsInTableView(), 0);
    // Even with no rows, row 0's name column gives the row number and a blank name, "1: ", rather
    // than failing.
    EXPECT_EQ(source.objectValue(QStringLiteral("pageName"), 0), QStringLiteral("1: "));
    // A source with no model has no rows.
    EXPECT_EQ(PageListDataSource(nullptr).numberOfRowsInTableView(), 0);
}

TEST_F(PageListDataSourceTest, CellsByColumn)
{
    CPageListModel* model = document->GetPageListModel();
    // The third name is empty, to show how a page without a name is shown.
    AddPages(2, {u"Intro", u"Middle", u""});
    ASSERT_EQ(model->GetNumberOfPages(), 3u);
    const PageListDataSource source(model);
    EXPECT_EQ(source.numberOfRowsInTableView(), 3);

    // The IDs are turned into QString so they compare with what objectValue returns.
    const QString firstId = QStringFromAtl(model->GetIDFromIndex(0));
    const QString lastId = QStringFromAtl(model->GetIDFromIndex(2));
    struct tagCASE
    {
        const char* column;
        int row;
        QString value;
    };
    // The "pageName" column gives "row+1: name", "pageID" gives the page's ID, and any other
    // column name, the empty one included, gives the bare name. Past the end, "pageID" at row 7
    // keeps to the last page, while "pageName" at row 3 still numbers from the row ("4: ") with no
    // name.
    const tagCASE cases[] = {
        {"pageName", 0, QStringLiteral("1: Intro")},
        {"pageName", 2, QStringLiteral("3: ")},
        {"pageID", 0, firstId},
        {"pageID", 2, lastId},
        {"other", 1, QStringLiteral("Middle")},
        {"", 0, QStringLiteral("Intro")},
        // Past the end the model keeps to the last page.
        {"pageID", 7, lastId},
        {"pageName", 3, QStringLiteral("4: ")},
    };
    for (const tagCASE& c : cases)
        EXPECT_EQ(source.objectValue(QString::fromLatin1(c.column), c.row), c.value) << c.column << " " << c.row;
}

} // namespace
