// Pixel probes of the panels' views as they paint themselves.
#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>

// The widget painted on its own, in its own pixels.
inline QImage Painted(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

inline QRgb PaletteRgb(const QWidget& widget, QPalette::ColorRole role)
{
    return widget.palette().color(QPalette::Active, role).rgb();
}

// Whether two colours are equal within tolerance in every channel.
inline bool Near(QRgb a, QRgb b, int tolerance = 2)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// colour laid over background at opacity (0 to 255).
inline QRgb Over(QRgb colour, QRgb background, int opacity)
{
    const auto mix = [opacity](int fg, int bg) { return bg + (fg - bg) * opacity / 255; };
    return qRgb(mix(qRed(colour), qRed(background)), mix(qGreen(colour), qGreen(background)),
                mix(qBlue(colour), qBlue(background)));
}

// Whether any pixel of the area passes the test.
template <class Test>
bool AnyPixel(const QImage& image, const QRect& area, Test test)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (test(image.pixel(x, y)))
                return true;
        }
    }
    return false;
}
