// The pieces one PDF sheet is laid together from: one-page PDF files drawn
// by Cairo and runs of pen strokes written by the export's own ink writer,
// painted over each other in order. Plain records, read by the page joiner.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A run of plain pen strokes. The path of every stroke that is painted
// twice (a translucent outline, then the ink over it) is in a form, named
// /p<index>, that is painted once for each (strokes painted alike and far
// apart may share one); the content paints the forms and the other strokes
// in order, in the sheet's points with y down from the top, and names its
// stroke alphas as the graphics states /a<alpha>. All streams are deflated.
struct tagPDFINKRUN
{
    std::string content;
    std::vector<std::string> paths;
    std::vector<uint8_t> alphas;
};

// One piece: a one-page PDF file, or a run of strokes.
struct tagPDFSHEETPART
{
    bool ink = false;
    std::string pdf;
    tagPDFINKRUN run;
};
