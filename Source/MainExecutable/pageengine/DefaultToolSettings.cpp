// The tool settings: the variants handed out by kind and index, and the
// order of reading, completing and writing them.
#include "pageengine/DefaultToolSettings.h"

#include "drawing/KXImage.h"
#include "foundation/Check.h"

namespace {

// An index at or past the count picks entry 0 rather than failing, so with 3 pens index 5 gives
// pens[0]; only an empty list yields null, which every caller must allow for.
template <class T>
T* Variant(const CAtlArray<T*>& list, UINT index)
{
    if (list.IsEmpty())
        return nullptr;
    return list[index < list.GetCount() ? index : 0];
}

template <class T>
T* CopyOf(T* tool)
{
    // Null passes through, so each Get...ToolCopy returns null for an empty kind; otherwise the
    // caller owns the copy CreateCopy returns.
    return tool != nullptr ? tool->CreateCopy() : nullptr;
}

} // namespace

// The members are built in declaration order before this body runs, so the file and the built-ins
// exist when LoadToolBoxFile reads, fills and, after a failed read, writes at once.
CDefaultToolSettings::CDefaultToolSettings(const COrvelFilePath& path, KXImage* penImage, KXImage* hilighterImage,
                                           CAtlArray<KXBitmap*>& eraserBitmaps, IToolboxFileHost* host)
    : m_builtIns(penImage, hilighterImage, eraserBitmaps), m_file(path, penImage, hilighterImage, host),
      m_selectionTool(new CSelectionTool())
{
    IgnoreResult(LoadToolBoxFile(), "a failed read has been reported to the host already");
}

CDefaultToolSettings::~CDefaultToolSettings()
{
    // Writing comes before ReleaseAll because the write serialises the variants still held; the
    // selection tool loses only the settings' own reference, while callers of GetToolCopy hold
    // theirs.
    IgnoreResult(SaveToolboxFile(), "a failed write has been reported to the host already");
    m_variants.ReleaseAll();
    m_selectionTool->Release();
}

UINT CDefaultToolSettings::GetNumberOfTools(TOOL tool) const
{
    // TOOL_PEN reports pens only, although GetToolCopy and ModifyTool accept pen indexes beyond
    // that range.
    switch (tool) {
    case TOOL_SELECT:
        return 1;
    case TOOL_PEN:
        return m_variants.m_pens.GetCount();
    case TOOL_HIGHLIGHTER:
        return m_variants.m_hilighters.GetCount();
    case TOOL_CREATIVE_PEN:
        return m_variants.m_fancyPens.GetCount();
    case TOOL_TEXT:
        return m_variants.m_fonts.GetCount();
    case TOOL_CONNECTOR:
        return m_variants.m_connectors.GetCount();
    case TOOL_SHAPE:
        return m_variants.m_shapes.GetCount();
    case TOOL_ERASER:
        return m_variants.m_erasers.GetCount();
    default:
        return 0;
    }
}

CDrawingTool* CDefaultToolSettings::GetToolCopy(TOOL tool, UINT index)
{
    switch (tool) {
    case TOOL_SELECT:
        // The one selection tool is shared: the AddRef gives the caller a count of its own to
        // release, so the settings' reference stays alive.
        m_selectionTool->AddRef();
        return m_selectionTool;
    case TOOL_PEN:
        // Pen indexes past the pens continue into the highlighters: with 4 pens, index 5 gives
        // highlighter 1. The subtraction runs only when index is at least the pen count, so it
        // cannot wrap; an index past both lists ends at highlighter 0 through Variant.
        if (index < m_variants.m_pens.GetCount())
            return GetPenToolCopy(index);
        return GetHilighterToolCopy(index - m_variants.m_pens.GetCount());
    case TOOL_HIGHLIGHTER:
        return GetHilighterToolCopy(index);
    case TOOL_CREATIVE_PEN:
        return GetFancyPenToolCopy(index);
    case TOOL_TEXT:
        return GetTextToolCopy(index);
    case TOOL_CONNECTOR:
        return GetConnectorToolCopy(index);
    case TOOL_SHAPE:
        return GetShapeToolCopy(index);
    case TOOL_ERASER:
        return GetEraserToolCopy(index);
    default:
        return nullptr;
    }
}

