// A Flash movie embedded in a document or gallery: its header read for the
// frame size and background colour before any player sees it.
//
// Outcome: Accepted when the header could be read whole, Rejected when the
// file was too short or its compressed body did not inflate.
#include "targets/FuzzScratch.h"
#include "targets/FuzzTargets.h"

#include "foundation/FlashFileHeader.h"

FuzzOutcome FuzzFlashHeader(const uint8_t* data, size_t size)
{
    if (size > 1u << 20)
        return FuzzOutcome::Rejected;
    CFuzzScratch scratch("flash_header");
    FuzzCheck(scratch.IsReady(), "no scratch folder");
    FuzzCheck(scratch.Write("movie.swf", data, size), "cannot write the input file");
    const COrvelFilePath path = scratch.File("movie.swf");

    BYTE header[kFlashHeaderSize];
    const bool read = ReadFlashFileHeader(path, header);
    const CSize size2 = CalculateSizeOfFlashMovie(path);
    const COLORREF color = findBKColorOfFlashMovie(path);
    if (!read) {
        FuzzCheck(size2.cx == 0 && size2.cy == 0, "an unreadable movie has a size");
        FuzzCheck(color == 0xFFFFFFu, "an unreadable movie has a colour");
        return FuzzOutcome::Rejected;
    }
    const CSize fromHeader = FlashHeaderFrameSize(header);
    FuzzCheck(fromHeader.cx == size2.cx && fromHeader.cy == size2.cy, "the file and its header differ in size");
    FuzzCheck(FlashHeaderBackgroundColor(header) == color, "the file and its header differ in colour");
    FuzzCheck(size2.cx >= 0 && size2.cy >= 0, "a negative frame size");
    return FuzzOutcome::Accepted;
}
