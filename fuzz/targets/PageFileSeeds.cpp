// Seeds of the page target written by the page-file writer: a page with a
// title, a screen shade, a background colour, snap targets and objects
// with a link, as a document's page file holds them.
#include "targets/SeedInputs.h"

#include "annotations/IAnnotation4Base.h"
#include "annotations/XMLAnnotationHelper.h"
#include "foundation/ComPtr.h"
#include "foundation/ORVELXMLWriter.h"
#include "libVantricaDocument/TemplateInfo.h"

namespace {
std::string WrittenPage(CTemplateInfo& page)
{
    CComPtr<IORVELXMLWriter> writer;
    if (IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer) != S_OK ||
        page.WritePageToXML(writer, XSAVE_CURRENT, 1) != S_OK)
        return std::string();
    const CAtlStringA text = writer->get_output();
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

void AddObject(CTemplateInfo& page, const char* xml)
{
    IAnnotation4Base* made = nullptr;
    if (FAILED(CXMLAnnotationHelper::CreateAnnotationFromXMLText(xml, nullptr, &made)))
        return;
    CComPtr<IAnnotation4Base> object;
    object.Attach(made);
    page.m_Annotations.Add(object);
}
} // namespace

void AddPageFileSeeds(std::vector<SeedInput>& seeds)
{
    CTemplateInfo page(nullptr);
    page.m_nPageHeight = 900;
    page.m_strTitle = u"Fractions & decimals";
    page.m_BackgroundColor = 0x00E0F0FF;
    page.m_nShadeType = 1;
    page.m_ShadeRect = CRect(0, 0, 800, 300);
    AddObject(page, "<rect x=\"10\" y=\"20\" width=\"100\" height=\"50\" fill=\"#ff0000\" stroke=\"#000000\" "
                    "stroke-width=\"2\"/>");
    AddObject(page, "<line x1=\"500\" y1=\"100\" x2=\"700\" y2=\"150\" stroke=\"#00ff00\" stroke-width=\"4\"/>");
    if (!page.m_Annotations.IsEmpty())
        (void)page.m_Annotations[0]->PutProperty(CStringProp(PROP_LINK, CAtlString(u"page://page1.svg")));
    seeds.push_back({"xml_page", "page_file.svg", WrittenPage(page)});

    CTemplateInfo empty(nullptr);
    seeds.push_back({"xml_page", "empty_page_file.svg", WrittenPage(empty)});
}
