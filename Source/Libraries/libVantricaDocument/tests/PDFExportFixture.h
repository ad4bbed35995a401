// The fixture of the PDF export's tests: the document exported through the
// export on a given number of threads, and drawn by Cairo alone into one
// PDF surface, the drawing every export must show.
#pragma once

#include "ExportFixture.h"
#include "foundation/FilePathText.h"
#include "libVantricaDocument/PDFHelper.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <string>

class PDFExportFixture : public ExportDocumentTest
{
protected:
    // The document exported on that many threads into the scratch file.
    std::string ExportOn(UINT threads, const std::string& name)
    {
        const std::string path = scratch.U8(name);
        EXPECT_EQ(PDFHelper::saveVantricaToPDFFile(CAtlString(FilePathText::FromUtf8(path).c_str()),
                                                   document->GetPageListModel(), nullptr, threads),
                  S_OK);
        return path;
    }
    // Every page drawn by Cairo alone, into one PDF surface.
    std::string ExportThroughCairo(const std::string& name)
    {
        const std::string path = scratch.U8(name);
        cairo_surface_t* surface =
            cairo_pdf_surface_create(path.c_str(), PDFHelper::kSheetWidth, PDFHelper::kSheetHeight);
        cairo_t* pdf = cairo_create(surface);
        EXPECT_EQ(PDFHelper::createPDFFileFromPageListModel(document->GetPageListModel(), nullptr, pdf), S_OK);
        cairo_destroy(pdf);
        cairo_surface_finish(surface);
        EXPECT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(surface);
        return path;
    }
};
