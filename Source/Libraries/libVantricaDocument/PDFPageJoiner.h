// Joins PDF files made one per page, each on its own thread, into one file
// with their pages in the order given, a page laid together from parts
// where the export made it so (see tagPDFSHEETPART). Each page keeps what
// it refers to (its content, fonts, pictures and link areas); the document
// information of the first file is kept.
#pragma once

#include "foundation/WinTypes.h"
#include "libVantricaDocument/PDFSheetPart.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class PDFPageJoiner
{
public:
    // S_OK and the joined file in joined, or E_FAIL when a part is not a PDF
    // file that can be read (joined is then left empty), or E_OUTOFMEMORY.
    // A part marked in recorded shows its page as one painted recording
    // (see PaintOnlyFormInPlace); recorded may be empty (none is).
    [[nodiscard]] static HRESULT Join(const std::vector<std::string>& parts, const std::vector<bool>& recorded,
                                      std::string& joined);
    // Sheets laid together from parts and joined: each sheet is the first
    // part's page (a one-page PDF file) with each later part painted over
    // it in order as a form (a one-page file's content with its resources,
    // or a run of strokes), and the sheets are joined in order. A sheet marked in recorded has one part, treated as Join
    // treats it. The runs' streams move into the file as they are added:
    // the parts' runs are left empty.
    [[nodiscard]] static HRESULT JoinSheets(std::vector<std::vector<tagPDFSHEETPART>>& sheets,
                                            const std::vector<bool>& recorded, std::string& joined);
    // Takes the joined file's bytes as they are written, in pieces, in
    // order: false stops the writing.
    using ByteWriter = std::function<bool(const char* bytes, size_t count)>;
    // The same, the joined file handed to write as it is written rather
    // than kept: E_FAIL when write refused a piece.
    [[nodiscard]] static HRESULT JoinSheets(std::vector<std::vector<tagPDFSHEETPART>>& sheets,
                                            const std::vector<bool>& recorded, const ByteWriter& write);
};
