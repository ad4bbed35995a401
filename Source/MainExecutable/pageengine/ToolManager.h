// CToolManager: the program's one tool manager. It knows the tool of every
// input stream (the mouse is stream 0, each board the stream of its board
// number), the last tool of every kind that was made current (so that a
// toolbar button brings it back), the predefined variants of the tool menus
// and which of them is selected, and tells one observer, the application,
// when a stream's tool changes.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlMap.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"
#include "pageengine/IToolManager.h"
#include "pageengine/ToolState.h"

#include <array>
#include <memory>

class CAnnotationArray;
class CDefaultToolSettings;
class CDrawingTool;
class COrvelFilePath;
class ICurrentToolChangedNotifier;
class KXBitmap;
class KXImage;

class CToolManager : public IToolManager
{
public:
    // The eraser bitmaps (small, medium, large) pass to the tool variants,
    // which free them; the images stay the caller's.
    CToolManager(const COrvelFilePath& toolboxPath, CAtlMap<int, CAtlString>& toolNames, CAtlString& customiseText,
                 KXImage* penImage, KXImage* hilighterImage, CAtlArray<KXBitmap*>& eraserBitmaps);
    // Writes the toolbox file through the tool variants.
    ~CToolManager() override;
    CToolManager(const CToolManager&) = delete;
    CToolManager& operator=(const CToolManager&) = delete;

    TOOL GetCurrentTool(int stream) override;
    TOOL GetCurrentTool() override;
    int GetActiveInputStream() override;
    bool GetToolStateForInputStream(int stream) override;
    void PutActiveInputStream(int stream) override;
    void PutToolStateForInputStream(int stream, bool down) override;
    void PutCachedToolForInputStream(int stream, LPCWSTR xml) override;
    [[nodiscard]] HRESULT GetCurrentToolProperty(int stream, CAnnProp* property) override;
    [[nodiscard]] HRESULT GetCurrentToolProperty(CAnnProp* property) override;
    CAtlString GetCachedToolForInputStream(int stream) override;
    bool HasCacheToolForInputStream(int stream) override;
    // Puts the value on the stream's tool when it differs from the tool's
    // own; a change on the mouse's tool means the kind no longer shows a
    // predefined variant. The observer is not told.
    void PutCurrentToolProperty(int stream, const CAnnProp& property) override;
    // The same on the last tool of the kind, whichever stream holds it.
    void PutPropertyForThisTool(TOOL tool, const CAnnProp& property) override;
    CComPtr<IAnnotation4Base> CreateToolPrototype(int stream, ITempFileManager* manager) override;
    CComPtr<IAnnotation4Base> CreateTextPrototype(ITempFileManager* manager) override;
    void SetSelectionTool(int stream) override;
    void SetHilighterTool(int stream, int width, unsigned long colour) override;
    void SetPenTool(int stream, unsigned long colour, int width, int opacity, eKXDashStyle dash, eKXLineCap startCap,
                    eKXLineCap endCap) override;
    void SetEraserTool(int stream, int diameter) override;
    void SetShapeTool(int stream, unsigned long colour, int width, unsigned long fill, int opacity, const char* xml,
                      eKXDashStyle dash) override;
    void SetConnectorTool(int stream, unsigned long colour, int width, int opacity, eKXDashStyle dash,
                          eKXLineCap startCap, eKXLineCap endCap) override;
    void SetFancyPenTool(int stream, int width, int opacity, const CAtlStringA& xml, KXImage* image) override;
    void SetToolTextForLanguage(CAtlMap<int, CAtlString>& toolNames, CAtlString& customiseText) override;

    // The observer is not owned; null stops the notifications.
    void SetObservers(ICurrentToolChangedNotifier* observer);
    // Makes the tool the stream's tool and the last tool of its kind, then
    // tells the observer. A null tool changes nothing.
    void PutCurrentTool(int stream, CDrawingTool* tool);
    // The predefined variant the kind shows, or -1 after its tool was
    // changed (and for a kind outside the tool kinds).
    int GetCurrentSelectedToolIndex(TOOL tool);
    // Gives the active stream and the mouse the last tool of the kind and
    // tells the observer about the mouse's stream.
    void SwitchMainTool(TOOL tool);
    // Makes a copy of predefined variant index the tool of the active
    // stream and of the mouse; the observer hears of the active stream only.
    // For the pen kind the indices past the pens count the highlighters.
    void OnToolSelectedFromMenu(TOOL tool, int index);
    // Appends a copy of every predefined variant of the kind; the caller
    // releases them.
    void GetCopyOfToolsForMenu(TOOL tool, CAtlArray<CDrawingTool*>& tools);
    // Variant i of the kind takes the parameters of object i.
    void SetCustomizedTools(TOOL tool, CAnnotationArray& objects);
    // PutCurrentToolProperty for the active input stream.
    void PutCurrentToolProperty(const CAnnProp& property);

private:
    static constexpr size_t kToolKinds = 9;
    static bool IsToolKind(TOOL tool) { return tool >= TOOL_NONE && static_cast<size_t>(tool) < kToolKinds; }

    // Puts the value on the tool when it differs; true when it did.
    static bool PutChangedProperty(CDrawingTool* tool, const CAnnProp& property);
    // Hands a newly made tool (holding its first count) to PutCurrentTool.
    void PutNewTool(int stream, CDrawingTool* tool);

    std::unique_ptr<CDefaultToolSettings> m_toolSettings;
    std::array<int32_t, kToolKinds> m_selectedVariants{};
    CToolState m_toolState;
    int m_activeStream = kMouseInputStream;
    ICurrentToolChangedNotifier* m_observer = nullptr;
    CAtlMap<int, CAtlString> m_toolNames;
    CAtlString m_customiseText;
    KXImage* m_penImage;
    KXImage* m_hilighterImage;
    // One count each; the entry of kind 0 stays empty.
    std::array<CDrawingTool*, kToolKinds> m_lastTools{};
};

// The application's tool manager, made at start and deleted at exit; null
// before and after.
extern CToolManager* pGlobalToolManager_G;
