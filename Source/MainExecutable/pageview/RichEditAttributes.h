// The attribute conventions of rich text in the editor, shared by the
// format conversion, the list rules and the text model's loading and
// reading back: which QTextFormat property holds what, and the list marker.
//
// A bulleted line begins with U+00B7 U+0020; the dot is set in "Times New
// Roman" without traits, and every character of the line carries the list
// style 1 in RichEditListStyleAttributeName. The superscript level (1 up,
// -1 down) is kept in a property of its own beside Qt's vertical alignment,
// which only draws it. Paragraph alignment is the block's.
#pragma once

#include "drawing/RichText.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QTextCharFormat>

#include <cstdint>
#include <optional>

class IRichTextView;

constexpr int RichEditListStyleAttributeName = QTextFormat::UserProperty + 1;
constexpr int RichEditSuperscriptLevelAttributeName = QTextFormat::UserProperty + 2;
constexpr char16_t kRichEditMarkerDot = 0x00B7;
constexpr char16_t kRichEditMarkerSpace = 0x0020;

class CRichEditAttributes
{
public:
    // The font of text that has none anywhere: "Times New Roman", 12 points.
    static QFont DefaultFont();
    // The marker dot's font at a size.
    static QFont MarkerFont(qreal pointSize);
    static QString MarkerFontFamily() { return QStringLiteral("Times New Roman"); }

    // Whether the format names any font property of its own.
    static bool HasFont(const QTextCharFormat& format);
    // The format's font properties laid over fallback.
    static QFont FontOf(const QTextCharFormat& format, const QFont& fallback);
    // Family, size, weight and slant of the font, and nothing else.
    static void SetFont(QTextCharFormat& format, const QFont& font);
    static bool IsBold(const QFont& font) { return font.weight() >= QFont::DemiBold; }

    static std::optional<QColor> ColourOf(const QTextCharFormat& format);
    static void SetColour(QTextCharFormat& format, const QColor& colour);

    // The underline state, when the format has one (not underlined is kept too).
    static std::optional<bool> UnderlineOf(const QTextCharFormat& format);
    static std::optional<int32_t> ListStyleOf(const QTextCharFormat& format);
    // Sets the list style; 0 removes it.
    static void SetListStyle(QTextCharFormat& format, int32_t listStyle);
    static int32_t SuperscriptLevelOf(const QTextCharFormat& format);
    // Sets the level and the vertical alignment that draws it; 0 removes both.
    static void SetSuperscriptLevel(QTextCharFormat& format, int32_t level);

    // Alignment values as the text model numbers them (eRichTextAlignment):
    // left and right are absolute; natural is the leading side.
    static int32_t AlignmentFromQt(Qt::Alignment alignment);
    static Qt::Alignment AlignmentToQt(int32_t alignment);

    // The view's font and colour, with the fallbacks for a view without them.
    static QFont ViewFont(const IRichTextView* view);
    static QColor ViewColour(const IRichTextView* view);
    // Gives the format the view's font and colour where it has none.
    static void EnsureFontAndColour(QTextCharFormat& format, const IRichTextView* view);
};
