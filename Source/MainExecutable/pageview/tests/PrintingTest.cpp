// Printed sheets: the printable size, where and how large a page goes on
// its sheet, the sheet drawn from the page's model, and a printed sheet
// read back by an outside PDF reader.
#include "ViewFixture.h"

#include "TestSupport/ScratchFolder.h"
#include "drawing/KXGraphicsContext.h"
#include "libVantricaDocument/DrawPageHelper.h"
#include "libVantricaDocument/INotePageController.h"

#include <QDir>
#include <QImage>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>

#include <cairo.h>

namespace {

class PrintingTest : public ViewFixture
{
protected:
    INotePageController* Controller(int page)
    {
        return document->GetPageListController()->GetPageController(document->Page(page));
    }
};

TEST_F(PrintingTest, AOnePageDocumentPrintsOneSheet)
{
    Open(1, false);
    int location = 0;
    int length = 0;
    EXPECT_TRUE(view->printing().knowsPageRange(location, length));
    EXPECT_EQ(location, 1);
    EXPECT_EQ(length, 1);
}

TEST_F(PrintingTest, AShortPagePrintsSixHundredHigh)
{
    Open(2, false);
    Controller(2)->SetPageHeight(300);
    tagPRINTINFO info;
    info.paperWidth = 540.0f;
    info.paperHeight = 720.0f;
    info.leftMargin = info.rightMargin = info.topMargin = info.bottomMargin = 0.0f;
    view->printing().setPrintInfo(info);
    EXPECT_EQ(view->printing().rectForPage(2), QRectF(0, 157.5, 540, 720));
    EXPECT_EQ(view->printing().currentPrintPage(), 2);
    EXPECT_EQ(view->printing().printHeight(), 405);
}

TEST_F(PrintingTest, TheSheetShowsTheBackgroundInsideItsOutlineAndWhiteBelow)
{
    Open(1, false);
    Controller(1)->SetBackgroundColor(0x000000FFu);
    tagPRINTINFO info;
    info.paperWidth = 540.0f;
    info.paperHeight = 720.0f;
    info.leftMargin = info.rightMargin = info.topMargin = info.bottomMargin = 0.0f;
    view->printing().setPrintInfo(info);
    (void)view->printing().rectForPage(1);

    // The sheet in view points: the page from y = 158 to 562.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 540, 900);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 1, 0);
    cairo_paint(cr);
    {
        KXGraphicsContext context(cr);
        view->printing().printCurrentPage(context);
    }
    cairo_surface_flush(surface);
    auto pixel = [surface](int x, int y) {
        const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFFu;
    };
    EXPECT_EQ(pixel(270, 300), 0xFF0000u);
    EXPECT_EQ(pixel(270, 600), 0xFFFFFFu);
    // The outline runs along the page's top edge.
    EXPECT_LT(pixel(270, 158), 0xC00000u);
    // Above the page nothing is drawn.
    EXPECT_EQ(pixel(270, 100), 0x00FF00u);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// The drawing library lays text out as glyph outlines, so a PDF reader
// finds no text in a sheet; poppler renders the sheets instead, and the
// caption line is looked for where the sheet puts it.
class PrintedSheetTest : public PrintingTest
{
protected:
    // The sheets of pages first to last rendered by pdftoppm at 72 dpi
    // (one pixel a point), one picture per sheet.
    std::vector<QImage> Render(int first, int last)
    {
        std::vector<QImage> sheets;
        const std::string pdf = scratch.File("sheets.pdf");
        EXPECT_EQ(view->printing().WriteSheetsToPdf(pdf.c_str(), first, last), S_OK);
        QProcess renderer;
        renderer.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"),
                                                    QStringLiteral("-png"), QString::fromStdString(pdf),
                                                    QString::fromStdString(scratch.File("sheet"))});
        EXPECT_TRUE(renderer.waitForFinished(60000)) << "pdftoppm (poppler-utils) is needed";
        EXPECT_EQ(renderer.exitCode(), 0);
        QDir folder(QString::fromStdString(scratch.Path()));
        const QStringList pictures = folder.entryList({QStringLiteral("sheet*.png")}, QDir::Files, QDir::Name);
        for (const QString& name : pictures)
            sheets.push_back(QImage(folder.filePath(name)).convertToFormat(QImage::Format_RGB32));
        return sheets;
    }
    static int Dark(const QImage& image, QRect region)
    {
        int count = 0;
        for (int y = region.top(); y <= region.bottom(); y++)
            for (int x = region.left(); x <= region.right(); x++)
                if (qGray(image.pixel(x, y)) < 128)
                    count++;
        return count;
    }

