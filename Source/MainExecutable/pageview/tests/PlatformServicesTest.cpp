// The program's services for the engine: cursors by number on Qt's cursor
// stack, cursors made from pictures, page links resolved against the
// current document, and the badges.
#include "pageview/PlatformServicesForLibraries.h"

#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "foundation/FilePathText.h"

#include "ShippedPictures.h"
#include "ViewTestDoubles.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cairo.h>

#include <map>
#include <string>

namespace {

// Pictures of distinct sizes, so that each cursor can be told apart.
QImage TestPicture(const char* name)
{
    static const std::map<std::string, QSize> sizes = {
        {"Pen-cursor.png", QSize(32, 40)},   {"Hilite-cursor.png", QSize(48, 48)}, {"Eraser-cursor.png", QSize(32, 32)},
        {"Straight-cursor.png", QSize(20, 20)}, {"poly-cursor.png", QSize(22, 22)}, {"Text-cursor.png", QSize(26, 26)},
        {"icon_link", QSize(4, 4)},
    };
    const auto found = sizes.find(name);
    if (found == sizes.end())
        return QImage();
    QImage picture(found->second, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    return picture;
}

class PlatformServicesTest : public ::testing::Test
{
protected:
    ~PlatformServicesTest() override
    {
        while (QGuiApplication::overrideCursor() != nullptr)
            QGuiApplication::restoreOverrideCursor();
    }
    static std::string Shown()
    {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        if (cursor == nullptr)
            return "none";
        if (cursor->shape() != Qt::BitmapCursor)
            return "shape " + std::to_string(cursor->shape());
        const QSize size = cursor->pixmap().size();
        return std::to_string(size.width()) + "x" + std::to_string(size.height()) + " at " +
               std::to_string(cursor->hotSpot().x()) + "," + std::to_string(cursor->hotSpot().y());
    }
    CPlatformServicesForLibraries services{TestPicture};
};

TEST_F(PlatformServicesTest, AScaledPenCursorIs24WideWithItsHotSpotRounded)
{
    const QCursor pen = services.GetToolForCursor(TOOL_PEN);
    EXPECT_EQ(pen.pixmap().size(), QSize(24, 30));
    // (4, 29) scaled by 0.75 is (3, 21.75): the nearest whole pixel.
    EXPECT_EQ(pen.hotSpot(), QPoint(3, 22));
    // Unscaled pictures keep their size and hot spot.
    const QCursor line = services.GetToolForCursor(TOOL_CONNECTOR);
    EXPECT_EQ(line.pixmap().size(), QSize(20, 20));
    EXPECT_EQ(line.hotSpot(), QPoint(15, 15));
    EXPECT_EQ(services.GetToolForCursor(TOOL_SELECT).shape(), Qt::ArrowCursor);
    EXPECT_EQ(services.GetToolForCursor(TOOL_NONE).shape(), Qt::ArrowCursor);
    // A missing picture gives the arrow.
    EXPECT_EQ(CPlatformServicesForLibraries::CreateCursor(QImage(), QPointF(1, 1), true).shape(), Qt::ArrowCursor);
}

TEST_F(PlatformServicesTest, EachCursorTakesThePreviousOneOffTheStack)
{
    services.SetCursor(PFCURSOR_PEN);
    EXPECT_EQ(Shown(), "24x30 at 3,22");
    services.SetCursor(PFCURSOR_ERASER);
    EXPECT_EQ(Shown(), "24x24 at 12,12");
    // Only the eraser is on the stack.
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(Shown(), "none");
    QGuiApplication::setOverrideCursor(services.CursorFor(PFCURSOR_ERASER).value());

    // A number without a cursor only takes the previous one off.
    services.SetCursor(static_cast<PFCURSOR>(2));
    EXPECT_EQ(Shown(), "none");
}

TEST_F(PlatformServicesTest, AReleasePopsOnlyTheCursorItsServicesPushed)
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    services.SetCursor(PFCURSOR_TEXT);
    services.PopCursor();
    EXPECT_EQ(Shown(), "shape " + std::to_string(Qt::WaitCursor));
    // Nothing of its own left: the cursor below stays.
    services.PopCursor();
    EXPECT_EQ(Shown(), "shape " + std::to_string(Qt::WaitCursor));
    QGuiApplication::restoreOverrideCursor();
}

// Hidden, the cursor stays hidden through the engine's changes of it; a
// reveal shows what the engine asked for last, and leaves the cursor below
// alone when the engine took its own off meanwhile.
TEST_F(PlatformServicesTest, AHiddenCursorStaysHiddenThroughTheEnginesPushesAndPops)
{
    const std::string blank = "shape " + std::to_string(Qt::BlankCursor);
    const std::string wait = "shape " + std::to_string(Qt::WaitCursor);
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    services.HideMouseCursor();
    EXPECT_EQ(Shown(), blank);
    services.SetCursor(PFCURSOR_TEXT);
    EXPECT_EQ(Shown(), blank);
    services.RevealMouseCursor();
    EXPECT_EQ(Shown(), "26x26 at 13,21");
    services.HideMouseCursor();
    services.PopCursor();
    EXPECT_EQ(Shown(), blank);
    services.RevealMouseCursor();
    EXPECT_EQ(Shown(), wait);
    // One entry of its own at most: nothing of it is left below.
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(Shown(), "none");
}

TEST_F(PlatformServicesTest, TheCursorBelowShowsAgainWhenANumberHasNone)
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    services.SetCursor(PFCURSOR_TEXT);
    EXPECT_EQ(Shown(), "26x26 at 13,21");
    services.SetCursor(PFCURSOR_RESIZE);
    EXPECT_EQ(Shown(), "shape " + std::to_string(Qt::WaitCursor));
}

