// Font conversions, attributes over a range and list-marker plans.
#include "pageview/VantricaRichEditHelperPrivate.h"

#include "drawing/KXFont.h"
#include "pageview/RichEditAttributes.h"
#include "pageview/RichTextStorage.h"

#include <QTextBlockFormat>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// A font conversion with what it needs worked out once for the whole range.
class CFontConversion
{
public:
    CFontConversion(eRichEditFontConversion kind, const QVariant& value) : m_kind(kind), m_value(value)
    {
        if (kind == eRichEditFontConversion::Family) {
            const QString family = value.toString();
            m_familyInstalled = KXIsFontFamilyInstalled(CAtlString(reinterpret_cast<const char16_t*>(family.utf16())));
        }
    }

    // The converted font; none when the font cannot be converted. A family
    // the system lacks leaves the font as it was.
    std::optional<QFont> Convert(QFont font) const
    {
        switch (m_kind) {
        case eRichEditFontConversion::Size: {
            const qreal size = m_value.toDouble();
            if (!(size > 0.0) || !std::isfinite(size))
                return std::nullopt;
            font.setPointSizeF(size);
            return font;
        }
        case eRichEditFontConversion::Family:
            if (m_familyInstalled)
                font.setFamily(m_value.toString());
            return font;
        case eRichEditFontConversion::AddTrait:
        case eRichEditFontConversion::RemoveTrait: {
            const bool add = m_kind == eRichEditFontConversion::AddTrait;
            const int32_t traits = m_value.toInt();
            if (traits & kRichEditBoldTrait)
                font.setWeight(add ? QFont::Bold : QFont::Normal);
            if (traits & kRichEditItalicTrait)
                font.setItalic(add);
            return font;
        }
        }
        return std::nullopt;
    }

private:
    eRichEditFontConversion m_kind;
    QVariant m_value;
    bool m_familyInstalled = false;
};

// A marker after which the range starts follows a size change: the dot and
// its space take the new size, each keeping its own family (the space
// carries the line's text attributes, which typing after the marker picks up).
void ResizeMarkerBefore(CRichTextStorage& storage, int32_t location, const CFontConversion& conversion,
                        const QFont& viewFont)
{
    if (location < 2 || storage.CharacterAt(location - 2) != kRichEditMarkerDot)
        return;
    const QFont dot = CRichEditAttributes::FontOf(storage.AttributesAt(location - 2), viewFont);
    const std::optional<QFont> resized = conversion.Convert(dot);
    if (!resized || resized->pointSizeF() == dot.pointSizeF())
        return;
    storage.ModifyAttributes({location - 2, 2}, [&](QTextCharFormat& format) {
        if (const std::optional<QFont> font = conversion.Convert(CRichEditAttributes::FontOf(format, viewFont)))
            CRichEditAttributes::SetFont(format, *font);
    });
}

// The largest point size among the fonts of the line's text, or none.
std::optional<qreal> LargestSize(const CRichTextStorage& storage, const CRichTextParagraph& line)
{
    std::optional<qreal> largest;
    storage.ForEachRun(line.start, line.contentsEnd, [&](int32_t, int32_t, const QTextCharFormat& format) {
        if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0)
            largest = std::max(largest.value_or(0.0), format.fontPointSize());
        return true;
    });
    return largest;
}

// The dot and space of a new marker at the start of a line. With the caret
// at that line start the typing attributes decide; otherwise the line does.
void MarkerFormats(IRichTextView* view, const CRichTextStorage& storage, const CRichTextParagraph& line,
                   CListMarkerEdit& edit)
{
    const QTextCharFormat typing = view->GetTypingAttributes();
    const bool fromTyping = view->GetSelectedRange() == CRichTextRange{line.start, 0} && !typing.properties().isEmpty();
    const QFont viewFont = CRichEditAttributes::ViewFont(view);
    QTextCharFormat base;
    std::optional<qreal> size;
    std::optional<QColor> colour;
    if (fromTyping) {
        base = typing;
        if (typing.hasProperty(QTextFormat::FontPointSize) && typing.fontPointSize() > 0)
            size = typing.fontPointSize();
    } else {
        if (line.start < storage.GetLength())
            base = storage.AttributesAt(line.start);
        size = LargestSize(storage, line);
    }
    colour = CRichEditAttributes::ColourOf(base);
    const qreal markerSize = size.value_or(viewFont.pointSizeF());
    const QColor markerColour = colour.value_or(CRichEditAttributes::ViewColour(view));

    edit.dotFormat = QTextCharFormat();
    CRichEditAttributes::SetFont(edit.dotFormat, CRichEditAttributes::MarkerFont(markerSize));
    CRichEditAttributes::SetColour(edit.dotFormat, markerColour);
    edit.spaceFormat = base;
    if (!CRichEditAttributes::HasFont(edit.spaceFormat))
        CRichEditAttributes::SetFont(edit.spaceFormat, viewFont);
    if (!colour)
        CRichEditAttributes::SetColour(edit.spaceFormat, markerColour);
    edit.giveParagraphAlignment = !storage.ParagraphAttributesAt(line.start).hasProperty(QTextFormat::BlockAlignment);
}

