// IRichTextView: the text view that the rich-text conversion and the list
// rules work on. A platform text view keeps more than its text: a selection,
// the attributes the next typed text gets, its own font, colour and
// alignment, and a say in every change. Qt keeps the text in a
// QTextDocument and the rest in whatever widget or item shows it, so this
// interface gathers what the conversion needs; the edit control implements
// it, and so can a bare document.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QTextCharFormat>

#include <cstdint>
#include <optional>

class QTextDocument;

// A range of the text in UTF-16 units, each paragraph break counting as one
// unit (as QTextCursor positions do).
struct CRichTextRange
{
    int32_t location = 0;
    int32_t length = 0;

    int32_t End() const { return location + length; }
    bool operator==(const CRichTextRange&) const = default;
};

class IRichTextView
{
public:
    virtual ~IRichTextView() = default;

    virtual QTextDocument* GetTextDocument() const = 0;
    virtual CRichTextRange GetSelectedRange() const = 0;
    virtual void SetSelectedRange(CRichTextRange range) = 0;
    // What the next typed text gets; any property may be missing.
    virtual QTextCharFormat GetTypingAttributes() const = 0;
    virtual void SetTypingAttributes(const QTextCharFormat& attributes) = 0;
    // The view's own font, colour and alignment: what text without its own shows.
    virtual std::optional<QFont> GetFont() const = 0;
    virtual std::optional<QColor> GetTextColor() const = 0;
    virtual Qt::Alignment GetAlignment() const = 0;
    // Asked before every change: replacement is the new text, or null when
    // only attributes change. False refuses the change (and may mean that
    // the view made the change itself, as the edit control's list rules do).
    [[nodiscard]] virtual bool ShouldChangeTextInRange(CRichTextRange range, const QString* replacement) = 0;
    // Called after every change.
    virtual void DidChangeText() = 0;
};
