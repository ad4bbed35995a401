// Documents of a few pages for the export tests, and the outside tools that
// read the exported files back (poppler-utils, qpdf), run with an argument
// vector.
#pragma once

#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/VantricaDocument.h"

#include "RecordingDocumentParent.h"
#include "TestSupport/ScratchFolder.h"
#include "libVantricaDocument/TestSupport/DocumentPtr.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

struct ToolRun
{
    bool started = false;
    int exitStatus = -1;
    std::string out;
    std::string errors;
};

inline ToolRun RunTool(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ToolRun run;
    gchar* out = nullptr;
    gchar* errors = nullptr;
    gint status = 0;
    GError* error = nullptr;
    run.started = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &out, &errors,
                               &status, &error) != FALSE;
    if (error != nullptr)
        g_error_free(error);
    run.out = out != nullptr ? out : "";
    run.errors = errors != nullptr ? errors : "";
    g_free(out);
    g_free(errors);
    run.exitStatus = run.started && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// How many times `what` stands in the text (overlapping ones too).
inline size_t CountOccurrences(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// How two renderings of one sheet differ: the values that differ, and by
// how much at most (0: the same pixels).
struct PixelDifference
{
    size_t differing = 0;
    int largest = 0;
};

inline PixelDifference ComparePixels(const std::string& a, const std::string& b)
{
    PixelDifference difference;
    if (a.size() != b.size()) {
        difference.differing = std::max(a.size(), b.size());
        difference.largest = 255;
        return difference;
    }
    for (size_t k = 0; k < a.size(); ++k) {
        const int d = std::abs(static_cast<unsigned char>(a[k]) - static_cast<unsigned char>(b[k]));
        difference.differing += d != 0 ? 1 : 0;
        difference.largest = std::max(difference.largest, d);
    }
    return difference;
}

class ExportDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        document = DocumentPtr(CreateVantricaDocument(u"Lesson", &host, COrvelFilePath(), COrvelFilePath()));
        ASSERT_NE(document, nullptr);
        ASSERT_EQ(document->CreateNewEmptyVantrica(), S_OK);
        ASSERT_TRUE(scratch.IsReady());
    }
    // n pages in all.
    void Pages(int n)
    {
        for (int i = 1; i < n; i++)
            document->GetPageListController()->AddPage(0xFFFFFFFFu);
    }
    CNotePageModel* Page(UINT index)
    {
        return document->GetPageListModel()->GetPageModel(document->GetPageListModel()->GetIDFromIndex(index));
    }

    // Sheet `sheet` of two files rendered alike, pixel by pixel.
    PixelDifference CompareSheets(const std::string& a, const std::string& b, int sheet)
    {
        return ComparePixels(Render(a, sheet, "first"), Render(b, sheet, "second"));
    }

    // The sheet rendered at 100 dpi, as raw pixels.
    std::string Render(const std::string& pdf, int sheet, const std::string& stem)
    {
        const ToolRun run = RunTool({"pdftoppm", "-r", "100", "-f", std::to_string(sheet), "-l", std::to_string(sheet),
                                     "-singlefile", pdf, scratch.U8(stem)});
        EXPECT_EQ(run.exitStatus, 0) << "pdftoppm (poppler-utils) is needed";
        return scratch.Read(stem + ".ppm");
    }

    CRecordingDocumentParent host;
    DocumentPtr document;
    ScratchFolder scratch;
};
