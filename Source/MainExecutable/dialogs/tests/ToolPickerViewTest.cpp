// The tool list of the properties window: the framed row, what its clicks
// send, the samples of each kind and that drawing never touches a variant.
#include "RecordingPropertyDialog.h"
#include "controls/TestSupport/PanelProbes.h"

#include "annotations/AnnotationFactory.h"
#include "annotations/XMLAnnotationHelper.h"
#include "dialogs/ToolPickerView.h"
#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "pageengine/HilighterTool.h"
#include "pageengine/PenTool.h"
#include "pageengine/TextTool.h"

#include <QTest>

#include "XmlObjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Notice = RecordingPropertyDialog::Notice;

// kRow is the view's row height, so row r spans y from r * kRow to (r + 1) * kRow; every click
// point and pixel position below is derived from it.
constexpr int kRow = ToolPickerView::kRowHeight;
// The frame the view is made with, 140 wide and 200 high; GrowsToHoldEveryRow expects a single row
// to keep this 200 height.
const QRect kFrame(0, 0, 140, 200);

// A pen variant taken from a pen tool's prototype, with every other setting held fixed. The colour
// is a COLORREF, stored as 0x00BBGGRR, so PenObject(0x0000FF) draws red, which
// SamplesFollowTheVariantsKind looks for as qRgb(255, 0, 0).
CComPtr<IAnnotation4Base> PenObject(COLORREF colour, int width = 6)
{
    CPenTool tool(colour, width, 255, DashStyleSolid, LineCapNoAnchor, LineCapNoAnchor, nullptr);
    return tool.CreateToolPrototype(nullptr);
}

// A text variant in a black (0x000000) 24.0f font; only the opacity passed to the tool varies,
// which lets TextSampleCarriesTheVariantsTransparency compare two rows that differ in nothing
// else.
CComPtr<IAnnotation4Base> Text(int opacity)
{
    CTextTool tool(CFontInfo(CAtlString(u"Arial"), 0, 24.0f, true, false, false, 0x000000), opacity);
    return tool.CreateToolPrototype(nullptr);
}

// A picture of one colour.
std::unique_ptr<KXBitmap> Icon(ARGB colour)
{
    // A 16 by 16 bitmap filled wholly with one ARGB colour. The fill's result is an expectation,
    // so a failed fill shows as a test failure and not as a blank icon.
    auto picture = std::make_unique<KXBitmap>(16, 16);
    KXGraphicsContext context(picture.get());
    const KXSolidBrush brush{Color(colour)};
    EXPECT_EQ(context.FillRectangle(&brush, 0, 0, 16, 16), S_OK);
    return picture;
}

// Members are built in declaration order (variants, window, view) and destroyed in reverse, so the
// view is made after, and goes before, the window and array it is handed.
struct Picker
{
    // current is the row framed at the start, or -1 for none; both icons may be null.
    explicit Picker(std::vector<CComPtr<IAnnotation4Base>> objects, int current = 0, KXImage* penIcon = nullptr,
                    KXImage* hilighterIcon = nullptr)
        : view(kFrame)
    {
        for (const CComPtr<IAnnotation4Base>& object : objects)
            variants.Add(object);
        // The window must hold the variants before the view is created from it.
        window.variants = &variants;
        view.createToolPickerForWindow(&window, current, penIcon, hilighterIcon);
    }

    // Clicks at x = 70, the middle of the 140-wide frame, 26 points below the top of the given
    // row.
    void ClickRow(int row) { QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(70, row * kRow + 26)); }
    // The row's pixels but the frame's.
    static QRect Inside(int row) { return QRect(5, row * kRow + 5, 110, kRow - 10); }

    CAnnotationArray variants;
    RecordingPropertyDialog window;
    ToolPickerView view;
};

// An exact match only; antialiased edges that are nearly white count as not white.
bool IsWhite(QRgb pixel)
{
    return pixel == qRgb(255, 255, 255);
}

