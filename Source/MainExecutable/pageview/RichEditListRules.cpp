// The list rules of the edit control.
#include "pageview/RichEditListRules.h"

#include "pageview/RichEditAttributes.h"
#include "pageview/RichTextStorage.h"
#include "pageview/VantricaRichEditHelper.h"

#include <QTextCursor>
#include <QTextDocument>

#include <utility>
#include <vector>

namespace {

// True when index lies between a dot and the space right after it. Index 0 and the end never
// qualify, because both sides need a character. In "· a", only index 1 does.
bool IsInsideMarker(const CRichTextStorage& storage, int32_t index)
{
    return index > 0 && index < storage.GetLength() && storage.CharacterAt(index - 1) == kRichEditMarkerDot &&
           storage.CharacterAt(index) == kRichEditMarkerSpace;
}

// Gives the caret's block the view's alignment, but only when the block has none of its own. This
// way a paragraph opened by a marker does not take Qt's default.
void GiveParagraphAlignment(IRichTextView* view, QTextCursor& cursor)
{
    if (cursor.blockFormat().hasProperty(QTextFormat::BlockAlignment))
        return;
    QTextBlockFormat paragraph;
    paragraph.setAlignment(view->GetAlignment());
    cursor.mergeBlockFormat(paragraph);
}

} // namespace

CRichTextRange CRichEditListRules::CaretOutOfMarker(const CRichTextStorage& storage, CRichTextRange before,
                                                    CRichTextRange proposed)
{
    const int32_t i = proposed.location;
    // Only a caret (length 0) that lands inside a marker is moved; selections and other carets are
    // returned unchanged.
    if (proposed.length != 0 || !IsInsideMarker(storage, i))
        return proposed;
    // A caret coming from the right goes before the dot; otherwise it goes after the space. In "·
    // a" with 1 proposed: coming from 3 it ends at 0, coming from 0 it ends at 2.
    if (before.location > i)
        return {i - 1, 0};
    return i + 1 <= storage.GetLength() ? CRichTextRange{i + 1, 0} : proposed;
}

CRichTextRange CRichEditListRules::SelectionOutOfMarker(const CRichTextStorage& storage, CRichTextRange proposed)
{
    CRichTextRange range = proposed;
    // A start inside a marker moves past the space. The length drops by one so the end stays where
    // it was, and a zero length stays zero. An end inside a marker then grows by one to take in
    // the space.
    if (IsInsideMarker(storage, range.location)) {
        ++range.location;
        if (range.length > 0)
            --range.length;
    }
    if (IsInsideMarker(storage, range.End()))
        ++range.length;
    return range;
}

bool CRichEditListRules::DeleteWithListMarkers(IRichTextView* view, CRichTextRange range)
{
    QTextDocument* document = view->GetTextDocument();
    const CRichTextStorage storage(document);
    // The range is clamped to the document first. An empty range is left to ordinary deletion.
    range = storage.Clamp(range);
    if (range.length == 0)
        return false;
    // The character before the range counts: Backspace after a marker's space.
    const CRichTextRange examined = range.location > 0 ? CRichTextRange{range.location - 1, range.length + 1} : range;
    // Searches from one character before the range to its end. For example, Backspace on "· a"
    // with the caret at 2 deletes {1,1}; the search covers {0,2} and finds the dot at 0.
    const int32_t firstDot = storage.Find(kRichEditMarkerDot, examined.location, examined.End());
    if (firstDot < 0)
        return false;

    QTextCursor change(document);
    // The marker removal and the deletion share one edit block, so a single undo restores both.
    change.beginEditBlock();
    // The ends of the range follow the markers' removal, so what remains of
    // it is exactly what was asked for and is still there.
    QTextCursor from(document);
    // These cursors move with the document as the markers are removed, so afterwards they still
    // bound what is left of the range that was asked for.
    from.setPosition(range.location);
    QTextCursor to(document);
    to.setPosition(range.End());
    CRichTextRange replaced;
    // Applies list style 0 from the first dot found to the end of the searched span, which removes
    // those lines' markers.
    CVantricaRichEditHelper::ApplyBulletingToRange(view, {firstDot, examined.End() - firstDot}, 0, replaced, true);
    QTextCursor rest(document);
    rest.setPosition(from.position());
    rest.setPosition(to.position(), QTextCursor::KeepAnchor);
    rest.removeSelectedText();
    change.endEditBlock();

    // The caret goes to where the remaining range started, which after the deletion is an empty
    // spot.
    view->SetSelectedRange({from.position(), 0});
    // When the dot is the first examined character, the typing attributes lose the list style, so
    // text typed next is not bulleted.
    if (firstDot == examined.location) {
        QTextCharFormat typing = view->GetTypingAttributes();
        CRichEditAttributes::SetListStyle(typing, 0);
        view->SetTypingAttributes(typing);
    }
    // The view hears of the change once, after the edit block has closed.
    view->DidChangeText();
    return true;
}

