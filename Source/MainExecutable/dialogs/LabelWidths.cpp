/*
 * Measures text with the drawing library on a one-pixel bitmap, in a font made from a family, size
 * and style, and returns the width cut down to a whole number. WidestTitleLabel takes the largest
 * of these widths over its labels, in the system title font at the panels' label size.
 */
#include "dialogs/LabelWidths.h"

#include "dialogs/DialogConverters.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"

#include <QFontDatabase>

#include <algorithm>

namespace {

// The size the panels' labels are set in.
constexpr float kLabelFontSize = 12.0f;

} // namespace

int MeasuredLabelWidth(const QString& text, const QString& family, float size, int32_t style)
{
    KXBitmap surface(1, 1);
    KXGraphicsContext context(&surface);
    const KXFont font(ConvertFromNSStringToCAtlString(family), size, style);
    const CAtlString measured = ConvertFromNSStringToCAtlString(text);
    RectF bounds;
    if (FAILED(context.MeasureString(measured.GetString(), measured.GetLength(), &font, PointF(0.0f, 0.0f), &bounds)))
        return 0;
    // The fractional part is dropped, so a width of 41.9 measures as 41.
    return static_cast<int>(bounds.Width);
}

int WidestTitleLabel(std::initializer_list<QString> labels)
{
    const QString family = QFontDatabase::systemFont(QFontDatabase::TitleFont).family();
    int widest = 0;
    for (const QString& label : labels)
        widest = std::max(widest, MeasuredLabelWidth(label, family, kLabelFontSize, FontStyleRegular));
    return widest;
}
