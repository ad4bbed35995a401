/*
 * Works out how a page fits on printed paper and draws one sheet of it straight from the page's
 * model. CalculatePrintSize gives the printable area. LayoutSheet turns that area and the page
 * height from PrintedPageHeight into a scale, a sheet rectangle and a printed height, which
 * DrawSheet takes back in. DrawSheet paints in layers: background, the two protected patterns, the
 * foreground objects, a white cover below the page, the outline, and then the caption and number.
 * Each object is drawn by moving its frame onto the sheet and putting it back afterwards, so the
 * model is left unchanged.
 */
#include "libVantricaDocument/PrintLayout.h"

#include "annotations/IAnnotation4Base.h"
#include "drawing/KXBrush.h"
#include "drawing/KXFont.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXPen.h"
#include "drawing/MathUtilities.h"
#include "foundation/Check.h"
#include "foundation/NumberText.h"
#include "libVantricaDocument/DrawPageHelper.h"
#include "libVantricaDocument/NotePageModel.h"

#include <algorithm>
#include <string>

namespace {

// The page's width in model units; it is the one reference for horizontal scale, whatever the
// page's height.
constexpr float kPageUnitsWide = 800.0f;
constexpr eKXUnit kUnitPoint = 3;
constexpr eKXStringAlignment kAlignCentre = 1;
constexpr eKXStringTrimming kTrimEllipsisCharacter = 3;
constexpr float kCaptionSize = 11.0f;
constexpr float kNumberSize = 9.0f;
constexpr float kCaptionInset = 8.0f;
constexpr float kNumberFromRight = 10.0f;

// An object's frame in model units, kept so that it can be put back after a draw.
struct SavedPosition
{
    float left = 0, top = 0, right = 0, bottom = 0;
};

// Moves an object onto the sheet at scale s from the page rectangle's top
// left; answers where it was.
SavedPosition PlaceOnSheet(IAnnotation4Base& object, const CRect& page, float s)
{
    // If get_RawPosition fails, the fields stay zero.
    SavedPosition was;
    IgnoreResult(object.get_RawPosition(&was.left, &was.top, &was.right, &was.bottom),
                 "an object without one stays put");
    const float x = static_cast<float>(page.left);
    const float y = static_cast<float>(page.top);
    // Maps model units onto the sheet. Example: with page at (10, 20), s = 0.5 and a frame of
    // (100, 40, 300, 240), the object lands at (60, 40, 160, 140).
    IgnoreResult(object.put_RawPosition(x + s * was.left, y + s * was.top, x + s * was.right, y + s * was.bottom),
                 "a kind without a frame of its own ignores it");
    return was;
}

void PutBack(IAnnotation4Base& object, const SavedPosition& was)
{
    // Restores the model's frame exactly, so printing does not move anything in the document.
    IgnoreResult(object.put_RawPosition(was.left, was.top, was.right, was.bottom),
                 "a kind without a frame of its own ignores it");
}

void DrawMoved(KXGraphicsContext& context, IAnnotation4Base& object, const CRect& page, float s)
{
    const SavedPosition was = PlaceOnSheet(object, page, s);
    // The null rectangle and the false flag are passed the same way for every object here; s lets
    // the object scale its own strokes and text to the sheet.
    IgnoreResult(object.DrawAnnotation(&context, static_cast<tagRECT*>(nullptr), false, s),
                 "a failed object leaves a gap");
    // Must follow the draw; without it the object would stay at sheet coordinates in the model.
    PutBack(object, was);
}

void DrawRepeatingPattern(KXGraphicsContext& context, IAnnotation4Base& tile, const CRect& page, float s,
                          float nonRepeatingHeight)
{
    SavedPosition was;
    IgnoreResult(tile.get_RawPosition(&was.left, &was.top, &was.right, &was.bottom),
                 "a kind without a frame answers zeros");
    // The tile's height in model units; the stride down the page is this height times s.
    const float height = was.bottom - was.top;
    // A tile under one unit high would never reach the bottom.
    if (!(height >= 1.0f))
        return;
    // Puts the first copy at the page's top left, scaled like every other object.
    IgnoreResult(PlaceOnSheet(tile, page, s), "the tile is drawn where it is placed; its old frame is not needed");
    // Starts the tiles below the non-repeating pattern; the offset is already in sheet units.
    IgnoreResult(tile.OffsetBoundingRect(0.0f, nonRepeatingHeight), "an offset only moves the frame");
    // Example: s = 0.675 and a tile 100 units high give a step of 67.5, so on a page 404 high with
    // no non-repeating part the tops fall at 0, 67.5, ... 337.5: six copies.
    const float step = s * height;
    for (;;) {
        float left = 0, top = 0, right = 0, bottom = 0;
        // Stops once the tile's top reaches the page's bottom, or when the frame can no longer be
        // read.
        if (tile.get_RawPosition(&left, &top, &right, &bottom) != S_OK || !(top < static_cast<float>(page.bottom)))
            break;
        IgnoreResult(tile.DrawAnnotation(&context, static_cast<tagRECT*>(nullptr), false, s),
                     "an object that cannot draw leaves a gap");
        IgnoreResult(tile.OffsetBoundingRect(0.0f, step), "an offset only moves the frame");
    }
    // The loop has moved the tile many times; this returns it to the frame read at the start.
    PutBack(tile, was);
}

} // namespace

