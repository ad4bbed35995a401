// The page view's printing: each sheet shows one page of the document
// (numbered from 1), drawn straight from its page model and scaled to the
// printable area, onto a printer or into a PDF file.
#include "pageview/ViewPrinting.h"

#include "drawing/CairoPointers.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/MathUtilities.h"
#include "foundation/Check.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "pageview/WhiteboardView.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <memory>

namespace {

constexpr double kPointsPerInch = 72.0;
// Caps the picture resolution of a printed sheet; the printer may report more.
constexpr double kLargestSheetDotsPerInch = 300.0;

// The sheet rectangle goes to the top of the printable area, centred
// across it.
void PlaceSheet(cairo_t* cr, const QRectF& sheet, const QSizeF& printable)
{
    // Example: printable width 600 and a sheet 500 wide at x 20 give a shift of 50 - 20 = 30, so
    // the sheet's left edge lands at 50. The y shift moves the sheet's top to 0.
    cairo_translate(cr, (printable.width() - sheet.width()) * 0.5 - sheet.x(), -sheet.y());
}

} // namespace

CViewPrinting::CViewPrinting(CWhiteboardView& view) : CViewPart(view)
{}

bool CViewPrinting::knowsPageRange(int& location, int& length)
{
    // The range always starts at 1 and is always reported; without a document its length is 0.
    location = 1;
    length =
        m_view.document() != nullptr ? static_cast<int>(m_view.document()->GetPageListModel()->GetNumberOfPages()) : 0;
    return true;
}

QSizeF CViewPrinting::calculatePrintSize()
{
    const SizeF size = PrintLayout::CalculatePrintSize(m_printInfo);
    return QSizeF(size.Width, size.Height);
}

INotePageModel* CViewPrinting::PrintedPageModel(int page)
{
    if (m_view.document() == nullptr || page < 1)
        return nullptr;
    CPageListModel* pages = m_view.document()->GetPageListModel();
    if (static_cast<UINT>(page) > pages->GetNumberOfPages())
        return nullptr;
    // Printed pages are numbered from 1, so page 1 is list index 0. Pages outside 1..count give
    // null.
    return pages->GetPageModel(pages->GetIDFromIndex(static_cast<UINT>(page - 1)));
}

QRectF CViewPrinting::rectForPage(int page)
{
    // Side effects: the page number and m_iPrintHeight are stored, and PrintSheet relies on both.
    // rectForPage must run for a page before it is drawn.
    m_iCurPrintPage = page;
    const QSizeF printable = calculatePrintSize();
    INotePageModel* model = PrintedPageModel(page);
    // A missing page is laid out at the smallest printed height.
    const int height = model != nullptr ? PrintLayout::PrintedPageHeight(*model) : PrintLayout::kSmallestPrintedHeight;
    const tagSHEETLAYOUT layout = PrintLayout::LayoutSheet(
        SizeF(static_cast<float>(printable.width()), static_cast<float>(printable.height())), height);
    m_iPrintHeight = layout.printHeight;
    return QRectF(layout.sheet.X, layout.sheet.Y, layout.sheet.Width, layout.sheet.Height);
}

void CViewPrinting::printCurrentPage(KXGraphicsContext& context)
{
    PrintSheet(context, rectForPage(m_iCurPrintPage));
}

void CViewPrinting::PrintSheet(KXGraphicsContext& context, const QRectF& sheet)
{
    INotePageModel* model = PrintedPageModel(m_iCurPrintPage);
    if (model == nullptr)
        return;
    PrintLayout::DrawSheet(context, *model,
                           RectF(static_cast<float>(sheet.x()), static_cast<float>(sheet.y()),
                                 static_cast<float>(sheet.width()), static_cast<float>(sheet.height())),
                           m_iPrintHeight, m_iCurPrintPage);
}

HRESULT CViewPrinting::WriteSheetsToPdf(const char* path, int first, int last)
{
    // Pages past the document's end are still emitted, as empty sheets, because PrintSheet draws
    // nothing for them.
    if (path == nullptr || first < 1 || last < first)
        return E_INVALIDARG;
    const QSizeF printable = calculatePrintSize();
    // Negated comparisons also reject NaN sizes.
    if (!(printable.width() > 0.0) || !(printable.height() > 0.0))
        return E_INVALIDARG;
    // Each PDF page is the printable area in points.
    CairoSurfacePtr surface(cairo_pdf_surface_create(path, printable.width(), printable.height()));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return E_FAIL;
    CairoContextPtr cr(cairo_create(surface.get()));
    for (int page = first; page <= last; page++) {
        const QRectF sheet = rectForPage(page);
        // Save and restore keep each sheet's translation from adding to the next one.
        cairo_save(cr.get());
        PlaceSheet(cr.get(), sheet, printable);
        {
            // The graphics context is scoped so that it is gone before the restore.
            KXGraphicsContext context(cr.get());
            PrintSheet(context, sheet);
        }
        cairo_restore(cr.get());
        cairo_show_page(cr.get());
    }
    // The context is released before finish so every drawing reaches the surface. The status read
    // after finish also catches write errors.
    cr.reset();
    cairo_surface_finish(surface.get());
    return cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS ? S_OK : E_FAIL;
}

