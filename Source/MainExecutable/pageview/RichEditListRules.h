// CRichEditListRules: how the edit control keeps list markers whole while
// the user edits. The caret and the ends of a selection never stop between
// a marker's dot and its space; deleting into a marker removes the whole
// marker (and the line's list style); a line break typed or pasted into a
// bulleted line starts each new line with a marker. Static operations on
// a view; the edit control calls them.
#pragma once

#include "pageview/RichTextView.h"

#include <QString>

class CRichTextStorage;

class CRichEditListRules
{
public:
    // A caret that would sit between a dot and its space: before the dot
    // when it came from the right, after the space otherwise.
    static CRichTextRange CaretOutOfMarker(const CRichTextStorage& storage, CRichTextRange before,
                                           CRichTextRange proposed);
    // A selection (of the mouse) whose ends would fall between a dot and its
    // space: its start moves after the space, its end too.
    static CRichTextRange SelectionOutOfMarker(const CRichTextStorage& storage, CRichTextRange proposed);

    // Deleting the range when it (or the character before it) holds a
    // marker dot: removes the markers of the lines from that dot on, then
    // what remains of the range, as one change, leaving a caret. False,
    // changing nothing, when no dot is involved: an ordinary deletion.
    static bool DeleteWithListMarkers(IRichTextView* view, CRichTextRange range);
    // Inserting text holding line breaks ("\n") while the typing attributes
    // carry list style 1: every new line gets a marker, as one change,
    // leaving the caret after the text. False, changing nothing, otherwise.
    static bool InsertWithListMarkers(IRichTextView* view, CRichTextRange range, const QString& text);
};
