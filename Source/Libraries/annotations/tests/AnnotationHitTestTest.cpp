/*
 * Tests how a page object is hit by the pointer and by a rubber band, how its handles move it, and
 * how its selection marks and badges are drawn. Most tests use Square, a 100 by 100
 * CTestAnnotation at the origin with an optional link and sound, each with a launch value. Point
 * hits are driven by a parameter table of zoom, position and allowed mask, and drags go through
 * PositionHandle. The drawing tests render into a cairo image surface and read back pixel alpha,
 * while a recording host installed as the global resource logs which badge icons are drawn and
 * where.
 */
#include "TestAnnotation.h"
#include "annotations/AnnotationResource.h"
#include "annotations/TestSupport/FakeAnnotationTick.h"
#include "drawing/KXGraphicsContext.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <string>
#include <vector>

namespace {

// A 100 x 100 object at the origin, optionally with a link and a sound.
CComPtr<CTestAnnotation> Square(const char16_t* link = nullptr, LONG linkLaunch = 0, const char16_t* sound = nullptr,
                                LONG soundLaunch = 0)
{
    CComPtr<CTestAnnotation> object = CTestAnnotation::Make();
    object->SetRect(RectF(0, 0, 100, 100));
    // As the launch tests below show, a launch value of 0 gives the link or sound a badge, while 1
    // makes the whole object answer for it.
    if (link != nullptr) {
        (void)object->PutProperty(CStringProp(PROP_LINK, CAtlString(link)));
        (void)object->PutProperty(CLongProp(PROP_LINK_LAUNCH, linkLaunch));
    }
    if (sound != nullptr) {
        (void)object->PutProperty(CStringProp(PROP_SOUND, CAtlString(sound)));
        (void)object->PutProperty(CLongProp(PROP_SOUND_LAUNCH, soundLaunch));
    }
    return object;
}

// Every hit kind a point test may report; clearing a bit forbids that kind.
constexpr DWORD kAll =
    HITTEST_BODY | HITTEST_RESIZE | HITTEST_ROTATE | HITTEST_CONTEXT_BUTTON | HITTEST_LINK | HITTEST_SOUND;

TEST(HandleGeometry, ResizeAndRotationPointsOfTheWorkedExample)
{
    CComPtr<CTestAnnotation> object = Square();
    PointF resize;
    PointF rotation;
    RectF frame;
    CAnnotationHandles(*object).MakeResizeHandles(1.0f, resize, frame, rotation);
    EXPECT_TRUE(resize.Equals(PointF(103.5f, 103.5f)));
    EXPECT_TRUE(rotation.Equals(PointF(50.0f, -19.5f)));
    EXPECT_TRUE(frame.Equals(RectF(0, 0, 100, 100)));
    const CRect redraw = object->get_RedrawRect(true, 1.0f);
    EXPECT_EQ(redraw, CRect(-3, -35, 117, 117));
    EXPECT_TRUE(object->GetLinkLocation(2.0f).Equals(RectF(0, 91, 9, 9)));
}

// One point probe: its zoom, its position, the mask of hits allowed, and the hit expected.
struct PointCase
{
    const char* name;
    float zoom;
    int x;
    int y;
    DWORD mask;
    HITTEST expected;
};

class PointHits : public ::testing::TestWithParam<PointCase>
{};

TEST_P(PointHits, OnTheSquare)
{
    const PointCase& c = GetParam();
    CComPtr<CTestAnnotation> object = Square(u"http://example.org", 0, u"sounds/bell.wav", 0);
    CAtlString target;
    EXPECT_EQ(object->HitTestAnnotationAgainstPoint(tagPOINT{c.x, c.y}, c.zoom, c.mask, target), c.expected);
}

// At zoom 1 the resize handle catches at 90 and 110 but not at 118, past the redraw edge of 117.
// At zoom 2 the handles shrink, so 106 hits and 109 misses. The link badge is hit at x 5 but not
// on its edge at x 0, and the sound badge follows at x 23. At zoom 2 these become x 4 and 13, so x
// 20 falls on the body. A point on the body with BODY missing from the mask gives none. Zoom -1
// acts as 1, while 0 and -2 miss everything.
const PointCase kPointCases[] = {
    {"resize_zoom1", 1.0f, 110, 110, kAll, HITTEST_RESIZE},
    {"resize_edge_zoom1", 1.0f, 90, 90, kAll, HITTEST_RESIZE},
    {"outside_redraw_zoom1", 1.0f, 118, 118, kAll, HITTEST_NONE},
    {"resize_not_asked", 1.0f, 110, 110, kAll & ~HITTEST_RESIZE, HITTEST_NONE},
    {"rotation_zoom1", 1.0f, 50, -19, kAll, HITTEST_ROTATE},
    {"rotation_box_plus_one", 1.0f, 50, -34, kAll, HITTEST_ROTATE},
    {"rotation_not_asked", 1.0f, 50, -19, HITTEST_BODY, HITTEST_NONE},
    {"link_badge_zoom1", 1.0f, 5, 95, kAll, HITTEST_LINK},
    {"sound_badge_zoom1", 1.0f, 23, 95, kAll, HITTEST_SOUND},
    {"link_badge_edge", 1.0f, 0, 95, HITTEST_LINK, HITTEST_NONE},
    {"inside_zoom1", 1.0f, 50, 50, kAll, HITTEST_BODY},
    {"inside_link_only", 1.0f, 50, 50, HITTEST_LINK, HITTEST_NONE},
    {"inside_not_asked", 1.0f, 50, 50, HITTEST_RESIZE, HITTEST_NONE},
    {"outside_zoom1", 1.0f, -2, 50, kAll, HITTEST_NONE},
    {"resize_zoom2", 2.0f, 106, 106, kAll, HITTEST_RESIZE},
    {"resize_box_zoom2", 2.0f, 109, 109, kAll, HITTEST_NONE},
    {"rotation_zoom2", 2.0f, 50, -9, kAll, HITTEST_ROTATE},
    {"link_badge_zoom2", 2.0f, 4, 96, kAll, HITTEST_LINK},
    {"sound_badge_zoom2", 2.0f, 13, 96, kAll, HITTEST_SOUND},
    {"beside_badges_zoom2", 2.0f, 20, 96, kAll, HITTEST_BODY},
    {"inside_zoom2", 2.0f, 50, 50, kAll, HITTEST_BODY},
    {"outside_zoom2", 2.0f, 109, 50, kAll, HITTEST_NONE},
    {"zoom_minus_one_is_one", -1.0f, 110, 110, kAll, HITTEST_RESIZE},
    {"zero_zoom_misses", 0.0f, 50, 50, kAll, HITTEST_NONE},
    {"negative_zoom_misses", -2.0f, 50, 50, kAll, HITTEST_NONE},
};

INSTANTIATE_TEST_SUITE_P(Square, PointHits, ::testing::ValuesIn(kPointCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With launch 1 the whole object answers as the link or the sound, and the target string carries
// its address. Neither then has a badge to hit.
TEST(PointHitsByLaunch, WholeObjectLinksAndSoundsAnswerTheirTarget)
{
    CAtlString target;
    CComPtr<CTestAnnotation> link = Square(u"http://example.org", 1);
    EXPECT_EQ(link->HitTestAnnotationAgainstPoint(tagPOINT{50, 50}, 1.0f, kAll, target), HITTEST_LINK);
    EXPECT_EQ(std::u16string(target.GetString()), u"http://example.org");
    // The whole-object link has no badge to hit.
    EXPECT_EQ(link->HitTestShortcutButton(kAll, PointF(5, 95), 1.0f, target), HITTEST_NONE);

    CComPtr<CTestAnnotation> sound = Square(nullptr, 0, u"sounds/bell.wav", 1);
    EXPECT_EQ(sound->HitTestAnnotationAgainstPoint(tagPOINT{50, 50}, 1.0f, kAll, target), HITTEST_SOUND);
    EXPECT_EQ(std::u16string(target.GetString()), u"sounds/bell.wav");
    EXPECT_EQ(sound->HitTestSoundButton(kAll, PointF(5, 95), 1.0f, target), HITTEST_NONE);

    // A whole-object link takes the object; its sound gets the badge.
    CComPtr<CTestAnnotation> both = Square(u"http://example.org", 1, u"sounds/bell.wav", 1);
    EXPECT_EQ(both->HitTestBody(PointF(50, 50), 1.0f, HITTEST_BODY), HITTEST_LINK);
    EXPECT_EQ(both->HitTestSoundButton(kAll, PointF(5, 95), 1.0f, target), HITTEST_SOUND);
}

// The handle at (50, -19.5) lies 69.5 above the centre (50, 50). Turned a quarter, it lies 69.5 to
// the right, at (119.5, 50).
TEST(PointHitsRotated, ThePointIsTurnedIntoTheObjectFrame)
{
    CComPtr<CTestAnnotation> object = Square();
    ASSERT_EQ(object->put_Rotation(90.0f), S_OK);
    CAtlString target;
    // Turned a quarter about (50, 50), the rotation handle lies to the right.
    EXPECT_EQ(object->HitTestAnnotationAgainstPoint(tagPOINT{119, 50}, 1.0f, kAll, target), HITTEST_ROTATE);
}

struct BandCase
{
    const char* name;
    RectF object;
    tagRECT band;
    HITTEST expected;
};

// Covering more than half of the object's area gives BODY, any overlap up to exactly half gives
// PARTIAL, and a band that only touches an edge gives NONE. A zero-width or zero-height object
// counts as inside when the band straddles its line and as partial when the band starts on it. An
// object with no width and no height is never hit.
TEST(RubberBand, CoverageThresholds)
{
    const BandCase cases[] = {
        {"sixty_percent", RectF(0, 0, 100, 100), {0, 0, 60, 100}, HITTEST_BODY},
        {"thirty_percent", RectF(0, 0, 100, 100), {0, 0, 30, 100}, HITTEST_PARTIAL},
        {"exactly_half", RectF(0, 0, 100, 100), {0, 0, 50, 100}, HITTEST_PARTIAL},
        {"touching_an_edge", RectF(0, 0, 100, 100), {100, 0, 150, 100}, HITTEST_NONE},
        {"apart", RectF(0, 0, 100, 100), {200, 200, 300, 300}, HITTEST_NONE},
        {"zero_width_inside", RectF(10, 0, 0, 50), {8, 0, 13, 50}, HITTEST_BODY},
        {"zero_width_half", RectF(10, 0, 0, 50), {10, 0, 15, 50}, HITTEST_PARTIAL},
        {"zero_width_apart", RectF(10, 0, 0, 50), {20, 0, 30, 50}, HITTEST_NONE},
        {"zero_height_inside", RectF(0, 10, 50, 0), {0, 8, 50, 13}, HITTEST_BODY},
        {"zero_both", RectF(10, 10, 0, 0), {0, 0, 50, 50}, HITTEST_NONE},
    };
    for (const BandCase& c : cases) {
        CComPtr<CTestAnnotation> object = CTestAnnotation::Make();
        object->SetRect(c.object);
        EXPECT_EQ(object->HitTestAnnotationAgainstBoundingRect(c.band), c.expected) << c.name;
    }
}

TEST(RubberBand, RedrawRectangleCountsTheHandleMargin)
{
    CComPtr<CTestAnnotation> object = Square();
    // The redraw rectangle runs from -3 to 103: a band from 50 covers half.
    EXPECT_EQ(object->HitTestAnnotationAgainstRedrawRect(tagRECT{-10, -10, 48, 200}), HITTEST_PARTIAL);
    // Reaching 70 covers 73 of the 106 units across the redraw rectangle, so the object counts as
    // inside.
    EXPECT_EQ(object->HitTestAnnotationAgainstRedrawRect(tagRECT{-10, -10, 70, 200}), HITTEST_BODY);
}

struct DragCase
{
    int x;
    int y;
    float rotation;
};

// The angle is measured clockwise from straight up about the centre (50, 50), so straight below is
// 180 and straight left is 270. A pointer at (150, 48) is about 89 degrees and snaps to 90, while
// (100, 0), at exactly 45, is kept.
TEST(HandleDrag, RotationSnapsNearTheQuarters)
{
    const DragCase cases[] = {
        {50, 200, 180.0f}, // straight below the centre
        {50, -100, 0.0f},  // straight above
        {150, 48, 90.0f},  // 89 degrees
        {-100, 50, 270.0f}, {100, 0, 45.0f},
    };
    for (const DragCase& c : cases) {
        CComPtr<CTestAnnotation> object = Square();
        ASSERT_EQ(object->PositionHandle(HITTEST_ROTATE, 1.0f, c.x, c.y, false, nullptr), S_OK);
        EXPECT_NEAR(object->get_Rotation(), c.rotation, 0.01f) << c.x << "," << c.y;
    }
}

// Only the resize and rotation handles can be dragged. The others give E_INVALIDARG and leave the
// rectangle as it was.
TEST(HandleDrag, UnknownHandlesAreRefused)
{
    CComPtr<CTestAnnotation> object = Square();
    for (HITTEST handle : {HITTEST_NONE, HITTEST_BODY, HITTEST_CONTEXT_BUTTON, HITTEST_LINK})
        EXPECT_EQ(object->PositionHandle(handle, 1.0f, 10, 10, false, nullptr), E_INVALIDARG);
    EXPECT_TRUE(object->GetRect().Equals(RectF(0, 0, 100, 100)));
}

// The pointer marks the handle, which sits 3.5 past the corner, so the corner lands 3.5 short of
// it: (203, 53) gives a size of 199.5 by 49.5. Free resizing reports a distance of 0.
TEST(HandleDrag, FreeResizeFollowsThePointer)
{
    CComPtr<CTestAnnotation> object = Square();
    float distance = -1;
    ASSERT_EQ(object->PositionHandle(HITTEST_RESIZE, 1.0f, 203, 53, false, &distance), S_OK);
    EXPECT_TRUE(object->GetRect().Equals(RectF(0, 0, 199.5f, 49.5f)));
    EXPECT_EQ(distance, 0.0f);
    // Dragging past the corner gives the minimum size.
    ASSERT_EQ(object->PositionHandle(HITTEST_RESIZE, 1.0f, -50, -50, false, &distance), S_OK);
    // 0.1 is the smallest size a drag past the opposite corner leaves.
    EXPECT_NEAR(object->GetRect().Width, 0.1f, 1e-6f);
    EXPECT_NEAR(object->GetRect().Height, 0.1f, 1e-6f);
}

// The 1:2 shape of the 100 by 50 object is kept within 0.03 while it grows. Unlike the free case,
// a positive distance is reported.
TEST(HandleDrag, ProportionalResizeStaysOnTheDiagonal)
{
    CComPtr<CTestAnnotation> object = CTestAnnotation::Make();
    object->SetRect(RectF(0, 0, 100, 50));
    float distance = -1;
    ASSERT_EQ(object->PositionHandle(HITTEST_RESIZE, 1.0f, 150, 120, true, &distance), S_OK);
    const RectF& r = object->GetRect();
    EXPECT_NEAR(r.Height / r.Width, 0.5f, 0.03f);
    EXPECT_GT(r.Width, 100.0f);
    EXPECT_GT(distance, 0.0f);

    // A tiny object cannot shrink in proportional mode.
    CComPtr<CTestAnnotation> tiny = CTestAnnotation::Make();
    tiny->SetRect(RectF(0, 0, 1, 1));
    // A pointer at (2, 2) lies within the 3.5 handle offset of a 1 by 1 object, yet the width
    // stays at least 1.
    ASSERT_EQ(tiny->PositionHandle(HITTEST_RESIZE, 1.0f, 2, 2, true, &distance), S_OK);
    EXPECT_GE(tiny->GetRect().Width, 1.0f);
}

TEST(HandleDrag, AResizeKeepsTheRotatedTopLeftCorner)
{
    CComPtr<CTestAnnotation> object = Square();
    ASSERT_EQ(object->put_Rotation(30.0f), S_OK);
    PointF before(0, 0);
    object->Frame().Transform2DCoordinate(before);
    PointF pointer(153.5f, 203.5f);
    object->Frame().Transform2DCoordinate(pointer);
    ASSERT_EQ(object->PositionHandle(HITTEST_RESIZE, 1.0f, static_cast<int>(pointer.X), static_cast<int>(pointer.Y),
                                     false, nullptr),
              S_OK);
    PointF after(object->GetRect().X, object->GetRect().Y);
    object->Frame().Transform2DCoordinate(after);
    EXPECT_NEAR(after.X, before.X, 0.01f);
    EXPECT_NEAR(after.Y, before.Y, 0.01f);
}

// For an object spanning x 700 to 850 the button is placed at x 786, and a hit at that point
// answers the button.
TEST(ContextButton, SlidesToThePageMargin)
{
    CComPtr<CTestAnnotation> object = CTestAnnotation::Make();
    object->SetRect(RectF(700, 100, 150, 100));
    const PointF at = object->GetContextButtonLocation(1.0f);
    EXPECT_NEAR(at.X, 786.0f, 0.01f);
    CAtlString target;
    EXPECT_EQ(object->HitTestContextButton(at, 1.0f, HITTEST_CONTEXT_BUTTON), HITTEST_CONTEXT_BUTTON);

    // Far beyond the right margin the button would leave the frame: none.
    CComPtr<CTestAnnotation> away = CTestAnnotation::Make();
    away->SetRect(RectF(1000, 100, 50, 50));
    // Both coordinates of the location then hold kNoContextButton, and a probe near the right edge
    // hits no button.
    const PointF none = away->GetContextButtonLocation(1.0f);
    EXPECT_EQ(none.X, kNoContextButton);
    EXPECT_EQ(none.Y, kNoContextButton);
    EXPECT_EQ(away->HitTestContextButton(PointF(790, 100), 1.0f, HITTEST_CONTEXT_BUTTON), HITTEST_NONE);

    // Small objects show no button.
    CComPtr<CTestAnnotation> small = CTestAnnotation::Make();
    // A 10 by 10 object gives no button hit, even at its own reported location.
    small->SetRect(RectF(100, 100, 10, 10));
    const PointF at2 = small->GetContextButtonLocation(1.0f);
    EXPECT_EQ(small->HitTestContextButton(at2, 1.0f, HITTEST_CONTEXT_BUTTON), HITTEST_NONE);
}

// Each pulse lasts 1250 ms, growing from 0 to 12 by 624 and back to 0 at 1250. A second pulse
// repeats up to 2500, after which, and for the largest elapsed values, the growth stays 0.
TEST(LinkAnimation, GrowsAndShrinksOverTwoAndAHalfSeconds)
{
    const std::pair<DWORD, int> cases[] = {{0, 0},     {100, 2},   {624, 12}, {700, 11}, {1250, 0},       {1300, 1},
                                           {1874, 12}, {2000, 10}, {2500, 0}, {2600, 0}, {0xFFFFFFF0u, 0}};
    for (const auto& [elapsed, growth] : cases)
        EXPECT_EQ(CAnnotationSelectionPainter::LinkAnimationGrowth(elapsed), growth) << elapsed;
}

// A host that records which badges are drawn where.
class RecordingHost : public CMockPlatformServicesForLibraries
{
public:
    void DrawLinkIcon(KXGraphicsContext*, RectF r) override { drawn.push_back({"link", r}); }
    void DrawPageLinkIcon(KXGraphicsContext*, RectF r) override { drawn.push_back({"page", r}); }
    void DrawFileLinkIcon(KXGraphicsContext*, RectF r) override { drawn.push_back({"file", r}); }
    void DrawSoundIcon(KXGraphicsContext*, RectF r) override { drawn.push_back({"sound", r}); }
    void DrawLockIcon(KXGraphicsContext*, RectF r) override { drawn.push_back({"lock", r}); }
    void DrawClonerIcon(KXGraphicsContext*, RectF r) override { drawn.push_back({"cloner", r}); }
    // Each icon drawn, in order, as its kind and the rectangle passed to the host.
    std::vector<std::pair<std::string, RectF>> drawn;
};

// Gives each test a 300 by 300 ARGB cairo surface with a graphics context on it. It also installs
// the recording host as the global pAnnotationResource_G for the test's duration.
class Drawing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 300, 300);
        m_cairo = cairo_create(m_surface);
        m_context = std::make_unique<KXGraphicsContext>(m_cairo);
        pAnnotationResource_G = &m_host;
    }
    void TearDown() override
    {
        // The global is cleared first, so no later test draws through a host that no longer
        // exists.
        pAnnotationResource_G = nullptr;
        m_context.reset();
        cairo_destroy(m_cairo);
        cairo_surface_destroy(m_surface);
    }
    // Alpha of the pixel at (x, y).
    int Alpha(int x, int y)
    {
        // Flushing makes cairo finish pending drawing, so the bytes read are current. The top byte
        // of each ARGB32 pixel is its alpha.
        cairo_surface_flush(m_surface);
        const unsigned char* row =
            cairo_image_surface_get_data(m_surface) + y * cairo_image_surface_get_stride(m_surface);
        return reinterpret_cast<const uint32_t*>(row)[x] >> 24;
    }
    // A settable clock; LinkPulseGrowsWithTime sets it to fix the animation's elapsed time.
    CFakeAnnotationTick m_tick;
    RecordingHost m_host;
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cairo = nullptr;
    std::unique_ptr<KXGraphicsContext> m_context;
};

