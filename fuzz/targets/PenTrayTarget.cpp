// Pen-tray tool descriptions, as the board connection hands them over (UTF-16
// text; the input's bytes are its units, little-endian), through the
// converter into a tool manager. The stream's tool is then asked for every
// property a tool holds and for its prototype, which a shape or creative pen
// builds from the description's own element.
//
// Outcome: Accepted when the converter took the text, Rejected when it
// refused it. A refused text changes neither the stream's tool nor the
// active stream; a taken one always leaves the stream a tool and makes the
// stream active, or the mouse's stream when the tool is the selection tool.
#include "targets/FuzzScratch.h"
#include "targets/FuzzTargets.h"

#include "annotations/AnnProp.h"
#include "drawing/KXImage.h"
#include "pageengine/BoardToTool.h"
#include "pageengine/ToolManager.h"

#include <memory>
#include <string>

namespace {
constexpr int kBoardStream = 2;
constexpr int kOtherStream = 5;

// Made once: a manager builds every predefined variant and writes its
// toolbox file, which costs far more than one description.
CToolManager& Manager()
{
    static CToolManager* const manager = [] {
        static CFuzzScratch scratch("pen_tray");
        CAtlMap<int, CAtlString> names;
        CAtlString customise(u"Customize...");
        CAtlArray<KXBitmap*> bitmaps;
        for (const int side : {8, 12, 16})
            bitmaps.Add(new KXBitmap(side, side));
        return new CToolManager(scratch.File("ToolsMenu.xml"), names, customise, nullptr, nullptr, bitmaps);
    }();
    return *manager;
}

void AskEveryProperty(CToolManager& manager)
{
    CColorProp colour(PROP_COLOR, 0);
    CColorProp fill(PROP_FILL_COLOR, 0);
    CLongProp width(PROP_LINE_WIDTH, 0);
    CLongProp opacity(PROP_ALPHA, 0);
    CLineCapProp start(PROP_START_CAP, LineCapNoAnchor);
    CLineCapProp end(PROP_END_CAP, LineCapNoAnchor);
    CDashStyleProp dash(PROP_DASH_STYLE, DashStyleSolid);
    CFontInfoProp font;
    for (CAnnProp* record :
         std::initializer_list<CAnnProp*>{&colour, &fill, &width, &opacity, &start, &end, &dash, &font})
        (void)manager.GetCurrentToolProperty(kBoardStream, record);
}
} // namespace

FuzzOutcome FuzzPenTray(const uint8_t* data, size_t size)
{
    std::u16string text;
    text.reserve(size / 2);
    for (size_t i = 0; i + 1 < size; i += 2)
        text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));

    CToolManager& manager = Manager();
    CToolManager* const previous = pGlobalToolManager_G;
    pGlobalToolManager_G = &manager;
    manager.SetEraserTool(kBoardStream, 30);
    manager.PutActiveInputStream(kOtherStream);

    CBoardToTool converter(nullptr);
    const HRESULT hr = converter.SetToolToStreamFromXML(kBoardStream, text.c_str());
    FuzzOutcome outcome = FuzzOutcome::Accepted;
    if (FAILED(hr)) {
        FuzzCheck(manager.GetCurrentTool(kBoardStream) == TOOL_ERASER, "a refused description changed the tool");
        FuzzCheck(manager.GetActiveInputStream() == kOtherStream, "a refused description changed the active stream");
        outcome = FuzzOutcome::Rejected;
    } else {
        const TOOL kind = manager.GetCurrentTool(kBoardStream);
        FuzzCheck(kind != TOOL_NONE, "a description left the stream without a tool");
        FuzzCheck(manager.GetActiveInputStream() == (kind == TOOL_SELECT ? 0 : kBoardStream),
                  "a description made the wrong stream active");
        AskEveryProperty(manager);
        (void)manager.CreateToolPrototype(kBoardStream, nullptr);
    }
    pGlobalToolManager_G = previous;
    return outcome;
}
