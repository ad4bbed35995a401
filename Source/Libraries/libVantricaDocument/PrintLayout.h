// The printed sheet of a page: the printable area of the paper, where on it
// the page goes and how large, and the drawing of one sheet straight from
// the page's model (background, objects, the protected patterns, an outline,
// the page's name and the sheet number). The page object is not involved:
// each object is moved onto the sheet for the time of its own draw.
#pragma once

#include "drawing/Color.h"
#include "drawing/RectF.h"
#include "foundation/WinTypes.h"

class INotePageModel;
class KXGraphicsContext;

// What the print run tells about the paper, in points.
struct tagPRINTINFO
{
    float paperWidth = 612.0f;
    float paperHeight = 792.0f;
    float leftMargin = 36.0f;
    float rightMargin = 36.0f;
    float topMargin = 36.0f;
    float bottomMargin = 36.0f;
    // Scales the printable area; 1.0 unless the user set another.
    float scalingFactor = 1.0f;
};

// Where one page goes on its sheet.
struct tagSHEETLAYOUT
{
    // The sheet rectangle: the scaled page's width, the full printable
    // height, centred in the printable area.
    RectF sheet;
    // The scaled page's height, truncated.
    int printHeight = 0;
    float scale = 0.0f;
};

namespace PrintLayout {

// Pages shorter than this print as if they were this high.
constexpr int kSmallestPrintedHeight = 600;
// Points at the bottom of a sheet kept for the caption line.
constexpr float kCaptionHeight = 20.0f;

SizeF CalculatePrintSize(const tagPRINTINFO& info);
int PrintedPageHeight(const INotePageModel& page);
tagSHEETLAYOUT LayoutSheet(SizeF printable, int pageHeight);
// Draws the sheet of a page; sheet and printHeight come from LayoutSheet,
// pageNumber counts from 1.
void DrawSheet(KXGraphicsContext& context, INotePageModel& page, const RectF& sheet, int printHeight,
               int pageNumber);

} // namespace PrintLayout