CPenTool* CDefaultToolSettings::GetPenTool(UINT index) const
{
    return Variant(m_variants.m_pens, index);
}
CHilighterTool* CDefaultToolSettings::GetHilighterTool(UINT index) const
{
    return Variant(m_variants.m_hilighters, index);
}
CFancyPenTool* CDefaultToolSettings::GetFancyPenTool(UINT index) const
{
    return Variant(m_variants.m_fancyPens, index);
}
CTextTool* CDefaultToolSettings::GetTextTool(UINT index) const
{
    return Variant(m_variants.m_fonts, index);
}
CConnectorTool* CDefaultToolSettings::GetConnectorTool(UINT index) const
{
    return Variant(m_variants.m_connectors, index);
}
CShapeTool* CDefaultToolSettings::GetShapeTool(UINT index) const
{
    return Variant(m_variants.m_shapes, index);
}
CEraserTool* CDefaultToolSettings::GetEraserTool(UINT index) const
{
    return Variant(m_variants.m_erasers, index);
}

CPenTool* CDefaultToolSettings::GetPenToolCopy(UINT index) const
{
    return CopyOf(GetPenTool(index));
}
CHilighterTool* CDefaultToolSettings::GetHilighterToolCopy(UINT index) const
{
    return CopyOf(GetHilighterTool(index));
}
CFancyPenTool* CDefaultToolSettings::GetFancyPenToolCopy(UINT index) const
{
    return CopyOf(GetFancyPenTool(index));
}
CTextTool* CDefaultToolSettings::GetTextToolCopy(UINT index) const
{
    return CopyOf(GetTextTool(index));
}
CConnectorTool* CDefaultToolSettings::GetConnectorToolCopy(UINT index) const
{
    return CopyOf(GetConnectorTool(index));
}
CShapeTool* CDefaultToolSettings::GetShapeToolCopy(UINT index) const
{
    return CopyOf(GetShapeTool(index));
}
CEraserTool* CDefaultToolSettings::GetEraserToolCopy(UINT index) const
{
    return CopyOf(GetEraserTool(index));
}

void CDefaultToolSettings::ModifyTool(TOOL tool, UINT index, IAnnotation4Base* object)
{
    // Routed like GetToolCopy but to the stored variant rather than a copy, so the change lasts
    // and reaches the file at the next SaveToolboxFile; selection and unknown kinds leave this
    // null and nothing changes.
    CDrawingTool* variant = nullptr;
    switch (tool) {
    case TOOL_PEN:
        if (index < m_variants.m_pens.GetCount())
            variant = GetPenTool(index);
        else
            variant = GetHilighterTool(index - m_variants.m_pens.GetCount());
        break;
    case TOOL_HIGHLIGHTER:
        variant = GetHilighterTool(index);
        break;
    case TOOL_CREATIVE_PEN:
        variant = GetFancyPenTool(index);
        break;
    case TOOL_TEXT:
        variant = GetTextTool(index);
        break;
    case TOOL_CONNECTOR:
        variant = GetConnectorTool(index);
        break;
    case TOOL_SHAPE:
        variant = GetShapeTool(index);
        break;
    case TOOL_ERASER:
        variant = GetEraserTool(index);
        break;
    default:
        break;
    }
    if (variant != nullptr)
        variant->UpdateFromPrototype(object);
}

HRESULT CDefaultToolSettings::LoadToolBoxFile()
{
    // A second reading replaces the variants instead of adding a second
    // copy of every one.
    m_variants.ReleaseAll();
    const HRESULT read = m_file.Read(m_variants);
    // Filling runs whether or not the read succeeded, so a missing or broken file still leaves
    // every kind at its minimum before any variant is asked for.
    m_builtIns.FillMissing(m_variants);
    if (FAILED(read))
        return SaveToolboxFile();
    return S_OK;
}

HRESULT CDefaultToolSettings::SaveToolboxFile()
{
    return m_file.Write(m_variants);
}
