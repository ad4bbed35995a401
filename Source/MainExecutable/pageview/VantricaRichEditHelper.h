// CVantricaRichEditHelper: the bridge between the engine's character
// formats (CHARFORMAT2, CFontInfo) and the editor's rich text. The format
// panel applies its commands and reads the format of the selection through
// it; the edit control turns lists on and off through it. Static
// operations, no state between calls; each does nothing without a view.
#pragma once

#include "drawing/CharFormat2.h"
#include "pageview/RichTextView.h"

#include <cstdint>

class CFontInfo;

class CVantricaRichEditHelper
{
public:
    // Applies the fields the record's mask names (face, size, bold,
    // underline, italic, colour, script, in that order) to the range as
    // one undoable change; an empty range changes the typing attributes.
    static void ApplyFormattingToRange(IRichTextView* view, CRichTextRange range, const CHARFORMAT2& format);

    // Reads the format of the range: the font description (with the mask
    // bits of the properties that vary over the range cleared), the
    // alignment, and the list style, each with whether it varies. False,
    // writing nothing, without a view; any out pointer may be null.
    static bool GetFormattingFromRange(IRichTextView* view, CRichTextRange range, CFontInfo* font, int32_t* alignment,
                                       bool* alignmentMixed, int32_t* listStyle, bool* listStyleMixed);

    // Adds (list style 1) or removes (0) the list markers of the lines the
    // range touches and sets their list style; replaced receives the range
    // of the text, as it was, that the change replaced. With
    // skipChangeCheck the view is not asked first.
    static void ApplyBulletingToRange(IRichTextView* view, CRichTextRange range, int32_t listStyle,
                                      CRichTextRange& replaced, bool skipChangeCheck);
};
