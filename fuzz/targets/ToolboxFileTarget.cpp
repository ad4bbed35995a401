// The toolbox file "ToolsMenu.xml" read from arbitrary bytes: the settings
// read the file and fill the kinds below their minimum with the built-ins.
// One input in sixteen (chosen by its bytes, so that a finding replays) is
// also written back and read again: that costs the same few dozen tools
// whatever the input, as the built-ins are written too, and would cut the
// rate of every run tenfold.
//
// Text that does not parse is not handed to the settings: they then make the
// built-ins and rewrite the file, the same work for every such input, which
// the unit tests cover.
//
// The settings objects live for the whole process (their destructor writes
// the file): each run reads the file again, which replaces their variants.
//
// Outcome: Accepted when the bytes parsed as XML with a root element,
// Rejected otherwise. Every kind holds at least its minimum of variants,
// and a file the settings wrote reads back with the same pens,
// highlighters, straight lines and fonts.
#include "targets/FuzzScratch.h"
#include "targets/FuzzTargets.h"

#include "foundation/XMLElementReader.h"
#include "pageengine/DefaultToolSettings.h"

#include <tinyxml.h>

#include <memory>
#include <string>

namespace {

CDefaultToolSettings* Open(const COrvelFilePath& path)
{
    CAtlArray<KXBitmap*> noBitmaps;
    return new CDefaultToolSettings(path, nullptr, nullptr, noBitmaps);
}

void CheckMinimums(CDefaultToolSettings& settings)
{
    FuzzCheck(settings.GetNumberOfTools(TOOL_PEN) >= CBuiltInToolVariants::kMinimumPens, "too few pens");
    FuzzCheck(settings.GetNumberOfTools(TOOL_HIGHLIGHTER) >= CBuiltInToolVariants::kMinimumHilighters,
              "too few highlighters");
    FuzzCheck(settings.GetNumberOfTools(TOOL_ERASER) >= CBuiltInToolVariants::kMinimumErasers, "too few erasers");
    FuzzCheck(settings.GetNumberOfTools(TOOL_CONNECTOR) >= CBuiltInToolVariants::kMinimumConnectors,
              "too few straight lines");
    FuzzCheck(settings.GetNumberOfTools(TOOL_CREATIVE_PEN) >= CBuiltInToolVariants::kMinimumFancyPens,
              "too few creative pens");
    FuzzCheck(settings.GetNumberOfTools(TOOL_SHAPE) >= CBuiltInToolVariants::kMinimumShapes, "too few shapes");
    FuzzCheck(settings.GetNumberOfTools(TOOL_TEXT) >= CBuiltInToolVariants::kMinimumFonts, "too few fonts");
}

// FNV-1a of the bytes: which inputs are also written back.
bool WriteBack(const uint8_t* data, size_t size)
{
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    return hash % 16 == 0;
}

} // namespace

FuzzOutcome FuzzToolboxFile(const uint8_t* data, size_t size)
{
    CFuzzScratch run("toolbox_file");
    if (!run.IsReady())
        return FuzzOutcome::Rejected;
    TiXmlDocument document;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (InitializeTiXmlDocumentFromText(&document, text.c_str()) != S_OK || document.RootElement() == nullptr)
        return FuzzOutcome::Rejected;
    if (!run.Write("ToolsMenu.xml", data, size))
        return FuzzOutcome::Rejected;

    const COrvelFilePath path = run.File("ToolsMenu.xml");
    static CDefaultToolSettings* const first = Open(path);
    static CDefaultToolSettings* const second = Open(path);
    FuzzCheck(first->LoadToolBoxFile() == S_OK, "a toolbox file that parses was not read");
    CheckMinimums(*first);
    if (!WriteBack(data, size))
        return FuzzOutcome::Accepted;

    FuzzCheck(first->SaveToolboxFile() == S_OK, "the toolbox file was not written");
    FuzzCheck(second->LoadToolBoxFile() == S_OK, "a written toolbox file did not read");
    CheckMinimums(*second);
    for (TOOL kind : {TOOL_PEN, TOOL_HIGHLIGHTER, TOOL_CONNECTOR, TOOL_TEXT})
        FuzzCheck(second->GetNumberOfTools(kind) == first->GetNumberOfTools(kind),
                  "a written toolbox file read back with other variants");
    return FuzzOutcome::Accepted;
}
