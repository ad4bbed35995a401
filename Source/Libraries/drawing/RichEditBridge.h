// The operations between the rich-text model and a layout view that are
// not members of the model's classes: font descriptions as view
// attributes, paragraph formats, line extents and font conversions over a
// range of the view's text.
#pragma once

#include "drawing/TextLayoutView.h"
#include "drawing/TextProperties.h"

#include <string>

// The view attributes of a description (the face and size only when a face is given).
CRichTextAttributes CreateAttributeDictionary(const CFontInfo& font);
// Alignment and the list-style mark over [start, end); end -1 is the text's end.
void SetParagraphFormat(ITextLayoutView* view, int32_t start, int32_t end, int32_t justification, bool bullet);
// The justification and bullet flag of the paragraph holding index.
void CalculateParagraphFormat(ITextLayoutView* view, int32_t index, LINEJUSTIFICATION* justification, bool* bullet);
// The end of the line holding index, or -1.
int32_t FindLineExtent(ITextLayoutView* view, int32_t index);
bool IsRTLCharacter(char16_t unit);

enum eFontConversion : int32_t {
    FontConvertSize = 0,
    FontConvertFace = 1,
    FontConvertFamily = 2,
    FontConvertAddTrait = 3,
    FontConvertRemoveTrait = 4,
};
constexpr int32_t kFontTraitItalic = 1;
constexpr int32_t kFontTraitBold = 2;

// Converts the fonts of the range (or, for an empty range, of the typing
// attributes); bullets keep their font. number is the size or the trait,
// name the face or family.
void ConvertFontInTextView(ITextLayoutView* view, int32_t start, int32_t length, int32_t operation, float number,
                           const std::u16string& name);
