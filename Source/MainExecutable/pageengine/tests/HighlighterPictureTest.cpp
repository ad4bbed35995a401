// A highlighter stroke grown a few segments per move into the picture of
// the stroke being drawn, then laid on the view with the highlighter's own
// blend, must look like the stroke drawn whole on that view: on a coloured
// backdrop (where a multiply and a half-alpha cover differ), in every way
// the view may be placed, and in each blend the drawing layer chooses.
#include "CairoImage.h"
#include "annotations/AnnotationFactory.h"
#include "annotations/AnnotationInkbased.h"
#include "drawing/KXGraphicsContext.h"
#include "foundation/SystemCalls.h"
#include "pageengine/InkOverlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 240;

enum class Blend { Multiply, OldMachine, ViewWithoutRasterBlend };

struct HighlighterCase
{
    const char* name;
    LONG width;
    // The view's transform: a turn in degrees about the centre, a mirror
    // and a scale (the zoom the stroke is drawn for).
    double turn;
    bool mirrored;
    float zoom;
    Blend blend;
};

// Stripes of colours and a grey ramp under the stroke, so that the blend
// shows in the result.
void PaintBackdrop(cairo_t* cr)
{
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    const double colours[][3] = {{1, 1, 1}, {0.9, 0.3, 0.2}, {0.2, 0.7, 0.4}, {0.3, 0.3, 0.9}, {0.5, 0.5, 0.5}};
    for (int i = 0; i < kSide / 20; ++i) {
        const double* c = colours[i % 5];
        cairo_set_source_rgb(cr, c[0], c[1], c[2]);
        cairo_rectangle(cr, i * 20, 0, 20, kSide / 2);
        cairo_fill(cr);
    }
    cairo_pattern_t* ramp = cairo_pattern_create_linear(0, 0, kSide, 0);
    cairo_pattern_add_color_stop_rgb(ramp, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgb(ramp, 1, 1, 1, 1);
    cairo_set_source(cr, ramp);
    cairo_rectangle(cr, 0, kSide / 2, kSide, kSide / 2);
    cairo_fill(cr);
    cairo_pattern_destroy(ramp);
    cairo_restore(cr);
}

void PlaceView(cairo_t* cr, const HighlighterCase& c)
{
    cairo_identity_matrix(cr);
    cairo_translate(cr, kSide / 2.0, kSide / 2.0);
    cairo_rotate(cr, c.turn * M_PI / 180.0);
    if (c.mirrored)
        cairo_scale(cr, -1.0, 1.0);
    cairo_scale(cr, c.zoom, c.zoom);
    cairo_translate(cr, -kSide / 2.0, -kSide / 2.0);
}

// A stroke that loops over itself, so that segments laid apart meet.
std::vector<PointF> Loop()
{
    std::vector<PointF> points;
    for (int i = 0; i <= 160; ++i) {
        const double t = i * 0.07;
        points.emplace_back(static_cast<float>(120 + 70 * std::sin(t) + 20 * std::cos(3 * t)),
                            static_cast<float>(120 + 60 * std::cos(1.3 * t)));
    }
    return points;
}

const HighlighterCase kCases[] = {
    {"upright", 16, 0.0, false, 1.0f, Blend::Multiply},
    {"thin", 3, 0.0, false, 1.0f, Blend::Multiply},
    {"zoomed", 10, 0.0, false, 1.7f, Blend::Multiply},
    {"turned", 16, 33.0, false, 1.0f, Blend::Multiply},
    {"mirrored", 16, 0.0, true, 1.0f, Blend::Multiply},
    {"turnedAndMirrored", 12, 250.0, true, 0.8f, Blend::Multiply},
    {"oldMachine", 16, 0.0, false, 1.0f, Blend::OldMachine},
    {"oldMachineTurned", 16, 33.0, true, 1.0f, Blend::OldMachine},
    {"viewWithoutRasterBlend", 16, 0.0, false, 1.0f, Blend::ViewWithoutRasterBlend},
};

class HighlighterPicture : public ::testing::TestWithParam<HighlighterCase>
{
protected:
    void TearDown() override { ResetCurrentMachineOSXVersion(); }
};

TEST_P(HighlighterPicture, TheGrownPictureShowsAsTheStrokeDrawnWhole)
{
    const HighlighterCase& c = GetParam();
    if (c.blend == Blend::OldMachine)
        SetCurrentMachineOSXVersion(1);
    CComPtr<IAnnotation4Base> object = CreateAnnotationObject(ANNOTATION_HILIGHTER, nullptr);
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->PutProperty(CColorProp(PROP_COLOR, 0x20C0F0)), S_OK);
    ASSERT_EQ(object->PutProperty(CLongProp(PROP_LINE_WIDTH, c.width)), S_OK);
    auto* stroke = dynamic_cast<CAnnotationInkbased*>(object.p());
    ASSERT_NE(stroke, nullptr);

    CairoImage view(kSide);
    PaintBackdrop(view.cr);
    PlaceView(view.cr, c);
    KXGraphicsContext viewContext(view.cr);
    ASSERT_EQ(viewContext.SetUseNonROP2Highlighter(c.blend == Blend::ViewWithoutRasterBlend), S_OK);

    // Pen-down and moves as the page makes them, the picture updated after
    // each move.
    const std::vector<PointF> points = Loop();
    CInkOverlay overlay(viewContext, std::make_shared<CInkPicturePool>());
    ASSERT_EQ(object->OnCreateButtonDown(nullptr, points[0].X, points[0].Y, 0, c.zoom), S_OK);
    for (size_t i = 1; i < points.size(); ++i) {
        tagRECT dirty{};
        ASSERT_EQ(object->OnCreateMouseMove(nullptr, points[i].X, points[i].Y, 0, c.zoom, &dirty), S_OK);
        overlay.Update(viewContext, stroke, c.zoom);
    }
    ASSERT_TRUE(overlay.ShowsStrokeOn(viewContext)) << "the highlighter was not drawn a piece at a time";
    ASSERT_TRUE(overlay.Paint(viewContext, 1.0));

    CairoImage whole(kSide);
    PaintBackdrop(whole.cr);
    PlaceView(whole.cr, c);
    KXGraphicsContext wholeContext(whole.cr);
    ASSERT_EQ(wholeContext.SetUseNonROP2Highlighter(c.blend == Blend::ViewWithoutRasterBlend), S_OK);
    ASSERT_EQ(object->DrawAnnotation(&wholeContext, RectF(-10000.0f, -10000.0f, 20000.0f, 20000.0f), false, c.zoom),
              S_OK);

    CairoImage backdrop(kSide);
    PaintBackdrop(backdrop.cr);
    int inked = 0, far = 0, largest = 0;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const int difference = LargestChannelDifference(view.Pixel(x, y), whole.Pixel(x, y));
            inked += whole.Pixel(x, y) != backdrop.Pixel(x, y);
            far += difference > 48;
            largest = std::max(largest, difference);
        }
    }
    EXPECT_GT(inked, 500);
    // Only antialiased edge pixels may differ, and not by much: the pieces
    // keep the stroke's union, as the one path drawn whole covers it once.
    EXPECT_LT(far, inked / 100) << "largest difference " << largest;
}

INSTANTIATE_TEST_SUITE_P(Views, HighlighterPicture, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HighlighterCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
