// The waiting, offline and no-result displays laid out and drawn on an image
// surface with the shipped fonts (measured here, never pinned), their links'
// hit tests, and the online search address read back by QUrlQuery.

#include "docwindow/gallery/GalleryDisplayResources_Mac.h"
#include "docwindow/gallery/GalleryMessageDisplays.h"
#include "drawing/CairoPointers.h"
#include "drawing/KXGraphicsContext.h"
#include "foundation/FilePathText.h"
#include "gallery/GalleryGlobals.h"
#include "gallery/model/Gallery.h"
#include "gallery/text/GalleryStringCollection.h"
#include "shell/QtText.h"

#include <QUrl>
#include <QUrlQuery>

#include <cairo.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A display-resources set of the shipped pictures and fonts, made the
// engine's for the test, and an image surface to measure and draw on.
class GalleryMessageDisplaysTest : public testing::Test
{
protected:
    // The shipped pictures and fonts become the engine's global display resources for the test. A
    // 400 by 400 ARGB surface is made, with a cairo context on it and a graphics context on top of
    // that, in that order, since each wraps the one before.
    void SetUp() override
    {
        m_resources = std::make_unique<CGalleryDisplayResources_Mac>(
            COrvelDirectoryPath(CAtlString(FilePathText::FromUtf8(VANTRICA_TEST_PICTURES_DIR).c_str())));
        // The previous global is saved so TearDown can restore it for later tests.
        m_previous = CGallery::DisplayResources;
        CGallery::DisplayResources = m_resources.get();
        m_surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 400));
        m_cr.reset(cairo_create(m_surface.get()));
        m_context = std::make_unique<KXGraphicsContext>(m_cr.get());
    }
    void TearDown() override
    {
        m_context.reset();
        // The global is restored here, before the fixture's members, m_resources among them, are
        // destroyed, so it never points at freed resources.
        CGallery::DisplayResources = m_previous;
    }

    // Returns the width and height of the string's bounds measured from the origin. A failed
    // measurement is reported by EXPECT_EQ but still returns the bounds, so the test goes on.
    SizeF Measure(const CAtlString& text, KXFont* font) const
    {
        RectF bounds;
        EXPECT_EQ(m_context->MeasureString(text.GetString(), -1, font, PointF(0.0f, 0.0f), &bounds), S_OK);
        return SizeF(bounds.Width, bounds.Height);
    }

    // The caller owns the returned collection and must DeleteInstance it. EXPECT is used instead
    // of ASSERT because gtest's ASSERT macros only work in functions that return void.
    static CGalleryStringCollection* Suggestions(std::initializer_list<const char16_t*> texts)
    {
        CGalleryStringCollection* collection = nullptr;
        EXPECT_EQ(CGalleryStringCollection::CreateInstance(&collection), S_OK);
        for (const char16_t* text : texts)
            EXPECT_EQ(collection->Add(text, false), S_OK);
        return collection;
    }

    std::unique_ptr<CGalleryDisplayResources_Mac> m_resources;
    CGalleryDisplayResources* m_previous = nullptr;
    std::unique_ptr<cairo_surface_t, CairoDeleter> m_surface;
    std::unique_ptr<cairo_t, CairoDeleter> m_cr;
    std::unique_ptr<KXGraphicsContext> m_context;
};

TEST_F(GalleryMessageDisplaysTest, WithoutSuggestionsTheSeeAlsoHeadingFollowsTheHeader)
{
    // No suggestions: the title quotes the search text, the subtitle reports 0 items, and only the
    // two see-also links (online search and tips) are made.
    CGalleryUnsuccessfulSearchDisplay display(CAtlString(u"Search"), nullptr);
    CGalleryStringCollection* none = Suggestions({});
    display.SetDisplayInfo(CAtlString(u"zebra"), none);
    SizeF size(0.0f, 0.0f);
    display.LayoutItems(m_context.get(), RectF(0.0f, 0.0f, 300.0f, 400.0f), size);

    EXPECT_EQ(QStringFromAtl(display.m_title), QStringLiteral("Search Results for zebra"));
    EXPECT_EQ(QStringFromAtl(display.m_subtitle), QStringLiteral("0 items"));
    ASSERT_EQ(display.m_links.GetCount(), 2u);
    EXPECT_EQ(display.m_suggestionCount, 0u);
    // With no suggestion rows above it, the See Also heading sits 13 below the header.
    EXPECT_FLOAT_EQ(display.m_pSeeAlso->m_rect.Y, display.m_headerHeight + 13.0f);
    EXPECT_EQ(display.m_pSeeAlso->m_count, 2);
    EXPECT_EQ(QStringFromAtl(display.m_pSeeAlso->m_title), QStringLiteral("See Also"));
    // With no suggestions the "Did you mean:" label takes no width at all.
    EXPECT_EQ(display.m_labelRect.Width, 0.0f);
    // The two see-also links stand one under the other, 5 apart.
    EXPECT_FLOAT_EQ(display.m_links[1]->m_rect.Y,
                    display.m_links[0]->m_rect.GetBottom() + CGalleryDisplayResources::TileSpacing.height);
    // The reported height ends 7 below the last see-also link.
    EXPECT_FLOAT_EQ(size.Height, display.m_links[1]->m_rect.GetBottom() + 7.0f);
    EXPECT_EQ(QStringFromAtl(display.m_links[0]->m_text), QStringLiteral("Repeat your original search online"));
    EXPECT_EQ(QStringFromAtl(display.m_links[1]->m_text), QStringLiteral("Gallery Tips and Tricks"));
    CGalleryStringCollection::DeleteInstance(&none);
}

