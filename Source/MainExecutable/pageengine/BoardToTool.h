// CBoardToTool: turns the tool descriptions that a board's pen tray sends
// (small XML texts in the page-object vocabulary: a "polyline" for a pen, a
// "line" for a straight line, a "g" for a creative pen, ...) into the tool
// of the board's input stream in the program's tool manager.
#pragma once

#include "foundation/WinTypes.h"

class CKDSDK2;
class IToolManager;
class TiXmlElement;

class CBoardToTool
{
public:
    // The board service is kept for the converter's owner; converting does
    // not use it, and it may be null.
    explicit CBoardToTool(CKDSDK2* boardService);
    virtual ~CBoardToTool();
    CBoardToTool(const CBoardToTool&) = delete;
    CBoardToTool& operator=(const CBoardToTool&) = delete;

    // Converts one description for one input stream and makes the stream
    // active (the mouse's stream when the description gave the selection
    // tool). S_OK when the text was parsed; otherwise the parser's failure,
    // and no tool and no active stream changes. E_UNEXPECTED when there is
    // no tool manager.
    [[nodiscard]] HRESULT SetToolToStreamFromXML(int stream, LPCWSTR xml);

    // One routine per kind of description; each answers S_OK.
    HRESULT SetNoToolFromXML(int stream, TiXmlElement* element);
    HRESULT SetPenToolFromXML(int stream, TiXmlElement* element);
    HRESULT SetEraserToolFromXML(int stream, TiXmlElement* element);
    HRESULT SetLineToolFromXML(int stream, TiXmlElement* element);
    HRESULT SetFancyPenToolFromXML(int stream, TiXmlElement* element);
    HRESULT SetShapeToolFromXML(int stream, TiXmlElement* element);

protected:
    // The tool manager the descriptions change: the program's one.
    virtual IToolManager* GetToolManager();

private:
    [[maybe_unused]] CKDSDK2* m_boardService;
};
