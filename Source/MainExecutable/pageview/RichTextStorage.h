// CRichTextStorage: a QTextDocument read and changed as attributed text,
// the way the editor's rules speak of it. Indexes are cursor positions;
// the break between two paragraphs is one character, read as a line feed,
// whose attributes are the format Qt keeps on the break. Paragraphs are
// the document's blocks.
#pragma once

#include "pageview/RichTextView.h"

#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <optional>

class QTextDocument;

// A paragraph: its first character, the end of its contents (its break
// excluded) and its end (its break included; the text's end for the last).
struct CRichTextParagraph
{
    int32_t start = 0;
    int32_t contentsEnd = 0;
    int32_t end = 0;
};

class CRichTextStorage
{
public:
    explicit CRichTextStorage(QTextDocument* document) : m_document(document) {}

    int32_t GetLength() const;
    // The range cut to the text.
    CRichTextRange Clamp(CRichTextRange range) const;
    // The unit at index (inside the text); a paragraph break is a line feed.
    char16_t CharacterAt(int32_t index) const;
    QString GetString(CRichTextRange range) const;
    // The first index of character in [start, end), or -1.
    int32_t Find(char16_t character, int32_t start, int32_t end) const;

    // The attributes of the character at index (inside the text).
    QTextCharFormat AttributesAt(int32_t index) const;
    // Calls visit with the stretches of one format that make up [start,
    // end), in order, until it answers false.
    void ForEachRun(int32_t start, int32_t end,
                    const std::function<bool(int32_t, int32_t, const QTextCharFormat&)>& visit) const;
    // Whether key gives one value over the whole (non-empty) range.
    bool IsUniform(CRichTextRange range, const std::function<QVariant(const QTextCharFormat&)>& key) const;
    // Changes the attributes over the range, stretch by stretch, as one
    // edit; change must depend on nothing but the format it is given.
    // Characters equal to keep, when given, keep their attributes.
    void ModifyAttributes(CRichTextRange range, const std::function<void(QTextCharFormat&)>& change,
                          std::optional<char16_t> keep = std::nullopt);

    // The paragraph holding index (index may be the text's length).
    CRichTextParagraph ParagraphAt(int32_t index) const;
    QTextBlockFormat ParagraphAttributesAt(int32_t index) const;

private:
    QTextDocument* m_document;
};
