// Seeds of the pasted-content target: a screen capture of a picture wider
// than a page and one of a pen stroke, a page and a page background as our
// own page writer frames them, and a plain text.
#include "targets/SeedInputs.h"

#include "annotations/AnnotationArray.h"
#include "annotations/AnnotationPen.h"
#include "annotations/XMLAnnotationHelper.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "pageengine/ExternalDataProvider.h"

#include <string>
#include <vector>

namespace {

// Makes a throwaway document, names its first page, writes that page through the provider, and
// keeps the text from "<svg" onward inside the page frame. It returns an empty string if any step
// fails.
std::string PastedPageXml()
{
    CVantricaDocument* document = CreateVantricaDocument(u"Untitled", nullptr, COrvelFilePath(), COrvelFilePath());
    if (document == nullptr)
        return std::string();
    std::string framed;
    if (SUCCEEDED(document->CreateNewEmptyVantrica())) {
        // The first page is made current so that the controller lookup below finds it.
        document->GetDocUIState()->SetCurrentPage(document->GetPageListModel()->GetIDFromIndex(0), true);
        CNotePageController* controller =
            document->GetPageListController()->GetPageController(document->GetDocUIState()->GetCurrentPage());
        if (controller != nullptr) {
            // A name of its own: a new page is named after the time.
            controller->SetPageName(CAtlString(u"Pasted page"));
            CExternalDataProvider provider(controller->GetPageModel());
            // The std::string is built from a C string, so it ends at the first zero byte, if
            // there is one.
            const std::string written(provider.GetPageXMLFromMyself().GetString());
            // Whatever comes before "<svg" is dropped. If there is no "<svg", framed stays empty
            // and no page seeds are added.
            const size_t svg = written.find("<svg");
            if (svg != std::string::npos)
                framed = "<ORVEL_SVG_XML_PAGE>" + written.substr(svg) + "</ORVEL_SVG_XML_PAGE>";
        }
    }
    // The document is deleted on every path once it has been created, including the paths where
    // the page was not written.
    document->Delete();
    return framed;
}

} // namespace

void AddPastedContentSeeds(std::vector<SeedInput>& seeds)
{
    // The first byte 0 picks the screen-capture road. It is built with std::string(1, '\0')
    // because a string literal that starts with a zero would read as empty.
    seeds.push_back({"pasted_content", "wide_capture.xml",
                     std::string(1, '\0') +
                         "<capture><image x=\"10\" y=\"20\" width=\"1580\" height=\"600\" xlink:href=\"shot.png\"/>"
                         "</capture>"});
    CComPtr<CoAnnotationPen> pen;
    pen.Attach(new CoAnnotationPen(nullptr));
    CAtlArray<PointF> points;
    // x takes the values 10, 110, and so on up to 810: nine points, with y rising from 41 to 121.
    for (float x = 10.0f; x <= 900.0f; x += 100.0f)
        points.Add(PointF(x, 40.0f + x / 10.0f));
    if (pen->InitializeAnnotationFromVectorList(points) == S_OK) {
        CAtlStringA stroke;
        if (SUCCEEDED(CXMLAnnotationHelper::GenerateXMLStringFromAnnotation(pen, stroke, XSAVE_CURRENT)))
            seeds.push_back({"pasted_content", "pen_capture.xml",
                             std::string(1, '\0') + "<capture>" + stroke.GetString() + "</capture>"});
    }
    const std::string page = PastedPageXml();
    if (!page.empty()) {
        // The same framed page feeds road 1, which inserts a page, and road 2, which sets a page
        // background.
        seeds.push_back({"pasted_content", "page.xml", std::string(1, '\1') + page});
        seeds.push_back({"pasted_content", "background.xml", std::string(1, '\2') + page});
    }
    // Byte 3 picks the plain-text road, and the newline makes the text span two lines.
    seeds.push_back({"pasted_content", "text.txt", std::string(1, '\3') + "A lesson's first line\nand its second."});
}
