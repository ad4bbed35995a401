// IToolManager: which tool each input stream holds, and the current tool's
// properties. The program has one tool manager shared by every page; the
// layers ask it for the tool of an input stream on each pointer event.
#pragma once

#include "annotations/AnnProp.h"
#include "annotations/IAnnotation4Base.h"
#include "drawing/KXPen.h"
#include "foundation/AtlMap.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"
#include "foundation/ComPtr.h"
#include "pageengine/PageEngineTypes.h"

class ITempFileManager;
class KXImage;

class IToolManager
{
public:
    virtual ~IToolManager() = default;

    // The kind of the stream's tool; TOOL_NONE when the stream has none.
    virtual TOOL GetCurrentTool(int stream) = 0;
    // The same for the active input stream.
    virtual TOOL GetCurrentTool() = 0;
    virtual int GetActiveInputStream() = 0;
    // True while the stream's board contact is down.
    virtual bool GetToolStateForInputStream(int stream) = 0;
    virtual void PutActiveInputStream(int stream) = 0;
    virtual void PutToolStateForInputStream(int stream, bool down) = 0;
    // Keeps a pen-tray tool description that arrived while the stream's
    // contact was down; an empty text clears it.
    virtual void PutCachedToolForInputStream(int stream, LPCWSTR xml) = 0;
    // E_UNEXPECTED when the stream has no tool (the record is left as it
    // was), else the tool's answer.
    [[nodiscard]] virtual HRESULT GetCurrentToolProperty(int stream, CAnnProp* property) = 0;
    [[nodiscard]] virtual HRESULT GetCurrentToolProperty(CAnnProp* property) = 0;
    virtual CAtlString GetCachedToolForInputStream(int stream) = 0;
    virtual bool HasCacheToolForInputStream(int stream) = 0;
    virtual void PutCurrentToolProperty(int stream, const CAnnProp& property) = 0;
    virtual void PutPropertyForThisTool(TOOL tool, const CAnnProp& property) = 0;
    // A new object carrying the stream's tool's parameters; empty when the
    // stream has no tool or its kind makes no objects.
    virtual CComPtr<IAnnotation4Base> CreateToolPrototype(int stream, ITempFileManager* manager) = 0;
    // The prototype of the last text tool, whatever the streams hold.
    virtual CComPtr<IAnnotation4Base> CreateTextPrototype(ITempFileManager* manager) = 0;
    virtual void SetSelectionTool(int stream) = 0;
    virtual void SetHilighterTool(int stream, int width, unsigned long colour) = 0;
    virtual void SetPenTool(int stream, unsigned long colour, int width, int opacity, eKXDashStyle dash,
                            eKXLineCap startCap, eKXLineCap endCap) = 0;
    virtual void SetEraserTool(int stream, int diameter) = 0;
    virtual void SetShapeTool(int stream, unsigned long colour, int width, unsigned long fill, int opacity,
                              const char* xml, eKXDashStyle dash) = 0;
    virtual void SetConnectorTool(int stream, unsigned long colour, int width, int opacity, eKXDashStyle dash,
                                  eKXLineCap startCap, eKXLineCap endCap) = 0;
    // A creative pen made from the page-object text of a creative-pen
    // object; the image is the menu picture and may be null.
    virtual void SetFancyPenTool(int stream, int width, int opacity, const CAtlStringA& xml, KXImage* image) = 0;
    // Replaces the tool names by kind and the text of the customise item.
    virtual void SetToolTextForLanguage(CAtlMap<int, CAtlString>& names, CAtlString& customise) = 0;
};