TEST_F(PlatformServicesTest, CursorNumbersMapToTheirCursors)
{
    const std::map<int, std::string> expected = {
        {0, "arrow"}, {1, "up-down"}, {2, "none"}, {3, "none"}, {4, "hand"}, {5, "left-right"}, {6, "none"},
        {14, "arrow"}, {15, "none"}, {16, "none"}, {17, "16x16 at 7,7"}, {18, "none"}, {-1, "none"},
    };
    for (const auto& [number, cursor] : expected) {
        const std::optional<QCursor> got = services.CursorFor(static_cast<PFCURSOR>(number));
        std::string text = "none";
        if (got) {
            switch (got->shape()) {
            case Qt::ArrowCursor:
                text = "arrow";
                break;
            case Qt::SizeVerCursor:
                text = "up-down";
                break;
            case Qt::SizeHorCursor:
                text = "left-right";
                break;
            case Qt::PointingHandCursor:
                text = "hand";
                break;
            default:
                text = std::to_string(got->pixmap().width()) + "x" + std::to_string(got->pixmap().height()) +
                       " at " + std::to_string(got->hotSpot().x()) + "," + std::to_string(got->hotSpot().y());
            }
        }
        EXPECT_EQ(text, cursor) << number;
    }
}

TEST_F(PlatformServicesTest, PageLinksResolveAgainstTheCurrentDocument)
{
    CRecordingDocument document(3);
    ASSERT_TRUE(document.IsValid());
    int page = -5;
    // No document window: no page.
    EXPECT_EQ(services.GetPageNumFromHyperlink(CAtlString(u"firstPage();"), 1, page), S_FALSE);

    services.SetDocumentSource([&document]() { return static_cast<IVantricaDocument*>(&document); });
    const CAtlString third = CAtlString(u"page://") + document.Page(3);
    struct Case
    {
        CAtlString link;
        int current;
        HRESULT result;
        int page;
    };
    const Case cases[] = {
        {u"firstPage();", 2, S_OK, 1},
        {u"lastPage();", 1, S_OK, 3},
        {u"previousPage();", 1, S_OK, 1},
        {u"previousPage();", 3, S_OK, 2},
        {u"nextPage();", 3, S_OK, 3},
        {u"nextPage();", 1, S_OK, 2},
        {third, 1, S_OK, 3},
        {third, 3, S_OK, 3},
        // A page that is not in the document is no page, not page 0.
        {u"page://nowhere.svg", 1, S_FALSE, -1},
        {u"page://", 1, S_FALSE, -1},
        {u"", 1, S_FALSE, -1},
        {u"http://example.org/", 1, S_FALSE, -1},
        {u"file://attachments/notes.txt", 1, S_FALSE, -1},
        {u"mailto:teacher@example.org", 1, S_FALSE, -1},
    };
    for (const Case& c : cases) {
        page = -1;
        EXPECT_EQ(services.GetPageNumFromHyperlink(c.link, c.current, page), c.result)
            << FilePathText::ToUtf8(c.link) << " on " << c.current;
        EXPECT_EQ(page, c.page) << FilePathText::ToUtf8(c.link) << " on " << c.current;
    }
}

