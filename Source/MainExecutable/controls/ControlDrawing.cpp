/*
 * Links the drawing library to Qt widgets. DrawPicture lends a transparent QImage's pixel memory
 * to a Cairo surface, passes a KXGraphicsContext on it to a callback and returns the image, which
 * PaintWidget and the buttons' paint handlers then show. The other helpers turn palette colours
 * into opaque drawing colours, convert bottom-left frames to widget geometry, and build title
 * labels and rule frames.
 */
#include "controls/ControlDrawing.h"

#include "drawing/CairoPointers.h"
#include "drawing/KXGraphicsContext.h"
#include "foundation/Check.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QWidget>

#include <cairo.h>

#include <cmath>
#include <memory>

namespace ControlDrawing {

namespace {

// Smoothing mode 2: anti-aliased.
constexpr eKXSmoothingMode kAntiAliased = 2;

// Only red, green and blue reach Color, so a translucent palette colour comes out opaque.
Color Opaque(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return Color(static_cast<BYTE>(rgb.red()), static_cast<BYTE>(rgb.green()), static_cast<BYTE>(rgb.blue()));
}

} // namespace

QImage DrawPicture(const QSize& size, qreal ratio, const std::function<void(KXGraphicsContext&)>& draw)
{
    if (size.isEmpty())
        return QImage();
    // The pixel size rounds up so the image covers every partial pixel. For example, 15 by 10
    // points at ratio 1.5 gives 23 by 15 pixels, since 22.5 becomes 23.
    const QSize pixels(static_cast<int>(std::ceil(size.width() * ratio)),
                       static_cast<int>(std::ceil(size.height() * ratio)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    // Cairo draws over whatever is in the memory, so clearing it first leaves every spot the
    // callback skips transparent.
    image.fill(Qt::transparent);
    {
        // The surface borrows the image's bits with Qt's row stride. The inner block destroys the
        // context and surface before the image is tagged and returned.
        std::unique_ptr<cairo_surface_t, CairoDeleter> surface(
            cairo_image_surface_create_for_data(image.bits(), CAIRO_FORMAT_ARGB32, pixels.width(), pixels.height(),
                                                static_cast<int>(image.bytesPerLine())));
        // The device scale lets the callback draw in points while Cairo writes whole pixels.
        cairo_surface_set_device_scale(surface.get(), ratio, ratio);
        std::unique_ptr<cairo_t, CairoDeleter> cr(cairo_create(surface.get()));
        KXGraphicsContext context(cr.get());
        // Fails only without a Cairo context, which this one has.
        IgnoreResult(context.SetSmoothingMode(kAntiAliased), kPaintingGoesOn);
        draw(context);
        // The flush makes sure Cairo's drawing has reached the image's memory before the surface
        // goes away.
        cairo_surface_flush(surface.get());
    }
    // Tagging the ratio makes QPainter show the image at its size in points, not in pixels.
    image.setDevicePixelRatio(ratio);
    return image;
}

void PaintWidget(QWidget& widget, const std::function<void(KXGraphicsContext&)>& draw)
{
    const QImage image = DrawPicture(widget.size(), widget.devicePixelRatioF(), draw);
    // A widget of empty size paints nothing.
    if (image.isNull())
        return;
    QPainter painter(&widget);
    painter.drawImage(QPoint(0, 0), image);
}

void PaintButtonWithPicture(QAbstractButton& button, const QImage& picture)
{
    QStylePainter painter(&button);
    QStyleOptionButton option;
    option.initFrom(&button);
    // The bevel is sunken while the button is held down and raised otherwise; the picture is drawn
    // after it so it lies on top.
    option.state |= button.isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    painter.drawImage(QPoint(0, 0), picture);
}

void DrawContextButtonPicture(KXGraphicsContext& context, const QPalette& palette, const QPoint& topLeft, int side)
{
    // Saving, clipping and restoring keep DrawContextButton inside the square and leave the
    // caller's clip as it was.
    IgnoreResult(context.SaveContext(), kPaintingGoesOn);
    IgnoreResult(context.SetClip(RectF(static_cast<float>(topLeft.x()), static_cast<float>(topLeft.y()),
                                       static_cast<float>(side), static_cast<float>(side))),
                 kPaintingGoesOn);
    DrawContextButton(&context, Opaque(palette.color(QPalette::Active, QPalette::Button)),
                      PointF(static_cast<float>(topLeft.x()), static_cast<float>(topLeft.y())), side, true);
    IgnoreResult(context.RestoreContext(), kPaintingGoesOn);
}

Color WindowBackgroundColor(const QWidget& widget)
{
    return Opaque(widget.palette().color(QPalette::Active, QPalette::Window));
}

Color SelectionColor(const QWidget& widget)
{
    return Opaque(widget.palette().color(QPalette::Active, QPalette::Highlight));
}

QRect FrameFromBottomLeft(int x, int y, int width, int height, int boxHeight)
{
    // y counts up from the box's bottom. For example, in a box 100 tall, a frame at y 10 and 20
    // tall gets a Qt top of 100 − 10 − 20 = 70.
    return QRect(x, boxHeight - y - height, width, height);
}

QLabel* CreateTitle(QWidget* parent, const QString& text, QSize& size)
{
    auto* title = new QLabel(text, parent);
    title->setFont(QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont));
    title->setTextInteractionFlags(Qt::NoTextInteraction);
    title->setAutoFillBackground(true);
    title->setBackgroundRole(QPalette::Window);
    const QFontMetrics metrics(title->font());
    // The size is the text's advance width and the font's line height, for the caller's layout.
    size = QSize(metrics.horizontalAdvance(text), metrics.height());
    return title;
}

QFrame* CreateSeparator(QWidget* parent, const QRect& frame, bool vertical)
{
    auto* rule = new QFrame(parent);
    rule->setFrameShape(vertical ? QFrame::VLine : QFrame::HLine);
    // A sunken line needs two points; one point is drawn plain, in the
    // palette's shade of a rule.
    rule->setFrameShadow(QFrame::Plain);
    QPalette palette = rule->palette();
    // A plain frame draws its line in WindowText, so the palette's Mid shade becomes the rule's
    // colour.
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Mid));
    rule->setPalette(palette);
    rule->setGeometry(frame);
    return rule;
}

QFrame* CreateRuleBesideTitle(QWidget* panel, const QLabel& title)
{
    const QRect frame = title.geometry();
    const int x = frame.x() + frame.width();
    // The rule is one point thick and sits at the title's top plus half its height, rounded down.
    // For example, a title at x 10 that is 40 wide in a 200-wide panel gives a rule at x 50 that
    // is 150 wide.
    return CreateSeparator(panel, QRect(x, frame.y() + frame.height() / 2, panel->width() - x, 1), false);
}

} // namespace ControlDrawing
