/*
 * Tracks the tool that is current on each input stream, one last-used tool per kind, and the menu
 * variant chosen per kind. Each Set*Tool method builds a tool and hands it to PutCurrentTool,
 * which remembers it as the last tool of its kind, makes it current and notifies the observer. The
 * method then drops the reference it got from new. Property calls go to a stream's current tool,
 * the active stream when none is given. A change that alters a mouse tool marks its menu variant
 * as -1.
 */
#include "pageengine/ToolManager.h"

#include "annotations/AnnotationArray.h"
#include "foundation/Check.h"
#include "pageengine/CurrentToolChangedNotifier.h"
#include "pageengine/DefaultToolSettings.h"

// Nothing in this file assigns it, so it stays null until something else sets it.
CToolManager* pGlobalToolManager_G = nullptr;

CToolManager::CToolManager(const COrvelFilePath& toolboxPath, CAtlMap<int, CAtlString>& toolNames,
                           CAtlString& customiseText, KXImage* penImage, KXImage* hilighterImage,
                           CAtlArray<KXBitmap*>& eraserBitmaps)
    : m_toolSettings(std::make_unique<CDefaultToolSettings>(toolboxPath, penImage, hilighterImage, eraserBitmaps)),
      m_penImage(penImage), m_hilighterImage(hilighterImage)
{
    // Each kind index below kToolKinds starts as variant 0 of the default settings. m_lastTools
    // owns that copy's reference until the destructor releases it.
    for (size_t kind = 0; kind < kToolKinds; ++kind)
        m_lastTools[kind] = m_toolSettings->GetToolCopy(static_cast<TOOL>(kind), 0);
    SetToolTextForLanguage(toolNames, customiseText);
}

CToolManager::~CToolManager()
{
    // Releases each reference held in m_lastTools and clears the slot, so no dangling pointer is
    // left.
    for (CDrawingTool*& tool : m_lastTools) {
        if (tool != nullptr)
            tool->Release();
        tool = nullptr;
    }
    m_toolNames.RemoveAll();
    m_toolSettings.reset();
}

TOOL CToolManager::GetCurrentTool(int stream)
{
    CDrawingTool* tool = m_toolState.GetTool(stream);
    // A stream with no tool reports TOOL_NONE instead of failing.
    return tool != nullptr ? tool->GetCurrentToolType() : TOOL_NONE;
}

TOOL CToolManager::GetCurrentTool()
{
    return GetCurrentTool(m_activeStream);
}

int CToolManager::GetActiveInputStream()
{
    return m_activeStream;
}

bool CToolManager::GetToolStateForInputStream(int stream)
{
    return m_toolState.GetToolState(stream);
}

void CToolManager::PutActiveInputStream(int stream)
{
    m_activeStream = stream;
}

void CToolManager::PutToolStateForInputStream(int stream, bool down)
{
    m_toolState.SetToolState(stream, down);
}

void CToolManager::PutCachedToolForInputStream(int stream, LPCWSTR xml)
{
    m_toolState.SetCachedTool(stream, xml);
}

HRESULT CToolManager::GetCurrentToolProperty(int stream, CAnnProp* property)
{
    CDrawingTool* tool = m_toolState.GetTool(stream);
    // A stream with no tool answers E_UNEXPECTED, and the property is left untouched.
    if (tool == nullptr)
        return E_UNEXPECTED;
    return tool->GetProperty(property);
}

HRESULT CToolManager::GetCurrentToolProperty(CAnnProp* property)
{
    return GetCurrentToolProperty(m_activeStream, property);
}

CAtlString CToolManager::GetCachedToolForInputStream(int stream)
{
    return m_toolState.GetCachedTool(stream);
}

bool CToolManager::HasCacheToolForInputStream(int stream)
{
    // The cached tool counts as present only when its stored string is non-empty.
    return !m_toolState.GetCachedTool(stream).IsEmpty();
}

