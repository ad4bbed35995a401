// Rich text for the editor's tests, written and read without the code
// under test: lines that begin with "· " are bulleted as the editor marks
// them (the dot in "Times New Roman", list style 1 on every character).
#pragma once

#include "pageview/RichEditAttributes.h"
#include "pageview/RichTextStorage.h"

#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace RichTextTest {

// The marker character of a bulleted line.
const QString kDot = QString(QChar(kRichEditMarkerDot));

inline QFont TextFont(qreal size = 20.0)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(size);
    font.setWeight(QFont::Normal);
    return font;
}

inline QTextCharFormat TextFormat(qreal size = 20.0, QColor colour = Qt::black)
{
    QTextCharFormat format;
    CRichEditAttributes::SetFont(format, TextFont(size));
    CRichEditAttributes::SetColour(format, colour);
    return format;
}

// Replaces the document's text with the lines, "\n" between them.
inline void SetLines(QTextDocument* document, const QStringList& lines, qreal size = 20.0)
{
    document->clear();
    QTextCursor cursor(document);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const bool bulleted = line.startsWith(QChar(kRichEditMarkerDot));
        QTextCharFormat text = TextFormat(size);
        if (bulleted)
            text.setProperty(RichEditListStyleAttributeName, 1);
        if (i > 0)
            cursor.insertText(QStringLiteral("\n"), text);
        if (bulleted) {
            QTextCharFormat dot = text;
            CRichEditAttributes::SetFont(dot, CRichEditAttributes::MarkerFont(size));
            cursor.insertText(line.left(1), dot);
            cursor.insertText(line.mid(1), text);
        } else {
            cursor.insertText(line, text);
        }
    }
    document->clearUndoRedoStacks();
}

inline QString Text(QTextDocument* document)
{
    const CRichTextStorage storage(document);
    return storage.GetString({0, storage.GetLength()});
}

// Per line: '1' when every character of its contents has list style 1,
// '-' when none has a list style, '?' otherwise ('-' for an empty line).
inline QString ListStyles(QTextDocument* document)
{
    const CRichTextStorage storage(document);
    QString styles;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const int32_t start = block.position();
        const int32_t end = start + block.length() - 1;
        int32_t listed = 0;
        for (int32_t i = start; i < end; ++i)
            listed += storage.AttributesAt(i).property(RichEditListStyleAttributeName).toInt() == 1 ? 1 : 0;
        styles += listed == 0 ? QChar(u'-') : listed == end - start ? QChar(u'1') : QChar(u'?');
    }
    return styles;
}

inline QFont FontAt(QTextDocument* document, int32_t index)
{
    return CRichEditAttributes::FontOf(CRichTextStorage(document).AttributesAt(index), QFont());
}

} // namespace RichTextTest
