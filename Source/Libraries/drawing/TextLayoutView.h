// The rich-text view that text is laid out in: attributed text (RichText.h)
// wrapped at the width of its container, answering where each line and
// character landed. Indexes are UTF-16 units of the text; characters and
// glyphs are taken one to one. The engine's view lays text out with Pango;
// the main program's editor answers the same interface over its own text
// system, so nothing here names a layout library's types.
#pragma once

#include "drawing/RectF.h"
#include "drawing/RichText.h"

#include <functional>
#include <memory>
#include <string_view>

class ITextLayoutView
{
public:
    virtual ~ITextLayoutView() = default;

    // The text storage. Changes made through these calls lay the text out again.
    virtual const CRichText& GetText() const = 0;
    virtual void InsertText(int32_t index, std::u16string_view text, const CRichTextAttributes& attributes) = 0;
    virtual void ModifyAttributes(int32_t start, int32_t length,
                                  const std::function<void(CRichTextAttributes&)>& change) = 0;
    // What newly typed text gets; also the view's own font and colour.
    virtual CRichTextAttributes GetTypingAttributes() const = 0;
    virtual void SetTypingAttributes(const CRichTextAttributes& attributes) = 0;
    virtual void SetSelectedRange(int32_t start, int32_t length) = 0;

    // The wrapping width, and where the container sits in the view.
    virtual float GetContainerWidth() const = 0;
    virtual PointF GetContainerOrigin() const = 0;
    // The frame; the container keeps the width it was made with.
    virtual SizeF GetFrameSize() const = 0;
    virtual void SetFrameSize(SizeF size) = 0;
    // The size the laid-out text needs (width of the container, height of
    // the lines), clamped to the given minimum and maximum.
    virtual SizeF SizeToFit(SizeF minimum, SizeF maximum) = 0;

    // The line holding the character: its rectangle in container
    // coordinates, and its character range (the paragraph's line feed
    // belongs to the paragraph's last line). False when index is outside.
    virtual bool GetLineFragment(int32_t index, RectF* rect, int32_t* start, int32_t* length) = 0;
    // Where the character sits in its line: x from the line's left edge,
    // y of the baseline from the line's top.
    virtual PointF GetLocationOfCharacter(int32_t index) = 0;
    // The box the characters of the range cover, in container coordinates.
    virtual RectF GetBoundingRectOfRange(int32_t start, int32_t length) = 0;
};

// A new view over Pango, wrapping at width (no wrapping when width <= 0).
std::unique_ptr<ITextLayoutView> CreateTextLayoutView(float width, float height);
