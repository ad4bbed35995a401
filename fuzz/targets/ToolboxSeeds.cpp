// Seeds of the toolbox file target: the files the settings write, with the
// built-in variants and with customised ones.
#include "targets/ScratchFolder.h"
#include "targets/SeedInputs.h"

#include "annotations/AnnotationLinebased.h"
#include "pageengine/DefaultToolSettings.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

namespace {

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
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

void AddToolboxSeeds(std::vector<SeedInput>& seeds)
{
    seeds.push_back({"toolbox_file", "built-in.xml", Written([](CDefaultToolSettings&) {})});
    seeds.push_back({"toolbox_file", "customised.xml", Written([](CDefaultToolSettings& settings) {
                         CPenTool pen(0x123456, 9, 102, DashStyleDot, LineCapRoundAnchor, LineCapArrowAnchor, nullptr);
                         settings.ModifyTool(TOOL_PEN, 1, pen.GetPrototype());
                         CHilighterTool marker(0x00FF80, 30, nullptr);
                         settings.ModifyTool(TOOL_PEN, 7, marker.GetPrototype());
                         CTextTool font(CFontInfo(CAtlString(u"Arial"), 0, 48.0f, true, true, true, 0x0000FF), 128);
                         settings.ModifyTool(TOOL_TEXT, 2, font.GetPrototype());
                         CConnectorTool line(0x00FF00, 12, 255, DashStyleDashDotDot, LineCapDiamondAnchor,
                                             LineCapSquareAnchor);
                         settings.ModifyTool(TOOL_CONNECTOR, 3, line.GetPrototype());
                     })});
}