    ScratchFolder scratch{"printed-sheets"};
};

TEST_F(PrintedSheetTest, TheCaptionLineShowsTheNameAndTheSheetNumber)
{
    Open(12, false);
    Controller(11)->SetPageName(u"");
    Controller(12)->SetPageName(u"Fractions of a cake");
    ASSERT_TRUE(scratch.IsReady());
    // Letter paper with half-inch margins: sheets of 540 x 720 points.
    const std::vector<QImage> sheets = Render(11, 12);
    ASSERT_EQ(sheets.size(), 2u);
    for (const QImage& sheet : sheets)
        ASSERT_EQ(sheet.size(), QSize(540, 720));
    const QRect caption(100, 700, 340, 20);
    const QRect number(525, 700, 15, 20);
    // A page without a name has no caption, but its number.
    EXPECT_EQ(Dark(sheets[0], caption), 0);
    EXPECT_GT(Dark(sheets[0], number), 0);
    EXPECT_GT(Dark(sheets[1], caption), 20);
    EXPECT_GT(Dark(sheets[1], number), 0);
    // The number starts 10 points left of the sheet's right edge.
    EXPECT_EQ(Dark(sheets[1], QRect(500, 700, 29, 20)), 0);
    // The sheet goes to the top of the printable area: the page's outline
    // runs along it.
    EXPECT_GT(Dark(sheets[1], QRect(0, 0, 540, 2)), 400);
}

TEST_F(PrintedSheetTest, APrinterGetsOneSheetPerPageInItsPrintableArea)
{
    Open(2, false);
    Controller(2)->SetPageName(u"Second page");
    ASSERT_TRUE(scratch.IsReady());
    // A printer that writes PDF: letter paper, half-inch margins.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const std::string pdf = scratch.File("printer.pdf");
    printer.setOutputFileName(QString::fromStdString(pdf));
    ASSERT_TRUE(printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                                  QMarginsF(36, 36, 36, 36), QPageLayout::Point)));
    ASSERT_TRUE(view->printing().PrintSheets(printer, 1, 2));

    QProcess renderer;
    renderer.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                                QString::fromStdString(pdf),
                                                QString::fromStdString(scratch.File("printed"))});
    ASSERT_TRUE(renderer.waitForFinished(60000));
    QDir folder(QString::fromStdString(scratch.Path()));
    const QStringList pictures = folder.entryList({QStringLiteral("printed*.png")}, QDir::Files, QDir::Name);
    ASSERT_EQ(pictures.size(), 2);
    const QImage second = QImage(folder.filePath(pictures[1])).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(second.size(), QSize(612, 792));
    // The sheet's outline at the top of the printable area, the caption
    // and the number on its last line, nothing in the margins.
    EXPECT_GT(Dark(second, QRect(36, 36, 540, 2)), 400);
    EXPECT_GT(Dark(second, QRect(136, 736, 340, 20)), 20);
    EXPECT_GT(Dark(second, QRect(561, 736, 15, 20)), 0);
    EXPECT_EQ(Dark(second, QRect(0, 0, 612, 30)), 0);
    EXPECT_EQ(Dark(second, QRect(0, 760, 612, 32)), 0);
}

TEST_F(PrintingTest, NoSheetsForAnEmptyRangeOrNoPaper)
{
    Open(1, false);
    ScratchFolder scratch("printed-nothing");
    const std::string pdf = scratch.File("none.pdf");
    EXPECT_EQ(view->printing().WriteSheetsToPdf(pdf.c_str(), 2, 1), E_INVALIDARG);
    tagPRINTINFO info;
    info.paperWidth = 10.0f;
    view->printing().setPrintInfo(info);
    EXPECT_EQ(view->printing().WriteSheetsToPdf(pdf.c_str(), 1, 1), E_INVALIDARG);
}

} // namespace
