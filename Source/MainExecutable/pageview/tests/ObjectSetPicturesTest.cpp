// The pictures of a copied set as outside tools read them: the PDF through
// poppler, the TIFF through libtiff and Qt's reader, and the drag bitmap's
// pixels, each cut to the set's rectangle and each drawn in its order.
#include "pageview/ObjectSetPictures.h"
#include "TestSupport/ScratchFolder.h"
#include "annotations/AnnotationArray.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/KXImage.h"

#include <cairo.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The XML is streamed into the failure message, so a bad shape names itself. Attach takes the
// helper's reference without adding one.
CComPtr<IAnnotation4Base> Shape(const char* xml)
{
    IAnnotation4Base* object = nullptr;
    EXPECT_EQ(CXMLAnnotationHelper::CreateAnnotationFromXMLText(xml, nullptr, &object), S_OK) << xml;
    CComPtr<IAnnotation4Base> held;
    held.Attach(object);
    return held;
}

// A red rectangle and a blue one over its lower right: page points in the
// red alone, the blue alone and where they overlap.
constexpr const char* kRed =
    "<rect x=\"100\" y=\"50\" width=\"120\" height=\"80\" fill=\"#ff0000\" stroke=\"#ff0000\" stroke-width=\"1\"/>";
constexpr const char* kBlue =
    "<rect x=\"180\" y=\"90\" width=\"100\" height=\"60\" fill=\"#0000ff\" stroke=\"#0000ff\" stroke-width=\"1\"/>";
// The red rectangle spans 100 to 220 by 50 to 130 and the blue one 180 to 280 by 90 to 150. (120,
// 60) is inside red only, (260, 140) inside blue only, and (200, 110) inside both.
const QPoint kRedOnly(120, 60);
const QPoint kBlueOnly(260, 140);
const QPoint kOverlap(200, 110);

class ObjectSetPicturesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Red goes in first. The tests tell PDF and TIFF apart from the drag bitmap by which
        // object ends up on top.
        objects.Add(Shape(kRed));
        objects.Add(Shape(kBlue));
        rect = getClipboardRectForAnnotationList(&objects);
        // The checks are inclusive so the stroke may widen the bounds beyond the shapes' own
        // edges.
        ASSERT_LE(rect.X, 100.0f);
        ASSERT_LE(rect.Y, 50.0f);
        ASSERT_GE(rect.GetRight(), 280.0f);
        ASSERT_GE(rect.GetBottom(), 150.0f);
    }

    // A page point in the picture's pixels.
    QPoint InPicture(QPoint page) const
    {
        // The origin is truncated to int before subtracting. If rect.X were 99.5, page x 120 would
        // land on picture x 21.
        return {page.x() - static_cast<int>(rect.X), page.y() - static_cast<int>(rect.Y)};
    }

    QString Write(const char* name, const QByteArray& bytes)
    {
        const QString path = QString::fromStdString(scratch.File(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return path;
    }

    // The program gets up to 60 seconds. A tool that is not installed shows up as "is needed".
    // Only standard output is returned.
    static QString Run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString() << " is needed";
        EXPECT_EQ(process.exitCode(), 0) << program.toStdString();
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    ScratchFolder scratch;
    CAnnotationArray objects;
    RectF rect;
};

TEST_F(ObjectSetPicturesTest, TheRectangleIsTheSetsBoundsAndEmptyForNoObjects)
{
    // The rectangle must equal the array's integer bounds exactly. An empty array and a null
    // pointer both give zero size, and the empty set yields no thumbnail and no TIFF bytes.
    const CRect bounds = objects.GetArrayBoundingRect();
    EXPECT_EQ(rect.X, static_cast<float>(bounds.left));
    EXPECT_EQ(rect.Y, static_cast<float>(bounds.top));
    EXPECT_EQ(rect.Width, static_cast<float>(bounds.Width()));
    EXPECT_EQ(rect.Height, static_cast<float>(bounds.Height()));
    CAnnotationArray none;
    EXPECT_EQ(getClipboardRectForAnnotationList(&none).Width, 0.0f);
    EXPECT_EQ(getClipboardRectForAnnotationList(nullptr).Height, 0.0f);
    EXPECT_EQ(CreateKXImageThumbnailFromAnnotationArray(none), nullptr);
    EXPECT_TRUE(CreateTIFFDataFromAnnotationArray(none).isEmpty());
}

TEST_F(ObjectSetPicturesTest, ThePdfIsOnePageOfTheSetsSizeWithItsCornerAtThePageCornerAndTheLaterObjectOnTop)
{
    const QByteArray pdf = CreatePDFDataFromAnnotationArray(objects);
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    const QString path = Write("set.pdf", pdf);
    const QString info = Run(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    ASSERT_TRUE(size.hasMatch()) << info.toStdString();
    // pdfinfo gives the page size in points, which must equal the set's width and height.
    EXPECT_DOUBLE_EQ(size.captured(1).toDouble(), rect.Width);
    EXPECT_DOUBLE_EQ(size.captured(2).toDouble(), rect.Height);

    // At 72 dpi one pixel is one point, so InPicture works on the rendered page. -singlefile
    // writes set.png with no page number in the name.
    Run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), path, QString::fromStdString(scratch.File("set"))});
    const QImage page = QImage(QString::fromStdString(scratch.File("set.png"))).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.pixel(InPicture(kRedOnly)), qRgb(255, 0, 0));
    EXPECT_EQ(page.pixel(InPicture(kBlueOnly)), qRgb(0, 0, 255));
    // Blue was added second and must cover red where they overlap.
    EXPECT_EQ(page.pixel(InPicture(kOverlap)), qRgb(0, 0, 255)) << "the later object is not on top";
    // The red rectangle's corner, where the page's corner is.
    EXPECT_EQ(page.pixel(InPicture(QPoint(101, 51))), qRgb(255, 0, 0));
    // Just outside the red corner, the page must not show red, so the set's corner sits at the
    // page's corner rather than further in.
    EXPECT_NE(page.pixel(InPicture(QPoint(98, 48))), qRgb(255, 0, 0));
}

