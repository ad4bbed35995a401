// Seeds of the annotation attribute target: elements written by the page
// objects' own attribute writers and link markup.
#include "targets/SeedInputs.h"

#include "annotations/AnnotationFactory.h"
#include "annotations/AnnotationResource.h"
#include "annotations/XMLAnnotationHelper.h"
#include "foundation/Base64Conversions.h"
#include "foundation/Check.h"
#include "foundation/ORVELXMLWriter.h"

#include <functional>
#include <string>

namespace {
// Runs the given write steps on a writer that collects into a string, and returns what it
// collected with its full length, so a zero byte does not cut the result short. When the writer
// cannot be made, the seed is an empty string instead of a failure.
std::string Written(const std::function<void(IORVELXMLWriter*)>& write)
{
    IORVELXMLWriter* writer = nullptr;
    if (IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer) != S_OK)
        return std::string();
    // The callback checks its own results: the seeds below stop on element writes through CantFail
    // but leave the helper writes unchecked.
    write(writer);
    const CAtlStringA xml = writer->get_output();
    writer->Release();
    return std::string(xml.GetString(), static_cast<size_t>(xml.GetLength()));
}

// A page link host that always resolves to page 2.
class SeedHost : public CMockPlatformServicesForLibraries
{
public:
    // Whatever link and numbers are passed, the page number is set before S_OK is returned, so the
    // link writer gets a page number for every link it asks about.
    HRESULT GetPageNumFromHyperlink(const CAtlString&, int, int& pageNumber) override
    {
        pageNumber = 2;
        return S_OK;
    }
};
} // namespace