bool CViewPrinting::PrintSheets(QPrinter& printer, int first, int last)
{
    if (first < 1 || last < first)
        return false;
    // The paper as the printer reports it, in points.
    const QPageLayout layout = printer.pageLayout();
    const QRectF paper = layout.fullRectPoints();
    const QMarginsF margins = layout.marginsPoints();
    tagPRINTINFO info = m_printInfo;
    info.paperWidth = static_cast<float>(paper.width());
    info.paperHeight = static_cast<float>(paper.height());
    info.leftMargin = static_cast<float>(margins.left());
    info.rightMargin = static_cast<float>(margins.right());
    info.topMargin = static_cast<float>(margins.top());
    info.bottomMargin = static_cast<float>(margins.bottom());
    // The printer's paper and margins replace the stored ones and stay for later calls, since
    // calculatePrintSize reads m_printInfo.
    m_printInfo = info;

    const QSizeF printable = calculatePrintSize();
    // A sheet is one picture in memory: above 300 dots an inch it would grow
    // to hundreds of megabytes without printing visibly finer.
    const double dotsPerPoint =
        std::min(static_cast<double>(printer.resolution()), kLargestSheetDotsPerInch) / kPointsPerInch;
    // Example: a 600-dpi printer is capped at 300, giving about 4.17 dots a point, so 540 x 720
    // points become 2250 x 3000 dots.
    const QSize dots(ClampToInt(printable.width() * dotsPerPoint), ClampToInt(printable.height() * dotsPerPoint));
    if (dots.isEmpty())
        return false;
    // One picture serves every sheet, cleared between them. The surface over
    // it is made per sheet: a printer that kept the last sheet's picture
    // makes the fill give this one fresh pixels.
    QImage sheetImage(dots, QImage::Format_ARGB32_Premultiplied);
    if (sheetImage.isNull())
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (int page = first; page <= last; page++) {
        // A new page is started only between sheets, never before the first one.
        if (page > first && !printer.newPage())
            return false;
        sheetImage.fill(Qt::white);
        CairoSurfacePtr surface(cairo_image_surface_create_for_data(sheetImage.bits(), CAIRO_FORMAT_ARGB32,
                                                                    dots.width(), dots.height(),
                                                                    static_cast<int>(sheetImage.bytesPerLine())));
        // The device scale lets the sheet be drawn in points.
        cairo_surface_set_device_scale(surface.get(), dotsPerPoint, dotsPerPoint);
        {
            CairoContextPtr cr(cairo_create(surface.get()));
            const QRectF sheet = rectForPage(page);
            PlaceSheet(cr.get(), sheet, printable);
            KXGraphicsContext context(cr.get());
            PrintSheet(context, sheet);
        }
        // Flushed so the painter reads finished pixels from the image.
        cairo_surface_flush(surface.get());
        // The painter's units on a printer are its own dots, from the
        // printable area's top left.
        const double printerDotsPerPoint = static_cast<double>(printer.resolution()) / kPointsPerInch;
        // Example: at 1200 dpi the target is about 16.67 dots a point, so the 300-dpi picture is
        // scaled up 4 times.
        painter.drawImage(
            QRectF(0.0, 0.0, printable.width() * printerDotsPerPoint, printable.height() * printerDotsPerPoint),
            sheetImage);
    }
    return painter.end();
}

void CViewPrinting::DoPrint()
{
    int location = 1;
    int count = 0;
    IgnoreResult(knowsPageRange(location, count), "only its side effect of setting the print range matters");
    if (count < 1)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setFromTo(1, count);
    QPrintDialog dialog(&printer, &m_view);
    dialog.setMinMax(1, count);
    if (dialog.exec() != QDialog::Accepted)
        return;
    int first = 1;
    int last = count;
    if (printer.printRange() == QPrinter::PageRange) {
        // A range typed in the dialog is clamped to 1..count.
        first = qMax(1, printer.fromPage());
        last = qMin(count, printer.toPage());
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        // The UI state's index counts from 0, so index 4 prints page 5.
        first = last = m_view.document() != nullptr ? m_view.document()->GetDocUIState()->GetCurrentPageIndex() + 1 : 1;
    }
    // The printer driver makes the copies the dialog asked for.
    IgnoreResult(PrintSheets(printer, first, last), "a failed printer has told the user itself");
}