TEST_F(GalleryMessageDisplaysTest, SuggestionsStandBesideTheLabelOneUnderTheOther)
{
    CGalleryUnsuccessfulSearchDisplay display(CAtlString(u"Search"), nullptr);
    CGalleryStringCollection* suggestions = Suggestions({u"zebra", u"zebras", u"zebra crossing"});
    display.SetDisplayInfo(CAtlString(u"zebr"), suggestions);
    SizeF size(0.0f, 0.0f);
    display.LayoutItems(m_context.get(), RectF(0.0f, 0.0f, 360.0f, 400.0f), size);

    // Five links: the three suggestions come first, then the two see-also links.
    ASSERT_EQ(display.m_links.GetCount(), 5u);
    EXPECT_EQ(display.m_suggestionCount, 3u);
    const SizeF label = Measure(CAtlString(u"Did you mean:"), m_resources->m_pItalicFont);
    // The label is placed at x 11, 11 below the header, and is exactly as wide as its italic text
    // measures.
    EXPECT_FLOAT_EQ(display.m_labelRect.X, 11.0f);
    EXPECT_FLOAT_EQ(display.m_labelRect.Width, label.Width);
    EXPECT_FLOAT_EQ(display.m_labelRect.Y, display.m_headerHeight + 11.0f);
    // The first suggestion row lines up with the label's top. Each loop step adds that row's
    // height, because the rows are expected to stack with no gap between them.
    float y = display.m_labelRect.Y;
    for (UINT i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const RectF& link = display.m_links[i]->m_rect;
        // Every suggestion starts 5 to the right of the label's right edge.
        EXPECT_FLOAT_EQ(link.X, display.m_labelRect.GetRight() + 5.0f);
        EXPECT_FLOAT_EQ(link.Y, y);
        EXPECT_FLOAT_EQ(link.Height, Measure(display.m_links[i]->m_text, m_resources->m_pUnderlineFont).Height);
        // Suggestion links carry no target address; only the see-also links do.
        EXPECT_TRUE(display.m_links[i]->m_target.IsEmpty());
        y += link.Height;
    }
    // Bottom suggestion margin, then the heading one margin down (twice).
    EXPECT_FLOAT_EQ(display.m_pSeeAlso->m_rect.Y, y + 11.0f + 2.0f);
    EXPECT_EQ(display.m_pSeeAlso->m_count, 2);
    CGalleryStringCollection::DeleteInstance(&suggestions);
}

// The single suggestion measures wider than the 200-point area, so its width is clipped and its
// height doubles to two lines.
TEST_F(GalleryMessageDisplaysTest, AnOverWideSuggestionTakesTheWidthLeftAndTwoLines)
{
    CGalleryUnsuccessfulSearchDisplay display(CAtlString(u"Search"), nullptr);
    const char16_t* wide = u"an extraordinarily long suggested phrase that cannot fit";
    CGalleryStringCollection* suggestions = Suggestions({wide});
    display.SetDisplayInfo(CAtlString(u"x"), suggestions);
    SizeF size(0.0f, 0.0f);
    const float areaWidth = 200.0f;
    display.LayoutItems(m_context.get(), RectF(0.0f, 0.0f, areaWidth, 400.0f), size);

    const RectF& link = display.m_links[0]->m_rect;
    const SizeF measured = Measure(CAtlString(wide), m_resources->m_pUnderlineFont);
    ASSERT_GT(measured.Width, areaWidth);
    // The link ends 5 short of the area's right edge: if link.X were 111, the width would be 200 -
    // 111 - 5 = 84 and the right edge 195, which satisfies the check on the line below.
    EXPECT_FLOAT_EQ(link.Width, areaWidth - link.X - 5.0f);
    EXPECT_FLOAT_EQ(link.Height, 2.0f * measured.Height);
    EXPECT_LE(link.GetRight(), areaWidth);
    CGalleryStringCollection::DeleteInstance(&suggestions);
}