TEST_F(Drawing, BadgesByLinkKindAndSound)
{
    CComPtr<CTestAnnotation> object = Square(u"page://2", 0, u"sounds/bell.wav", 0);
    object->SetRect(RectF(50, 50, 100, 100));
    ASSERT_EQ(object->DrawLink(m_context.get(), 1.0f), S_OK);
    ASSERT_EQ(object->DrawSound(m_context.get(), 1.0f), S_OK);
    ASSERT_EQ(m_host.drawn.size(), 2u);
    EXPECT_EQ(m_host.drawn[0].first, "page");
    EXPECT_TRUE(m_host.drawn[0].second.Equals(RectF(50, 132, 18, 18)));
    EXPECT_EQ(m_host.drawn[1].first, "sound");
    EXPECT_TRUE(m_host.drawn[1].second.Equals(RectF(68, 132, 18, 18)));

    // A whole-object link draws no badge; without a host nothing is drawn.
    m_host.drawn.clear();
    (void)object->PutProperty(CLongProp(PROP_LINK_LAUNCH, 1));
    ASSERT_EQ(object->DrawLink(m_context.get(), 1.0f), S_OK);
    EXPECT_TRUE(m_host.drawn.empty());
    pAnnotationResource_G = nullptr;
    ASSERT_EQ(object->DrawSound(m_context.get(), 1.0f), S_OK);
    EXPECT_TRUE(m_host.drawn.empty());
}

