// CViewPrinting: the page view's printing. Each sheet shows one page of the
// document (numbered from 1), drawn straight from its page model and scaled
// to the printable area; the print run sets the paper first. The view owns
// one; it reads the view's document afresh for every sheet.
#pragma once

#include "foundation/WinTypes.h"
#include "libVantricaDocument/PrintLayout.h"
#include "pageview/ViewPart.h"

#include <QRectF>
#include <QSizeF>

class INotePageModel;
class KXGraphicsContext;
class QPrinter;

class CViewPrinting : private CViewPart
{
public:
    explicit CViewPrinting(CWhiteboardView& view);

    void setPrintInfo(const tagPRINTINFO& info) { m_printInfo = info; }
    bool knowsPageRange(int& location, int& length);
    // The view rectangle holding the sheet of a page; makes it the page
    // being printed.
    QRectF rectForPage(int page);
    QSizeF calculatePrintSize();
    // Draws the sheet of the page being printed.
    void printCurrentPage(KXGraphicsContext& context);
    int currentPrintPage() const { return m_iCurPrintPage; }
    int printHeight() const { return m_iPrintHeight; }
    // Shows the print dialog and prints what it asks for.
    void DoPrint();
    // Prints the sheets of pages first to last onto a printer.
    bool PrintSheets(QPrinter& printer, int first, int last);
    // Writes the sheets of pages first to last as the pages of a PDF file
    // of the printable size.
    HRESULT WriteSheetsToPdf(const char* path, int first, int last);

private:
    INotePageModel* PrintedPageModel(int page);
    // Draws the sheet of the page being printed, laid out at sheet by
    // rectForPage.
    void PrintSheet(KXGraphicsContext& context, const QRectF& sheet);

    tagPRINTINFO m_printInfo;
    int m_iCurPrintPage = 0;
    int m_iPrintHeight = 0;
};