TEST_F(GalleryMessageDisplaysTest, OfflineMessageReportsItsLineCount)
{
    CGalleryUnsuccessfulOnlineDisplay display(CAtlString(u"Online Resources"), nullptr);
    // The constructor alone sets the subtitle; no layout has happened yet.
    EXPECT_EQ(QStringFromAtl(display.m_subtitle), QStringLiteral("Could not connect to the Internet"));
    const SizeF message = Measure(display.m_message, m_resources->m_pRegularFont);
    // A sample with a descender and an accented capital, so the measured line height covers both.
    const SizeF line = Measure(CAtlString(u"p\u00C0"), m_resources->m_pRegularFont);
    struct LineCase
    {
        float widthShare;
        float lines;
    };
    // The message's width over the message rectangle's, rounded.
    for (const LineCase& test : {LineCase{1.0f / 3.0f, 3.0f}, LineCase{2.0f, 1.0f}, LineCase{0.45f, 2.0f}}) {
        SCOPED_TRACE(test.widthShare);
        const float messageWidth = message.Width * test.widthShare;
        SizeF size(0.0f, 0.0f);
        // The area is 10 wider than the wanted message width, and the message rectangle is
        // expected to be exactly messageWidth, so layout takes 10 off the area.
        display.LayoutItems(m_context.get(), RectF(0.0f, 0.0f, messageWidth + 10.0f, 400.0f), size);
        EXPECT_FLOAT_EQ(display.m_messageRect.Width, messageWidth);
        EXPECT_FLOAT_EQ(display.m_messageRect.Y, display.m_headerHeight + 7.0f);
        // The reported height is the line count times one measured line; the header does not add
        // to it.
        EXPECT_FLOAT_EQ(size.Height, test.lines * line.Height);
    }
}

TEST_F(GalleryMessageDisplaysTest, LinkHitTestsAreStrictAtTheEdges)
{
    // Empty target and no icon: a plain text link.
    CHyperlinkData plain(CAtlString(u"Link"), CAtlString(), nullptr, m_resources->m_pUnderlineFont,
                         Color(0xFF0E468D));
    RectF rect;
    plain.SetRect(m_context.get(), PointF(10.0f, 20.0f), 300.0f, false, rect);
    // Wider than 2 so that the 10.5 and right - 0.5 points are both inside the link.
    ASSERT_GT(rect.Width, 2.0f);
    struct HitCase
    {
        float x, y;
        bool hit;
    };
    const float right = rect.GetRight();
    const float bottom = rect.GetBottom();
    // Points exactly on the left, right, top or bottom edge miss; points half a unit inside hit.
    for (const HitCase& test : {HitCase{10.0f, 25.0f, false}, HitCase{right, 25.0f, false},
                                HitCase{15.0f, 20.0f, false}, HitCase{15.0f, bottom, false},
                                HitCase{10.5f, 20.5f, true}, HitCase{right - 0.5f, bottom - 0.5f, true}}) {
        SCOPED_TRACE(testing::Message() << test.x << ", " << test.y);
        EXPECT_EQ(plain.IsPointOnLink(PointF(test.x, test.y)), test.hit);
    }

    CHyperlinkData empty(CAtlString(), CAtlString(), nullptr, m_resources->m_pUnderlineFont, Color(0xFF0E468D));
    empty.SetRect(m_context.get(), PointF(10.0f, 20.0f), 300.0f, false, rect);
    // An empty text lays out to zero width, and even its origin point is not on the link.
    EXPECT_EQ(rect.Width, 0.0f);
    EXPECT_FALSE(empty.IsPointOnLink(PointF(10.0f, 20.0f)));

    // With an icon the link is 19 points wider; its span starts after it.
    CHyperlinkData icon(CAtlString(u"Link"), CAtlString(u"http://a.example/"), m_resources->m_pSeeAlso,
                        m_resources->m_pUnderlineFont, Color(0xFF0E468D));
    icon.SetRect(m_context.get(), PointF(10.0f, 20.0f), 300.0f, false, rect);
    EXPECT_FLOAT_EQ(rect.Width, plain.m_rect.Width + 19.0f);
    EXPECT_GE(rect.Height, 16.0f);
    // From origin x 10, x 29 misses and x 30 hits, so the clickable span starts between them, past
    // the 19-point icon.
    EXPECT_FALSE(icon.IsPointOnLink(PointF(29.0f, 25.0f)));
    EXPECT_TRUE(icon.IsPointOnLink(PointF(30.0f, 25.0f)));
    // Right to left, the origin is the right edge.
    icon.SetRect(m_context.get(), PointF(200.0f, 20.0f), 300.0f, true, rect);
    EXPECT_FLOAT_EQ(rect.GetRight(), 200.0f);
}