namespace PrintLayout {

SizeF CalculatePrintSize(const tagPRINTINFO& info)
{
    // Example with the default paper: 612 - 36 - 36 = 540 wide, 792 - 36 - 36 = 720 high.
    const float width = info.paperWidth - info.leftMargin - info.rightMargin;
    const float height = info.paperHeight - info.topMargin - info.bottomMargin;
    // The scaling factor multiplies both sides, so 0.5 halves the area in each direction.
    return SizeF(width * info.scalingFactor, height * info.scalingFactor);
}

int PrintedPageHeight(const INotePageModel& page)
{
    const int height = page.GetPageHeight();
    // Example: a page 450 high prints as 600; one 1200 high prints as 1200.
    return height > kSmallestPrintedHeight ? height : kSmallestPrintedHeight;
}

tagSHEETLAYOUT LayoutSheet(SizeF printable, int pageHeight)
{
    const float pw = printable.Width;
    const float ph = printable.Height;
    // A zero or negative height falls back to the smallest printed height, which keeps the
    // division below finite.
    const float height = static_cast<float>(pageHeight > 0 ? pageHeight : kSmallestPrintedHeight);
    // The smaller of the two fits wins, and the caption strip is taken off the height first.
    // Example: 540 x 720 with a 600-high page gives min(0.675, 700 / 600) = 0.675.
    const float s = std::min(pw / kPageUnitsWide, (ph - kCaptionHeight) / height);
    const float w = kPageUnitsWide * s;
    const float scaled = height * s;
    tagSHEETLAYOUT layout;
    layout.scale = s;
    layout.printHeight = ClampToInt(scaled);
    // Centred across by the scaled width and down by the scaled page height. Continuing the
    // example: w = 540 and scaled = 405, so the sheet is (0, 157.5, 540, 720) and printHeight is
    // 405.
    layout.sheet = RectF((pw - w) * 0.5f, (ph - scaled) * 0.5f, w, ph);
    return layout;
}

void DrawSheet(KXGraphicsContext& context, INotePageModel& model, const RectF& sheet, int printHeight,
               int pageNumber)
{
    const float x = sheet.X;
    const float y = sheet.Y;
    const float w = sheet.Width;
    const float h = sheet.Height;
    const int pageHeight = PrintedPageHeight(model);

    // The page is inset one unit on the left, top and right, leaving room for the outline; its
    // bottom is the sheet's top plus printHeight.
    const CRect page(ClampToInt(x + 1.0f), ClampToInt(y + 1.0f), ClampToInt(x + w - 1.0f), ClampToInt(y) + printHeight);
    // The scale is worked out again from the inset rectangle, so objects fit inside the outline.
    // Example: a width of 538 gives 538 / 800 = 0.67 and a bit.
    const float s = std::min(static_cast<float>(page.right - page.left) / kPageUnitsWide,
                             static_cast<float>(page.bottom - page.top) / static_cast<float>(pageHeight));

    const KXSolidBrush background{Color(PageColourFromCOLORREF(model.GetBackgroundColor()))};
    IgnoreResult(
        context.FillRectangle(&background, page.left, page.top, page.right - page.left, page.bottom - page.top),
        kPaintingGoesOn);

    // The non-repeating pattern's scaled height; the repeating tiles start below it.
    float nonRepeatingHeight = 0.0f;
    if (CComPtr<IAnnotation4Base> pattern = model.GetProtectedNonRepeatingPattern()) {
        float left = 0, top = 0, right = 0, bottom = 0;
        if (pattern->get_RawPosition(&left, &top, &right, &bottom) == S_OK)
            nonRepeatingHeight = s * (bottom - top);
        // The non-repeating pattern is drawn before the tiles and the foreground objects, so they
        // paint over it.
        DrawMoved(context, *pattern, page, s);
    }
    if (CComPtr<IAnnotation4Base> tile = model.GetProtectedRepeatingPattern())
        DrawRepeatingPattern(context, *tile, page, s, nonRepeatingHeight);

    const UINT count = model.GetForegroundAnnotationCount();
    for (UINT i = 0; i < count; i++) {
        if (CComPtr<IAnnotation4Base> object = model.GetForegroundAnnotationByIndex(i))
            DrawMoved(context, *object, page, s);
    }

    // Whatever reached below the page is covered.
    const KXSolidBrush white{Color(Color::White)};
    // From the page's bottom to the sheet's bottom, one unit wider on each side. It comes after
    // the objects so that it hides their overflow, and before the outline and caption so that it
    // does not erase them.
    IgnoreResult(context.FillRectangle(&white, page.left - 1, page.bottom, (page.right - page.left) + 2,
                                       ClampToInt(y + h - static_cast<float>(page.bottom))),
                 kPaintingGoesOn);

    const KXPen outline{Color(Color::Black), 1.0f};
    IgnoreResult(context.DrawRectangle(&outline, page.left, page.top, page.right - page.left, page.bottom - page.top),
                 kPaintingGoesOn);

    const KXSolidBrush black{Color(Color::Black)};
    const CAtlString name = model.GetPageName();
    if (!name.IsEmpty()) {
        const KXFont font(CAtlString(u"Arial"), kCaptionSize, FontStyleRegular, kUnitPoint);
        KXStringFormat format(0);
        IgnoreResult(format.SetAlignment(kAlignCentre), kPaintingGoesOn);
        IgnoreResult(format.SetFormatFlags(StringFormatFlagsNoWrap), kPaintingGoesOn);
        IgnoreResult(format.SetTrimming(kTrimEllipsisCharacter), kPaintingGoesOn);
        // The caption spans the sheet's width less an inset on each side, inside the strip kept at
        // the sheet's bottom; a name too long for it is cut with an ellipsis and never wraps.
        const RectF caption(x + kCaptionInset, y + h - kCaptionHeight, w - 2.0f * kCaptionInset, kCaptionHeight);
        IgnoreResult(context.DrawString(name.GetString(), name.GetLength(), &font, caption, &format, &black),
                     kPaintingGoesOn);
    }

    // The number is drawn from a point near the sheet's right edge, at the top of the caption
    // strip, with no format, so it is drawn whether or not there is a name.
    const CAtlString number(IntegerText(pageNumber).c_str());
    const KXFont small(CAtlString(u"Arial"), kNumberSize, FontStyleRegular, kUnitPoint);
    IgnoreResult(context.DrawString(number.GetString(), number.GetLength(), &small,
                                    PointF(x + w - kNumberFromRight, y + h - kCaptionHeight), &black),
                 kPaintingGoesOn);
}

} // namespace PrintLayout