// Starts with row 1 framed. A click on that row sends nothing, a click on row 2 sends {"tool", 2}
// and moves the frame, and a click below the third row adds no notice.
TEST(ToolPickerView, FramedRowSendsNothingAndAnotherRowSwitches)
{
    Picker p({PenObject(0x000000), PenObject(0x0000FF), PenObject(0x00FF00)}, 1);
    EXPECT_EQ(p.view.numberOfRows(), 3);
    EXPECT_EQ(p.view.curSelected(), 1);
    p.ClickRow(1);
    EXPECT_TRUE(p.window.notices.empty());
    p.ClickRow(2);
    EXPECT_EQ(p.window.notices, (std::vector<Notice>{{"tool", 2}}));
    EXPECT_EQ(p.view.curSelected(), 2);
    // Below the last row is no row.
    QTest::mouseClick(&p.view, Qt::LeftButton, Qt::NoModifier, QPoint(70, 3 * kRow + 10));
    EXPECT_EQ(p.window.notices.size(), 1u);
}

// Once setNoSelection leaves curSelected at -1, even the row that was framed (row 0) sends a
// notice when clicked.
TEST(ToolPickerView, AfterSetNoSelectionEveryRowSwitches)
{
    Picker p({PenObject(0x000000), PenObject(0x0000FF)}, 0);
    p.view.setNoSelection();
    EXPECT_EQ(p.view.curSelected(), -1);
    p.ClickRow(0);
    EXPECT_EQ(p.window.notices, (std::vector<Notice>{{"tool", 0}}));
}

// Five rows need 5 * kRow points of height, so the view grows; one row leaves it at the frame's
// 200.
TEST(ToolPickerView, GrowsToHoldEveryRow)
{
    Picker p({PenObject(0), PenObject(0), PenObject(0), PenObject(0), PenObject(0)});
    EXPECT_EQ(p.view.height(), 5 * kRow);
    Picker few({PenObject(0)});
    EXPECT_EQ(few.view.height(), kFrame.height());
}

// Row 1 is framed, so its probes are blue: left edge x 2, right edge x 120, top y kRow + 1 and
// bottom y 2 * kRow - 1. The point at x 130 lies beyond the right edge, and row 0 has no frame.
TEST(ToolPickerView, FramesTheCurrentRowInBlue)
{
    Picker p({PenObject(0x000000), PenObject(0x000000)}, 1);
    const QImage image = Painted(p.view);
    // From (2, 1) to (w - 20, h - 1) of the row, 3 wide.
    EXPECT_EQ(image.pixel(2, kRow + 26), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(120, kRow + 4), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(60, kRow + 1), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(60, 2 * kRow - 1), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(130, kRow + 26), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(2, 26), qRgb(255, 255, 255));
}

