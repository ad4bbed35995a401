// Seeds of the annotation attribute target: elements written by the page
// objects' own attribute writers and link markup.
#include "targets/SeedInputs.h"

#include "annotations/AnnotationResource.h"
#include "annotations/XMLAnnotationHelper.h"
#include "foundation/Base64Conversions.h"
#include "foundation/ORVELXMLWriter.h"

#include <functional>
#include <string>

namespace
{
std::string Written(const std::function<void(IORVELXMLWriter*)>& write)
{
    IORVELXMLWriter* writer = nullptr;
    if (IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer) != S_OK)
        return std::string();
    write(writer);
    const CAtlStringA xml = writer->get_output();
    writer->Release();
    return std::string(xml.GetString(), static_cast<size_t>(xml.GetLength()));
}

// A page link host that always resolves to page 2.
class SeedHost : public CMockPlatformSpecificServicesForLibraries
{
public:
    HRESULT GetPageNumFromHyperlink(const CAtlString&, int, int& pageNumber) override
    {
        pageNumber = 2;
        return S_OK;
    }
};
}  // namespace

void AddAnnotationSeeds(std::vector<SeedInput>& seeds)
{
    seeds.push_back({"annotation_attributes", "line.xml", Written([](IORVELXMLWriter* w) {
                         (void)w->startElement("line");
                         (void)w->WriteTextAttribute("transform", "rotate(30.50,60.00,45.00)scale(-1,1)translate(-120,0)");
                         (void)CXMLAnnotationHelper::WriteDashStyleAttribute(w, "stroke-dasharray", DashStyleDashDot, 2);
                         (void)w->WriteTextAttribute("marker-start", "url(#Circle)");
                         (void)w->WriteTextAttribute("marker-end", "url(#ArrowEnd)");
                         (void)w->endElement("line");
                     })});
    seeds.push_back({"annotation_attributes", "polyline.xml", Written([](IORVELXMLWriter* w) {
                         (void)w->startElement("polyline");
                         (void)w->WriteTextAttribute("points", "1.50,2.00 3,4  5.25,-6");
                         (void)CXMLAnnotationHelper::WriteDashStyleAttribute(w, "stroke-dasharray",
                                                                             DashStyleDashDotDot, 1);
                         (void)w->endElement("polyline");
                     })});
    seeds.push_back({"annotation_attributes", "image.xml", Written([](IORVELXMLWriter* w) {
                         static const BYTE png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
                         (void)w->startElement("image");
                         (void)w->WriteBase64Attribute("xlink:href", png, sizeof png);
                         (void)w->endElement("image");
                     })});
    seeds.push_back({"annotation_attributes", "links.xml", Written([](IORVELXMLWriter* w) {
                         SeedHost host;
                         (void)w->startElement("svg");
                         for (const char16_t* link : {u"http://example.org", u"file://attachments/a.pdf", u"page://2"})
                             (void)CXMLAnnotationHelper::CreateAnnotationLinkTagEnd(w, link, 10, 20, 14.5f, 14.5f, true,
                                                                                    0, &host);
                         (void)w->endElement("svg");
                     })});
}
