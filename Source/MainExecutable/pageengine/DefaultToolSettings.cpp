#include "pageengine/DefaultToolSettings.h"

#include "annotations/AnnotationArray.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/KXImage.h"
#include "foundation/Check.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/WholeFile.h"
#include "foundation/WinFile.h"
#include "foundation/XMLElementReader.h"
#include "pageengine/DefaultToolTables.h"

#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <vector>

namespace {

// The menu titles as the file stores them, in the order it stores them.
constexpr const char* kShapesTitle = "shapes";
constexpr const char* kConnectorsTitle = "connectors";
constexpr const char* kPensTitle = "pens";
constexpr const char* kHilightersTitle = "hilighters";
constexpr const char* kFontsTitle = "fonts2";

constexpr const char* kProgramFolder = "vantrica";
constexpr const char* kToolboxFileName = "ToolsMenu.xml";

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
    return tool != nullptr ? tool->CreateCopy() : nullptr;
}

template <class T>
void ReleaseAll(CAtlArray<T*>& list)
{
    for (UINT i = 0; i < list.GetCount(); ++i)
        list[i]->Release();
    list.RemoveAll();
}

// Hands every object made from the element's children to take; a category
// whose objects cannot be made adds nothing.
void ForEachObject(TiXmlElement* items, const std::function<void(IAnnotation4Base*)>& take)
{
    CAnnotationArray objects;
    if (FAILED(CXMLAnnotationHelper::LoadSubAnnotationsFromNode(objects, items, nullptr)))
        return;
    for (UINT i = 0; i < objects.GetCount(); ++i)
        if (objects[i])
            take(objects[i]);
}

// A built-in shape as a shape tool takes it from its object.
struct BuiltInShape
{
    COLORREF lineColour;
    COLORREF fillColour;
    int width;
    int opacity;
    eKXDashStyle dashStyle;
    std::string xml;
};

// The built-in shapes, read from their XML once per process: every settings
// object that falls back on them copies the values instead of reading and
// rewriting the objects again. A shape whose XML gives no object is left
// out.
const std::vector<BuiltInShape>& BuiltInShapes()
{
    static const std::vector<BuiltInShape> shapes = [] {
        std::vector<BuiltInShape> made;
        for (int i = 0; i < DefaultToolTables::kBuiltInShapeCount; ++i) {
            CComPtr<IAnnotation4Base> object;
            const std::string xml = DefaultToolTables::BuiltInShapeXml(i);
            if (FAILED(CXMLAnnotationHelper::CreateAnnotationFromXMLText(xml.c_str(), nullptr, &object)) || !object)
                continue;
            CShapeTool tool(object);
            CColorProp line(PROP_COLOR, 0), fill(PROP_FILL_COLOR, 0);
            CLongProp width(PROP_LINE_WIDTH, 0), opacity(PROP_ALPHA, 0);
            CDashStyleProp dash(PROP_DASH_STYLE, DashStyleSolid);
            IgnoreResult(tool.GetProperty(&line), "an object without the property leaves the value as it was set");
            IgnoreResult(tool.GetProperty(&fill), "an object without the property leaves the value as it was set");
            IgnoreResult(tool.GetProperty(&width), "an object without the property leaves the value as it was set");
            IgnoreResult(tool.GetProperty(&opacity), "an object without the property leaves the value as it was set");
            IgnoreResult(tool.GetProperty(&dash), "an object without the property leaves the value as it was set");
            made.push_back({line.m_value, fill.m_value, static_cast<int>(width.m_value),
                            static_cast<int>(opacity.m_value), dash.m_value, tool.GetXML().GetString()});
        }
        return made;
    }();
    return shapes;
}

bool IsKind(IAnnotation4Base* object, ANNOTATION_TYPE kind)
{
    return object->GetAnnotationType() == kind;
}

// Writes one "Menu" with its title and the prototypes of the variants.
template <class T>
HRESULT WriteMenu(IORVELXMLWriter* writer, const char* title, const CAtlArray<T*>& variants)
{
    HRESULT hr = writer->startElement("Menu");
    if (SUCCEEDED(hr))
        hr = writer->WriteSimpleTextElement("title", title);
    if (SUCCEEDED(hr))
        hr = writer->startElement("MenuItems");
    for (UINT i = 0; SUCCEEDED(hr) && i < variants.GetCount(); ++i) {
        CComPtr<IAnnotation4Base> prototype = variants[i]->CreateToolPrototype(nullptr);
        if (prototype)
            hr = prototype->SaveToXML(XSAVE_CURRENT, writer, 0);
    }
    if (SUCCEEDED(hr))
        hr = writer->endElement("MenuItems");
    if (SUCCEEDED(hr))
        hr = writer->endElement("Menu");
    return hr;
}

} // namespace