bool CToolManager::PutChangedProperty(CDrawingTool* tool, const CAnnProp& property)
{
    // A kind that does not hold the property leaves the clone as it was,
    // so it compares equal and nothing is put.
    const std::unique_ptr<CAnnProp> current(property.Clone());
    IgnoreResult(tool->GetProperty(current.get()), "an object without the property leaves the value as it was set");
    // An unchanged value returns false, so callers keep the selected variant. Putting the same
    // colour twice resets the variant only on the first call.
    if (current->IsEqual(property))
        return false;
    tool->PutProperty(property);
    return true;
}

void CToolManager::PutCurrentToolProperty(int stream, const CAnnProp& property)
{
    CDrawingTool* tool = m_toolState.GetTool(stream);
    if (tool == nullptr)
        return;
    const TOOL kind = tool->GetCurrentToolType();
    // Only edits through the mouse stream clear the menu variant; -1 means the tool no longer
    // matches any menu entry.
    if (PutChangedProperty(tool, property) && stream == kMouseInputStream && IsToolKind(kind))
        m_selectedVariants[kind] = -1;
}

void CToolManager::PutCurrentToolProperty(const CAnnProp& property)
{
    PutCurrentToolProperty(m_activeStream, property);
}

void CToolManager::PutPropertyForThisTool(TOOL tool, const CAnnProp& property)
{
    // Kind 0 has no last tool.
    if (!IsToolKind(tool) || m_lastTools[tool] == nullptr)
        return;
    if (PutChangedProperty(m_lastTools[tool], property))
        m_selectedVariants[tool] = -1;
}

CComPtr<IAnnotation4Base> CToolManager::CreateToolPrototype(int stream, ITempFileManager* manager)
{
    CDrawingTool* tool = m_toolState.GetTool(stream);
    if (tool == nullptr)
        return {};
    return tool->CreateToolPrototype(manager);
}

CComPtr<IAnnotation4Base> CToolManager::CreateTextPrototype(ITempFileManager* manager)
{
    // Always built from the last text tool, whatever tool is current on any stream.
    CDrawingTool* tool = m_lastTools[TOOL_TEXT];
    if (tool == nullptr)
        return {};
    return tool->CreateToolPrototype(manager);
}

void CToolManager::PutNewTool(int stream, CDrawingTool* tool)
{
    PutCurrentTool(stream, tool);
    // PutCurrentTool takes its own references, so the reference that came with new is dropped
    // here.
    tool->Release();
}

void CToolManager::SetSelectionTool(int stream)
{
    PutNewTool(stream, new CSelectionTool());
}

void CToolManager::SetHilighterTool(int stream, int width, unsigned long colour)
{
    PutNewTool(stream, new CHilighterTool(static_cast<COLORREF>(colour), width, m_hilighterImage));
}

void CToolManager::SetPenTool(int stream, unsigned long colour, int width, int opacity, eKXDashStyle dash,
                              eKXLineCap startCap, eKXLineCap endCap)
{
    PutNewTool(stream, new CPenTool(static_cast<COLORREF>(colour), width, opacity, dash, startCap, endCap, m_penImage));
}

void CToolManager::SetEraserTool(int stream, int diameter)
{
    PutNewTool(stream, new CEraserTool(nullptr, diameter));
}

void CToolManager::SetShapeTool(int stream, unsigned long colour, int width, unsigned long fill, int opacity,
                                const char* xml, eKXDashStyle dash)
{
    // A null xml becomes an empty string.
    const CAtlStringA text(xml != nullptr ? xml : "");
    PutNewTool(stream,
               new CShapeTool(static_cast<COLORREF>(colour), width, static_cast<COLORREF>(fill), opacity, text, dash));
}

void CToolManager::SetConnectorTool(int stream, unsigned long colour, int width, int opacity, eKXDashStyle dash,
                                    eKXLineCap startCap, eKXLineCap endCap)
{
    PutNewTool(stream, new CConnectorTool(static_cast<COLORREF>(colour), width, opacity, dash, startCap, endCap));
}

