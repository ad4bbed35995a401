/*
 * Reads and writes the LOM record of one gallery object. Both Load overloads find fields by
 * walking named child elements, and the file overload first unzips "metadata.xml" from an item.
 * Write emits the whole record in a fixed element order through the writer. Empty texts are
 * written as the empty mark, and TextOf reads that mark back as empty, so empty fields survive a
 * write and reload. Creation times travel as local-time text through FormatDateTime and
 * ParseDateTime, with 0 standing for no time.
 */
#include "gallery/GalleryMetadata.h"

#include "foundation/ComPtr.h"
#include "foundation/FilePathText.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/ResultCodes.h"
#include "foundation/XMLElementReader.h"
#include "foundation/ZipHelper.h"
#include "gallery/Gallery.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"
#include "libVantricaDocument/LomXml.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The text written where a text would be empty, so that no element of the
// vocabulary is empty; read back as empty.
constexpr const char* kEmptyText = "\xEF\xBB\xBF";
// A "metadata.xml" larger than this is no record of ours.
constexpr DWORD kMaxMetadataBytes = 4u << 20;

// Used for every optional text on write, so an empty format or title still produces an element
// with content.
std::string Utf8OrEmptyMark(const CAtlString& text)
{
    return text.IsEmpty() ? std::string(kEmptyText) : FilePathText::ToUtf8(text);
}

// Gives empty for a null element, an element without text, or the empty mark. Otherwise it
// converts the UTF-8 text to UTF-16, passing the length explicitly.
CAtlString TextOf(TiXmlElement* element)
{
    if (element == nullptr || element->GetText() == nullptr)
        return CAtlString();
    const std::string text = element->GetText();
    if (text == kEmptyText)
        return CAtlString();
    const std::u16string units = FilePathText::FromUtf8(text);
    return CAtlString(units.c_str(), static_cast<int>(units.size()));
}

// The element must be non-null. A missing "language" attribute gives an empty tag.
CAtlString LanguageOf(TiXmlElement* element)
{
    const char* language = element->Attribute("language");
    if (language == nullptr)
        return CAtlString();
    const std::u16string units = FilePathText::FromUtf8(language);
    return CAtlString(units.c_str(), static_cast<int>(units.size()));
}

// Follows the first child element of each name in turn. It stops with null as soon as a step is
// missing, so Child(lom, {"lom:general", "lom:title"}) is null when the record has no
// "lom:general".
TiXmlElement* Child(TiXmlElement* element, std::initializer_list<const char*> path)
{
    for (const char* name : path) {
        if (element == nullptr)
            return nullptr;
        element = element->FirstChildElement(name);
    }
    return element;
}

using LomXml::Escaped;
using LomXml::Simple;
using LomXml::SourceValue;

} // namespace

HRESULT CGalleryMetadata::Load(TiXmlElement* lom)
{
    if (lom == nullptr)
        return E_INVALIDARG;
    // Only the first identifier's first entry is read.
    if (TiXmlElement* entry = Child(lom, {"lom:general", "lom:identifier", "lom:entry"}))
        m_identifier = TextOf(entry);
    if (TiXmlElement* title = Child(lom, {"lom:general", "lom:title"})) {
        // Titles are replaced as a whole whenever "lom:title" exists, even one without strings,
        // which leaves no titles.
        m_titles.clear();
        for (TiXmlElement* string = title->FirstChildElement("lom:string"); string != nullptr;
             string = string->NextSiblingElement("lom:string"))
            m_titles.emplace_back(LanguageOf(string), TextOf(string));
    }
    if (TiXmlElement* general = Child(lom, {"lom:general"})) {
        // Keywords are cleared only when at least one "lom:keyword" exists, and keywords with
        // empty text are skipped. A record written without keywords carries one keyword holding
        // the empty mark, so it loads back with none.
        if (general->FirstChildElement("lom:keyword") != nullptr)
            m_keywords.clear();
        for (TiXmlElement* keyword = general->FirstChildElement("lom:keyword"); keyword != nullptr;
             keyword = keyword->NextSiblingElement("lom:keyword")) {
            TiXmlElement* string = keyword->FirstChildElement("lom:string");
            if (string != nullptr && !TextOf(string).IsEmpty())
                m_keywords.emplace_back(LanguageOf(string), TextOf(string));
        }
    }
    if (TiXmlElement* format = Child(lom, {"lom:technical", "lom:format"}))
        m_format = TextOf(format);
    // A malformed date parses to 0, so it clears any earlier creation time rather than keeping it.
    if (TiXmlElement* created = Child(lom, {"lom:lifeCycle", "orvelgallery:creationdatetime"}))
        m_creationTime = ParseDateTime(TextOf(created));
    if (TiXmlElement* version = Child(lom, {"lom:lifeCycle", "lom:version", "lom:string"}))
        m_version = TextOf(version);
    return S_OK;
}

