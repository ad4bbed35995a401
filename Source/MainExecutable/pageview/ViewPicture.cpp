#include "pageview/ViewPicture.h"

#include <QColor>

bool CViewPicture::Prepare(QSize pixels, qreal ratio)
{
    if (pixels.isEmpty())
        return false;
    if (m_image.size() != pixels || m_image.format() != QImage::Format_ARGB32_Premultiplied) {
        m_surface.reset();
        m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_image.fill(Qt::white);
    }
    // bits() detaches an image that was copied meanwhile: the surface must
    // lie over the memory the view paints from, never over a copy's.
    unsigned char* bits = m_image.bits();
    if (m_surface != nullptr && cairo_image_surface_get_data(m_surface.get()) == bits && m_ratio == ratio)
        return true;
    m_surface.reset(cairo_image_surface_create_for_data(bits, CAIRO_FORMAT_ARGB32, pixels.width(), pixels.height(),
                                                        static_cast<int>(m_image.bytesPerLine())));
    if (cairo_surface_status(m_surface.get()) != CAIRO_STATUS_SUCCESS) {
        m_surface.reset();
        return false;
    }
    // The device scale lies under the user transform, so a page that resets
    // its transform still draws in view points.
    cairo_surface_set_device_scale(m_surface.get(), ratio, ratio);
    m_ratio = ratio;
    return true;
}

void CViewPicture::Release()
{
    m_surface.reset();
    m_image = QImage();
}