void CToolManager::SetFancyPenTool(int stream, int width, int opacity, const CAtlStringA& xml, KXImage* image)
{
    PutNewTool(stream, new CFancyPenTool(width, opacity, xml, image));
}

void CToolManager::SetToolTextForLanguage(CAtlMap<int, CAtlString>& toolNames, CAtlString& customiseText)
{
    // Earlier names are cleared first, so a name missing from the new map does not survive; the
    // caller's map is only read.
    m_toolNames.RemoveAll();
    POSITION position = toolNames.GetStartPosition();
    while (position != nullptr) {
        const auto* pair = toolNames.GetNext(position);
        m_toolNames.SetAt(pair->m_key, pair->m_value);
    }
    m_customiseText = customiseText;
}

void CToolManager::SetObservers(ICurrentToolChangedNotifier* observer)
{
    m_observer = observer;
}

void CToolManager::PutCurrentTool(int stream, CDrawingTool* tool)
{
    // A null tool is ignored, and no notification is sent.
    if (tool == nullptr)
        return;
    const TOOL kind = tool->GetCurrentToolType();
    if (IsToolKind(kind)) {
        // AddRef runs before the old tool is released, so putting the tool that is already stored
        // cannot free it in between.
        tool->AddRef();
        if (m_lastTools[kind] != nullptr)
            m_lastTools[kind]->Release();
        m_lastTools[kind] = tool;
    }
    // Kinds outside IsToolKind still become current, but they are not remembered as a last tool.
    m_toolState.SetTool(tool, stream);
    if (m_observer != nullptr)
        m_observer->OnNotifyCurrentToolChanged(GetCurrentTool(stream), stream);
}

int CToolManager::GetCurrentSelectedToolIndex(TOOL tool)
{
    return IsToolKind(tool) ? m_selectedVariants[tool] : -1;
}

void CToolManager::SwitchMainTool(TOOL tool)
{
    if (IsToolKind(tool)) {
        // The last tool of the kind becomes current on both the active stream and the mouse
        // stream. The observer is told even when the kind is not a tool kind.
        m_toolState.SetTool(m_lastTools[tool], m_activeStream);
        m_toolState.SetTool(m_lastTools[tool], kMouseInputStream);
    }
    if (m_observer != nullptr)
        m_observer->OnNotifyCurrentToolChanged(GetCurrentTool(kMouseInputStream), kMouseInputStream);
}

void CToolManager::OnToolSelectedFromMenu(TOOL tool, int index)
{
    if (!IsToolKind(tool))
        return;
    // The index is recorded before the copy is fetched, so it stays recorded even when there is no
    // copy.
    m_selectedVariants[tool] = index;
    CDrawingTool* copy = m_toolSettings->GetToolCopy(tool, static_cast<UINT>(index));
    if (copy == nullptr)
        return;
    PutCurrentTool(m_activeStream, copy);
    // The mouse stream is given the same copy when it is not itself the active stream. The
    // creator's reference is dropped only after both streams hold the copy.
    if (m_activeStream != kMouseInputStream)
        m_toolState.SetTool(copy, kMouseInputStream);
    copy->Release();
}

void CToolManager::GetCopyOfToolsForMenu(TOOL tool, CAtlArray<CDrawingTool*>& tools)
{
    const unsigned count = m_toolSettings->GetNumberOfTools(tool);
    // Each copy comes with its own reference, and the caller's array becomes its owner.
    for (unsigned index = 0; index < count; ++index)
        tools.Add(m_toolSettings->GetToolCopy(tool, index));
}

void CToolManager::SetCustomizedTools(TOOL tool, CAnnotationArray& objects)
{
    // Object i customises variant i of the kind.
    for (size_t index = 0; index < objects.GetCount(); ++index)
        m_toolSettings->ModifyTool(tool, static_cast<unsigned>(index), objects[index]);
}
