/*
 * Wraps the shared text conversions and maps COLORREF values to QColor for drawing, treating the
 * two no-colour markers as an invalid QColor.
 */
#include "dialogs/DialogConverters.h"

#include "pageview/ColorPanel.h"
#include "shell/QtText.h"

QString ConvertFromCAtlStringToNSString(const CAtlString& text)
{
    return QStringFromAtl(text);
}

CAtlString ConvertFromNSStringToCAtlString(const QString& text)
{
    return AtlStringFromQ(text);
}

QColor ConvertFromCOLORREFToNSColor(COLORREF colour)
{
    if (colour == kColorNoFill || colour == kColorNone)
        return QColor();
    // Each byte is scaled to 0..1; for 0x000080FF, red is 1.0, green is 128/255 ≈ 0.502 and blue
    // is 0.
    return QColor::fromRgbF(static_cast<float>(colour & 0xFF) / 255.0f,
                            static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
                            static_cast<float>((colour >> 16) & 0xFF) / 255.0f, 1.0f);
}
