// The toolbox file "ToolsMenu.xml" read from arbitrary bytes: the settings
// are made on the file (reading it, filling the kinds below their minimum
// with the built-ins, rewriting it when it did not read), written back and
// read again.
//
// Outcome: Accepted when the bytes parsed as XML with a root element,
// Rejected otherwise. Every kind holds at least its minimum of variants,
// and a file the settings wrote reads back with the same pens,
// highlighters, straight lines and fonts.
#include "targets/FuzzTargets.h"
#include "targets/ScratchFolder.h"

#include "foundation/XMLElementReader.h"
#include "pageengine/DefaultToolSettings.h"

#include <tinyxml.h>

#include <memory>
#include <string>

namespace {

std::unique_ptr<CDefaultToolSettings> Open(const COrvelFilePath& path)
{
    CAtlArray<KXBitmap*> noBitmaps;
    return std::make_unique<CDefaultToolSettings>(path, nullptr, nullptr, noBitmaps);
}

void CheckMinimums(CDefaultToolSettings& settings)
{
    FuzzCheck(settings.GetNumberOfTools(TOOL_PEN) >= CDefaultToolSettings::kMinimumPens, "too few pens");
    FuzzCheck(settings.GetNumberOfTools(TOOL_HIGHLIGHTER) >= CDefaultToolSettings::kMinimumHilighters,
              "too few highlighters");
    FuzzCheck(settings.GetNumberOfTools(TOOL_ERASER) >= CDefaultToolSettings::kMinimumErasers, "too few erasers");
    FuzzCheck(settings.GetNumberOfTools(TOOL_CONNECTOR) >= CDefaultToolSettings::kMinimumConnectors,
              "too few straight lines");
    FuzzCheck(settings.GetNumberOfTools(TOOL_CREATIVE_PEN) >= CDefaultToolSettings::kMinimumFancyPens,
              "too few creative pens");
    FuzzCheck(settings.GetNumberOfTools(TOOL_SHAPE) >= CDefaultToolSettings::kMinimumShapes, "too few shapes");
    FuzzCheck(settings.GetNumberOfTools(TOOL_TEXT) >= CDefaultToolSettings::kMinimumFonts, "too few fonts");
}

} // namespace

FuzzOutcome FuzzToolboxFile(const uint8_t* data, size_t size)
{
    CFuzzScratch run("toolbox_file");
    if (!run.IsReady() || !run.Write("ToolsMenu.xml", data, size))
        return FuzzOutcome::Rejected;
    const COrvelFilePath path = run.File("ToolsMenu.xml");
    TiXmlDocument document;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const bool parses =
        InitializeTiXmlDocumentFromText(&document, text.c_str()) == S_OK && document.RootElement() != nullptr;

    auto first = Open(path);
    CheckMinimums(*first);
    FuzzCheck(first->SaveToolboxFile() == S_OK, "the toolbox file was not written");
    auto second = Open(path);
    CheckMinimums(*second);
    for (TOOL kind : {TOOL_PEN, TOOL_HIGHLIGHTER, TOOL_CONNECTOR, TOOL_TEXT})
        FuzzCheck(second->GetNumberOfTools(kind) == first->GetNumberOfTools(kind),
                  "a written toolbox file read back with other variants");
    return parses ? FuzzOutcome::Accepted : FuzzOutcome::Rejected;
}
