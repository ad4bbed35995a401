/*
 * Parses a board's tool description and dispatches on the first element's name through
 * kDescriptionKinds to one Set…FromXML routine. Each routine reads that element's attributes,
 * using defaults when they are absent, and calls the matching tool manager setter for the stream.
 * SetToolToStreamFromXML then makes a stream active. Names the table lacks fall to the no-tool
 * routine. The manager comes from the virtual GetToolManager, and SetToolToStreamFromXML checks it
 * for null before any routine runs.
 */
#include "pageengine/BoardToTool.h"

#include "annotations/XMLAnnotationHelper.h"
#include "foundation/AtlStringA.h"
#include "foundation/Check.h"
#include "foundation/FilePathText.h"
#include "foundation/WideCString.h"
#include "foundation/XMLElementReader.h"
#include "pageengine/ToolManager.h"

#include <tinyxml.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {
// The board marks its highlighter as a half-transparent polyline.
constexpr float kHighlighterOpacity = 0.5f;
// Opacities within this distance of 0.5 count as the highlighter: 0.50005 does, 0.5002 does not.
constexpr float kHighlighterOpacityTolerance = 0.0001f;

// The fraction from 0 to 1; a value outside that range (or no number at
// all, "nan") would give the tool an opacity no drawing can use, so it is
// held to the range, and "nan" counts as opaque.
float ReadOpacity(TiXmlElement* element)
{
    const float value = CXMLElementReader::FloatAttributeOr(element, "opacity", 1.0f);
    if (std::isnan(value))
        return 1.0f;
    // Clamped to the range: 1.7 becomes 1 and -0.2 becomes 0.
    return std::fmin(std::fmax(value, 0.0f), 1.0f);
}

// The tools take opacity from 0 to 255, truncated toward zero.
int ToToolOpacity(float fraction)
{
    // For example, 0.5 gives 127.5, which truncates to 127, and 1 gives 255.
    return static_cast<int>(fraction * 255.0f);
}

eKXDashStyle ReadDashStyle(TiXmlElement* element)
{
    // Solid is kept when the attribute is absent or unreadable.
    eKXDashStyle style = DashStyleSolid;
    IgnoreResult(CXMLAnnotationHelper::GetDashStyleAttributeFromElement(element, "stroke-dasharray", &style),
                 "the out values keep their defaults when nothing is read");
    return style;
}

eKXLineCap ReadLineCap(TiXmlElement* element, const char* name)
{
    // No anchor is kept when the marker attribute is absent or unreadable.
    eKXLineCap cap = LineCapNoAnchor;
    IgnoreResult(CXMLAnnotationHelper::GetLineCapFromNode(element, name, &cap),
                 "the out values keep their defaults when nothing is read");
    return cap;
}

CAtlStringA ElementText(TiXmlElement* element)
{
    // An empty text is returned if GetNodeXML leaves the string untouched.
    CAtlStringA text;
    IgnoreResult(CXMLElementReader::GetNodeXML(element, text),
                 "the out values keep their defaults when nothing is read");
    return text;
}

// What each element name of a description gives.
using ConvertRoutine = HRESULT (CBoardToTool::*)(int, TiXmlElement*);
struct tagDESCRIPTION_KIND
{
    const char* element;
    ConvertRoutine routine;
};
// The four shape names share one routine, since the shape's own XML later tells them apart. The
// first matching name wins.
constexpr tagDESCRIPTION_KIND kDescriptionKinds[] = {
    {"no_tool", &CBoardToTool::SetNoToolFromXML},         {"polyline", &CBoardToTool::SetPenToolFromXML},
    {"eraser_tool", &CBoardToTool::SetEraserToolFromXML}, {"line", &CBoardToTool::SetLineToolFromXML},
    {"g", &CBoardToTool::SetFancyPenToolFromXML},         {"ellipse", &CBoardToTool::SetShapeToolFromXML},
    {"rect", &CBoardToTool::SetShapeToolFromXML},         {"polygon", &CBoardToTool::SetShapeToolFromXML},
    {"path", &CBoardToTool::SetShapeToolFromXML},
};

ConvertRoutine RoutineForElement(const char* name)
{
    for (const tagDESCRIPTION_KIND& kind : kDescriptionKinds)
        if (std::strcmp(kind.element, name) == 0)
            return kind.routine;
    // Unknown names, including misspelled ones, select the selection tool rather than leaving the
    // tool as it was.
    return &CBoardToTool::SetNoToolFromXML;
}
} // namespace

CBoardToTool::CBoardToTool(CKDSDK2* boardService) : m_boardService(boardService)
{}

CBoardToTool::~CBoardToTool() = default;

IToolManager* CBoardToTool::GetToolManager()
{
    return pGlobalToolManager_G;
}