// The resize handle is probed at (153, 183), 3.5 past the corner (150, 180), and the rotation
// handle at (100, 60), about 19.5 above the top centre. With the lock flags set, neither is
// painted, and the host draws a single lock icon 16 wide instead.
TEST_F(Drawing, SelectionHandlesFollowTheLockFlags)
{
    CComPtr<CTestAnnotation> object = Square();
    object->SetRect(RectF(50, 80, 100, 100));
    ASSERT_EQ(object->DrawAnnotationSelectionStuff(m_context.get(), 1.0f, kAll, false), S_OK);
    EXPECT_GT(Alpha(153, 183), 0); // resize handle
    EXPECT_GT(Alpha(100, 60), 0);  // rotation handle
    EXPECT_TRUE(m_host.drawn.empty());

    // The surface is cleared between the two draws; save and restore stop the CLEAR operator from
    // lasting beyond this step.
    cairo_save(m_cairo);
    cairo_set_operator(m_cairo, CAIRO_OPERATOR_CLEAR);
    cairo_paint(m_cairo);
    cairo_restore(m_cairo);
    (void)object->PutProperty(CLongProp(PROP_LOCK_FLAGS, LOCK_NO_RESIZE | LOCK_NO_ROTATE | LOCK_LOCKED));
    ASSERT_EQ(object->DrawAnnotationSelectionStuff(m_context.get(), 1.0f, kAll, false), S_OK);
    EXPECT_EQ(Alpha(153, 183), 0);
    EXPECT_EQ(Alpha(100, 60), 0);
    ASSERT_EQ(m_host.drawn.size(), 1u);
    EXPECT_EQ(m_host.drawn[0].first, "lock");
    EXPECT_EQ(m_host.drawn[0].second.Width, 16.0f);
}

// With the tick at 10700 and a start of 10000, 700 ms have passed, which the table above gives as
// a growth of 11. The badge's left edge therefore moves from 100 to 89, so x 90 is painted and x
// 86 is not.
TEST_F(Drawing, LinkPulseGrowsWithTime)
{
    CComPtr<CTestAnnotation> object = Square(u"http://example.org", 0);
    object->SetRect(RectF(100, 100, 100, 100));
    m_tick.Set(10700);
    ASSERT_EQ(object->DrawAnnotationLinkAnimation(m_context.get(), 1.0f, 10000), S_OK);
    // The link badge (100, 182, 18, 18) grown by 11 units.
    EXPECT_GT(Alpha(90, 190), 0);
    EXPECT_EQ(Alpha(86, 190), 0);
    ASSERT_FALSE(m_host.drawn.empty());
    EXPECT_EQ(m_host.drawn[0].first, "link");
}

} // namespace
