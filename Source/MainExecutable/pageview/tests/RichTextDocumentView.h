// A text view over a bare QTextDocument, with no widget: a selection, typing
// attributes, the view's own font, colour and alignment, and a read-only
// switch that refuses every change. It records what it was told.
#pragma once

#include "pageview/RichTextStorage.h"
#include "pageview/RichTextView.h"

#include <QTextCursor>
#include <QTextDocument>

class CRichTextDocumentView : public IRichTextView
{
public:
    CRichTextDocumentView() : m_cursor(&m_document) {}

    QTextDocument* GetTextDocument() const override { return &m_document; }
    CRichTextRange GetSelectedRange() const override
    {
        return {m_cursor.selectionStart(), m_cursor.selectionEnd() - m_cursor.selectionStart()};
    }
    void SetSelectedRange(CRichTextRange range) override
    {
        range = CRichTextStorage(&m_document).Clamp(range);
        m_cursor.setPosition(range.location);
        m_cursor.setPosition(range.End(), QTextCursor::KeepAnchor);
    }
    QTextCharFormat GetTypingAttributes() const override { return m_cursor.charFormat(); }
    void SetTypingAttributes(const QTextCharFormat& attributes) override
    {
        if (!m_cursor.hasSelection())
            m_cursor.setCharFormat(attributes);
    }
    std::optional<QFont> GetFont() const override { return m_font; }
    std::optional<QColor> GetTextColor() const override { return m_colour; }
    Qt::Alignment GetAlignment() const override { return m_alignment; }
    bool ShouldChangeTextInRange(CRichTextRange, const QString*) override
    {
        ++m_asked;
        return !m_readOnly;
    }
    void DidChangeText() override { ++m_changes; }

    mutable QTextDocument m_document;
    QTextCursor m_cursor;
    std::optional<QFont> m_font;
    std::optional<QColor> m_colour;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_readOnly = false;
    int m_asked = 0;
    int m_changes = 0;
};