// The lines from the one holding the range's start, while the previous
// one ends before the range's end.
std::vector<CRichTextParagraph> TouchedLines(const CRichTextStorage& storage, CRichTextRange range)
{
    std::vector<CRichTextParagraph> lines{storage.ParagraphAt(range.location)};
    while (lines.back().end < range.End() && lines.back().end < storage.GetLength())
        lines.push_back(storage.ParagraphAt(lines.back().end));
    return lines;
}

} // namespace

void CVantricaRichEditHelperPrivate::ConvertFontInTextView(IRichTextView* view, CRichTextRange range,
                                                           eRichEditFontConversion kind, const QVariant& value)
{
    if (!view)
        return;
    CRichTextStorage storage(view->GetTextDocument());
    range = storage.Clamp(range);
    const CFontConversion conversion(kind, value);
    const QFont viewFont = CRichEditAttributes::ViewFont(view);
    if (kind == eRichEditFontConversion::Size)
        ResizeMarkerBefore(storage, range.location, conversion, viewFont);

    if (range.length == 0) {
        QTextCharFormat typing = view->GetTypingAttributes();
        if (const std::optional<QFont> font = conversion.Convert(CRichEditAttributes::FontOf(typing, viewFont)))
            CRichEditAttributes::SetFont(typing, *font);
        if (!typing.hasProperty(QTextFormat::ForegroundBrush))
            CRichEditAttributes::SetColour(typing, CRichEditAttributes::ViewColour(view));
        view->SetTypingAttributes(typing);
        return;
    }

    // Run by run up to each marker dot and on after it: the dots keep their font.
    storage.ModifyAttributes(
        range,
        [&](QTextCharFormat& format) {
            if (const std::optional<QFont> font = conversion.Convert(CRichEditAttributes::FontOf(format, viewFont)))
                CRichEditAttributes::SetFont(format, *font);
        },
        kRichEditMarkerDot);
}

void CVantricaRichEditHelperPrivate::SetTextAttribute(IRichTextView* view, CRichTextRange range, int property,
                                                      const QVariant& value)
{
    if (!view)
        return;
    CRichTextStorage storage(view->GetTextDocument());
    range = storage.Clamp(range);
    const auto set = [&](QTextCharFormat& format) { format.setProperty(property, value); };
    if (range.length == 0) {
        QTextCharFormat typing = view->GetTypingAttributes();
        set(typing);
        CRichEditAttributes::EnsureFontAndColour(typing, view);
        view->SetTypingAttributes(typing);
        return;
    }
    if (property == QTextFormat::ForegroundBrush) {
        storage.ModifyAttributes(range, set);
        return;
    }
    // Piece by piece between the marker dots, so that no dot is ever underlined.
    storage.ModifyAttributes(range, set, kRichEditMarkerDot);
}

void CVantricaRichEditHelperPrivate::AdjustListMarkerAtStartOfLines(IRichTextView* view, CRichTextRange range,
                                                                    int32_t listStyle, CListMarkerChange& change)
{
    change = CListMarkerChange();
    if (!view)
        return;
    const CRichTextStorage storage(view->GetTextDocument());
    range = storage.Clamp(range);
    const std::vector<CRichTextParagraph> lines = TouchedLines(storage, range);
    change.replaced = {lines.front().start, lines.back().contentsEnd - lines.front().start};
    for (size_t i = 0; i < lines.size(); ++i) {
        const CRichTextParagraph& line = lines[i];
        QString text = storage.GetString({line.start, line.contentsEnd - line.start});
        const bool hasMarker = !text.isEmpty() && text.front() == QChar(kRichEditMarkerDot);
        CListMarkerEdit edit;
        edit.lineStart = line.start;
        if (listStyle == 1 && !hasMarker) {
            edit.insert = true;
            MarkerFormats(view, storage, line, edit);
            text.prepend(QStringView(u"\u00B7 "));
            change.edits.push_back(edit);
        } else if (listStyle == 0 && hasMarker) {
            // The dot goes with its space; a dot without one goes alone and
            // takes no text of the line with it.
            edit.removedLength = text.size() >= 2 && text[1] == QChar(kRichEditMarkerSpace) ? 2 : 1;
            text.remove(0, edit.removedLength);
            change.edits.push_back(edit);
        }
        if (i > 0)
            change.replacement += QChar(u'\n');
        change.replacement += text;
    }
}
