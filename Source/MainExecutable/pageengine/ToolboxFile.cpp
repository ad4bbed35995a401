// Reading and writing the toolbox file: the menus by title, the prototype
// objects of each kind, and the atomic replacement of the whole file.
#include "pageengine/ToolboxFile.h"

#include "annotations/AnnotationArray.h"
#include "annotations/XMLAnnotationHelper.h"
#include "foundation/Check.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/WholeFile.h"
#include "foundation/WinFile.h"
#include "foundation/XMLElementReader.h"
#include "pageengine/ToolVariants.h"

#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <vector>

namespace {

// The menu titles as the file stores them, in the order it stores them.
constexpr const char* kShapesTitle = "shapes";
// Reading compares titles without regard to case, so "PENS" is read as the pens menu. The fonts
// menu is stored and matched as "fonts2", and a menu titled "fonts" matches nothing.
constexpr const char* kConnectorsTitle = "connectors";
constexpr const char* kPensTitle = "pens";
constexpr const char* kHilightersTitle = "hilighters";
constexpr const char* kFontsTitle = "fonts2";

// GetUserToolboxFilePath joins these as <folder>/vantrica/ToolsMenu.xml.
constexpr const char* kProgramFolder = "vantrica";
constexpr const char* kToolboxFileName = "ToolsMenu.xml";

// Hands every object made from the element's children to take; a category
// whose objects cannot be made adds nothing.
void ForEachObject(TiXmlElement* items, const std::function<void(IAnnotation4Base*)>& take)
{
    CAnnotationArray objects;
    // A failed load drops the whole category, and null entries in the loaded array are skipped, so
    // take only ever sees non-null objects.
    if (FAILED(CXMLAnnotationHelper::LoadSubAnnotationsFromNode(objects, items, nullptr)))
        return;
    for (UINT i = 0; i < objects.GetCount(); ++i)
        if (objects[i])
            take(objects[i]);
}

bool IsKind(IAnnotation4Base* object, ANNOTATION_TYPE kind)
{
    return object->GetAnnotationType() == kind;
}

// Writes one "Menu" with its title and the prototypes of the variants.
template <class T>
HRESULT WriteMenu(IORVELXMLWriter* writer, const char* title, const CAtlArray<T*>& variants)
{
    // Each step runs only while every earlier one succeeded, so the first failure is the one
    // returned and nothing after it is written.
    HRESULT hr = writer->startElement("Menu");
    if (SUCCEEDED(hr))
        hr = writer->WriteSimpleTextElement("title", title);
    if (SUCCEEDED(hr))
        hr = writer->startElement("MenuItems");
    for (UINT i = 0; SUCCEEDED(hr) && i < variants.GetCount(); ++i) {
        // A variant whose prototype comes back null is left out without failing the write, so a
        // menu can hold fewer items than there are variants.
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

CToolboxFile::CToolboxFile(const COrvelFilePath& path, KXImage* penImage, KXImage* hilighterImage,
                           IToolboxFileHost* host)
    : m_path(path), m_penImage(penImage), m_hilighterImage(hilighterImage), m_host(host)
{}

COrvelFilePath CToolboxFile::GetUserToolboxFilePath()
{
    std::string folder;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Both variables are read before choosing. With XDG_CONFIG_HOME="/cfg" the path is
    // "/cfg/vantrica/ToolsMenu.xml". With it unset and HOME="/home/u" the path is
    // "/home/u/.config/vantrica/ToolsMenu.xml".
    const char* home = std::getenv("HOME");
    // Relative values are ignored, as the base-directory rules ask.
    if (config != nullptr && config[0] == '/')
        folder = config;
    else if (home != nullptr && home[0] == '/')
        folder = std::string(home) + "/.config";
    else
        return COrvelFilePath();
    const std::string path = folder + "/" + kProgramFolder + "/" + kToolboxFileName;
    // The path is built as UTF-8 and turned into the wide string that COrvelFilePath is made from.
    return COrvelFilePath(MakeWideStringFromUTF8String(CAtlStringA(path.c_str())));
}

HRESULT CToolboxFile::Read(CToolVariants& variants) const
{
    // The empty path that GetUserToolboxFilePath gives without an absolute folder fails here,
    // before any file access.
    if (m_path.IsEmptyPath())
        return E_FAIL;
    std::vector<BYTE> bytes;
    if (FAILED(WholeFile::Read(m_path.GetFilePathStringA().GetString(), bytes)))
        return E_FAIL;
    TiXmlDocument document;
    if (FAILED(InitializeTiXmlDocumentFromText(&document, std::string(bytes.begin(), bytes.end()))))
        return E_FAIL;
    // Only the direct "Menu" children of the first element are read, whatever that element is
    // called; any other children are ignored.
    TiXmlElement* root = document.FirstChildElement();
    if (root == nullptr)
        return E_FAIL;
    for (TiXmlElement* menu = root->FirstChildElement("Menu"); menu != nullptr; menu = menu->NextSiblingElement("Menu"))
        ReadMenu(menu, variants);
    return S_OK;
}

void CToolboxFile::ReadMenu(TiXmlElement* menu, CToolVariants& variants) const
{
    CAtlStringA title;
    // A missing or unreadable title leaves the title empty, which matches none of the titles
    // below, so the menu is skipped.
    if (TiXmlElement* titleElement = CXMLElementReader::GetNamedChildNode(menu, "title"))
        IgnoreResult(CXMLElementReader::GetElementValue(titleElement, title),
                     "the out values keep their defaults when nothing is read");
    TiXmlElement* items = CXMLElementReader::GetNamedChildNode(menu, "MenuItems");
    if (items == nullptr)
        return;
    // Shapes are taken of any annotation type, while each other menu keeps only objects of its one
    // kind. Variants are appended after whatever the lists already held, and an unknown title adds
    // nothing.
    if (title.CompareNoCase(kShapesTitle) == 0) {
        ForEachObject(items, [&](IAnnotation4Base* object) { variants.m_shapes.Add(new CShapeTool(object)); });
    } else if (title.CompareNoCase(kConnectorsTitle) == 0) {
        ForEachObject(items, [&](IAnnotation4Base* object) {
            if (IsKind(object, ANNOTATION_STRAIGHT_LINE))
                variants.m_connectors.Add(new CConnectorTool(object));
        });
    } else if (title.CompareNoCase(kPensTitle) == 0) {
        ForEachObject(items, [&](IAnnotation4Base* object) {
            if (IsKind(object, ANNOTATION_PEN))
                variants.m_pens.Add(new CPenTool(object, m_penImage));
        });
    } else if (title.CompareNoCase(kHilightersTitle) == 0) {
        ForEachObject(items, [&](IAnnotation4Base* object) {
            if (IsKind(object, ANNOTATION_HILIGHTER))
                variants.m_hilighters.Add(new CHilighterTool(object, m_hilighterImage));
        });
    } else if (title.CompareNoCase(kFontsTitle) == 0) {
        ForEachObject(items, [&](IAnnotation4Base* object) {
            if (IsKind(object, ANNOTATION_TEXT))
                variants.m_fonts.Add(new CTextTool(object));
        });
    }
}

HRESULT CToolboxFile::WriteText(IORVELXMLWriter* writer, const CToolVariants& variants) const
{
    // Only the five titled menus are written, in the order of the titles above, under the root
    // element "pwm".
    HRESULT hr = writer->OutputXMLHeader();
    if (SUCCEEDED(hr))
        hr = writer->startElement("pwm");
    if (SUCCEEDED(hr))
        hr = WriteMenu(writer, kShapesTitle, variants.m_shapes);
    if (SUCCEEDED(hr))
        hr = WriteMenu(writer, kConnectorsTitle, variants.m_connectors);
    if (SUCCEEDED(hr))
        hr = WriteMenu(writer, kPensTitle, variants.m_pens);
    if (SUCCEEDED(hr))
        hr = WriteMenu(writer, kHilightersTitle, variants.m_hilighters);
    if (SUCCEEDED(hr))
        hr = WriteMenu(writer, kFontsTitle, variants.m_fonts);
    if (SUCCEEDED(hr))
        hr = writer->endElement("pwm");
    return hr;
}

HRESULT CToolboxFile::Write(const CToolVariants& variants) const
{
    // Every failing path of Write goes through ReportNotSaved, so the host hears of each failure,
    // an empty path included.
    if (m_path.IsEmptyPath())
        return ReportNotSaved(E_FAIL);
    CComPtr<IORVELXMLWriter> writer;
    // The whole text is built in memory before the file is touched, so a failure while producing
    // the XML leaves the file as it was.
    HRESULT hr = IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer);
    if (SUCCEEDED(hr))
        hr = WriteText(writer, variants);
    if (FAILED(hr))
        return ReportNotSaved(hr);
    const CAtlStringA text = writer->get_output();

    const std::string target = m_path.GetFilePathStringA().GetString();
    std::error_code ignored;
    // The result is not checked here. Replace below does the writing and reports its own failure.
    std::filesystem::create_directories(std::filesystem::path(target).parent_path(), ignored);
    // A read-only file is made writable: the user's customisations are
    // meant to be kept, and the file is rewritten whole in any case.
    struct stat status;
    // Only a file that exists and lacks the owner's write bit is touched. A failing stat, as when
    // no file exists yet, skips this step.
    if (::stat(target.c_str(), &status) == 0 && (status.st_mode & S_IWUSR) == 0)
        IgnoreResult(SetFileAttributes(m_path.GetFilePathString().GetString(), FILE_ATTRIBUTE_NORMAL),
                     "the file stays usable with the attributes it has");
    // For a CAtlStringA the length in characters equals the byte count that Replace takes.
    hr = WholeFile::Replace(target, text.GetString(), static_cast<size_t>(text.GetLength()));
    return FAILED(hr) ? ReportNotSaved(hr) : S_OK;
}

HRESULT CToolboxFile::ReportNotSaved(HRESULT failure) const
{
    // A null host only drops the report; the failure is still returned to the caller.
    if (m_host != nullptr)
        m_host->OnToolboxFileNotSaved(m_path, failure);
    return failure;
}