CDefaultToolSettings::CDefaultToolSettings(const COrvelFilePath& path, KXImage* penImage, KXImage* hilighterImage,
                                           CAtlArray<KXBitmap*>& eraserBitmaps, IToolboxFileHost* host)
    : m_selectionTool(new CSelectionTool()), m_path(path), m_penImage(penImage), m_hilighterImage(hilighterImage),
      m_host(host)
{
    for (UINT i = 0; i < eraserBitmaps.GetCount(); ++i)
        m_eraserBitmaps.Add(eraserBitmaps[i]);
    // A failed write has been reported to the host already.
    IgnoreResult(LoadToolBoxFile(), "a failed read has been reported to the host already");
}

CDefaultToolSettings::~CDefaultToolSettings()
{
    IgnoreResult(SaveToolboxFile(), "a failed write has been reported to the host already");
    DeleteAllTools();
}

COrvelFilePath CDefaultToolSettings::GetUserToolboxFilePath()
{
    std::string folder;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // Relative values are ignored, as the base-directory rules ask.
    if (config != nullptr && config[0] == '/')
        folder = config;
    else if (home != nullptr && home[0] == '/')
        folder = std::string(home) + "/.config";
    else
        return COrvelFilePath();
    const std::string path = folder + "/" + kProgramFolder + "/" + kToolboxFileName;
    return COrvelFilePath(MakeWideStringFromUTF8String(CAtlStringA(path.c_str())));
}

UINT CDefaultToolSettings::GetNumberOfTools(TOOL tool) const
{
    switch (tool) {
    case TOOL_SELECT:
        return 1;
    case TOOL_PEN:
        return m_pens.GetCount();
    case TOOL_HIGHLIGHTER:
        return m_hilighters.GetCount();
    case TOOL_CREATIVE_PEN:
        return m_fancyPens.GetCount();
    case TOOL_TEXT:
        return m_fonts.GetCount();
    case TOOL_CONNECTOR:
        return m_connectors.GetCount();
    case TOOL_SHAPE:
        return m_shapes.GetCount();
    case TOOL_ERASER:
        return m_erasers.GetCount();
    default:
        return 0;
    }
}

