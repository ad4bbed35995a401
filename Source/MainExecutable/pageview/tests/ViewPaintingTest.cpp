// What the page view puts on screen: white without a page object, and with
// one the pixels the page object paints, where the zoom and the visible
// part put them.
#include "ViewFixture.h"

#include "annotations/AnnotationPen.h"
#include "libVantricaDocument/INotePageController.h"
#include "pageview/PageFactory.h"

#include <QImage>

namespace {

constexpr QRgb kWhite = 0xFFFFFFFFu;

class ViewPaintingTest : public ViewFixture
{
protected:
    // A pen stroke on page 1 of the open document, from (100, 100) to
    // (300, 100) in page units.
    void DrawStrokeOnFirstPage()
    {
        CComPtr<CoAnnotationPen> pen;
        pen.Attach(new CoAnnotationPen(nullptr));
        CAtlArray<PointF> points;
        for (float x = 100.0f; x <= 300.0f; x += 20.0f)
            points.Add(PointF(x, 100.0f));
        ASSERT_EQ(pen->InitializeAnnotationFromVectorList(points), S_OK);
        CNotePageController* controller = document->GetPageListController()->GetPageController(document->Page(1));
        const tagANNOTATION_ID id = controller->AddToMasterList(pen);
        ASSERT_EQ(controller->AddToForeground(id, kTopOfPage), S_OK);
    }
    // Whether any pixel of the region is not white.
    static bool Inked(const QImage& image, QRect region)
    {
        for (int y = region.top(); y <= region.bottom(); y++)
            for (int x = region.left(); x <= region.right(); x++)
                if (image.pixel(x, y) != kWhite)
                    return true;
        return false;
    }
    static QRect Around(int x, int y) { return QRect(x - 4, y - 4, 9, 9); }

    CEnginePageFactory engine;
};

TEST_F(ViewPaintingTest, WithoutAPageObjectTheViewIsWhite)
{
    Open(2, false, QSize(200, 120));
    State()->SetCurrentPage(tagPAGEID(u"nowhere.svg"), true);
    ASSERT_EQ(view->currentPage(), nullptr);
    const QImage image = view->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(200, 120));
    EXPECT_FALSE(Inked(image, image.rect()));
}

TEST_F(ViewPaintingTest, TheInkShowsWhereThePagePutsItAtEachZoomAndScroll)
{
    Open(1, false, QSize(400, 300), &engine);
    DrawStrokeOnFirstPage();
    ASSERT_NE(view->currentPage(), nullptr);

    State()->SetGlobalZoomRatio(100);
    ASSERT_FLOAT_EQ(view->currentPage()->GetRawZoom(), 1.0f);
    QImage image = view->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_TRUE(Inked(image, Around(200, 100)));
    EXPECT_TRUE(Inked(image, Around(110, 100)));
    EXPECT_FALSE(Inked(image, Around(200, 200)));
    EXPECT_FALSE(Inked(image, Around(350, 100)));

    State()->SetGlobalZoomRatio(200);
    ASSERT_FLOAT_EQ(view->currentPage()->GetRawZoom(), 2.0f);
    image = view->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_TRUE(Inked(image, Around(300, 200)));
    EXPECT_FALSE(Inked(image, Around(300, 100)));
    EXPECT_FALSE(Inked(image, Around(150, 150)));

    // Scrolled down by 50 page units the stroke moves up by 100 pixels.
    view->SetVisibleRect(QRectF(0, 50, 200, 150));
    ASSERT_EQ(State()->GetVisiblePartOfDocument().top, 50);
    image = view->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_TRUE(Inked(image, Around(300, 100)));
    EXPECT_FALSE(Inked(image, Around(300, 200)));
}

TEST_F(ViewPaintingTest, APartOfTheViewIsPaintedAtItsPagePosition)
{
    Open(1, false, QSize(400, 300), &engine);
    State()->SetGlobalZoomRatio(100);
    QImage image = view->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_FALSE(Inked(image, Around(200, 100)));
    DrawStrokeOnFirstPage();
    // Only the left part is handed to the page object, in page units.
    image = view->grab(QRect(0, 0, 150, 300)).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_TRUE(Inked(image, Around(120, 100)));
}

TEST_F(ViewPaintingTest, SideBySideShowsThePreviousPageBesideTheCurrentOne)
{
    Open(2, true, QSize(1000, 600), &engine);
    State()->SetCurrentPage(document->Page(2), true);
    ASSERT_NE(view->currentPage(), nullptr);
    const QRect left(0, 0, 500, 600);
    const QRect right(500, 0, 500, 600);
    const QImage before = view->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_TRUE(Inked(before, left)) << "the pages' borders";
    EXPECT_TRUE(Inked(before, right));

    // Ink on the first page shows in the left half only.
    DrawStrokeOnFirstPage();
    const QImage after = view->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_NE(after.copy(left), before.copy(left));
    EXPECT_EQ(after.copy(right), before.copy(right));
}

} // namespace
