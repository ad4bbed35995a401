/*
 * Combines every screen into one picture laid out as the screens lie, sized from their joint
 * geometry.
 */
#include "ScreenCapture/ScreenGrab.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

QRect ScreensGeometry()
{
    QRect all;
    for (const QScreen* screen : QGuiApplication::screens())
        all |= screen->geometry();
    return all;
}

QImage GrabScreens()
{
    const QRect all = ScreensGeometry();
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (all.isEmpty() || primary == nullptr)
        return QImage();
    const qreal ratio = primary->devicePixelRatio();
    // For example, two 1920x1080 screens side by side join to 3840x1080, which at ratio 2 becomes
    // a 7680x2160 image.
    QImage picture(all.size() * ratio, QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    // What no screen covers stays black, as a screenshot shows it.
    picture.fill(Qt::black);
    QPainter painter(&picture);
    for (QScreen* screen : QGuiApplication::screens()) {
        const QPixmap shot = screen->grabWindow(0);
        // One unreadable screen makes the whole grab null rather than leaving a gap.
        if (shot.isNull())
            return QImage();
        // Places each screen at its offset from the joint top-left corner, in device-independent
        // units, which the painter scales by the image's ratio.
        painter.drawPixmap(QRect(screen->geometry().topLeft() - all.topLeft(), screen->geometry().size()), shot);
    }
    painter.end();
    return picture;
}