CDrawingTool* CDefaultToolSettings::GetToolCopy(TOOL tool, UINT index)
{
    switch (tool) {
    case TOOL_SELECT:
        m_selectionTool->AddRef();
        return m_selectionTool;
    case TOOL_PEN:
        if (index < m_pens.GetCount())
            return GetPenToolCopy(index);
        return GetHilighterToolCopy(index - m_pens.GetCount());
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
    return Variant(m_pens, index);
}
CHilighterTool* CDefaultToolSettings::GetHilighterTool(UINT index) const
{
    return Variant(m_hilighters, index);
}
CFancyPenTool* CDefaultToolSettings::GetFancyPenTool(UINT index) const
{
    return Variant(m_fancyPens, index);
}
CTextTool* CDefaultToolSettings::GetTextTool(UINT index) const
{
    return Variant(m_fonts, index);
}
CConnectorTool* CDefaultToolSettings::GetConnectorTool(UINT index) const
{
    return Variant(m_connectors, index);
}
CShapeTool* CDefaultToolSettings::GetShapeTool(UINT index) const
{
    return Variant(m_shapes, index);
}
CEraserTool* CDefaultToolSettings::GetEraserTool(UINT index) const
{
    return Variant(m_erasers, index);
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
    CDrawingTool* variant = nullptr;
    switch (tool) {
    case TOOL_PEN:
        if (index < m_pens.GetCount())
            variant = GetPenTool(index);
        else
            variant = GetHilighterTool(index - m_pens.GetCount());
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
    ReleaseVariants();
    const HRESULT parsed = ParseFile();
    if (m_pens.GetCount() < kMinimumPens)
        CreateDefaultPens();
    if (m_hilighters.GetCount() < kMinimumHilighters)
        CreateDefaultHilighters();
    if (m_erasers.GetCount() < kMinimumErasers)
        CreateDefaultErasers();
    if (m_connectors.GetCount() < kMinimumConnectors)
        CreateDefaultConnectors();
    if (m_fancyPens.GetCount() < kMinimumFancyPens)
        CreateDefaultFancyPens();
    if (m_shapes.GetCount() < kMinimumShapes)
        CreateDefaultShapes();
    if (m_fonts.GetCount() < kMinimumFonts)
        CreateDefaultFonts();
    if (FAILED(parsed))
        return SaveToolboxFile();
    return S_OK;
}

HRESULT CDefaultToolSettings::ParseFile()
{
    if (m_path.IsEmptyPath())
        return E_FAIL;
    std::vector<BYTE> bytes;
    if (FAILED(WholeFile::Read(m_path.GetFilePathStringA().GetString(), bytes)))
        return E_FAIL;
    TiXmlDocument document;
    if (FAILED(InitializeTiXmlDocumentFromText(&document, std::string(bytes.begin(), bytes.end()))))
        return E_FAIL;
    TiXmlElement* root = document.FirstChildElement();
    if (root == nullptr)
        return E_FAIL;
    for (TiXmlElement* menu = root->FirstChildElement("Menu"); menu != nullptr; menu = menu->NextSiblingElement("Menu"))
        LoadToolCategory(menu);
    return S_OK;
}

void CDefaultToolSettings::LoadToolCategory(TiXmlElement* menu)
{
    CAtlStringA title;
    if (TiXmlElement* titleElement = CXMLElementReader::GetNamedChildNode(menu, "title"))
        IgnoreResult(CXMLElementReader::GetElementValue(titleElement, title),
                     "the out values keep their defaults when nothing is read");
    TiXmlElement* items = CXMLElementReader::GetNamedChildNode(menu, "MenuItems");
    if (items == nullptr)
        return;
    if (title.CompareNoCase(kShapesTitle) == 0)
        LoadShapesFromNode(items);
    else if (title.CompareNoCase(kConnectorsTitle) == 0)
        LoadConnectorsFromNode(items);
    else if (title.CompareNoCase(kPensTitle) == 0)
        LoadPensFromNode(items);
    else if (title.CompareNoCase(kHilightersTitle) == 0)
        LoadHilightersFromNode(items);
    else if (title.CompareNoCase(kFontsTitle) == 0)
        LoadFontsFromNode(items);
}

void CDefaultToolSettings::LoadPensFromNode(TiXmlElement* items)
{
    ForEachObject(items, [this](IAnnotation4Base* object) {
        if (IsKind(object, ANNOTATION_PEN))
            m_pens.Add(new CPenTool(object, m_penImage));
    });
}

void CDefaultToolSettings::LoadHilightersFromNode(TiXmlElement* items)
{
    ForEachObject(items, [this](IAnnotation4Base* object) {
        if (IsKind(object, ANNOTATION_HILIGHTER))
            m_hilighters.Add(new CHilighterTool(object, m_hilighterImage));
    });
}

void CDefaultToolSettings::LoadConnectorsFromNode(TiXmlElement* items)
{
    ForEachObject(items, [this](IAnnotation4Base* object) {
        if (IsKind(object, ANNOTATION_STRAIGHT_LINE))
            m_connectors.Add(new CConnectorTool(object));
    });
}

void CDefaultToolSettings::LoadFontsFromNode(TiXmlElement* items)
{
    ForEachObject(items, [this](IAnnotation4Base* object) {
        if (IsKind(object, ANNOTATION_TEXT))
            m_fonts.Add(new CTextTool(object));
    });
}

void CDefaultToolSettings::LoadShapesFromNode(TiXmlElement* items)
{
    ForEachObject(items, [this](IAnnotation4Base* object) { m_shapes.Add(new CShapeTool(object)); });
}

void CDefaultToolSettings::CreateDefaultPens()
{
    ReleaseAll(m_pens);
    for (const DefaultToolTables::PenRow& row : DefaultToolTables::kPens)
        m_pens.Add(new CPenTool(row.colour, row.width, 255, row.dash, LineCapNoAnchor, row.endCap, m_penImage));
}

void CDefaultToolSettings::CreateDefaultHilighters()
{
    ReleaseAll(m_hilighters);
    for (const DefaultToolTables::HilighterRow& row : DefaultToolTables::kHilighters)
        m_hilighters.Add(new CHilighterTool(row.colour, row.width, m_hilighterImage));
}

void CDefaultToolSettings::CreateDefaultErasers()
{
    ReleaseAll(m_erasers);
    UINT size = 0;
    for (int diameter : DefaultToolTables::kEraserDiameters) {
        KXBitmap* bitmap = size < m_eraserBitmaps.GetCount() ? m_eraserBitmaps[size] : nullptr;
        m_erasers.Add(new CEraserTool(bitmap, diameter));
        ++size;
    }
}

void CDefaultToolSettings::CreateDefaultConnectors()
{
    ReleaseAll(m_connectors);
    for (const DefaultToolTables::ConnectorRow& row : DefaultToolTables::kConnectors)
        m_connectors.Add(new CConnectorTool(row.colour, row.width, 255, row.dash, row.startCap, row.endCap));
}

void CDefaultToolSettings::CreateDefaultFancyPens()
{
    ReleaseAll(m_fancyPens);
    for (int i = 0; i < DefaultToolTables::kBuiltInFancyPenCount; ++i) {
        const std::string xml = DefaultToolTables::BuiltInFancyPenXml(i);
        m_fancyPens.Add(new CFancyPenTool(21, 255, CAtlStringA(xml.c_str()), m_penImage));
    }
}

void CDefaultToolSettings::CreateDefaultShapes()
{
    ReleaseAll(m_shapes);
    for (const BuiltInShape& shape : BuiltInShapes())
        m_shapes.Add(new CShapeTool(shape.lineColour, shape.width, shape.fillColour, shape.opacity,
                                    CAtlStringA(shape.xml.c_str()), shape.dashStyle));
}

void CDefaultToolSettings::CreateDefaultFonts()
{
    ReleaseAll(m_fonts);
    for (const DefaultToolTables::FontRow& row : DefaultToolTables::kFonts)
        m_fonts.Add(new CTextTool(CFontInfo(CAtlString(row.face), 0, row.size, false, false, false, row.colour), 255));
}

HRESULT CDefaultToolSettings::GetToolBoxWriter(IORVELXMLWriter** writer)
{
    return IORVELXMLWriter::CreateORVELXMLWriterOnString(writer);
}

HRESULT CDefaultToolSettings::WriteToolboxText(IORVELXMLWriter* writer)
{
    HRESULT hr = writer->OutputXMLHeader();
    if (SUCCEEDED(hr))
        hr = writer->startElement("pwm");
    if (SUCCEEDED(hr))
        hr = WriteMenu(writer, kShapesTitle, m_shapes);
    if (SUCCEEDED(hr))
        hr = WriteMenu(writer, kConnectorsTitle, m_connectors);
    if (SUCCEEDED(hr))
        hr = WriteMenu(writer, kPensTitle, m_pens);
    if (SUCCEEDED(hr))
        hr = WriteMenu(writer, kHilightersTitle, m_hilighters);
    if (SUCCEEDED(hr))
        hr = WriteMenu(writer, kFontsTitle, m_fonts);
    if (SUCCEEDED(hr))
        hr = writer->endElement("pwm");
    return hr;
}

HRESULT CDefaultToolSettings::SaveToolboxFile()
{
    if (m_path.IsEmptyPath())
        return ReportNotSaved(E_FAIL);
    CComPtr<IORVELXMLWriter> writer;
    HRESULT hr = GetToolBoxWriter(&writer);
    if (SUCCEEDED(hr))
        hr = WriteToolboxText(writer);
    if (FAILED(hr))
        return ReportNotSaved(hr);
    const CAtlStringA text = writer->get_output();

    const std::string target = m_path.GetFilePathStringA().GetString();
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(target).parent_path(), ignored);
    // A read-only file is made writable: the user's customisations are
    // meant to be kept, and the file is rewritten whole in any case.
    struct stat status;
    if (::stat(target.c_str(), &status) == 0 && (status.st_mode & S_IWUSR) == 0)
        IgnoreResult(SetFileAttributes(m_path.GetFilePathString().GetString(), FILE_ATTRIBUTE_NORMAL),
                     "the file stays usable with the attributes it has");
    hr = WholeFile::Replace(target, text.GetString(), static_cast<size_t>(text.GetLength()));
    return FAILED(hr) ? ReportNotSaved(hr) : S_OK;
}

HRESULT CDefaultToolSettings::ReportNotSaved(HRESULT failure)
{
    if (m_host != nullptr)
        m_host->OnToolboxFileNotSaved(m_path, failure);
    return failure;
}

void CDefaultToolSettings::ReleaseVariants()
{
    ReleaseAll(m_connectors);
    ReleaseAll(m_hilighters);
    ReleaseAll(m_pens);
    ReleaseAll(m_shapes);
    ReleaseAll(m_fonts);
    ReleaseAll(m_fancyPens);
    ReleaseAll(m_erasers);
}

void CDefaultToolSettings::DeleteAllTools()
{
    ReleaseVariants();
    if (m_selectionTool != nullptr) {
        m_selectionTool->Release();
        m_selectionTool = nullptr;
    }
    for (UINT i = 0; i < m_eraserBitmaps.GetCount(); ++i)
        delete m_eraserBitmaps[i];
    m_eraserBitmaps.RemoveAll();
}
