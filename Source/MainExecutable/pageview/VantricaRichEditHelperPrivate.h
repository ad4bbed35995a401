// CVantricaRichEditHelperPrivate: the steps of the rich-text conversion
// that only CVantricaRichEditHelper calls: font conversions over a range,
// one attribute over a range, and the plan of a list-marker change. Static
// operations, no state between calls; every one does nothing without a view.
#pragma once

#include "pageview/RichTextView.h"

#include <QString>
#include <QTextCharFormat>
#include <QVariant>

#include <cstdint>
#include <vector>

// The font conversions of the platform's font manager.
enum class eRichEditFontConversion {
    Size,        // value: the point size
    Family,      // value: the family name
    AddTrait,    // value: a trait mask (kRichEditBoldTrait, kRichEditItalicTrait)
    RemoveTrait, // value: a trait mask
};
constexpr int32_t kRichEditItalicTrait = 0x1;
constexpr int32_t kRichEditBoldTrait = 0x2;

// A marker to add at, or remove from, the start of one line.
struct CListMarkerEdit
{
    int32_t lineStart = 0;
    bool insert = false;
    // Removing: how many characters go (the dot, and its space when there is one).
    int32_t removedLength = 0;
    // Inserting: the dot's and the space's attributes, and whether the
    // paragraph has no alignment of its own and gets the view's.
    QTextCharFormat dotFormat;
    QTextCharFormat spaceFormat;
    bool giveParagraphAlignment = false;
};

// What a list change does to the lines a range touches: the text it
// replaces (as it stands before the change), the replacement's plain text,
// and the edits line by line, in text order.
struct CListMarkerChange
{
    CRichTextRange replaced;
    QString replacement;
    std::vector<CListMarkerEdit> edits;
};

class CVantricaRichEditHelperPrivate
{
public:
    // Converts the fonts of the range, or the typing font when it is empty;
    // marker dots keep theirs.
    static void ConvertFontInTextView(IRichTextView* view, CRichTextRange range, eRichEditFontConversion kind,
                                      const QVariant& value);
    // Sets one character property (a QTextFormat property id) over the
    // range, or in the typing attributes when it is empty. Only the colour
    // reaches marker dots.
    static void SetTextAttribute(IRichTextView* view, CRichTextRange range, int property, const QVariant& value);
    // Plans adding (list style 1) or removing (0) the markers of the lines
    // the range touches; changes nothing.
    static void AdjustListMarkerAtStartOfLines(IRichTextView* view, CRichTextRange range, int32_t listStyle,
                                               CListMarkerChange& change);
};
