// Joins the PDF export's sheets into one file as they are made, each sheet
// laid together from parts (see tagPDFSHEETPART): one-page PDF files drawn
// by Cairo, read with qpdf, and runs of pen strokes. Every object goes to
// the file as soon as it is whole, in whatever order the sheets come, and
// nothing of a sheet is kept once it is written: only the objects' places
// in the file, for its cross-reference table. Each page keeps what it
// refers to (its content, fonts, pictures and link areas); the document
// information of the first sheet's first part is kept.
#pragma once

#include "foundation/WinTypes.h"
#include "libVantricaDocument/PDFSheetPart.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class PDFPageJoiner : public IPDFFormSink
{
public:
    // Takes the joined file's bytes as they are written, in pieces, in
    // order: false stops the writing.
    using ByteWriter = std::function<bool(const char* bytes, size_t count)>;

    // A file of sheets `sheetWidth` by `sheetHeight` points (the box of the
    // forms of strokes) handed to write; its header goes out at once.
    PDFPageJoiner(ByteWriter write, double sheetWidth, double sheetHeight);
    ~PDFPageJoiner() override;
    PDFPageJoiner(const PDFPageJoiner&) = delete;
    PDFPageJoiner& operator=(const PDFPageJoiner&) = delete;

    uint32_t WriteForm(const std::string& deflated) override;
    // Writes sheet `index`: the first part's page (a one-page PDF file; a
    // file of several pages when it is the only part) with each later part
    // painted over it in order as a form (a one-page file's content with
    // its resources, or a run of strokes). A recorded sheet is one part
    // whose page shows one painted recording (see PaintOnlyFormInPlace).
    // The parts are emptied. Sheets may come in any order, from any
    // thread. E_FAIL when a part is not a PDF file that can be read or the
    // file refused a piece, E_OUTOFMEMORY; the file is then of no use.
    [[nodiscard]] HRESULT AddSheet(size_t index, std::vector<tagPDFSHEETPART>& parts, bool recorded);
    // Ends the file with sheets 0 to count - 1 in order: E_FAIL when one of
    // them was not added or anything failed before.
    [[nodiscard]] HRESULT Finish(size_t count);

    // Sheets that are whole already, joined at once into joined (left
    // empty on failure) or handed to write: recorded may be empty (none
    // is). The runs' streams are emptied.
    [[nodiscard]] static HRESULT JoinSheets(std::vector<std::vector<tagPDFSHEETPART>>& sheets,
                                            const std::vector<bool>& recorded, std::string& joined);
    [[nodiscard]] static HRESULT JoinSheets(std::vector<std::vector<tagPDFSHEETPART>>& sheets,
                                            const std::vector<bool>& recorded, const ByteWriter& write);
    // One-page files (or files of pages), one sheet each.
    [[nodiscard]] static HRESULT Join(const std::vector<std::string>& parts, const std::vector<bool>& recorded,
                                      std::string& joined);

    // The file as it is written (the joiner's own).
    class COutput;

private:
    std::unique_ptr<COutput> m_output;
};
