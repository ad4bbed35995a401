// The auto-export settings file ("settings.xml" of the working folder).
#include "libVantricaDocument/AutoExportData.h"

#include "foundation/ComPtr.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/ResultCodes.h"
#include "foundation/WholeFile.h"
#include "foundation/XMLElementReader.h"
#include "libVantricaDocument/XMLText.h"

#include <tinyxml.h>

#include <strings.h>

namespace {

// Only these four types write an "imagewidth" attribute on save.
bool IsPictureType(AEXP_TYPE type)
{
    return type == AEXP_BMP || type == AEXP_JPEG || type == AEXP_PNG || type == AEXP_GIF;
}

// The names read back, in the order they are tried.
struct NamedType
{
    const char* name;
    AEXP_TYPE type;
};
// Neither AEXP_NONE nor AEXP_UNNAMED is in the table, so a stored "None" matches nothing and
// LoadFromXML keeps the current type; matching ignores case, so "png" reads as AEXP_PNG.
constexpr NamedType kReadableTypes[] = {{"HTML", AEXP_HTML}, {"PDF", AEXP_PDF}, {"JPEG", AEXP_JPEG}, {"PNG", AEXP_PNG},
                                        {"BMP", AEXP_BMP},   {"PWL", AEXP_PWL}, {"PPT", AEXP_PPT},   {"GIF", AEXP_GIF}};

} // namespace

const char* CAutoExportData::GetTypeName(AEXP_TYPE type)
{
    switch (type) {
    case AEXP_HTML:
        return "HTML";
    case AEXP_BMP:
        return "BMP";
    case AEXP_JPEG:
        return "JPEG";
    case AEXP_PDF:
        return "PDF";
    case AEXP_PNG:
        return "PNG";
    case AEXP_GIF:
        return "GIF";
    case AEXP_PPT:
        return "PPT";
    case AEXP_PWL:
        return "PWL";
    default:
        // Any value outside the named cases is also written as "None".
        return "None";
    }
}

HRESULT CAutoExportData::SaveToXML(IORVELXMLWriter* writer) const
{
    if (writer == nullptr)
        return S_OK;
    HRESULT hr = writer->startElement("AutoExport");
    // -1 and 0 are stored as words and every other value as a number. Example: 30 is written as
    // time="30" and read back through ReadCLocaleLong.
    if (m_time == -1)
        KeepFirstFailure(hr, writer->WriteTextAttribute("time", "OnPageChange"));
    else if (m_time == 0)
        KeepFirstFailure(hr, writer->WriteTextAttribute("time", "Off"));
    else
        KeepFirstFailure(hr, writer->WriteLongAttribute("time", m_time));
    KeepFirstFailure(hr, writer->WriteTextAttribute("type", GetTypeName(m_type)));
    // The path is omitted when empty. On load, a missing path sets the time to 0, so a saved
    // interval with no path reads back as off.
    if (!m_path.IsEmptyPath())
        KeepFirstFailure(hr, writer->WriteTextAttributeW("path", m_path.GetFilePathString()));
    if (IsPictureType(m_type))
        KeepFirstFailure(hr, writer->WriteLongAttribute("imagewidth", m_imageWidth));
    KeepFirstFailure(hr, writer->endElement("AutoExport"));
    return hr;
}

HRESULT CAutoExportData::SaveToFile(const COrvelFilePath& path) const
{
    CAtlStringA text;
    // The whole text is formatted in memory before the file is touched, so a writer failure or an
    // empty path leaves the existing file as it is.
    const HRESULT hr = WriteXMLText(
        eXMLHeader::With, [this](IORVELXMLWriter* writer) { return SaveToXML(writer); }, text);
    if (FAILED(hr))
        return hr;
    if (path.IsEmptyPath())
        return E_FAIL;
    return WholeFile::Replace(path.GetFilePathStringA().GetString(), text.GetString(),
                              static_cast<size_t>(text.GetLength()));
}

HRESULT CAutoExportData::LoadFromXML(TiXmlElement* element)
{
    // The element name is compared ignoring case, so "autoexport" is accepted too.
    if (element == nullptr || element->Value() == nullptr || strcasecmp(element->Value(), "AutoExport") != 0)
        return E_INVALIDARG;
    const char* time = element->Attribute("time");
    // "Off" is matched exactly, with case, and returns early, so the path and image width keep
    // their previous values.
    if (time != nullptr && std::string_view(time) == "Off") {
        m_time = 0;
        m_type = AEXP_NONE;
        return S_OK;
    }
    if (time != nullptr && std::string_view(time) == "OnPageChange")
        m_time = -1;
    else if (time != nullptr && *time != 0)
        m_time = static_cast<int>(ReadCLocaleLong(time));
    if (const char* type = element->Attribute("type")) {
        for (const NamedType& named : kReadableTypes)
            if (strcasecmp(type, named.name) == 0) {
                m_type = named.type;
                break;
            }
    }
    if (const char* path = element->Attribute("path"))
        m_path = COrvelFilePath(MakeWideStringFromUTF8String(CAtlStringA(path)));
    else
        m_time = 0;
    // Unlike time and type, the width is reset before reading, so a missing attribute gives 800
    // rather than the previous value.
    m_imageWidth = 800;
    if (const char* width = element->Attribute("imagewidth"))
        m_imageWidth = ReadCLocaleLong(width);
    return S_OK;
}

HRESULT CAutoExportData::LoadFromFile(const COrvelFilePath& path)
{
    std::vector<BYTE> bytes;
    if (path.IsEmptyPath() || FAILED(WholeFile::Read(path.GetFilePathStringA().GetString(), bytes)))
        return E_FAIL;
    // The size is checked only after the whole file has been read; anything over 1 << 20 = 1048576
    // bytes is refused without parsing.
    if (bytes.size() > kMaxSettingsFileSize)
        return E_OUTOFMEMORY;
    TiXmlDocument document;
    const HRESULT hr = InitializeTiXmlDocumentFromText(
        &document, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (FAILED(hr))
        return hr;
    // With no root element LoadFromXML gets null and returns E_INVALIDARG.
    return LoadFromXML(document.RootElement());
}