TEST_F(GalleryMessageDisplaysTest, OnlineSearchAddressKeepsTheTextOneValue)
{
    // The text contains "&" and "q=", so it would split into extra query items if it were not
    // encoded as one value.
    const CAtlString text(u"cats &q=x dogs");
    const QUrl url(QStringFromAtl(GalleryOnlineSearchAddress(text)));
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.scheme(), QStringLiteral("http"));
    // The address ends with a trailing "&", which the fully encoded form keeps.
    EXPECT_TRUE(url.toString(QUrl::FullyEncoded).endsWith(QLatin1Char('&')));
    const QUrlQuery query(url);
    QStringList keys;
    for (const auto& item : query.queryItems())
        keys << item.first;
    // There are exactly these seven keys, in this order, with a single q, so the "&q=x" inside the
    // text did not become a key of its own.
    EXPECT_EQ(keys, (QStringList{"q", "sort", "output", "site", "ie", "oe", "client"}));
    EXPECT_EQ(query.queryItemValue("q", QUrl::FullyDecoded), QStringLiteral("cats &q=x dogs"));
    EXPECT_EQ(query.queryItemValue("sort"), QStringLiteral("date:D:L:d1"));
    EXPECT_EQ(query.queryItemValue("output"), QStringLiteral("xml_no_dtd"));
    EXPECT_EQ(query.queryItemValue("ie"), QStringLiteral("UTF-8"));
    EXPECT_EQ(query.queryItemValue("oe"), QStringLiteral("UTF-8"));

    // The no-result display's online link carries that address.
    CGalleryUnsuccessfulSearchDisplay display(CAtlString(u"Search"), nullptr);
    // A null suggestion collection is accepted and still yields the two see-also links, the first
    // of them carrying the online address.
    display.SetDisplayInfo(text, nullptr);
    ASSERT_EQ(display.m_links.GetCount(), 2u);
    EXPECT_EQ(QStringFromAtl(display.m_links[0]->m_target), QStringFromAtl(GalleryOnlineSearchAddress(text)));
}

TEST_F(GalleryMessageDisplaysTest, WaitingDisplayDrawsOnlyItsHeader)
{
    // The waiting display is given a large folder picture as its header image.
    CGalleryWaitDisplay display(CAtlString(u"Loading Gallery..."), m_resources->m_pFolderLarge);
    display.SetDisplayInfo(CAtlString(u"Please wait"));
    SizeF size(0.0f, 0.0f);
    display.LayoutItems(m_context.get(), RectF(0.0f, 0.0f, 300.0f, 400.0f), size);
    ASSERT_GT(display.m_headerHeight, 0.0f);

    // The whole surface is painted blue first, so any pixel the display touches can be told apart.
    cairo_set_source_rgba(m_cr.get(), 0.0, 0.0, 1.0, 1.0);
    cairo_paint(m_cr.get());
    cairo_surface_flush(m_surface.get());
    auto pixelAt = [this](int x, int y) {
        // The surface is flushed before each read so cairo's pending drawing reaches the raw pixel
        // data.
        cairo_surface_flush(m_surface.get());
        const unsigned char* data = cairo_image_surface_get_data(m_surface.get());
        const int stride = cairo_image_surface_get_stride(m_surface.get());
        // ARGB32 stores 4 bytes per pixel, with rows stride bytes apart; the pixel is read as one
        // native 32-bit value.
        return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
    };
    // The reference colour is read from a spot that no display paint has touched yet.
    const uint32_t blue = pixelAt(200, 300);
    const int below = static_cast<int>(display.m_headerHeight) + 10;
    // The clip starts 10 below the header (the header height is truncated to an integer); painting
    // there leaves the pixel 20 lower still blue.
    display.OnPaint(m_context.get(), RectF(0.0f, static_cast<float>(below), 300.0f, 100.0f));
    EXPECT_EQ(pixelAt(200, below + 20), blue);
    display.OnPaint(m_context.get(), RectF(0.0f, 0.0f, 300.0f, 400.0f));
    // A full repaint changes a pixel near the top right, inside the header.
    EXPECT_NE(pixelAt(290, 1), blue);
}

} // namespace