HRESULT CGalleryMetadata::Load(const COrvelFilePath& item)
{
    BYTE* bytes = nullptr;
    DWORD size = 0;
    // The unzipped buffer is released with std::free right after it is copied.
    if (!CZipHelper::UnzipToMemory(item, u"metadata.xml", &bytes, &size))
        return E_FAIL;
    // An oversized file copies nothing. A 5 MiB "metadata.xml" therefore leaves text empty and
    // returns E_FAIL below.
    std::string text(reinterpret_cast<const char*>(bytes), size > kMaxMetadataBytes ? 0 : size);
    std::free(bytes);
    if (text.empty())
        return E_FAIL;
    TiXmlDocument document;
    const HRESULT hr = InitializeTiXmlDocumentFromText(&document, std::move(text));
    if (FAILED(hr))
        return hr;
    // A document without a root element reaches Load as null and gives E_INVALIDARG.
    return Load(document.RootElement());
}

HRESULT CGalleryMetadata::Write(IORVELXMLWriter* writer, bool embedded) const
{
    if (writer == nullptr)
        return E_INVALIDARG;
    // Every later step runs even after a failure. Its result goes through KeepFirstFailure into
    // hr, which is returned at the end.
    HRESULT hr = writer->startElement("lom:lom");
    // Standalone records declare both namespaces on "lom:lom". Embedded ones rely on the
    // manifest's declarations.
    if (!embedded) {
        KeepFirstFailure(hr, writer->WriteTextAttribute("xmlns:lom", kLomNamespace));
        KeepFirstFailure(hr, writer->WriteTextAttribute("xmlns:orvelgallery", kGalleryNamespace));
    }
    KeepFirstFailure(hr, CGalleryItemFileHelper::WriteLomMetaMetadata(writer));

    const CAtlString english(CGallery::DefaultLanguage);
    KeepFirstFailure(hr, writer->startElement("lom:general"));
    KeepFirstFailure(hr, writer->startElement("lom:identifier"));
    KeepFirstFailure(hr, Simple(writer, "lom:category", "URI"));
    KeepFirstFailure(hr, Escaped(writer, "lom:entry", FilePathText::ToUtf8(m_identifier)));
    KeepFirstFailure(hr, writer->endElement("lom:identifier"));
    KeepFirstFailure(hr, writer->startElement("lom:title"));
    for (const LanguageString& title : m_titles)
        KeepFirstFailure(hr, LomXml::LanguageString(writer, title.first, Utf8OrEmptyMark(title.second)));
    // With no titles, one default-language title holding the empty mark is written so that
    // "lom:title" is not empty.
    if (m_titles.empty())
        KeepFirstFailure(hr, LomXml::LanguageString(writer, english, kEmptyText));
    KeepFirstFailure(hr, writer->endElement("lom:title"));
    // The record has no description of its own: the first title stands in.
    KeepFirstFailure(hr, writer->startElement("lom:description"));
    if (m_titles.empty())
        KeepFirstFailure(hr, LomXml::LanguageString(writer, english, kEmptyText));
    else
        KeepFirstFailure(
            hr, LomXml::LanguageString(writer, m_titles.front().first, Utf8OrEmptyMark(m_titles.front().second)));
    KeepFirstFailure(hr, writer->endElement("lom:description"));
    for (const LanguageString& keyword : m_keywords) {
        KeepFirstFailure(hr, writer->startElement("lom:keyword"));
        KeepFirstFailure(hr, LomXml::LanguageString(writer, keyword.first, Utf8OrEmptyMark(keyword.second)));
        KeepFirstFailure(hr, writer->endElement("lom:keyword"));
    }
    // The same placeholder keyword is written when there are none. Load drops it again.
    if (m_keywords.empty()) {
        KeepFirstFailure(hr, writer->startElement("lom:keyword"));
        KeepFirstFailure(hr, LomXml::LanguageString(writer, english, kEmptyText));
        KeepFirstFailure(hr, writer->endElement("lom:keyword"));
    }
    KeepFirstFailure(hr, writer->endElement("lom:general"));

    KeepFirstFailure(hr, writer->startElement("lom:technical"));
    KeepFirstFailure(hr, Escaped(writer, "lom:format", Utf8OrEmptyMark(m_format)));
    KeepFirstFailure(hr, writer->endElement("lom:technical"));

    KeepFirstFailure(hr, writer->startElement("lom:rights"));
    // The rights block is fixed and takes nothing from the fields.
    KeepFirstFailure(hr, SourceValue(writer, "lom:cost", "no"));
    KeepFirstFailure(hr, SourceValue(writer, "lom:copyrightAndOtherRestrictions", "yes"));
    KeepFirstFailure(hr, writer->startElement("lom:description"));
    KeepFirstFailure(hr, LomXml::LanguageString(writer, english, kEmptyText));
    KeepFirstFailure(hr, writer->endElement("lom:description"));
    KeepFirstFailure(hr, writer->endElement("lom:rights"));

    KeepFirstFailure(hr, writer->startElement("lom:lifeCycle"));
    // A creation time of 0 writes no element. Loading such a record then leaves the field as it
    // was.
    if (m_creationTime != 0)
        KeepFirstFailure(hr, Escaped(writer, "orvelgallery:creationdatetime",
                                     FilePathText::ToUtf8(FormatDateTime(m_creationTime, true))));
    KeepFirstFailure(hr, writer->startElement("lom:version"));
    // The version is always tagged with the default language, whatever language the titles use.
    KeepFirstFailure(hr, LomXml::LanguageString(writer, english, Utf8OrEmptyMark(m_version)));
    KeepFirstFailure(hr, writer->endElement("lom:version"));
    KeepFirstFailure(hr, SourceValue(writer, "lom:status", "final"));
    KeepFirstFailure(hr, writer->endElement("lom:lifeCycle"));
    KeepFirstFailure(hr, writer->endElement("lom:lom"));
    return hr;
}

