// CRichEditClipboard: text between the edit control and the clipboard (or
// a drop). Copied text goes out as HTML and plain text. Text coming in is
// read with Qt's own HTML reader when there is HTML, else as plain text,
// and is reduced to what a text object can hold: characters with their
// font, effects, colour and script, laid over the typing attributes, with
// every line break as "\n"; pictures, tables and other objects are left out.
#pragma once

#include "pageview/RichTextView.h"

#include <QString>
#include <QTextCharFormat>

#include <vector>

class QMimeData;
class QTextDocument;

struct CRichEditTextRun
{
    QString text;
    QTextCharFormat format;
};

class CRichEditClipboard
{
public:
    static std::vector<CRichEditTextRun> ReadMimeData(const QMimeData* data, const QTextCharFormat& typing);
    // A new mime data object (the caller owns it) with the range as HTML and plain text.
    static QMimeData* CreateMimeData(QTextDocument* document, CRichTextRange range);
    // Every "\r\n", "\r", U+2028 and U+2029 as "\n".
    static QString NormalizeLineBreaks(QString text);
};