// Adds four attribute seeds, each a single element written through the writer. Then it adds two
// object pages, one per save form, and one hand-written page of movies and videos.
void AddAnnotationSeeds(std::vector<SeedInput>& seeds)
{
    seeds.push_back(
        {"annotation_attributes", "line.xml", Written([](IORVELXMLWriter* w) {
             CantFail(w->startElement("line"));
             // The transform chains a rotation about a centre, a mirroring scale and a shift back,
             // so the reader must parse three operations in a row with decimal and negative
             // arguments.
             CantFail(w->WriteTextAttribute("transform", "rotate(30.50,60.00,45.00)scale(-1,1)translate(-120,0)"));
             (void)CXMLAnnotationHelper::WriteDashStyleAttribute(w, "stroke-dasharray", DashStyleDashDot, 2);
             CantFail(w->WriteTextAttribute("marker-start", "url(#Circle)"));
             CantFail(w->WriteTextAttribute("marker-end", "url(#ArrowEnd)"));
             CantFail(w->endElement("line"));
         })});
    seeds.push_back({"annotation_attributes", "polyline.xml", Written([](IORVELXMLWriter* w) {
                         CantFail(w->startElement("polyline"));
                         // The points mix decimals and integers, include a negative value and put
                         // a doubled space between pairs, so the list reader meets uneven
                         // separators.
                         CantFail(w->WriteTextAttribute("points", "1.50,2.00 3,4  5.25,-6"));
                         (void)CXMLAnnotationHelper::WriteDashStyleAttribute(w, "stroke-dasharray", DashStyleDashDotDot,
                                                                             1);
                         CantFail(w->endElement("polyline"));
                     })});
    seeds.push_back({"annotation_attributes", "image.xml", Written([](IORVELXMLWriter* w) {
                         // Only twelve bytes are given, so the base64 attribute decodes to the
                         // start of a picture with nothing after it.
                         static const BYTE png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
                         CantFail(w->startElement("image"));
                         CantFail(w->WriteBase64Attribute("xlink:href", png, sizeof png));
                         CantFail(w->endElement("image"));
                     })});
    seeds.push_back({"annotation_attributes", "links.xml", Written([](IORVELXMLWriter* w) {
                         // The host lives on this lambda's stack and is used only during the loop,
                         // which hands it to each link write so page links can be turned into a
                         // page number.
                         SeedHost host;
                         CantFail(w->startElement("svg"));
                         // There is one link each in web, attachment-file and page form, all at
                         // the same position and size.
                         for (const char16_t* link : {u"http://example.org", u"file://attachments/a.pdf", u"page://2"})
                             (void)CXMLAnnotationHelper::CreateAnnotationLinkTagEnd(w, link, 10, 20, 14.5f, 14.5f, true,
                                                                                    0, &host);
                         CantFail(w->endElement("svg"));
                     })});

    // Pages of objects written by the objects themselves, in the page and
    // export forms, with an "a" element that links the object before it.
    const char* const objects[] = {
        "<rect x=\"5\" y=\"6\" width=\"70\" height=\"40\" fill=\"#102030\" stroke=\"#ff0000\" "
        "stroke-width=\"4\" stroke-dasharray=\"12,4\" opacity=\"0.5\" PicFill=\"1\"/>",
        "<ellipse cx=\"100\" cy=\"100\" rx=\"50\" ry=\"30\" fill=\"none\" stroke-width=\"3\" "
        "transform=\"rotate(20,100,100)scale(-1,1)translate(-200,0)\"/>",
        "<polygon points=\"0,0 50,0 50,50 25,75 0,50\" stroke=\"#00ff00\" stroke-width=\"12\"/>",
        "<path d=\"M0 0 L100 0 L100 100 L0 100 M25 25 L75 25 L75 75 L25 75 z\" fill=\"#0000ff\" "
        "stroke-width=\"1\"/>",
        "<line x1=\"0\" y1=\"0\" x2=\"100\" y2=\"40\" stroke-width=\"4\" stroke-dasharray=\"9,3\" "
        "shortcut=\"http://example.org\"/>",
        "<flash x=\"0\" y=\"0\" width=\"320\" height=\"240\" xlink:href=\"file://attachments/m.swf\"/>",
    };
    // Each object is made from its text and then written back by its own writer, so the page holds
    // the writer's form of the attributes instead of the hand-written one. An object that the
    // factory refuses, or that fails to write, is left out of the page without failing the seeds.
    for (const XSAVE mode : {XSAVE_CURRENT, XSAVE_EXPORT}) {
        std::string page = "<page>";
        for (const char* object : objects) {
            IAnnotation4Base* made = nullptr;
            if (CXMLAnnotationHelper::CreateAnnotationFromXMLText(object, nullptr, &made) != S_OK)
                continue;
            CAtlStringA text;
            if (CXMLAnnotationHelper::GenerateXMLStringFromAnnotation(made, text, mode) == S_OK)
                page.append(text.GetString(), static_cast<size_t>(text.GetLength()));
            // The object is released whether or not the write worked, so a failed write loses only
            // that object.
            made->Release();
        }
        // Marker ids come from process-wide counters, so a line with markers
        // is given as the writers form it with fixed ids.
        page += "<line x1=\"0.00\" y1=\"0.00\" x2=\"50.00\" y2=\"50.00\" stroke-width=\"2\" "
                "marker-start=\"url(#Diamond0)\" marker-end=\"url(#ArrowEnd0)\"/>"
                "<marker id=\"Diamond0\" refX=\"2.50\" refY=\"2.50\" markerWidth=\"5\" markerHeight=\"5\" "
                "markerUnits=\"strokeWidth\" orient=\"auto\"><path d=\"M 2.5 0 L 5.0 2.5 L 2.5 5.0 L 0 2.5 z\"/>"
                "</marker>";
        // Each page ends with a bare link, a group with no members and an element name that is not
        // an object, so the target meets elements that make no object next to ones that do.
        page += "<a xlink:href=\"http://example.com/\"/><g class=\"group\"/><unknown/></page>";
        // Both pages go to the same target and differ only in their file names.
        seeds.push_back({"annotation_objects", mode == XSAVE_CURRENT ? "page.xml" : "export.xml", page});
    }
    // Movies and videos in their stored form: a state split round the CDATA
    // end marker, resources, both spellings of the help and about links, the
    // window parameters and sizes below one unit.
    seeds.push_back(
        {"annotation_objects", "movies.xml",
         "<page><flash x=\"10\" y=\"20\" width=\"300\" height=\"200\" xlink:href=\"flash/quiz/quiz.swf\" "
         "locked=\"4\"><persistence><![CDATA[score=3 ]]]]><![CDATA[> caf\xC3\xA9]]><resource id=\"r1\" "
         "type=\"image\" xlink:href=\"resources\\a.png\"/><resource id=\"r2\" type=\"text\" "
         "xlink:href=\"resources/b.txt\"/></persistence><Help xlink:href=\"help.html\"/><about "
         "xlink:href=\"about.html\"/><object><param name=\"loop\" value=\"false\"/><param name=\"wmode\" "
         "value=\"transparent\"/><param name=\"windowtype\" value=\"protected\"/></object></flash>"
         "<video x=\"5\" y=\"5\" width=\"0\" height=\"0.5\" xlink:href=\"videos/clip.flv\" type=\"video/x-flv\">"
         "<persistence><![CDATA[<xmlproperties><volume>30</volume></xmlproperties>]]></persistence></video>"
         "<a xlink:href=\"http://example.com/\"/><flash x=\"1\" y=\"2\" width=\"3\" height=\"4\" "
         "shortcut=\"http://example.com/\" shortcutArea=\"1\"><persistence>a &lt; b<resource id=\"x\" "
         "type=\"t\" xlink:href=\"resources\\..\\..\\x\"/></persistence><help/></flash></page>"});
}
