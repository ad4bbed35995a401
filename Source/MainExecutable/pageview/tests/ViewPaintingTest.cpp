// What the page view puts on screen: white without a page object, and with
// one the pixels the page object paints, where the zoom and the visible
// part put them.
#include "ViewFixture.h"

#include "annotations/AnnotationPen.h"
#include "annotations/AnnotationResource.h"
#include "libVantricaDocument/INotePageController.h"
#include "pageview/PageFactory.h"
#include "pageview/PlatformServicesForLibraries.h"

#include "ShippedPictures.h"

#include <QColor>
#include <QImage>

#include <cmath>
#include <cstdlib>

namespace {

constexpr QRgb kWhite = 0xFFFFFFFFu;

class ViewPaintingTest : public ViewFixture
{
protected:
    // A pen stroke on page 1 of the open document, from (100, 100) to
    // (300, 100) in page units, with the link given.
    CComPtr<CoAnnotationPen> DrawStrokeOnFirstPage(const char16_t* link = u"")
    {
        const CComPtr<CoAnnotationPen> pen = StrokeAcrossPage();
        EXPECT_EQ(pen->PutProperty(CStringProp(PROP_LINK, CAtlString(link))), S_OK);
        CNotePageController* controller = document->GetPageListController()->GetPageController(document->Page(1));
        const tagANNOTATION_ID id = controller->AddToMasterList(pen);
        EXPECT_EQ(controller->AddToForeground(id, kTopOfPage), S_OK);
        return pen;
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
    view->viewGeometry().SetVisibleRect(QRectF(0, 50, 200, 150));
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

// The web-link badge is drawn from the shipped picture, a blue tile, in the
// square the object gives for it at the zoom: the selection rectangle's
// lower left corner.
TEST_F(ViewPaintingTest, TheLinkBadgeShowsAtTheObjectsLowerLeftCorner)
{
    const ShippedPicturesBundle bundle;
    CPlatformServicesForLibraries services;
    IAnnotationResource* const before = pAnnotationResource_G;
    pAnnotationResource_G = &services;
    Open(1, false, QSize(400, 300), &engine);
    State()->SetGlobalZoomRatio(100);
    const CComPtr<CoAnnotationPen> pen = DrawStrokeOnFirstPage(u"http://example.org/");
    const RectF badge = pen->GetLinkLocation(1.0f);
    const QImage image = view->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    pAnnotationResource_G = before;

    // Counts the pixels of the region near the badge's blue.
    auto blue = [&image](QRect region) {
        int count = 0;
        for (int y = region.top(); y <= region.bottom(); y++)
            for (int x = region.left(); x <= region.right(); x++) {
                const QColor c(image.pixel(x, y));
                count += std::abs(c.red() - 0x1F) < 40 && std::abs(c.green() - 0x6F) < 40 &&
                         std::abs(c.blue() - 0xD1) < 40;
            }
        return count;
    };
    const QRect square(static_cast<int>(std::ceil(badge.X)), static_cast<int>(std::ceil(badge.Y)),
                       static_cast<int>(badge.Width) - 1, static_cast<int>(badge.Height) - 1);
    ASSERT_TRUE(image.rect().contains(square));
    // Most of the tile is blue (the chain is white); none of it lies elsewhere.
    EXPECT_GT(blue(square), square.width() * square.height() / 2);
    EXPECT_EQ(blue(square.translated(0, -40)), 0);
    EXPECT_EQ(blue(square.translated(120, 0)), 0);
}

} // namespace