// With no row framed (-1), no frame colour can enter the probes. Row 0 holds the red pen with the
// green pen icon, row 1 the highlighter with the magenta icon, row 2 a red line and row 3 a
// blue-filled rectangle.
TEST(ToolPickerView, SamplesFollowTheVariantsKind)
{
    const auto penIcon = Icon(0xFF00FF00u);
    const auto hilighterIcon = Icon(0xFFFF00FFu);
    CHilighterTool hilighter(0x00FFFF, 21, nullptr);
    Picker p({PenObject(0x0000FF), hilighter.CreateToolPrototype(nullptr),
              ObjectFromXml(R"(<line x1="0" y1="0" x2="50" y2="0" stroke="#FF0000" stroke-width="4"/>)"),
              ObjectFromXml(R"(<rect x="0" y="0" width="40" height="30" stroke="#000000" fill="#0000FF"/>)")},
             -1, penIcon.get(), hilighterIcon.get());
    const QImage image = Painted(p.view);
    const auto has = [&image](int row, QRgb colour) {
        return AnyPixel(image, Picker::Inside(row), [colour](QRgb pixel) { return Near(pixel, colour); });
    };
    // The pen's stroke with the pen icon, the highlighter's with its own.
    EXPECT_TRUE(has(0, qRgb(255, 0, 0)));
    EXPECT_TRUE(has(0, qRgb(0, 255, 0)));
    EXPECT_FALSE(has(0, qRgb(255, 0, 255)));
    EXPECT_TRUE(has(1, qRgb(255, 0, 255)));
    EXPECT_FALSE(has(1, qRgb(0, 255, 0)));
    EXPECT_TRUE(has(2, qRgb(255, 0, 0)));
    EXPECT_TRUE(has(3, qRgb(0, 0, 255)));
}

TEST(ToolPickerView, KindWithoutASampleLeavesAnEmptyRowThatStillAnswers)
{
    // A raster image is a kind with no sample, so its row must stay white while still taking
    // clicks.
    CComPtr<IAnnotation4Base> picture = CreateAnnotationObject(ANNOTATION_RASTER_IMAGE, nullptr);
    ASSERT_TRUE(picture);
    Picker p({PenObject(0x000000), picture}, 0);
    const QImage image = Painted(p.view);
    // Below the first row's frame, which reaches a point into the second.
    EXPECT_FALSE(AnyPixel(image, QRect(0, kRow + 1, 140, kRow - 1), [](QRgb pixel) { return !IsWhite(pixel); }));
    // The pen row draws something, which shows that the white second row is not simply an
    // unpainted view.
    EXPECT_TRUE(AnyPixel(image, Picker::Inside(0), [](QRgb pixel) { return !IsWhite(pixel); }));
    p.ClickRow(1);
    EXPECT_EQ(p.window.notices, (std::vector<Notice>{{"tool", 1}}));
}

TEST(ToolPickerView, TextSampleCarriesTheVariantsTransparency)
{
    // No row is framed, so the frame's colour cannot darken either row.
    Picker p({Text(255), Text(51)}, -1);
    const QImage image = Painted(p.view);
    // The lowest grey level found inside the row, meaning its darkest pixel.
    const auto darkest = [&image](int row) {
        int dark = 255;
        const QRect area = Picker::Inside(row);
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                dark = std::min(dark, qGray(image.pixel(x, y)));
        return dark;
    };
    // Black text at full opacity, and at 51 of 255 over white.
    EXPECT_LT(darkest(0), 40);
    // Black at 51 of 255 over white gives about 255 - 51 = 204 grey, so the bounds of 180 to 235
    // allow for antialiasing.
    EXPECT_GT(darkest(1), 180);
    EXPECT_LT(darkest(1), 235);
}

TEST(ToolPickerView, DrawingNeverTouchesTheVariants)
{
    CHilighterTool hilighter(0x00FFFF, 21, nullptr);
    Picker p({PenObject(0x0000FF), hilighter.CreateToolPrototype(nullptr), Text(128),
              ObjectFromXml(R"(<line x1="0" y1="0" x2="50" y2="0" stroke="#FF0000" stroke-width="4"/>)"),
              ObjectFromXml(R"(<ellipse cx="20" cy="20" rx="30" ry="12" stroke="#000000" fill="#00FF00"/>)")});
    // Each variant is written to XML with XSAVE_CURRENT before painting; the index streamed with a
    // failure names the variant that changed.
    std::vector<CAtlStringA> before;
    for (size_t i = 0; i < p.variants.GetCount(); ++i) {
        CAtlStringA xml;
        ASSERT_EQ(CXMLAnnotationHelper::GenerateXMLStringFromAnnotation(p.variants[i], xml, XSAVE_CURRENT), S_OK);
        before.push_back(xml);
    }
    (void)Painted(p.view);
    (void)Painted(p.view);
    // Two paints are needed to show that the first one left nothing behind to change the second;
    // each variant's XML must match its earlier text.
    for (size_t i = 0; i < p.variants.GetCount(); ++i) {
        CAtlStringA xml;
        ASSERT_EQ(CXMLAnnotationHelper::GenerateXMLStringFromAnnotation(p.variants[i], xml, XSAVE_CURRENT), S_OK);
        EXPECT_EQ(xml, before[i]) << i;
    }
}

} // namespace
