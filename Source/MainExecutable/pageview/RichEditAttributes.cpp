// The editor's attribute conventions over QTextFormat properties.
#include "pageview/RichEditAttributes.h"

#include "pageview/RichTextView.h"

#include <QBrush>

QFont CRichEditAttributes::DefaultFont()
{
    // The default font is the marker font at 12 points.
    return MarkerFont(12.0);
}

QFont CRichEditAttributes::MarkerFont(qreal pointSize)
{
    // Weight and italic are set explicitly, so nothing is left to QFont's defaults.
    QFont font(MarkerFontFamily());
    font.setPointSizeF(pointSize);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

bool CRichEditAttributes::HasFont(const QTextCharFormat& format)
{
    // Any one of the four font properties counts as having a font; colour is checked separately.
    return format.hasProperty(QTextFormat::FontFamilies) || format.hasProperty(QTextFormat::FontPointSize) ||
           format.hasProperty(QTextFormat::FontWeight) || format.hasProperty(QTextFormat::FontItalic);
}

QFont CRichEditAttributes::FontOf(const QTextCharFormat& format, const QFont& fallback)
{
    QFont font = fallback;
    // Only the first family is used; an empty list or an empty first name keeps the fallback's
    // family.
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        font.setFamily(families.first());
    // A size that is unset or not above zero keeps the fallback's size.
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0)
        font.setPointSizeF(format.fontPointSize());
    if (format.hasProperty(QTextFormat::FontWeight))
        font.setWeight(static_cast<QFont::Weight>(format.fontWeight()));
    if (format.hasProperty(QTextFormat::FontItalic))
        font.setItalic(format.fontItalic());
    return font;
}

void CRichEditAttributes::SetFont(QTextCharFormat& format, const QFont& font)
{
    // All four properties are written, so HasFont is true afterwards.
    format.setFontFamilies(QStringList(font.family()));
    format.setFontPointSize(font.pointSizeF());
    format.setFontWeight(font.weight());
    format.setFontItalic(font.italic());
}

std::optional<QColor> CRichEditAttributes::ColourOf(const QTextCharFormat& format)
{
    if (!format.hasProperty(QTextFormat::ForegroundBrush))
        return std::nullopt;
    return format.foreground().color();
}

void CRichEditAttributes::SetColour(QTextCharFormat& format, const QColor& colour)
{
    format.setForeground(QBrush(colour));
}

std::optional<bool> CRichEditAttributes::UnderlineOf(const QTextCharFormat& format)
{
    // TextUnderlineStyle wins over the FontUnderline flag. With neither set, the result is
    // nullopt, meaning the format says nothing about underline.
    if (format.hasProperty(QTextFormat::TextUnderlineStyle))
        return format.underlineStyle() != QTextCharFormat::NoUnderline;
    if (format.hasProperty(QTextFormat::FontUnderline))
        return format.boolProperty(QTextFormat::FontUnderline);
    return std::nullopt;
}

std::optional<int32_t> CRichEditAttributes::ListStyleOf(const QTextCharFormat& format)
{
    if (!format.hasProperty(RichEditListStyleAttributeName))
        return std::nullopt;
    return format.intProperty(RichEditListStyleAttributeName);
}

void CRichEditAttributes::SetListStyle(QTextCharFormat& format, int32_t listStyle)
{
    // Zero means no list, so the property is removed and ListStyleOf then gives nullopt rather
    // than 0.
    if (listStyle == 0)
        format.clearProperty(RichEditListStyleAttributeName);
    else
        format.setProperty(RichEditListStyleAttributeName, listStyle);
}

int32_t CRichEditAttributes::SuperscriptLevelOf(const QTextCharFormat& format)
{
    // The editor's own level wins; for example, a stored level of 2 reads as 2, while Qt's
    // alignment alone could only give 1.
    if (format.hasProperty(RichEditSuperscriptLevelAttributeName))
        return format.intProperty(RichEditSuperscriptLevelAttributeName);
    // Text pasted from elsewhere has only Qt's alignment.
    switch (format.verticalAlignment()) {
    case QTextCharFormat::AlignSuperScript:
        return 1;
    case QTextCharFormat::AlignSubScript:
        return -1;
    default:
        return 0;
    }
}

void CRichEditAttributes::SetSuperscriptLevel(QTextCharFormat& format, int32_t level)
{
    // Both properties are cleared, so the text returns to the baseline and SuperscriptLevelOf
    // reads 0.
    if (level == 0) {
        format.clearProperty(RichEditSuperscriptLevelAttributeName);
        format.clearProperty(QTextFormat::TextVerticalAlignment);
        return;
    }
    format.setProperty(RichEditSuperscriptLevelAttributeName, level);
    // Only the sign reaches Qt: level 2 and level 1 both become AlignSuperScript, and the size of
    // the level lives only in the editor's property.
    format.setVerticalAlignment(level > 0 ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignSubScript);
}

int32_t CRichEditAttributes::AlignmentFromQt(Qt::Alignment alignment)
{
    // Vertical bits are ignored. Justify is tested first, then centre and right. Plain AlignLeft,
    // or no horizontal bit at all, gives Natural; AlignLeft with AlignAbsolute gives Left.
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignJustify)
        return RichTextAlignJustified;
    if (horizontal & Qt::AlignHCenter)
        return RichTextAlignCenter;
    if (horizontal & Qt::AlignRight)
        return RichTextAlignRight;
    if ((horizontal & Qt::AlignLeft) && (horizontal & Qt::AlignAbsolute))
        return RichTextAlignLeft;
    return RichTextAlignNatural;
}

Qt::Alignment CRichEditAttributes::AlignmentToQt(int32_t alignment)
{
    switch (alignment) {
    case RichTextAlignLeft:
        return Qt::AlignLeft | Qt::AlignAbsolute;
    case RichTextAlignRight:
        return Qt::AlignRight | Qt::AlignAbsolute;
    case RichTextAlignCenter:
        return Qt::AlignHCenter;
    case RichTextAlignJustified:
        return Qt::AlignJustify;
    default:
        // Natural and any unknown value map to AlignLeft, which AlignmentFromQt reads back as
        // Natural.
        return Qt::AlignLeft;
    }
}

QFont CRichEditAttributes::ViewFont(const IRichTextView* view)
{
    // A null view, or a view without a font, falls back to DefaultFont.
    const std::optional<QFont> font = view ? view->GetFont() : std::nullopt;
    return font ? *font : DefaultFont();
}

QColor CRichEditAttributes::ViewColour(const IRichTextView* view)
{
    const std::optional<QColor> colour = view ? view->GetTextColor() : std::nullopt;
    return colour ? *colour : QColor(Qt::black);
}

void CRichEditAttributes::EnsureFontAndColour(QTextCharFormat& format, const IRichTextView* view)
{
    // Only what the format lacks is filled in; a font or colour it already has is kept.
    if (!HasFont(format))
        SetFont(format, ViewFont(view));
    if (!format.hasProperty(QTextFormat::ForegroundBrush))
        SetColour(format, ViewColour(view));
}
