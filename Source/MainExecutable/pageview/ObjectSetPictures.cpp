/*
 * Renders a set of page objects into pictures cut to the set's bounding rectangle: PDF bytes, TIFF
 * bytes, or a bitmap the caller owns. Each entry point takes the rectangle from
 * getClipboardRectForAnnotationList and hands a KXGraphicsContext to DrawSet, which shifts the
 * origin onto the rectangle's corner and lets every non-null object draw itself. The PDF is
 * streamed by Cairo into a QByteArray through AppendToByteArray. For the TIFF, Cairo draws
 * straight into a QImage's pixel buffer, which Qt then encodes. The bitmap is drawn through a
 * KXGraphicsContext built on a KXBitmap.
 */
#include "pageview/ObjectSetPictures.h"

#include "annotations/AnnotationArray.h"
#include "drawing/CairoPointers.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "foundation/Check.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <cairo-pdf.h>
#include <cairo.h>

#include <memory>

namespace {

// Cairo's write callback: the closure is the QByteArray passed to
// cairo_pdf_surface_create_for_stream, so every chunk Cairo emits lands in that array in order.
cairo_status_t AppendToByteArray(void* closure, const unsigned char* data, unsigned int length)
{
    // The append cannot report failure here, so success is always answered and Cairo never stops
    // writing on this callback's account.
    static_cast<QByteArray*>(closure)->append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
    return CAIRO_STATUS_SUCCESS;
}

// Draws the set with the rectangle's top-left corner at the context's
// origin: forwards for the pictures handed out, backwards for the drag
// bitmap (whose objects pass the zoom -1).
void DrawSet(KXGraphicsContext& context, const CAnnotationArray& annotations, const RectF& rect, bool backwards)
{
    // Example: for a rectangle at (40, 25), an object at page point (50, 30) draws at (10, 5) in
    // the picture.
    IgnoreResult(context.TranslateTransform(-rect.X, -rect.Y), kPaintingGoesOn);
    const size_t count = annotations.GetCount();
    for (size_t i = 0; i < count; i++) {
        // With count 3, backwards visits indices 2, 1, 0 and forwards visits 0, 1, 2.
        IAnnotation4Base* object = annotations[backwards ? count - 1 - i : i];
        if (object != nullptr) // a failed object leaves a gap
            IgnoreResult(
                object->DrawAnnotation(&context, static_cast<tagRECT*>(nullptr), false, backwards ? -1.0f : 1.0f),
                kPaintingGoesOn);
    }
}

} // namespace

RectF getClipboardRectForAnnotationList(const CAnnotationArray* annotations)
{
    if (annotations == nullptr)
        return RectF();
    // Bounds are taken at zoom 1.0 and turned into origin plus size. Example: left 10, top 20,
    // right 110, bottom 70 gives (10, 20, 100, 50).
    const CRect bounds = annotations->GetArrayBoundingRect(1.0f);
    return RectF(static_cast<float>(bounds.left), static_cast<float>(bounds.top), static_cast<float>(bounds.Width()),
                 static_cast<float>(bounds.Height()));
}

QByteArray CreatePDFDataFromAnnotationArray(const CAnnotationArray& annotations)
{
    const RectF rect = getClipboardRectForAnnotationList(&annotations);
    QByteArray data;
    // Cairo's page starts at (0, 0): the set moves to it rather than the
    // page to the set.
    CairoSurfacePtr surface(cairo_pdf_surface_create_for_stream(&AppendToByteArray, &data, rect.Width, rect.Height));
    // A surface that could not be created reports an error status, and the function then answers
    // an empty array rather than partial data.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return {};
    {
        // The inner block destroys the graphics context and the Cairo context before the surface
        // is finished, so all drawing reaches the surface first.
        CairoContextPtr cr(cairo_create(surface.get()));
        KXGraphicsContext context(cr.get());
        DrawSet(context, annotations, rect, false);
    }
    // Finishing writes the rest of the PDF through AppendToByteArray, so the status is checked
    // again because late write errors show only now.
    cairo_surface_finish(surface.get());
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return {};
    return data;
}

QByteArray CreateTIFFDataFromAnnotationArray(const CAnnotationArray& annotations)
{
    const RectF rect = getClipboardRectForAnnotationList(&annotations);
    // Sizes are truncated: a width of 100.7 gives 100 pixels. A zero width or height yields a null
    // image and an empty result.
    QImage image(static_cast<int>(rect.Width), static_cast<int>(rect.Height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    // The fill sets every pixel before drawing, so the objects are composited over opaque white.
    image.fill(Qt::white);
    {
        // Qt's premultiplied ARGB32 is Cairo's ARGB32 in memory.
        CairoSurfacePtr surface(cairo_image_surface_create_for_data(
            image.bits(), CAIRO_FORMAT_ARGB32, image.width(), image.height(), static_cast<int>(image.bytesPerLine())));
        // The surface wraps the image's own bytes and row stride, so whatever Cairo draws ends up
        // in image.
        if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
            return {};
        CairoContextPtr cr(cairo_create(surface.get()));
        {
            KXGraphicsContext context(cr.get());
            DrawSet(context, annotations, rect, false);
        }
        // The context is released and the surface flushed before the block ends, so the pixels are
        // final before Qt reads image below.
        cr.reset();
        cairo_surface_flush(surface.get());
    }
    QByteArray data;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::WriteOnly))
        return {};
    QImageWriter writer(&buffer, "tiff");
    // Converting to RGB32 drops the alpha channel, which is already opaque after the white fill.
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32)))
        return {};
    return data;
}

KXImage* CreateKXImageThumbnailFromAnnotationArray(const CAnnotationArray& annotations)
{
    const RectF rect = getClipboardRectForAnnotationList(&annotations);
    const int width = static_cast<int>(rect.Width);
    const int height = static_cast<int>(rect.Height);
    if (width <= 0 || height <= 0)
        return nullptr;
    // The unique_ptr frees the bitmap if drawing throws; release hands ownership to the caller
    // only once drawing is done.
    auto bitmap = std::make_unique<KXBitmap>(width, height);
    {
        KXGraphicsContext context(bitmap.get());
        DrawSet(context, annotations, rect, true);
    }
    return bitmap.release();
}
