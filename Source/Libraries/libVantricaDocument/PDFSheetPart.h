// The pieces one PDF sheet is laid together from: one-page PDF files drawn
// by Cairo and runs of pen strokes written by the export's own ink writer,
// painted over each other in order. Plain records, read by the page joiner,
// and the joiner's door for forms written before their sheet is whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The version of the PDF files an export writes and of the Cairo parts it
// joins (Cairo is held to it).
inline constexpr const char* kPDFExportVersion = "1.5";

// A form of a run of strokes: written into the file already (its object
// number), or still held (its deflated stream).
struct tagPDFINKFORM
{
    uint32_t object = 0;
    std::string stream;
};

// A run of pen strokes. The paths are in forms, named /p<index>, each
// painted once or twice (a translucent outline, then the ink over it) with
// the width and alpha the content sets round it; strokes that no pixel
// of another shares may share a form, each in its own colour, which the
// form sets. The content paints the forms in order, in the sheet's points
// with y down from the top, and names its stroke alphas as the graphics
// states /a<alpha>. All streams are deflated.
struct tagPDFINKRUN
{
    std::string content;
    std::vector<tagPDFINKFORM> forms;
    std::vector<uint8_t> alphas;
};

// One piece: a one-page PDF file, or a run of strokes.
struct tagPDFSHEETPART
{
    bool ink = false;
    std::string pdf;
    tagPDFINKRUN run;
};

// Where the ink writer hands each form as soon as it is whole, so that no
// run keeps its forms until its sheet is joined.
class IPDFFormSink
{
public:
    virtual ~IPDFFormSink() = default;
    // Writes a form over the whole sheet whose content is the deflated
    // stream; its object number, or 0 when it cannot be written. Any thread.
    [[nodiscard]] virtual uint32_t WriteForm(const std::string& deflated) = 0;
};
