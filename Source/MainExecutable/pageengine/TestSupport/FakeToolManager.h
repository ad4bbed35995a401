// A tool manager for layer tests: each stream holds a tool kind, answers
// the properties a test gives it, and makes prototypes with a test's
// factory. Every Set… call writes one line to the log.
#pragma once

#include "annotations/AnnProp.h"
#include "pageengine/IToolManager.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CFakeToolManager : public IToolManager
{
public:
    using PrototypeFactory = std::function<CComPtr<IAnnotation4Base>(int stream, ITempFileManager*)>;

    // Gives the stream a tool of the kind; its properties start empty.
    void SetTool(int stream, TOOL tool) { m_tools[stream] = tool; }
    // The value GetCurrentToolProperty copies for the record's identifier.
    void SetProperty(int stream, const CAnnProp& property)
    {
        // The value is cloned, so the test's record may go out of scope. Values are kept per
        // stream and per identifier, and a second value for the same identifier on the same stream
        // frees and replaces the first.
        m_properties[stream][property.GetPropertyId()].reset(property.Clone());
    }

    TOOL GetCurrentTool(int stream) override
    {
        auto it = m_tools.find(stream);
        // A stream that was never given a tool reads as TOOL_NONE. GetCurrentToolProperty and
        // CreateToolPrototype both treat that as having no tool.
        return it == m_tools.end() ? TOOL_NONE : it->second;
    }
    TOOL GetCurrentTool() override { return GetCurrentTool(m_activeStream); }
    int GetActiveInputStream() override { return m_activeStream; }
    // The map's operator[] adds an entry for a stream it has not seen, so such a stream reads
    // false (not down).
    bool GetToolStateForInputStream(int stream) override { return m_down[stream]; }
    void PutActiveInputStream(int stream) override { m_activeStream = stream; }
    void PutToolStateForInputStream(int stream, bool down) override { m_down[stream] = down; }
    void PutCachedToolForInputStream(int stream, LPCWSTR xml) override
    {
        // A null XML is stored as an empty string, which HasCacheToolForInputStream reports as no
        // cached tool.
        m_cached[stream] = xml != nullptr ? CAtlString(xml) : CAtlString();
    }
    // The checks run in order: E_UNEXPECTED for a stream without a tool, then E_NOTIMPL for an
    // identifier with no stored value, else CopyFrom's result. For example, after SetEraserTool(1,
    // 12), a record with identifier 2 on stream 1 receives 12, while the same query on stream 3
    // fails with E_UNEXPECTED.
    HRESULT GetCurrentToolProperty(int stream, CAnnProp* property) override
    {
        if (GetCurrentTool(stream) == TOOL_NONE)
            return E_UNEXPECTED;
        auto it = m_properties[stream].find(property->GetPropertyId());
        if (it == m_properties[stream].end())
            return E_NOTIMPL;
        return property->CopyFrom(*it->second);
    }
    HRESULT GetCurrentToolProperty(CAnnProp* property) override
    {
        return GetCurrentToolProperty(m_activeStream, property);
    }
    CAtlString GetCachedToolForInputStream(int stream) override { return m_cached[stream]; }
    bool HasCacheToolForInputStream(int stream) override { return !m_cached[stream].IsEmpty(); }
    void PutCurrentToolProperty(int stream, const CAnnProp& property) override { SetProperty(stream, property); }
    void PutPropertyForThisTool(TOOL tool, const CAnnProp&) override
    {
        // Only the tool is logged; the property is not stored anywhere.
        log.push_back("PutPropertyForThisTool " + std::to_string(tool));
    }
    CComPtr<IAnnotation4Base> CreateToolPrototype(int stream, ITempFileManager* manager) override
    {
        // A stream with no tool, or a test that set no factory, gets an empty pointer.
        if (GetCurrentTool(stream) == TOOL_NONE || !prototypeFactory)
            return {};
        return prototypeFactory(stream, manager);
    }
    CComPtr<IAnnotation4Base> CreateTextPrototype(ITempFileManager* manager) override
    {
        // The text prototype does not depend on any stream's tool, and its factory is always
        // passed kMouseInputStream.
        return textPrototypeFactory ? textPrototypeFactory(kMouseInputStream, manager) : CComPtr<IAnnotation4Base>();
    }
    // Each Set… tool call keeps only its stream; colours, widths and styles are dropped. Only the
    // eraser also keeps a value, its diameter.
    void SetSelectionTool(int stream) override { Set(stream, TOOL_SELECT); }
    void SetHilighterTool(int stream, int, unsigned long) override { Set(stream, TOOL_HIGHLIGHTER); }
    void SetPenTool(int stream, unsigned long, int, int, eKXDashStyle, eKXLineCap, eKXLineCap) override
    {
        Set(stream, TOOL_PEN);
    }
    void SetEraserTool(int stream, int diameter) override
    {
        Set(stream, TOOL_ERASER);
        // The diameter is stored under identifier 2, so a test reads it back through
        // GetCurrentToolProperty with a record of that identifier.
        SetProperty(stream, CLongProp(PROPERTYID(2), diameter));
    }
    void SetShapeTool(int stream, unsigned long, int, unsigned long, int, const char*, eKXDashStyle) override
    {
        Set(stream, TOOL_SHAPE);
    }
    void SetConnectorTool(int stream, unsigned long, int, int, eKXDashStyle, eKXLineCap, eKXLineCap) override
    {
        Set(stream, TOOL_CONNECTOR);
    }
    void SetFancyPenTool(int stream, int, int, const CAtlStringA&, KXImage*) override
    {
        Set(stream, TOOL_CREATIVE_PEN);
    }
    void SetToolTextForLanguage(CAtlMap<int, CAtlString>&, CAtlString&) override {}

    // These members are public so a test can read the log and install factories directly.
    std::vector<std::string> log;
    PrototypeFactory prototypeFactory;
    PrototypeFactory textPrototypeFactory;

private:
    void Set(int stream, TOOL tool)
    {
        SetTool(stream, tool);
        // Writes "Set <tool as a number> <stream>". For example, Set(1, TOOL_PEN) writes "Set ",
        // the numeric value of TOOL_PEN, then " 1".
        log.push_back("Set " + std::to_string(tool) + " " + std::to_string(stream));
    }

    // Stream 0 is active until PutActiveInputStream changes it. The overloads without a stream
    // argument read this value.
    int m_activeStream = 0;
    std::map<int, TOOL> m_tools;
    std::map<int, bool> m_down;
    std::map<int, CAtlString> m_cached;
    // Owns the cloned property records: stream, then property identifier, then value.
    std::map<int, std::map<int, std::unique_ptr<CAnnProp>>> m_properties;
};
