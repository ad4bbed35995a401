// Seeds of the toolbox file target: the files the settings write, with the
// built-in variants and with customised ones, whole and cut into one file per
// menu (the shapes two to a file), which fit the fuzzer's input size.
#include "targets/FuzzScratch.h"
#include "targets/SeedInputs.h"

#include "Base/TinyXmlParse.h"
#include "annotations/AnnotationLinebased.h"
#include "pageengine/DefaultToolSettings.h"

#include <tinyxml.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

namespace {

// Makes a CDefaultToolSettings on ToolsMenu.xml in a fresh scratch folder, lets customise change
// it, and returns the file's bytes. It returns an empty string when the scratch folder is not
// ready.
std::string Written(const std::function<void(CDefaultToolSettings&)>& customise)
{
    // Line ends are written with ids from process-wide counters.
    ResetMarkerIdCounters();
    CFuzzScratch folder("toolbox_seeds");
    if (!folder.IsReady())
        return std::string();
    {
        CAtlArray<KXBitmap*> noBitmaps;
        CDefaultToolSettings settings(folder.File("ToolsMenu.xml"), nullptr, nullptr, noBitmaps);
        customise(settings);
    }
    std::ifstream in(folder.U8("ToolsMenu.xml"), std::ios::binary);
    // If the file cannot be opened, the two iterators meet at once and the result is an empty
    // string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One file per menu of a written toolbox file, named after its title; the
// shapes two to a file.
void AddMenuSeeds(std::vector<SeedInput>& seeds, const std::string& stem, const std::string& written)
{
    TiXmlDocument document;
    // Text that does not parse, or has no root element, adds no seeds at all.
    const TiXmlElement* root =
        ParseTinyXmlDocument(document, written.c_str()) == eXmlParsed ? document.RootElement() : nullptr;
    if (root == nullptr)
        return;
    for (const TiXmlElement* menu = root->FirstChildElement("Menu"); menu; menu = menu->NextSiblingElement("Menu")) {
        const TiXmlElement* title = menu->FirstChildElement("title");
        const TiXmlElement* items = menu->FirstChildElement("MenuItems");
        // A menu with no title text or no MenuItems element gives no seed.
        if (title == nullptr || title->GetText() == nullptr || items == nullptr)
            continue;
        const std::string name = title->GetText();
        // SIZE_MAX puts every item in one file. For example, five shape items go to files -1
        // (items 0 and 1), -2 (items 2 and 3) and -3 (item 4).
        const size_t perFile = name == "shapes" ? 2 : SIZE_MAX;
        std::vector<std::string> texts;
        for (const TiXmlElement* item = items->FirstChildElement(); item; item = item->NextSiblingElement()) {
            TiXmlPrinter printer;
            // Stream printing writes each item with no indentation or line breaks, so the pieces
            // join into one line of XML.
            printer.SetStreamPrinting();
            item->Accept(&printer);
            texts.push_back(printer.Str());
        }
        // A menu whose MenuItems element has no children gives no file. With SIZE_MAX, the step
        // wraps past the end and the loop stops after one pass.
        for (size_t first = 0; first < texts.size(); first += perFile) {
            std::string file = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><pwm><Menu><title>" +
                               name + "</title><MenuItems>";
            for (size_t i = first; i < texts.size() && i - first < perFile; ++i)
                file += texts[i];
            file += "</MenuItems></Menu></pwm>";
            // Only split menus take a part number, which is first / perFile + 1.
            const std::string part = perFile == SIZE_MAX ? "" : "-" + std::to_string(first / perFile + 1);
            seeds.push_back({"toolbox_file", stem + "-" + name + part + ".xml", file});
        }
    }
}

} // namespace

void AddToolboxSeeds(std::vector<SeedInput>& seeds)
{
    const std::string builtIn = Written([](CDefaultToolSettings&) {});
    seeds.push_back({"toolbox_file", "built-in.xml", builtIn});
    AddMenuSeeds(seeds, "built-in", builtIn);
    // Changes pen slots 1 and 7, text slot 2 and connector slot 3, so the customised file differs
    // from the built-in one in every tool kind it touches.
    const std::string customised = Written([](CDefaultToolSettings& settings) {
        CPenTool pen(0x123456, 9, 102, DashStyleDot, LineCapRoundAnchor, LineCapArrowAnchor, nullptr);
        settings.ModifyTool(TOOL_PEN, 1, pen.GetPrototype());
        CHilighterTool marker(0x00FF80, 30, nullptr);
        settings.ModifyTool(TOOL_PEN, 7, marker.GetPrototype());
        CTextTool font(CFontInfo(CAtlString(u"Arial"), 0, 48.0f, true, true, true, 0x0000FF), 128);
        settings.ModifyTool(TOOL_TEXT, 2, font.GetPrototype());
        CConnectorTool line(0x00FF00, 12, 255, DashStyleDashDotDot, LineCapDiamondAnchor, LineCapSquareAnchor);
        settings.ModifyTool(TOOL_CONNECTOR, 3, line.GetPrototype());
    });
    seeds.push_back({"toolbox_file", "customised.xml", customised});
    AddMenuSeeds(seeds, "customised", customised);
}