TEST_F(ObjectSetPicturesTest, TheTiffIsTheSetsSizeOnOpaqueWhiteWithTheLaterObjectOnTop)
{
    const QByteArray tiff = CreateTIFFDataFromAnnotationArray(objects);
    ASSERT_FALSE(tiff.isEmpty());
    const QString path = Write("set.tiff", tiff);
    const QString info = Run(QStringLiteral("tiffinfo"), {path});
    // tiffinfo reports the size as whole pixels, the set's width and height truncated.
    EXPECT_TRUE(info.contains(QStringLiteral("Image Width: %1 Image Length: %2")
                                  .arg(static_cast<int>(rect.Width))
                                  .arg(static_cast<int>(rect.Height))))
        << info.toStdString();

    QImageReader reader(path, "tiff");
    QImage picture = reader.read();
    ASSERT_FALSE(picture.isNull()) << reader.errorString().toStdString();
    // No alpha channel means the picture is opaque, with the background filled white.
    EXPECT_FALSE(picture.hasAlphaChannel());
    picture = picture.convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 255, 255)) << "the margin is not white";
    EXPECT_EQ(picture.pixel(InPicture(kRedOnly)), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(InPicture(kBlueOnly)), qRgb(0, 0, 255));
    EXPECT_EQ(picture.pixel(InPicture(kOverlap)), qRgb(0, 0, 255)) << "the later object is not on top";
}

TEST_F(ObjectSetPicturesTest, TheDragBitmapIsTheSetsSizeWithTheFirstObjectOnTop)
{
    std::unique_ptr<KXImage> thumbnail(CreateKXImageThumbnailFromAnnotationArray(objects));
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->GetWidth(), static_cast<UINT>(rect.Width));
    EXPECT_EQ(thumbnail->GetHeight(), static_cast<UINT>(rect.Height));
    cairo_surface_t* surface = thumbnail->GetRawImage();
    ASSERT_NE(surface, nullptr);
    // Flushes the surface so drawing that is still pending reaches the raw data read below.
    cairo_surface_flush(surface);
    ASSERT_EQ(cairo_image_surface_get_format(surface), CAIRO_FORMAT_ARGB32);
    const auto pixel = [&](QPoint page) {
        const QPoint at = InPicture(page);
        const unsigned char* row =
            cairo_image_surface_get_data(surface) + at.y() * cairo_image_surface_get_stride(surface);
        // An ARGB32 pixel is a native 32-bit word with alpha in the top byte. Masking it off
        // leaves 0xRRGGBB, so opaque red reads 0xFF0000.
        return reinterpret_cast<const uint32_t*>(row)[at.x()] & 0xFFFFFFu;
    };
    EXPECT_EQ(pixel(kRedOnly), 0xFF0000u);
    EXPECT_EQ(pixel(kBlueOnly), 0x0000FFu);
    // The drag bitmap keeps the opposite order from the PDF and TIFF: the first object added, red,
    // covers the overlap.
    EXPECT_EQ(pixel(kOverlap), 0xFF0000u) << "the first object is not on top";
}

} // namespace
