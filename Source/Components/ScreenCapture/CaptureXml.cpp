#include "ScreenCapture/CaptureXml.h"

#include <QBuffer>

namespace {

// Numbers in the C locale's form whatever the user's: the main program
// reads "1280" and "12.5", never "12,5".
QByteArray Number(double value)
{
    return QByteArray::number(value, 'g', 10);
}

} // namespace

QByteArray ScreenCaptureXml(const QImage& picture)
{
    if (picture.isNull())
        return QByteArray();
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG"))
        return QByteArray();
    const qreal ratio = picture.devicePixelRatio() > 0 ? picture.devicePixelRatio() : 1.0;
    return "<svg><image xmlns:xlink=\"http://www.w3.org/1999/xlink\" x=\"0\" y=\"0\" width=\"" +
           Number(picture.width() / ratio) + "\" height=\"" + Number(picture.height() / ratio) +
           "\" xlink:href=\"data:;base64," + png.toBase64() + "\"/></svg>";
}