HRESULT CBoardToTool::SetToolToStreamFromXML(int stream, LPCWSTR xml)
{
    IToolManager* manager = GetToolManager();
    // The routines call GetToolManager() without a null check; they depend on this check having
    // run first.
    if (manager == nullptr)
        return E_UNEXPECTED;
    // The parser reads UTF-8; units that are no character (a lone surrogate)
    // become U+FFFD rather than failing the description.
    TiXmlDocument document;
    const HRESULT parsed = InitializeTiXmlDocumentFromText(&document, FilePathText::ToUtf8(xml));
    if (FAILED(parsed))
        return parsed;
    // A text with nothing but comments or a declaration parses, yet
    // describes no tool: it is refused like text that is not XML.
    TiXmlElement* element = document.FirstChildElement();
    if (element == nullptr)
        return E_INVALIDARG;

    // The routine's result is ignored; every routine here returns S_OK.
    IgnoreResult((this->*RoutineForElement(element->Value()))(stream, element),
                 "an element the board names wrongly changes no tool");

    // The routine has already run, so this reads the stream's new tool. A stream now holding the
    // selection tool hands activity to the mouse stream instead.
    manager->PutActiveInputStream(manager->GetCurrentTool(stream) == TOOL_SELECT ? kMouseInputStream : stream);
    return S_OK;
}

HRESULT CBoardToTool::SetNoToolFromXML(int stream, TiXmlElement*)
{
    IToolManager* manager = GetToolManager();
    // Both the board's stream and the mouse stream get the selection tool; the element is not
    // read.
    manager->SetSelectionTool(stream);
    manager->SetSelectionTool(kMouseInputStream);
    return S_OK;
}

HRESULT CBoardToTool::SetPenToolFromXML(int stream, TiXmlElement* element)
{
    const float opacity = ReadOpacity(element);
    // A half-opacity polyline becomes a highlighter that takes only width and colour; dash, caps
    // and opacity are not passed. Note the setter takes width before colour, the reverse of
    // SetPenTool.
    if (std::fabs(opacity - kHighlighterOpacity) < kHighlighterOpacityTolerance) {
        const COLORREF colour = CXMLElementReader::ColorAttributeOr(element, "stroke", 0);
        GetToolManager()->SetHilighterTool(stream, CXMLElementReader::LongAttributeOr(element, "stroke-width", 0),
                                           colour);
        return S_OK;
    }
    const int width = CXMLElementReader::LongAttributeOr(element, "stroke-width", 0);
    const COLORREF colour = CXMLElementReader::ColorAttributeOr(element, "stroke", 0);
    // The pen's start cap comes from marker-start and its end cap from marker-end.
    GetToolManager()->SetPenTool(stream, colour, width, ToToolOpacity(opacity), ReadDashStyle(element),
                                 ReadLineCap(element, "marker-start"), ReadLineCap(element, "marker-end"));
    return S_OK;
}

HRESULT CBoardToTool::SetEraserToolFromXML(int stream, TiXmlElement* element)
{
    // An eraser takes only the width, 0 when absent.
    GetToolManager()->SetEraserTool(stream, CXMLElementReader::LongAttributeOr(element, "stroke-width", 0));
    return S_OK;
}

HRESULT CBoardToTool::SetLineToolFromXML(int stream, TiXmlElement* element)
{
    const int width = CXMLElementReader::LongAttributeOr(element, "stroke-width", 0);
    const COLORREF colour = CXMLElementReader::ColorAttributeOr(element, "stroke", 0);
    const int opacity = ToToolOpacity(ReadOpacity(element));
    GetToolManager()->SetConnectorTool(stream, colour, width, opacity, ReadDashStyle(element),
                                       ReadLineCap(element, "marker-start"), ReadLineCap(element, "marker-end"));
    return S_OK;
}

HRESULT CBoardToTool::SetFancyPenToolFromXML(int stream, TiXmlElement* element)
{
    // Width comes from stroke-width, else totalwidth, else 1: only totalwidth="8" gives 8, and
    // neither attribute gives 1.
    const LONG width = CXMLElementReader::LongAttributeOr(element, "stroke-width",
                                                          CXMLElementReader::LongAttributeOr(element, "totalwidth", 1));
    const int opacity = ToToolOpacity(ReadOpacity(element));
    // The whole element's XML becomes the pen's description.
    GetToolManager()->SetFancyPenTool(stream, width, opacity, ElementText(element), nullptr);
    return S_OK;
}

HRESULT CBoardToTool::SetShapeToolFromXML(int stream, TiXmlElement* element)
{
    const int width = CXMLElementReader::LongAttributeOr(element, "stroke-width", 0);
    const COLORREF stroke = CXMLElementReader::ColorAttributeOr(element, "stroke", 0);
    const COLORREF fill = CXMLElementReader::ColorAttributeOr(element, "fill", 0);
    const int opacity = ToToolOpacity(ReadOpacity(element));
    const CAtlStringA xml = ElementText(element);
    // The shape receives its element's XML. Shapes take no line caps; fill and stroke fall back on
    // 0 when absent.
    GetToolManager()->SetShapeTool(stream, stroke, width, fill, opacity, xml.GetString(), ReadDashStyle(element));
    return S_OK;
}
