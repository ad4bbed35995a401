/*
 * Checks how an annotation becomes a picture. PictureSizeFor fits the redraw rectangle into a
 * requested width and height, and CreateImageForAnnotation renders bitmaps of that size. A
 * mirrored shape saved in an older form becomes an <image> whose xlink:href holds a base64 PNG.
 * That PNG is checked by piping it through the shell's base64 and file commands, so those tools
 * must be on the path.
 */
#include "PageXml.h"
#include "TestSupport/ScratchFolder.h"
#include "annotations/AnnotationManipulator.h"
#include "annotations/AnnotationShape.h"
#include "drawing/KXImage.h"
#include "foundation/Base64.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

// w and h are the redraw rectangle's size. width and height are the requested bitmap size, with 0
// meaning not set. keep says whether the aspect ratio is kept.
struct SizeCase
{
    float w;
    float h;
    int width;
    int height;
    bool keep;
    LONG expectedWidth;
    LONG expectedHeight;
};

class PictureSize : public testing::TestWithParam<SizeCase>
{};

TEST_P(PictureSize, FollowsTheRedrawRectangle)
{
    const SizeCase& c = GetParam();
    const SIZE size = CAnnotationManipulator::PictureSizeFor(c.w, c.h, c.width, c.height, c.keep);
    EXPECT_EQ(size.cx, c.expectedWidth);
    EXPECT_EQ(size.cy, c.expectedHeight);
}

// Traced from the table: 120x60 asked for width 60 gives 60x30. A 30x30 box keeping the ratio
// gives 30x15, and without it 30x30. Height 30 limits a 300-wide box to 60x30, and a zero size
// gives 1x1. Each side is capped at kMaxObjectPictureSide, and a capped width leaves the height as
// it was.
INSTANTIATE_TEST_SUITE_P(
    Table, PictureSize,
    testing::Values(SizeCase{120, 60, 0, 0, true, 120, 60}, SizeCase{120, 60, 60, 0, true, 60, 30},
                    SizeCase{120, 60, 30, 30, true, 30, 15}, SizeCase{120, 60, 30, 30, false, 30, 30},
                    SizeCase{120, 60, 300, 30, true, 60, 30}, SizeCase{120, 60, 0, 30, true, 60, 30},
                    SizeCase{0.5f, 0.5f, 0, 30, true, 1, 30}, SizeCase{0, 0, 0, 0, true, 1, 1},
                    SizeCase{1e30f, 10, 0, 0, true, kMaxObjectPictureSide, 10},
                    SizeCase{120, 60, 0, 100000, true, kMaxObjectPictureSide, kMaxObjectPictureSide}));

// The transform list applies right to left: translate(-120,0) moves x 10..110 to -110..-10, then
// scale(-1,1) mirrors that back onto 10..110. The shape covers its own rectangle but is mirrored.
constexpr const char* kMirroredShape =
    "<rect x=\"10\" y=\"10\" width=\"100\" height=\"40\" fill=\"#ff0000\" stroke=\"#000000\" stroke-width=\"2\" "
    "transform=\"rotate(0.00,60.00,30.00)scale(-1,1)translate(-120,0)\"/>";

TEST(ObjectPicture, RedrawsIntoBitmapsOfTheRequestedSize)
{
    CComPtr<IAnnotation4Base> shape = MakeFromXml(kMirroredShape);
    ASSERT_TRUE(shape);
    const CRect redraw = shape->get_RedrawRect(false, 1.0f);
    // Each size is checked against PictureSizeFor on the redraw rectangle, so rendering follows
    // the same sizing rule.
    for (const auto& [width, height, keep] : {std::tuple{0, 0, true}, {60, 0, true}, {30, 30, true}, {50, 50, false}}) {
        std::unique_ptr<KXBitmap> bitmap(CAnnotationManipulator::CreateImageForAnnotation(shape, width, height, keep));
        ASSERT_NE(bitmap, nullptr);
        const SIZE expected = CAnnotationManipulator::PictureSizeFor(
            static_cast<float>(redraw.Width()), static_cast<float>(redraw.Height()), width, height, keep);
        EXPECT_EQ(static_cast<LONG>(bitmap->GetWidth()), expected.cx);
        EXPECT_EQ(static_cast<LONG>(bitmap->GetHeight()), expected.cy);
    }
    std::unique_ptr<KXBitmap> full(CAnnotationManipulator::CreateImageForAnnotation(shape, 0, 0, true));
    uint32_t pixel = 0;
    pixel = PixelAt(*full, static_cast<int>(full->GetWidth() / 2), static_cast<int>(full->GetHeight() / 2));
    // The middle of the full-size picture is the red fill, fully opaque.
    EXPECT_EQ(pixel, 0xFFFF0000u) << std::hex << pixel;
    // A null annotation gives no bitmap.
    EXPECT_EQ(CAnnotationManipulator::CreateImageForAnnotation(nullptr, 0, 0, true), nullptr);
}

TEST(ObjectPicture, MirroredShapeIsAPictureInTheOlderForms)
{
    CComPtr<IAnnotation4Base> shape = MakeFromXml(kMirroredShape);
    ASSERT_TRUE(shape);
    EXPECT_EQ(SaveText(shape, XSAVE_CURRENT).rfind("<path", 0), 0u);
    const std::string legacy = SaveText(shape, XSAVE_VERSION_90);
    ASSERT_EQ(legacy.rfind("<image", 0), 0u) << legacy.substr(0, 200);
    EXPECT_EQ(AttributeOf(legacy, "xmlns:xlink"), "http://www.w3.org/1999/xlink");
    const CRect redraw = shape->get_RedrawRect(false, 1.0f);
    EXPECT_EQ(AttributeOf(legacy, "width"), std::to_string(redraw.Width()) + ".00");
    const std::string href = AttributeOf(legacy, "xlink:href");
    ASSERT_EQ(href.rfind("data:;base64,", 0), 0u);

    ScratchFolder folder;
    // substr(13) drops the 13 characters of the "data:;base64," prefix.
    ASSERT_TRUE(folder.Write("picture.b64", href.substr(13)));
    const std::string command = "base64 -d '" + folder.U8("picture.b64") + "' > '" + folder.U8("picture.png") +
                                "' && file -b '" + folder.U8("picture.png") + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[256] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    EXPECT_EQ(::pclose(pipe), 0);
    ASSERT_TRUE(read);
    // The first line from file must name a PNG exactly as large as the redraw rectangle.
    EXPECT_EQ(std::string(line).rfind(
                  "PNG image data, " + std::to_string(redraw.Width()) + " x " + std::to_string(redraw.Height()), 0),
              0u)
        << line;
}

// Without a mirror the shape keeps its <path> even in an older form.
TEST(ObjectPicture, UnmirroredShapesKeepTheirOwnElementInTheOlderForms)
{
    CComPtr<IAnnotation4Base> shape =
        MakeFromXml("<rect x=\"10\" y=\"10\" width=\"100\" height=\"40\" fill=\"#ff0000\" stroke-width=\"2\"/>");
    EXPECT_EQ(SaveText(shape, XSAVE_VERSION_8X).rfind("<path", 0), 0u);
}

} // namespace