bool CRichEditListRules::InsertWithListMarkers(IRichTextView* view, CRichTextRange range, const QString& text)
{
    const QTextCharFormat typing = view->GetTypingAttributes();
    // Only typing attributes with list style 1 take this path; any other insertion is ordinary.
    if (CRichEditAttributes::ListStyleOf(typing) != 1)
        return false;
    const QFont font = CRichEditAttributes::FontOf(typing, CRichEditAttributes::ViewFont(view));
    const QColor colour = CRichEditAttributes::ColourOf(typing).value_or(CRichEditAttributes::ViewColour(view));
    QTextCharFormat dot;
    // The dot uses the marker font at the typing font's size. Its colour is the typing colour, or
    // the view's colour if there is none.
    CRichEditAttributes::SetFont(dot, CRichEditAttributes::MarkerFont(font.pointSizeF()));
    CRichEditAttributes::SetColour(dot, colour);
    CRichEditAttributes::SetListStyle(dot, 1);
    QTextCharFormat space = typing;
    // The space keeps the typing attributes and only gains a font when they have none, so it
    // matches the text after it.
    if (!CRichEditAttributes::HasFont(space))
        CRichEditAttributes::SetFont(space, font);
    CRichEditAttributes::SetColour(space, colour);
    CRichEditAttributes::SetListStyle(space, 1);

    // Line by line, each with its break and the typing attributes; a marker
    // after every break of a line that does not itself start with a dot.
    std::vector<std::pair<QString, bool>> lines; // text, followed by a marker
    // Splits the text, keeping each "\n" with the line before it. For example, "a\nb" gives
    // ("a\n", marked) and ("b", not marked). "·x\n" gets no marker because it already starts with
    // a dot.
    for (qsizetype start = 0; start < text.size();) {
        const qsizetype lineBreak = text.indexOf(QChar(u'\n'), start);
        const qsizetype end = lineBreak < 0 ? text.size() : lineBreak + 1;
        const QString line = text.mid(start, end - start);
        lines.emplace_back(line, lineBreak >= 0 && !line.startsWith(QChar(kRichEditMarkerDot)));
        start = end;
    }
    bool anyMarker = false;
    for (const auto& line : lines)
        anyMarker |= line.second;
    // No line needs a marker, for example when the text has no "\n", so the caller inserts it in
    // the usual way.
    if (!anyMarker)
        return false;

    // The range is clamped and its text removed inside the same edit block as the insertion.
    range = CRichTextStorage(view->GetTextDocument()).Clamp(range);
    QTextCursor cursor(view->GetTextDocument());
    cursor.beginEditBlock();
    cursor.setPosition(range.location);
    cursor.setPosition(range.End(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    for (const auto& [line, marker] : lines) {
        // Each line is inserted in the typing attributes. A marked line is followed by the dot and
        // the space, which open the new paragraph its break created, and that paragraph is then
        // given the view's alignment.
        cursor.insertText(line, typing);
        if (!marker)
            continue;
        cursor.insertText(QString(QChar(kRichEditMarkerDot)), dot);
        cursor.insertText(QString(QChar(kRichEditMarkerSpace)), space);
        GiveParagraphAlignment(view, cursor);
    }
    cursor.endEditBlock();
    view->DidChangeText();
    return true;
}
