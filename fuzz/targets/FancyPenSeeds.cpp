// Seeds of the calligraphic pen target: pens with each of the three ink
// styles, read from their page form and written back by the pen itself, in
// the page and export forms.
#include "targets/SeedInputs.h"

#include "annotations/AnnotationFancyPen.h"
#include "annotations/XMLAnnotationHelper.h"

#include <string>

namespace {
// The inks are only ever made by reading, so each seed pen starts as the
// page form and what goes into the corpus is the pen's own output.
constexpr const char* kPens[] = {
    "<g class=\"fancypen\" pentype=\"1\" stroke-width=\"4\" points=\"0,0 50,0 50,50 \">"
    "<g class=\"penink\" inkstyle=\"1\" order=\"0\">"
    "<polyline points=\"0,0 1,1 \" stroke=\"#0000ff\" stroke-width=\"2\"/></g></g>",
    "<g class=\"fancypen\" pentype=\"1\" stroke-width=\"8\" points=\"10,10 40,30 \">"
    "<g class=\"penink\" inkstyle=\"2\" order=\"0\" tiled_size=\"16\">"
    "<ellipse cx=\"8\" cy=\"8\" rx=\"6\" ry=\"6\" fill=\"#00ff00\" stroke-width=\"1\"/></g></g>",
    "<g class=\"fancypen\" pentype=\"3\" image_size=\"4\" stroke-width=\"6\" points=\"0,0 10,0 20,0 \">"
    "<g class=\"penink\" inkstyle=\"3\" order=\"0\"><g class=\"imageink\" anno_num=\"0\">"
    "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"#ff0000\" stroke-width=\"1\"/></g></g>"
    "<g class=\"penink\" inkstyle=\"1\" order=\"1\">"
    "<polyline points=\"0,0 1,1 \" stroke=\"#ff00ff\" stroke-width=\"1\"/></g></g>",
};

std::string Written(const char* pen, XSAVE mode)
{
    IAnnotation4Base* object = nullptr;
    if (FAILED(CXMLAnnotationHelper::CreateAnnotationFromXMLText(pen, nullptr, &object)) || object == nullptr)
        return std::string();
    CAtlStringA text;
    const HRESULT hr = CXMLAnnotationHelper::GenerateXMLStringFromAnnotation(object, text, mode);
    object->Release();
    if (hr != S_OK)
        return std::string();
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}
} // namespace

void AddFancyPenSeeds(std::vector<SeedInput>& seeds)
{
    for (const XSAVE mode : {XSAVE_CURRENT, XSAVE_EXPORT}) {
        // The export form's picture ids count the inks of a whole save.
        CoAnnotationFancyPen::iInkCounter_g = 0;
        std::string page = "<page>";
        for (const char* pen : kPens)
            page += Written(pen, mode);
        page += "</page>";
        seeds.push_back({"fancy_pen", mode == XSAVE_CURRENT ? "page.xml" : "export.xml", page});
    }
}