CAtlString CGalleryMetadata::GetTitle() const
{
    // The current language is tried first, then the default one, with case ignored. A matching
    // title with empty text is passed over, so the search goes on to the next language.
    for (const CAtlString& language : {CAtlString(CGallery::GetCurrentLanguage()), CAtlString(CGallery::DefaultLanguage)})
        for (const LanguageString& title : m_titles)
            if (title.first.CompareNoCase(language) == 0 && !title.second.IsEmpty())
                return title.second;
    for (const LanguageString& title : m_titles)
        if (!title.second.IsEmpty())
            return title.second;
    return CAtlString();
}

void CGalleryMetadata::SetTitle(const CAtlString& language, const CAtlString& title)
{
    // The first case-insensitive match keeps its stored tag and only its text changes. An empty
    // title is stored too, not removed.
    for (LanguageString& entry : m_titles)
        if (entry.first.CompareNoCase(language) == 0) {
            entry.second = title;
            return;
        }
    m_titles.emplace_back(language, title);
}

std::time_t CGalleryMetadata::NowDateTime()
{
    return std::time(nullptr);
}

CAtlString CGalleryMetadata::FormatDateTime(std::time_t time, bool withTime)
{
    std::tm local{};
    // Converts to local time. tm_year counts from 1900 and tm_mon from 0, hence the +1900 and +1
    // below; tm_mon 2 is written as "03".
    localtime_r(&time, &local);
    char text[64];
    if (withTime)
        std::snprintf(text, sizeof text, "%d-%02d-%02dT%02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                      local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    else
        std::snprintf(text, sizeof text, "%d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return CAtlString(text);
}

std::time_t CGalleryMetadata::ParseDateTime(const CAtlString& text)
{
    const std::string bytes = FilePathText::ToUtf8(text);
    std::tm local{};
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // At least year, month and day must be read. A text without the time part reads 3 fields, and
    // the missing parts stay 0, which is midnight.
    const int read = std::sscanf(bytes.c_str(), "%d-%d-%dT%d:%d:%d", &year, &month, &day, &hour, &minute, &second);
    if (read < 3 || year < 1900 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31)
        return 0;
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // -1 lets mktime work out whether daylight saving applies to that local time.
    local.tm_isdst = -1;
    const std::time_t time = std::mktime(&local);
    // mktime's failure value is mapped to 0, the same "no date" value that Write omits.
    return time == static_cast<std::time_t>(-1) ? 0 : time;
}

CAtlString CGalleryMetadata::NewVersion(bool withTime)
{
    return FormatDateTime(NowDateTime(), withTime);
}
