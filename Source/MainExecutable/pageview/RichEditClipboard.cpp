// Text in and out of the clipboard for the edit control.
#include "pageview/RichEditClipboard.h"

#include "pageview/RichEditAttributes.h"

#include <QBrush>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <optional>

namespace {

// The character properties a text object keeps, taken from a run read
// from outside and laid over the typing attributes.
QTextCharFormat KeptFormat(const QTextCharFormat& outside, const QTextCharFormat& typing)
{
    // Starts from the typing attributes, so any property the outside run lacks keeps its typing
    // value. Family, weight, italic and strike-out are copied as they are.
    QTextCharFormat format = typing;
    for (const int property : {int(QTextFormat::FontFamilies), int(QTextFormat::FontWeight),
                               int(QTextFormat::FontItalic), int(QTextFormat::FontStrikeOut)}) {
        if (outside.hasProperty(property))
            format.setProperty(property, outside.property(property));
    }
    // A point size of zero or less is ignored, and the typing size stays.
    if (outside.hasProperty(QTextFormat::FontPointSize) && outside.fontPointSize() > 0)
        format.setFontPointSize(outside.fontPointSize());
    // Any underline state becomes either single underline or none; a run without an underline
    // state keeps the typing one.
    if (const std::optional<bool> underline = CRichEditAttributes::UnderlineOf(outside))
        format.setUnderlineStyle(*underline ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline);
    // Only a solid foreground brush gives a colour. Gradient or textured brushes leave the typing
    // colour.
    if (outside.hasProperty(QTextFormat::ForegroundBrush) && outside.foreground().style() == Qt::SolidPattern)
        CRichEditAttributes::SetColour(format, outside.foreground().color());
    // Only the sign of the level is kept. For example, level 2 becomes 1 and level -3 becomes -1.
    const int32_t level = CRichEditAttributes::SuperscriptLevelOf(outside);
    if (level != 0)
        CRichEditAttributes::SetSuperscriptLevel(format, level > 0 ? 1 : -1);
    return format;
}

// Only characters: objects (pictures) and frame marks have no place in a text object.
QString KeptText(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    // Drops the object replacement character and the two other code points named here; the rest
    // then has its line breaks normalized.
    for (const QChar c : text) {
        if (c == QChar::ObjectReplacementCharacter || c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1)
            continue;
        kept += c;
    }
    return CRichEditClipboard::NormalizeLineBreaks(kept);
}

// Appends text to the last run when the formats are equal, so neighbouring fragments with the same
// kept format become one run. Empty text adds nothing.
void Append(std::vector<CRichEditTextRun>& runs, const QString& text, const QTextCharFormat& format)
{
    if (text.isEmpty())
        return;
    if (!runs.empty() && runs.back().format == format)
        runs.back().text += text;
    else
        runs.push_back({text, format});
}

std::vector<CRichEditTextRun> ReadHtml(const QString& html, const QTextCharFormat& typing)
{
    // Reading does not lay the text out, so no picture the HTML names is loaded.
    QTextDocument document;
    document.setHtml(html);
    std::vector<CRichEditTextRun> runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Blocks after the first are joined by "\n" in the last run's format, or in the typing
        // attributes if no run exists yet. The break takes the attributes of the text before it.
        if (block != document.begin())
            Append(runs, QStringLiteral("\n"), runs.empty() ? typing : runs.back().format);
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
            Append(runs, KeptText(it.fragment().text()), KeptFormat(it.fragment().charFormat(), typing));
    }
    return runs;
}

} // namespace

std::vector<CRichEditTextRun> CRichEditClipboard::ReadMimeData(const QMimeData* data, const QTextCharFormat& typing)
{
    if (!data)
        return {};
    // HTML is read first. If it gives no runs (for example, when it holds only a picture), the
    // plain text is tried.
    if (data->hasHtml()) {
        std::vector<CRichEditTextRun> runs = ReadHtml(data->html(), typing);
        if (!runs.empty())
            return runs;
    }
    if (data->hasText()) {
        const QString text = NormalizeLineBreaks(data->text());
        if (!text.isEmpty())
            return {{text, typing}};
    }
    // Null data, or data with no usable text, gives an empty vector.
    return {};
}

QMimeData* CRichEditClipboard::CreateMimeData(QTextDocument* document, CRichTextRange range)
{
    QTextCursor cursor(document);
    // Selects from the range's start to its end, so the fragment holds exactly the range.
    cursor.setPosition(range.location);
    cursor.setPosition(range.End(), QTextCursor::KeepAnchor);
    const QTextDocumentFragment fragment(cursor);
    auto* data = new QMimeData;
    data->setHtml(fragment.toHtml());
    data->setText(fragment.toPlainText());
    return data;
}

QString CRichEditClipboard::NormalizeLineBreaks(QString text)
{
    // "\r\n" must be replaced before the lone "\r"; otherwise "a\r\nb" would become "a\n\nb", with
    // two breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar(u'\r'), QChar(u'\n'));
    text.replace(QChar::LineSeparator, QChar(u'\n'));
    text.replace(QChar::ParagraphSeparator, QChar(u'\n'));
    return text;
}