TEST_F(PlatformServicesTest, BadgesDrawTheirPictureScaledIntoTheRectangle)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 20, 20);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    {
        KXGraphicsContext context(cr);
        services.DrawLinkIcon(&context, RectF(4, 4, 8, 8));
        // Badges without a picture draw nothing.
        services.DrawLockIcon(&context, RectF(0, 0, 20, 20));
    }
    cairo_surface_flush(surface);
    auto pixel = [surface](int x, int y) {
        const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFFu;
    };
    EXPECT_EQ(pixel(8, 8), 0xFF0000u);
    EXPECT_EQ(pixel(1, 1), 0xFFFFFFu);
    EXPECT_EQ(pixel(15, 15), 0xFFFFFFu);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    EXPECT_EQ(services.GetNoFlashImage(), nullptr);
}

// Each picture the services ask for, found through the resource manager as
// the program finds it, at the size its drawing was made for.
TEST(ShippedPicturesTest, EachPictureResolvesAndLoadsAtItsSize)
{
    const ShippedPicturesBundle bundle;
    // A cursor is clear round its drawing, so the corner shows the page.
    const struct
    {
        const char* name;
        QSize size;
        bool clearCorner;
    } cases[] = {
        {"Pen-cursor.png", QSize(32, 32), true},
        {"Hilite-cursor.png", QSize(32, 32), true},
        {"Eraser-cursor.png", QSize(32, 32), true},
        {"Straight-cursor.png", QSize(32, 32), true},
        {"poly-cursor.png", QSize(32, 32), true},
        {"Text-cursor.png", QSize(32, 32), true},
        {"flash", QSize(128, 128), false},
        {"NoFlash", QSize(128, 96), false},
        {"icon_link", QSize(16, 16), false},
        {"icon_pagelink", QSize(16, 16), false},
        {"icon_filelink", QSize(16, 16), false},
        {"icon_lock", QSize(16, 16), false},
        {"icon_sound", QSize(16, 16), false},
        {"icon_cloner", QSize(16, 16), false},
    };
    IOrvelResourceManager* resources = CResourceManagerFactory::GetResourceManager();
    ASSERT_NE(resources, nullptr);
    for (const auto& c : cases) {
        std::string file = c.name;
        if (file.find('.') == std::string::npos)
            file += ".png";
        const std::string path = FilePathText::ToUtf8(resources->GetTranslatedResourcePath(file.c_str(), "png"));
        EXPECT_EQ(path, std::string(VANTRICA_PICTURE_DIR) + "/" + file);
        const QImage picture = CPlatformServicesForLibraries::LoadResourcePicture(c.name);
        ASSERT_EQ(picture.size(), c.size) << c.name;
        if (c.clearCorner) {
            EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << c.name;
        }
    }
    // A name the bundle does not hold gives no picture, not a file of the
    // current folder.
    EXPECT_TRUE(CPlatformServicesForLibraries::LoadResourcePicture("no-such-picture").isNull());
}

TEST(ShippedPicturesTest, TheServicesMakeTheirCursorsAndBadgesFromThem)
{
    const ShippedPicturesBundle bundle;
    CPlatformServicesForLibraries services;
    // The pen picture is scaled to the cursor width; the line cursor keeps
    // its size.
    const QCursor pen = services.GetToolForCursor(TOOL_PEN);
    EXPECT_EQ(pen.shape(), Qt::BitmapCursor);
    EXPECT_EQ(pen.pixmap().size(), QSize(24, 24));
    EXPECT_EQ(pen.hotSpot(), QPoint(3, 22));
    EXPECT_EQ(services.GetToolForCursor(TOOL_CONNECTOR).pixmap().size(), QSize(32, 32));
    ASSERT_NE(services.GetNoFlashImage(), nullptr);
    EXPECT_EQ(services.GetNoFlashImage()->GetWidth(), 128u);
    ASSERT_NE(services.GetFlashBitmap(), nullptr);
    EXPECT_EQ(services.GetFlashBitmap()->GetHeight(), 128u);
}

TEST_F(PlatformServicesTest, TheScrollBarWidthIsTheStylesExtent)
{
    EXPECT_GT(services.GetScrollBarWidth(), 0.0f);
}

} // namespace
