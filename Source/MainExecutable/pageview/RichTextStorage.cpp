// Attributed-text access to a QTextDocument.
#include "pageview/RichTextStorage.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <utility>
#include <vector>

int32_t CRichTextStorage::GetLength() const
{
    // The document counts a last paragraph break that no cursor can pass.
    return m_document->characterCount() - 1;
}

// Location is cut to [0, length] and length is cut so that End() ≤ length. For example, with
// length 5, {3, 10} becomes {3, 2} and {-2, 4} becomes {0, 4}.
CRichTextRange CRichTextStorage::Clamp(CRichTextRange range) const
{
    const int32_t length = GetLength();
    const int32_t location = std::clamp(range.location, 0, length);
    return {location, std::clamp(range.length, 0, length - location)};
}

char16_t CRichTextStorage::CharacterAt(int32_t index) const
{
    // The document stores a block break as U+2029; mapping it to '\n' makes CharacterAt agree with
    // GetString.
    const char16_t unit = m_document->characterAt(index).unicode();
    return unit == QChar::ParagraphSeparator ? u'\n' : unit;
}

QString CRichTextStorage::GetString(CRichTextRange range) const
{
    range = Clamp(range);
    QTextCursor cursor(m_document);
    cursor.setPosition(range.location);
    cursor.setPosition(range.End(), QTextCursor::KeepAnchor);
    QString text = cursor.selectedText();
    // selectedText also returns block breaks as U+2029.
    text.replace(QChar::ParagraphSeparator, QChar(u'\n'));
    return text;
}

int32_t CRichTextStorage::Find(char16_t character, int32_t start, int32_t end) const
{
    // Start is raised to 0 and end is cut to the length, so an empty or inverted range returns -1.
    for (int32_t i = std::max(start, 0); i < std::min(end, GetLength()); ++i) {
        if (CharacterAt(i) == character)
            return i;
    }
    return -1;
}

// Only the single run of length one at index is visited. An index outside the text leaves the
// default, empty format.
QTextCharFormat CRichTextStorage::AttributesAt(int32_t index) const
{
    QTextCharFormat format;
    ForEachRun(index, index + 1, [&](int32_t, int32_t, const QTextCharFormat& run) {
        format = run;
        return false;
    });
    return format;
}

// Fragments are clipped to [start, end). Each block's break is reported as a run of its own after
// the block's fragments. For "ab\ncd", blocks sit at 0 and 3 with length 3 each, so ForEachRun(1,
// 4) visits [1,2), the break [2,3) with the second block's format, and then [3,4).
void CRichTextStorage::ForEachRun(int32_t start, int32_t end,
                                  const std::function<bool(int32_t, int32_t, const QTextCharFormat&)>& visit) const
{
    end = std::min(end, GetLength());
    if (start < 0 || start >= end)
        return;
    for (QTextBlock block = m_document->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int32_t from = std::max(fragment.position(), start);
            const int32_t to = std::min(fragment.position() + fragment.length(), end);
            if (from < to && !visit(from, to, fragment.charFormat()))
                return;
        }
        // The break's format is the one Qt hands out as the next block's.
        const int32_t separator = block.position() + block.length() - 1;
        // The last block's break lies at GetLength(), outside the text, so it is never visited.
        if (separator >= start && separator < end && block.next().isValid() &&
            !visit(separator, separator + 1, block.next().charFormat()))
            return;
    }
}

// Every run is compared with the first character's value, and the walk stops at the first
// difference.
bool CRichTextStorage::IsUniform(CRichTextRange range, const std::function<QVariant(const QTextCharFormat&)>& key) const
{
    range = Clamp(range);
    if (range.length == 0)
        return false;
    const QVariant value = key(AttributesAt(range.location));
    bool uniform = true;
    ForEachRun(range.location, range.End(), [&](int32_t, int32_t, const QTextCharFormat& format) {
        uniform = key(format) == value;
        return uniform;
    });
    return uniform;
}

// Changes are gathered first and applied afterwards inside one edit block, so the document's runs
// are not altered during the walk and the whole change is one undo step. Runs that change leaves
// as they were are skipped.
void CRichTextStorage::ModifyAttributes(CRichTextRange range, const std::function<void(QTextCharFormat&)>& change,
                                        std::optional<char16_t> keep)
{
    range = Clamp(range);
    const QString text = keep ? GetString(range) : QString();
    std::vector<std::pair<CRichTextRange, QTextCharFormat>> changes;
    // Neighbours that end up alike are changed at once: Qt's cost is per change.
    const auto add = [&](int32_t from, int32_t to, const QTextCharFormat& changed) {
        if (from >= to)
            return;
        if (!changes.empty() && changes.back().first.End() == from && changes.back().second == changed)
            changes.back().first.length += to - from;
        else
            changes.emplace_back(CRichTextRange{from, to - from}, changed);
    };
    ForEachRun(range.location, range.End(), [&](int32_t from, int32_t to, const QTextCharFormat& format) {
        QTextCharFormat changed = format;
        change(changed);
        if (changed == format)
            return true;
        // The stretch in pieces around the characters that keep theirs.
        for (int32_t i = from; keep && i < to; ++i) {
            // The index is relative to the range, because text holds only the clamped range.
            if (text[i - range.location] == QChar(*keep)) {
                add(from, i, changed);
                from = i + 1;
            }
        }
        add(from, to, changed);
        return true;
    });
    QTextCursor cursor(m_document);
    cursor.beginEditBlock();
    for (const auto& [stretch, format] : changes) {
        cursor.setPosition(stretch.location);
        cursor.setPosition(stretch.End(), QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
    cursor.endEditBlock();
}

// For "ab\ncd", index 4 gives start 3, contentsEnd 5 and end 5, since the last paragraph ends at
// the text's end. Index 0 gives 0, 2 and 3.
CRichTextParagraph CRichTextStorage::ParagraphAt(int32_t index) const
{
    const QTextBlock block = m_document->findBlock(std::clamp(index, 0, GetLength()));
    CRichTextParagraph paragraph;
    paragraph.start = block.position();
    paragraph.contentsEnd = block.position() + block.length() - 1;
    paragraph.end = std::min(paragraph.contentsEnd + 1, GetLength());
    return paragraph;
}

QTextBlockFormat CRichTextStorage::ParagraphAttributesAt(int32_t index) const
{
    return m_document->findBlock(std::clamp(index, 0, GetLength())).blockFormat();
}
