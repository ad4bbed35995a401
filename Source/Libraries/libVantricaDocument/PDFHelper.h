// PDF export: one landscape sheet per page, in page order, each holding the
// page's picture scaled to fit, a grey frame round it, a grey title line
// under it that names the page and its place, and clickable areas over the
// objects that carry a link. Drawn into Cairo's PDF surface, long runs of
// pen strokes written by the export's own ink writer (see CPDFInkWriter);
// the file is written beside its target and renamed over it only when it
// is whole.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/WinTypes.h"
#include "libVantricaDocument/PDFPageJoiner.h"
#include "libVantricaDocument/PDFSheetPart.h"

#include <cairo.h>

#include <string>
#include <vector>

class IAttachmentsModel;
class INotePageModel;
class IPageListModel;

class PDFHelper
{
public:
    // The sheet, in points, the same for every page.
    static constexpr double kSheetWidth = 792.0;
    static constexpr double kSheetHeight = 612.0;

    // Where a page of the given height (page units) lands on its sheet.
    struct Placement
    {
        double scale;  // page units to points
        double width;  // of the picture, in points
        double height; // page units the picture shows: at least 600
        double xoff;   // left edge of the picture
    };
    static Placement PlacementForPageHeight(int pageHeight);

    // Writes the PDF file at path (UTF-16). S_OK, or the failure of the
    // file: then no file is left at path and an older one is untouched. The
    // attachments are not part of the PDF.
    [[nodiscard]] static HRESULT saveVantricaToPDFFile(const CAtlString& path, IPageListModel* pages,
                                                       IAttachmentsModel* attachments);
    // The same, on that many threads (see MakePDF).
    [[nodiscard]] static HRESULT saveVantricaToPDFFile(const CAtlString& path, IPageListModel* pages,
                                                       IAttachmentsModel* attachments, UINT threads);
    // The threads an export of that many pages uses: one per page, up to
    // the machine's cores; a single page may use them all (see MakePDF).
    static UINT ThreadsForPages(UINT pageCount);
    // The whole file, in memory. With one thread, or one page, every page
    // is drawn into one PDF surface, unless a page has long runs of pen
    // strokes (see HasInkRuns): then, and with more threads, each page is
    // made apart and joined as it is made (see PDFPageJoiner). Pages of
    // only strokes, shapes and lines are drawn on any thread; the others
    // are drawn in turn on the calling thread into recordings (the
    // document is only touched there), each of which becomes a one-page PDF
    // on a worker thread; a few recordings wait at most. A single page of
    // many strokes and shapes only is drawn in slices of its objects, one
    // to a thread, laid over each other in order. Fewer threads are
    // started where they would not pay (see ThreadsWorthStarting).
    [[nodiscard]] static HRESULT MakePDF(IPageListModel* pages, UINT threads, std::string& bytes);
    // The same, but a file that is joined goes to write as it is written
    // (bytes is then left empty); one made on one surface is in bytes.
    [[nodiscard]] static HRESULT MakePDFTo(IPageListModel* pages, UINT threads, std::string& bytes,
                                           const PDFPageJoiner::ByteWriter* write);
    // Every page into the PDF surface that pdf draws on; the caller
    // finishes the surface.
    static HRESULT createPDFFileFromPageListModel(IPageListModel* pages, IAttachmentsModel* attachments, cairo_t* pdf);
    // One page into the sheet that is open on pdf.
    static void drawPDFPageFromPageModel(INotePageModel* page, const CAtlString& title, cairo_t* pdf);
    // The same, but the link areas are not made: their attribute texts (see
    // LinkAttributes) are added to links, for the sheet that pdf is later
    // painted into.
    static void drawPDFPageFromPageModel(INotePageModel* page, const CAtlString& title, cairo_t* pdf,
                                         std::vector<std::string>* links);

    // The title line of the n-th of count pages.
    static CAtlString TitleForPage(const CAtlString& pageName, UINT number, UINT count);
    // The attribute text of a link area: the address with ' and \ escaped,
    // and the rectangle in the sheet's points (y down).
    static std::string LinkAttributes(const std::string& address, double x, double y, double width, double height);
    // Cairo's PDF writer lists an object it reserves for link areas but
    // never writes; its cross-reference entry points into another object,
    // and readers call the file damaged. Every entry whose offset does not
    // hold its object becomes a free one: references to it read as null.
    static void FreeUnwrittenObjects(std::string& pdf);
    // Whether the text makes an address a link area may point to.
    static bool IsValidLinkAddress(const CAtlString& link);

    // A part of one sheet: the page's objects from begin up to end, over
    // the title and background when first, under the frame when last.
    // Slices drawn apart and painted in order show the whole sheet.
    struct SheetSlice
    {
        UINT begin = 0;
        UINT end = 0xFFFFFFFFu;
        bool first = true;
        bool last = true;
    };
    static void DrawSheetSlice(INotePageModel* page, const CAtlString& title, cairo_t* pdf,
                               std::vector<std::string>* links, const SheetSlice& slice);
    // The same slice of a page whose objects draw only from their own
    // state, as the parts it is laid together from, in order (see
    // PDFPageJoiner::JoinSheets): long runs of pen strokes are written by
    // the export's ink writer, everything else is drawn by Cairo into
    // one-page PDF files. S_OK, or the first failure of a part.
    [[nodiscard]] static HRESULT DrawSheetParts(INotePageModel* page, const CAtlString& title, const SheetSlice& slice,
                                                std::vector<tagPDFSHEETPART>& parts);
    // The same, with the objects the ink writer is offered found already
    // (see InkObjects): slices of one page drawn at once share them. The
    // forms of the runs of strokes go to `forms` as they are made, when
    // given, rather than into the parts.
    [[nodiscard]] static HRESULT DrawSheetParts(INotePageModel* page, const CAtlString& title, const SheetSlice& slice,
                                                const std::vector<bool>& inkObjects,
                                                std::vector<tagPDFSHEETPART>& parts, IPDFFormSink* forms);
    // For each object of the page, whether it is a pen stroke in a run of
    // strokes long enough to be offered to the ink writer.
    static std::vector<bool> InkObjects(INotePageModel* page);
    // Of `threads`, those worth starting: where every page is one of
    // strokes, shapes and lines with long runs of pen strokes (written by
    // the ink writer, cheap to draw), one per 8192 objects, at least one;
    // otherwise all.
    static UINT ThreadsWorthStarting(IPageListModel* pages, UINT threads);
    // Whether a page would have long runs of pen strokes (and therefore
    // parts of ink, see DrawSheetParts).
    static bool HasInkRuns(INotePageModel* page);
};
