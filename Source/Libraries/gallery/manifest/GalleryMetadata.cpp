/*
 * Holds the learning-object metadata of a collection or item: seven strings, title and keyword
 * collections keyed by language, minimum and maximum version requirements keyed by program, and a
 * creation time in 32-bit seconds. Load fills the fields from a parsed "lom" element, or from the
 * "metadata.xml" entry unzipped from an item archive. Write either streams a whole "lom" element
 * through an XML writer, or patches the archive's existing document in place with UpdateElement
 * and swaps the entry in through a temporary file. Dates go through FormatDateTime and
 * ParseDateTime in local time. Initialize must run before any setter or collection access, and
 * Finalize releases what it made.
 */
#include "gallery/manifest/GalleryMetadata.h"

#include "foundation/Check.h"
#include "foundation/ComPtr.h"
#include "foundation/FilePathText.h"
#include "foundation/NumberText.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/ResultCodes.h"
#include "foundation/WholeFile.h"
#include "foundation/WideCString.h"
#include "foundation/XMLElementReader.h"
#include "foundation/ZipHelper.h"
#include "gallery/model/Gallery.h"
#include "gallery/GalleryConstants.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"
#include "libVantricaDocument/LomXml.h"

#include <tinyxml.h>

#include <charconv>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

// A "metadata.xml" larger than this is no record of ours.
constexpr DWORD kMaxMetadataBytes = 4u << 20;
// The years a creation time may name: those a 32-bit time holds whole.
constexpr int kFirstYear = 1971;
// ParseDateTime turns any year outside kFirstYear through kLastYear into 0, which means no
// creation time.
constexpr int kLastYear = 2037;

// ---- Dates ----------------------------------------------------------------

// Reads "%d-%02d-%02dT%02d:%02d:%02d" as the C library's scanner does, but
// with the digits read whatever the locale: the number of fields read
// before the first mismatch.
class CDateTimeScanner
{
public:
    // The scanner keeps pointers into text, so that string must outlive it. In ParseDateTime the
    // temporary string lives until Scan returns.
    explicit CDateTimeScanner(const std::string& text) : m_at(text.data()), m_end(text.data() + text.size()) {}

    // The first field takes any number of digits, and each later field takes at most two
    // characters. Each later field must be preceded by its separator. A date-only text stops at
    // the missing 'T' and returns 3. A full text returns 6. A text with a one-digit month still
    // reads it, because the width is an upper bound.
    int Scan(int (&fields)[6])
    {
        static constexpr char kSeparators[] = {'-', '-', 'T', ':', ':'};
        for (int i = 0; i < 6; ++i) {
            if (i > 0 && !Literal(kSeparators[i - 1]))
                return i;
            if (!Integer(i == 0 ? 0 : 2, fields[i]))
                return i;
        }
        return 6;
    }

private:
    bool Literal(char c)
    {
        if (m_at == m_end || *m_at != c)
            return false;
        ++m_at;
        return true;
    }

    // Leading white space, a sign and digits, at most width characters
    // after the white space (0: any number).
    bool Integer(int width, int& value)
    {
        // White space is skipped as the C scanner does: the space character and the control
        // characters tab through carriage return.
        while (m_at != m_end && (*m_at == ' ' || (*m_at >= '\t' && *m_at <= '\r')))
            ++m_at;
        const char* end = m_at;
        // The width also counts a sign. With width 2, "+5" reads 5, while "+12" reads only the 1.
        const char* limit = width > 0 && m_end - m_at > width ? m_at + width : m_end;
        if (end != limit && (*end == '-' || *end == '+'))
            ++end;
        const char* digits = end;
        while (end != limit && *end >= '0' && *end <= '9')
            ++end;
        if (end == digits)
            return false;
        // std::from_chars does not accept a leading '+', so parsing starts after it. A leading '-'
        // is passed through and parsed.
        const char* first = *m_at == '+' ? m_at + 1 : m_at;
        long long read = 0;
        // A digit run too long for long long saturates instead of failing. A run of twenty nines
        // becomes INT32_MAX, which the range check later refuses.
        if (std::from_chars(first, end, read).ec != std::errc())
            read = *m_at == '-' ? INT32_MIN : INT32_MAX;
        value = int(std::clamp<long long>(read, INT32_MIN, INT32_MAX));
        m_at = end;
        return true;
    }

    const char* m_at;
    const char* m_end;
};

bool IsAcceptedDate(int year, int month, int day, int hour, int minute, int second)
{
    // Any field outside its calendar range is refused, as is day 31 in a 30-day month. February 29
    // is accepted only when the year is divisible by 4.
    if (year < kFirstYear || year > kLastYear || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return false;
    if (day == 31 && (month == 4 || month == 6 || month == 9 || month == 11))
        return false;
    // Every year of the range divisible by 4 is a leap year, 2000 included.
    if (month == 2 && (day > 29 || (day == 29 && year % 4 != 0)))
        return false;
    return true;
}

void AppendTwoDigits(std::string& text, int value)
{
    // A value below 10 gets one leading zero, so a month of 3 is written as "03". Values of 10 or
    // more are appended as they are.
    if (value < 10)
        text += '0';
    AppendInteger(text, value);
}

// ---- XML ------------------------------------------------------------------

std::string Utf8OrEmptyMark(const char16_t* text)
{
    // An empty text is written as the empty-string mark instead of nothing, so the element still
    // carries text. TextOf turns the mark back into an empty string.
    return CGallery::IsEmptyString(text) ? std::string(CGalleryConstants::EmptyXmlStringUtf8)
                                         : FilePathText::ToUtf8(text);
}

CAtlString TextOf(TiXmlElement* element)
{
    // A missing element, an element with no text, and the mark itself all read as an empty string.
    if (element == nullptr || element->GetText() == nullptr)
        return CAtlString();
    const std::string text = element->GetText();
    if (text == CGalleryConstants::EmptyXmlStringUtf8)
        return CAtlString();
    const std::u16string units = FilePathText::FromUtf8(text);
    return CAtlString(units.c_str(), static_cast<int>(units.size()));
}

// The text as it stands, U+FEFF included.
CAtlString RawTextOf(TiXmlElement* element)
{
    // Keywords are read with this function, so a keyword stored as the mark keeps the mark as its
    // text.
    if (element == nullptr || element->GetText() == nullptr)
        return CAtlString();
    const std::u16string units = FilePathText::FromUtf8(element->GetText());
    return CAtlString(units.c_str(), static_cast<int>(units.size()));
}

CAtlString LanguageOf(TiXmlElement* element)
{
    // A missing language attribute gives an empty string. The element itself is dereferenced, so
    // callers must pass a non-null one.
    const char* language = element->Attribute("language");
    if (language == nullptr)
        return CAtlString();
    const std::u16string units = FilePathText::FromUtf8(language);
    return CAtlString(units.c_str(), static_cast<int>(units.size()));
}

using LomXml::Escaped;
using LomXml::SourceValue;

HRESULT LanguageString(IORVELXMLWriter* writer, const char16_t* language, const std::string& text)
{
    // Adapts a UTF-16 language to LomXml::LanguageString, which writes a language-tagged string
    // element.
    return LomXml::LanguageString(writer, CAtlString(language), text);
}

} // namespace

// ---- Life cycle -------------------------------------------------------------

HRESULT CGalleryMetadata::Initialize()
{
    // Each string starts as the shared CGallery::EmptyString until a setter allocates a copy. The
    // four collection pointers are cleared first, so any collection CreateRecords does not make
    // stays null.
    for (char16_t** text : {&m_pwszIdentifier, &m_pwszVersion, &m_pwszSortOverride, &m_pwszFormat, &m_pwszOriginalId,
                            &m_pwszShowInLanguages, &m_pwszHideInLanguages})
        *text = CGallery::EmptyString;
    m_creationDateTime = 0;
    m_pMinimumRequirements = m_pMaximumRequirements = nullptr;
    m_pTitle = m_pKeywords = nullptr;
    return CGallery::CreateRecords(&m_pMinimumRequirements, &m_pMaximumRequirements, &m_pTitle, &m_pKeywords);
}

void CGalleryMetadata::Finalize()
{
    // Finalize frees every string and deletes the four collections. Dispose first runs DisposeEach
    // on the collections and then calls Finalize.
    for (char16_t** text : {&m_pwszIdentifier, &m_pwszVersion, &m_pwszSortOverride, &m_pwszFormat, &m_pwszOriginalId,
                            &m_pwszShowInLanguages, &m_pwszHideInLanguages})
        CGallery::FreeString(text);
    CGallery::DeleteRecords(&m_pMinimumRequirements, &m_pMaximumRequirements, &m_pTitle, &m_pKeywords);
}

void CGalleryMetadata::Dispose()
{
    CGallery::DisposeEach(m_pTitle, m_pKeywords, m_pMinimumRequirements, m_pMaximumRequirements);
    Finalize();
}

HRESULT CGalleryMetadata::SetIdentifier(const char16_t* text)
{
    // Each setter hands the text to AllocateString, which stores it into the field.
    return CGallery::AllocateString(text, &m_pwszIdentifier);
}

HRESULT CGalleryMetadata::SetVersion(const char16_t* text)
{
    return CGallery::AllocateString(text, &m_pwszVersion);
}

HRESULT CGalleryMetadata::SetSortOverride(const char16_t* text)
{
    return CGallery::AllocateString(text, &m_pwszSortOverride);
}

HRESULT CGalleryMetadata::SetFormat(const char16_t* text)
{
    return CGallery::AllocateString(text, &m_pwszFormat);
}

HRESULT CGalleryMetadata::SetOriginalId(const char16_t* text)
{
    return CGallery::AllocateString(text, &m_pwszOriginalId);
}

HRESULT CGalleryMetadata::SetShowInLanguages(const char16_t* text)
{
    return CGallery::AllocateString(text, &m_pwszShowInLanguages);
}

HRESULT CGalleryMetadata::SetHideInLanguages(const char16_t* text)
{
    return CGallery::AllocateString(text, &m_pwszHideInLanguages);
}

// ---- Dates ------------------------------------------------------------------

uint32_t CGalleryMetadata::NowDateTime()
{
    // The current time_t is cut to 32 bits, the width the creation time is kept in.
    return uint32_t(std::time(nullptr));
}

// The time is rendered in the local time zone. tm_year is counted from 1900 and tm_mon from 0, so
// tm_year 124 and tm_mon 2 become year 2024 and month "03". Without withTime, only the date part
// is written.
CAtlString CGalleryMetadata::FormatDateTime(uint32_t time, bool withTime)
{
    const std::time_t seconds = std::time_t(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    std::string text;
    AppendInteger(text, local.tm_year + 1900);
    text += '-';
    AppendTwoDigits(text, local.tm_mon + 1);
    text += '-';
    AppendTwoDigits(text, local.tm_mday);
    if (withTime) {
        text += 'T';
        AppendTwoDigits(text, local.tm_hour);
        text += ':';
        AppendTwoDigits(text, local.tm_min);
        text += ':';
        AppendTwoDigits(text, local.tm_sec);
    }
    return CAtlString(text.c_str());
}

uint32_t CGalleryMetadata::ParseDateTime(const char16_t* text)
{
    // An empty text gives 0, the value that Write treats as no creation time and skips.
    if (CGallery::IsEmptyString(text))
        return 0;
    int fields[6] = {0, 0, 0, 0, 0, 0};
    const int read = CDateTimeScanner(FilePathText::ToUtf8(text)).Scan(fields);
    // Only the date-only form (3 fields) and the full form (6 fields) are accepted. A date with an
    // hour but no minutes reads 4 fields and gives 0.
    if (read != 3 && read != 6)
        return 0;
    // In the date-only form the time fields are set to midnight.
    if (read == 3)
        fields[3] = fields[4] = fields[5] = 0;
    if (!IsAcceptedDate(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]))
        return 0;
    std::tm local{};
    local.tm_year = fields[0] - 1900;
    local.tm_mon = fields[1] - 1;
    local.tm_mday = fields[2];
    local.tm_hour = fields[3];
    local.tm_min = fields[4];
    local.tm_sec = fields[5];
    local.tm_isdst = 0; // standard time all year, as stored records expect
    const std::time_t time = std::mktime(&local);
    // A failed mktime returns -1, and any result outside 0 through UINT32_MAX also gives 0.
    return time == std::time_t(-1) || time < 0 || time > std::time_t(UINT32_MAX) ? 0 : uint32_t(time);
}

CAtlString CGalleryMetadata::NewVersion(bool withTime)
{
    // A version is simply the current local date, with the time added when asked. InitializeNew
    // asks for the date alone.
    return FormatDateTime(NowDateTime(), withTime);
}

// ---- Tests and copies -------------------------------------------------------

bool CGalleryMetadata::IsVisibleInLanguage(const char16_t* language) const
{
    // An empty language stands for the current one. A match in the hide list wins over the show
    // list. An empty show list makes the record visible in every language. A MatchLanguages result
    // above 1 counts as a match.
    if (CGallery::IsEmptyString(language))
        language = CGallery::GetCurrentLanguage();
    if (!CGallery::IsEmptyString(m_pwszHideInLanguages) &&
        CGallery::MatchLanguages(language, m_pwszHideInLanguages) > 1)
        return false;
    return CGallery::IsEmptyString(m_pwszShowInLanguages) ||
           CGallery::MatchLanguages(language, m_pwszShowInLanguages) > 1;
}

bool CGalleryMetadata::MeetsRequirements() const
{
    // With no list of running program versions, any requirement at all fails. A record with no
    // requirements always passes.
    const CGalleryKeyedStringCollection* running = CGallery::GetProgramVersions();
    // The minimum requirements ask for a version not below theirs, the
    // maximum ones for one not above.
    for (const auto& [requirements, failing] :
         {std::pair{m_pMinimumRequirements, -1}, std::pair{m_pMaximumRequirements, 1}}) {
        CGalleryKeyedStringEnumerator enumerator = requirements->GetEnumerator();
        while (enumerator.MoveNext()) {
            const uint32_t index =
                running != nullptr ? running->IndexOf(enumerator.GetCurrentKey()) : CGallery::MaxIndex;
            // A requirement naming a program that is not running fails the whole check.
            if (index == CGallery::MaxIndex)
                return false;
            if (CGallery::CompareProgramVersion(running->GetStringAt(index), enumerator.GetCurrentString()) == failing)
                return false;
        }
    }
    return true;
}

void CGalleryMetadata::GetDefinedRequirements(CAtlArray<CAtlString>& programs) const
{
    // Program names are appended to whatever programs already holds, each one once under an ucacmp
    // comparison. Minimum-requirement programs come first, then programs that have only a maximum.
    for (const CGalleryKeyedStringCollection* requirements : {m_pMinimumRequirements, m_pMaximumRequirements}) {
        CGalleryKeyedStringEnumerator enumerator = requirements->GetEnumerator();
        while (enumerator.MoveNext()) {
            bool listed = false;
            for (UINT i = 0; i < programs.GetCount() && !listed; ++i)
                listed = ucacmp(programs[i].GetString(), enumerator.GetCurrentKey()) == 0;
            if (!listed)
                programs.Add(CAtlString(enumerator.GetCurrentKey()));
        }
    }
}

bool CGalleryMetadata::PerformSanityChecks(const CGalleryMetadata* metadata, bool deep)
{
    // A creation time of all ones fails even the shallow check. The deep check also checks every
    // string and all four collections.
    if (metadata == nullptr || metadata->m_creationDateTime == 0xFFFFFFFFu)
        return false;
    if (!deep)
        return true;
    for (const char16_t* text : {metadata->m_pwszFormat, metadata->m_pwszHideInLanguages, metadata->m_pwszIdentifier,
                                 metadata->m_pwszOriginalId, metadata->m_pwszShowInLanguages,
                                 metadata->m_pwszSortOverride, metadata->m_pwszVersion})
        if (!CGallery::CheckStringSanity(text))
            return false;
    return CGalleryKeyedStringCollection::PerformSanityChecks(metadata->m_pMinimumRequirements, true) &&
           CGalleryKeyedStringCollection::PerformSanityChecks(metadata->m_pMaximumRequirements, true) &&
           CGalleryLanguageStringCollection::PerformSanityChecks(metadata->m_pKeywords, true) &&
           CGalleryLanguageStringCollection::PerformSanityChecks(metadata->m_pTitle, true);
}

HRESULT CGalleryMetadata::CopyTo(CGalleryMetadata* target) const
{
    // Copying onto itself returns at once. Otherwise the RemoveAll calls below would empty the
    // source before AddRange read it.
    if (target == nullptr)
        return E_INVALIDARG;
    if (target == this)
        return S_OK;
    // Titles and keywords are cleared and then replaced. The requirement collections are added
    // onto what the target already has.
    target->m_pKeywords->RemoveAll();
    target->m_pTitle->RemoveAll();
    HRESULT hr = target->m_pKeywords->AddRange(m_pKeywords);
    if (SUCCEEDED(hr))
        hr = target->m_pTitle->AddRange(m_pTitle);
    if (SUCCEEDED(hr))
        hr = target->SetSortOverride(m_pwszSortOverride);
    if (SUCCEEDED(hr))
        hr = target->SetVersion(m_pwszVersion);
    if (SUCCEEDED(hr))
        hr = target->SetFormat(m_pwszFormat);
    if (SUCCEEDED(hr))
        hr = target->SetIdentifier(m_pwszIdentifier);
    // The creation time is copied even when an earlier step has failed.
    target->m_creationDateTime = m_creationDateTime;
    // A copy remembers where it came from.
    if (SUCCEEDED(hr))
        hr = target->SetOriginalId(CGallery::IsEmptyString(m_pwszOriginalId) ? m_pwszIdentifier : m_pwszOriginalId);
    if (SUCCEEDED(hr))
        hr = target->SetShowInLanguages(m_pwszShowInLanguages);
    if (SUCCEEDED(hr))
        hr = target->SetHideInLanguages(m_pwszHideInLanguages);
    if (SUCCEEDED(hr))
        hr = target->m_pMinimumRequirements->AddRange(m_pMinimumRequirements);
    if (SUCCEEDED(hr))
        hr = target->m_pMaximumRequirements->AddRange(m_pMaximumRequirements);
    // Any success code collapses to S_OK.
    return FAILED(hr) ? hr : S_OK;
}

// ---- XML --------------------------------------------------------------------

HRESULT CGalleryMetadata::Load(TiXmlElement* lom)
{
    if (lom == nullptr)
        return E_INVALIDARG;
    // Failures of single fields are not reported: what can be read is kept.
    if (TiXmlElement* entry = CGallery::GetTiXmlChildElement(lom, {"lom:general", "lom:identifier", "lom:entry"}))
        IgnoreResult(SetIdentifier(TextOf(entry)), "a field that cannot be stored keeps its value");
    // Old titles are dropped only when a title element exists, so a record without one keeps its
    // titles.
    if (TiXmlElement* title = CGallery::GetTiXmlChildElement(lom, {"lom:general", "lom:title"})) {
        m_pTitle->RemoveAll();
        // An entry without a language is refused by the collection.
        for (TiXmlElement* string = title->FirstChildElement("lom:string"); string != nullptr;
             string = string->NextSiblingElement("lom:string"))
            IgnoreResult(m_pTitle->Add(LanguageOf(string), TextOf(string)), "entries without a language are skipped");
    }
    if (TiXmlElement* general = CGallery::GetTiXmlChildElement(lom, {"lom:general"})) {
        // Keywords are replaced whenever a general element exists. Strings without a language are
        // skipped here before Add is called.
        m_pKeywords->RemoveAll();
        for (TiXmlElement* keyword = general->FirstChildElement("lom:keyword"); keyword != nullptr;
             keyword = keyword->NextSiblingElement("lom:keyword"))
            for (TiXmlElement* string = keyword->FirstChildElement("lom:string"); string != nullptr;
                 string = string->NextSiblingElement("lom:string")) {
                const CAtlString language = LanguageOf(string);
                if (!language.IsEmpty())
                    IgnoreResult(m_pKeywords->Add(language, RawTextOf(string)), "a keyword that cannot be stored is skipped");
            }
    }
    if (TiXmlElement* format = CGallery::GetTiXmlChildElement(lom, {"lom:technical", "lom:format"}))
        IgnoreResult(SetFormat(TextOf(format)), "a field that cannot be stored keeps its value");
    if (TiXmlElement* technical = CGallery::GetTiXmlChildElement(lom, {"lom:technical"}))
        for (TiXmlElement* requirement = technical->FirstChildElement("lom:requirement"); requirement != nullptr;
             requirement = requirement->NextSiblingElement("lom:requirement"))
            LoadRequirement(requirement);
    // A present sortoverride element first resets the field to empty, so one with no string clears
    // an earlier value.
    if (TiXmlElement* sort = CGallery::GetTiXmlChildElement(lom, {"lom:general", "orvelgallery:sortoverride"})) {
        IgnoreResult(SetSortOverride(CGallery::EmptyString), "the empty string needs no memory");
        const CAtlString text = TextOf(sort->FirstChildElement("lom:string"));
        if (!text.IsEmpty())
            IgnoreResult(SetSortOverride(text), "a field that cannot be stored keeps its value");
    }
    if (TiXmlElement* created = CGallery::GetTiXmlChildElement(lom, {"lom:lifeCycle", "orvelgallery:creationdatetime"}))
        m_creationDateTime = ParseDateTime(TextOf(created));
    LoadVersion(lom);
    using Setter = HRESULT (CGalleryMetadata::*)(const char16_t*);
    // These three fields change only when their element has non-empty text. An empty or missing
    // element leaves the earlier value, unlike the identifier, which is set even to empty.
    for (const auto& [name, setter] : {std::pair<const char*, Setter>{"orvelgallery:originalid", &CGalleryMetadata::SetOriginalId},
                                       {"orvelgallery:showinlanguages", &CGalleryMetadata::SetShowInLanguages},
                                       {"orvelgallery:hideinlanguages", &CGalleryMetadata::SetHideInLanguages}}) {
        const CAtlString text = TextOf(CGallery::GetTiXmlChildElement(lom, {"lom:general", name}));
        if (!text.IsEmpty())
            IgnoreResult((this->*setter)(text), "a field that cannot be stored keeps its value");
    }
    return S_OK;
}

void CGalleryMetadata::LoadVersion(TiXmlElement* lom)
{
    if (TiXmlElement* version = CGallery::GetTiXmlChildElement(lom, {"lom:lifeCycle", "lom:version", "lom:string"}))
        IgnoreResult(SetVersion(TextOf(version)), "a field that cannot be stored keeps its value");
}

void CGalleryMetadata::LoadRequirement(TiXmlElement* requirement)
{
    // Only the first requirement/orComposite/platform path counts. The type must read exactly
    // "browser" and the program name must be non-empty. The minimum and maximum versions are each
    // optional.
    TiXmlElement* platform = CGallery::GetTiXmlChildElement(requirement, {"lom:orComposite", "lom:platform"});
    TiXmlElement* type = CGallery::GetTiXmlChildElement(platform, {"lom:type", "lom:value"});
    TiXmlElement* name = CGallery::GetTiXmlChildElement(platform, {"lom:name", "lom:value"});
    if (type == nullptr || type->GetText() == nullptr || std::string(type->GetText()) != "browser" || name == nullptr)
        return;
    const CAtlString program = TextOf(name);
    if (program.IsEmpty())
        return;
    if (TiXmlElement* minimum = platform->FirstChildElement("lom:minimumVersion"))
        IgnoreResult(m_pMinimumRequirements->Add(program, TextOf(minimum)), "a requirement that cannot be stored is skipped");
    if (TiXmlElement* maximum = platform->FirstChildElement("lom:maximumVersion"))
        IgnoreResult(m_pMaximumRequirements->Add(program, TextOf(maximum)), "a requirement that cannot be stored is skipped");
}

HRESULT CGalleryMetadata::Load(const COrvelFilePath& item)
{
    BYTE* bytes = nullptr;
    DWORD size = 0;
    // The unzipped buffer is released with std::free after it is copied. An entry over
    // kMaxMetadataBytes is copied as empty text and so gives E_FAIL.
    if (!CZipHelper::UnzipToMemory(item, u"metadata.xml", &bytes, &size))
        return E_FAIL;
    std::string text(reinterpret_cast<const char*>(bytes), size > kMaxMetadataBytes ? 0 : size);
    std::free(bytes);
    if (text.empty())
        return E_FAIL;
    TiXmlDocument document;
    // The text is moved into the document's parse, which is what the element-level Load then
    // reads.
    const HRESULT hr = InitializeTiXmlDocumentFromText(&document, std::move(text));
    if (FAILED(hr))
        return hr;
    return Load(document.RootElement());
}

HRESULT CGalleryMetadata::WriteRequirement(IORVELXMLWriter* writer, const CAtlString& program) const
{
    // KeepFirstFailure keeps the first failure in hr while every later call still runs, so the
    // element is attempted in full. A bound is written only when that program has one.
    HRESULT hr = writer->startElement("lom:requirement");
    KeepFirstFailure(hr, writer->startElement("lom:orComposite"));
    KeepFirstFailure(hr, writer->startElement("lom:platform"));
    KeepFirstFailure(hr, SourceValue(writer, "lom:type", "browser"));
    KeepFirstFailure(hr, writer->startElement("lom:name"));
    KeepFirstFailure(hr, LomXml::Simple(writer, "lom:source", "LOMv1.0"));
    KeepFirstFailure(hr, Escaped(writer, "lom:value", FilePathText::ToUtf8(program)));
    KeepFirstFailure(hr, writer->endElement("lom:name"));
    const uint32_t minimum = m_pMinimumRequirements->IndexOf(program);
    if (minimum != CGallery::MaxIndex)
        KeepFirstFailure(hr, Escaped(writer, "lom:minimumVersion",
                                     FilePathText::ToUtf8(m_pMinimumRequirements->GetStringAt(minimum))));
    const uint32_t maximum = m_pMaximumRequirements->IndexOf(program);
    if (maximum != CGallery::MaxIndex)
        KeepFirstFailure(hr, Escaped(writer, "lom:maximumVersion",
                                     FilePathText::ToUtf8(m_pMaximumRequirements->GetStringAt(maximum))));
    KeepFirstFailure(hr, writer->endElement("lom:platform"));
    KeepFirstFailure(hr, writer->endElement("lom:orComposite"));
    KeepFirstFailure(hr, writer->endElement("lom:requirement"));
    return hr;
}

HRESULT CGalleryMetadata::Write(IORVELXMLWriter* writer, bool embedded) const
{
    if (writer == nullptr)
        return E_INVALIDARG;
    // With embedded set, no namespace declarations are written on the "lom:lom" element.
    HRESULT hr = writer->startElement("lom:lom");
    if (!embedded) {
        KeepFirstFailure(hr, writer->WriteTextAttribute("xmlns:lom", kLomNamespace));
        KeepFirstFailure(hr, writer->WriteTextAttribute("xmlns:orvelgallery", kGalleryNamespace));
    }
    KeepFirstFailure(hr, CGalleryItemFileHelper::WriteLomMetaMetadata(writer));

    const char16_t* english = CGallery::DefaultLanguage;
    KeepFirstFailure(hr, writer->startElement("lom:general"));
    KeepFirstFailure(hr, writer->startElement("lom:identifier"));
    KeepFirstFailure(hr, LomXml::Simple(writer, "lom:category", "URI"));
    KeepFirstFailure(hr, Escaped(writer, "lom:entry", FilePathText::ToUtf8(m_pwszIdentifier)));
    KeepFirstFailure(hr, writer->endElement("lom:identifier"));
    KeepFirstFailure(hr, writer->startElement("lom:title"));
    // Every title is written, and an empty collection writes one default-language mark, so the
    // title element is never empty.
    CGalleryLanguageStringEnumerator titles = m_pTitle->GetEnumerator();
    while (titles.MoveNext())
        KeepFirstFailure(
            hr, LanguageString(writer, titles.GetCurrentLanguage(), Utf8OrEmptyMark(titles.GetCurrentString())));
    if (m_pTitle->GetCount() == 0)
        KeepFirstFailure(hr, LanguageString(writer, english, CGalleryConstants::EmptyXmlStringUtf8));
    KeepFirstFailure(hr, writer->endElement("lom:title"));
    // The record has no description of its own: the first title stands in.
    KeepFirstFailure(hr, writer->startElement("lom:description"));
    // With no titles, the description is the default-language mark. Otherwise it repeats the first
    // title with its language.
    if (m_pTitle->GetCount() == 0)
        KeepFirstFailure(hr, LanguageString(writer, english, CGalleryConstants::EmptyXmlStringUtf8));
    else
        KeepFirstFailure(hr,
                         LanguageString(writer, m_pTitle->GetLanguageAt(0), Utf8OrEmptyMark(m_pTitle->GetStringAt(0))));
    KeepFirstFailure(hr, writer->endElement("lom:description"));
    CGalleryLanguageStringEnumerator keywords = m_pKeywords->GetEnumerator();
    // Each keyword goes into its own keyword element. With none, one keyword holding the mark is
    // written.
    while (keywords.MoveNext()) {
        KeepFirstFailure(hr, writer->startElement("lom:keyword"));
        KeepFirstFailure(
            hr, LanguageString(writer, keywords.GetCurrentLanguage(), Utf8OrEmptyMark(keywords.GetCurrentString())));
        KeepFirstFailure(hr, writer->endElement("lom:keyword"));
    }
    if (m_pKeywords->GetCount() == 0) {
        KeepFirstFailure(hr, writer->startElement("lom:keyword"));
        KeepFirstFailure(hr, LanguageString(writer, english, CGalleryConstants::EmptyXmlStringUtf8));
        KeepFirstFailure(hr, writer->endElement("lom:keyword"));
    }
    // The sort override and the three optional strings are written only when they are non-empty.
    if (!CGallery::IsEmptyString(m_pwszSortOverride)) {
        KeepFirstFailure(hr, writer->startElement("orvelgallery:sortoverride"));
        KeepFirstFailure(hr, LanguageString(writer, english, FilePathText::ToUtf8(m_pwszSortOverride)));
        KeepFirstFailure(hr, writer->endElement("orvelgallery:sortoverride"));
    }
    for (const auto& [name, text] : {std::pair{"orvelgallery:originalid", m_pwszOriginalId},
                                     std::pair{"orvelgallery:showinlanguages", m_pwszShowInLanguages},
                                     std::pair{"orvelgallery:hideinlanguages", m_pwszHideInLanguages}})
        if (!CGallery::IsEmptyString(text))
            KeepFirstFailure(hr, Escaped(writer, name, FilePathText::ToUtf8(text)));
    KeepFirstFailure(hr, writer->endElement("lom:general"));

    KeepFirstFailure(hr, writer->startElement("lom:technical"));
    // The format is always written, as the mark when it is empty. It is followed by one
    // requirement element per program found by GetDefinedRequirements.
    KeepFirstFailure(hr, Escaped(writer, "lom:format", Utf8OrEmptyMark(m_pwszFormat)));
    CAtlArray<CAtlString> programs;
    GetDefinedRequirements(programs);
    for (UINT i = 0; i < programs.GetCount(); ++i)
        KeepFirstFailure(hr, WriteRequirement(writer, programs[i]));
    KeepFirstFailure(hr, writer->endElement("lom:technical"));

    // The rights block is fixed and does not depend on the record.
    KeepFirstFailure(hr, writer->startElement("lom:rights"));
    KeepFirstFailure(hr, SourceValue(writer, "lom:cost", "no"));
    KeepFirstFailure(hr, SourceValue(writer, "lom:copyrightAndOtherRestrictions", "yes"));
    KeepFirstFailure(hr, writer->startElement("lom:description"));
    KeepFirstFailure(hr, LanguageString(writer, english, CGalleryConstants::EmptyXmlStringUtf8));
    KeepFirstFailure(hr, writer->endElement("lom:description"));
    KeepFirstFailure(hr, writer->endElement("lom:rights"));

    KeepFirstFailure(hr, writer->startElement("lom:lifeCycle"));
    // A creation time of 0 is left out. Any other value is written in local time with the time of
    // day.
    if (m_creationDateTime != 0)
        KeepFirstFailure(hr, Escaped(writer, "orvelgallery:creationdatetime",
                                     FilePathText::ToUtf8(FormatDateTime(m_creationDateTime, true))));
    KeepFirstFailure(hr, writer->startElement("lom:version"));
    // The version is always written, as the mark when it is empty.
    KeepFirstFailure(hr, LanguageString(writer, english, Utf8OrEmptyMark(m_pwszVersion)));
    KeepFirstFailure(hr, writer->endElement("lom:version"));
    KeepFirstFailure(hr, SourceValue(writer, "lom:status", "final"));
    KeepFirstFailure(hr, writer->endElement("lom:lifeCycle"));
    KeepFirstFailure(hr, writer->endElement("lom:lom"));
    return hr;
}

// ---- Item files ---------------------------------------------------------------

namespace {

// UTF-8 of a text, U+FEFF for an empty one.
std::string E(const char16_t* text)
{
    // Shorthand for Utf8OrEmptyMark, used by the in-place editing helpers.
    return Utf8OrEmptyMark(text);
}

// The element's first text child takes the text; other children stay.
void SetElementTextValue(TiXmlElement* element, const char16_t* text)
{
    // A null element is ignored. Only the first text child is changed, and a new text child is
    // appended when there is none.
    if (element == nullptr)
        return;
    const std::string value = E(text);
    for (TiXmlNode* child = element->FirstChild(); child != nullptr; child = child->NextSibling())
        if (TiXmlText* textNode = child->ToText()) {
            textNode->SetValue(value.c_str());
            return;
        }
    element->LinkEndChild(new TiXmlText(value.c_str()));
}

void RemoveChildren(TiXmlElement* parent, const char* name)
{
    // Removes every child with that name, one by one, until FirstChildElement finds none.
    while (TiXmlElement* child = parent->FirstChildElement(name))
        parent->RemoveChild(child);
}

// A child "lom:string" with a language and a text, appended.
void AppendLanguageString(TiXmlElement* parent, const char16_t* language, const char16_t* text)
{
    // The language attribute also becomes the mark when it is empty.
    auto* string = new TiXmlElement("lom:string");
    string->SetAttribute("language", E(language).c_str());
    SetElementTextValue(string, text);
    parent->LinkEndChild(string);
}

// A fixed "lom:source" and "lom:value" pair below parent, made as needed.
void SetSourceValue(TiXmlElement* parent, const char* name, const char16_t* value)
{
    // The element and its source and value children are created when missing. Existing ones are
    // rewritten.
    TiXmlElement* element = CGallery::GetTiXmlChildElementCreate(parent, {name});
    SetElementTextValue(CGallery::GetTiXmlChildElementCreate(element, {"lom:source"}), u"LOMv1.0");
    SetElementTextValue(CGallery::GetTiXmlChildElementCreate(element, {"lom:value"}), value);
}

} // namespace

void CGalleryMetadata::UpdateElement(TiXmlElement* lom) const
{
    // UpdateElement edits an existing lom tree, so elements it does not touch are kept. Unlike
    // Write, it always writes the identifier, version, sort override, optional strings and format,
    // as the mark when they are empty.
    SetElementTextValue(CGallery::GetTiXmlChildElementCreate(lom, {"lom:general", "lom:identifier", "lom:entry"}),
                        m_pwszIdentifier);
    TiXmlElement* title = CGallery::GetTiXmlChildElementCreate(lom, {"lom:general", "lom:title"});
    // Clear drops every child of the title element, then the current titles are appended.
    title->Clear();
    CGalleryLanguageStringEnumerator titles = m_pTitle->GetEnumerator();
    while (titles.MoveNext())
        AppendLanguageString(title, titles.GetCurrentLanguage(), titles.GetCurrentString());
    SetElementTextValue(CGallery::GetTiXmlChildElementCreate(lom, {"lom:lifeCycle", "lom:version", "lom:string"}),
                        m_pwszVersion);
    TiXmlElement* general = CGallery::GetTiXmlChildElementCreate(lom, {"lom:general"});
    // The old keyword elements are removed, and the new ones are appended at the end of general.
    RemoveChildren(general, "lom:keyword");
    CGalleryLanguageStringEnumerator keywords = m_pKeywords->GetEnumerator();
    while (keywords.MoveNext()) {
        auto* keyword = new TiXmlElement("lom:keyword");
        AppendLanguageString(keyword, keywords.GetCurrentLanguage(), keywords.GetCurrentString());
        general->LinkEndChild(keyword);
    }
    SetElementTextValue(CGallery::GetTiXmlChildElementCreate(general, {"orvelgallery:sortoverride", "lom:string"}),
                        m_pwszSortOverride);
    SetElementTextValue(CGallery::GetTiXmlChildElementCreate(general, {"orvelgallery:originalid"}), m_pwszOriginalId);
    SetElementTextValue(CGallery::GetTiXmlChildElementCreate(general, {"orvelgallery:showinlanguages"}),
                        m_pwszShowInLanguages);
    SetElementTextValue(CGallery::GetTiXmlChildElementCreate(general, {"orvelgallery:hideinlanguages"}),
                        m_pwszHideInLanguages);
    SetElementTextValue(CGallery::GetTiXmlChildElementCreate(lom, {"lom:lifeCycle", "orvelgallery:creationdatetime"}),
                        FormatDateTime(m_creationDateTime, true));
    TiXmlElement* technical = CGallery::GetTiXmlChildElementCreate(lom, {"lom:technical"});
    SetElementTextValue(CGallery::GetTiXmlChildElementCreate(technical, {"lom:format"}), m_pwszFormat);
    // All requirement elements are removed first. When neither collection holds anything, the
    // technical element is left without requirements.
    RemoveChildren(technical, "lom:requirement");
    if (m_pMinimumRequirements->GetCount() == 0 && m_pMaximumRequirements->GetCount() == 0)
        return;
    CAtlArray<CAtlString> programs;
    GetDefinedRequirements(programs);
    for (UINT i = 0; i < programs.GetCount(); ++i) {
        auto* requirement = new TiXmlElement("lom:requirement");
        technical->LinkEndChild(requirement);
        // Each program gets one requirement whose platform is typed "browser" and named after it,
        // with minimum and maximum versions only where that program has them.
        TiXmlElement* platform = CGallery::GetTiXmlChildElementCreate(requirement, {"lom:orComposite", "lom:platform"});
        SetSourceValue(platform, "lom:type", u"browser");
        SetSourceValue(platform, "lom:name", programs[i]);
        const uint32_t minimum = m_pMinimumRequirements->IndexOf(programs[i]);
        if (minimum != CGallery::MaxIndex)
            SetElementTextValue(CGallery::GetTiXmlChildElementCreate(platform, {"lom:minimumVersion"}),
                                m_pMinimumRequirements->GetStringAt(minimum));
        const uint32_t maximum = m_pMaximumRequirements->IndexOf(programs[i]);
        if (maximum != CGallery::MaxIndex)
            SetElementTextValue(CGallery::GetTiXmlChildElementCreate(platform, {"lom:maximumVersion"}),
                                m_pMaximumRequirements->GetStringAt(maximum));
    }
}

HRESULT CGalleryMetadata::Write(const COrvelFilePath& item, bool rewrite) const
{
    CComPtr<IORVELXMLWriter> writer;
    HRESULT hr = IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer);
    if (FAILED(hr))
        return hr;
    TiXmlDocument document;
    TiXmlElement* root = nullptr;
    // Without rewrite, the archive's existing metadata.xml is patched in place. If it cannot be
    // read or has no root element, the whole record is written fresh.
    if (!rewrite && SUCCEEDED(CGalleryItemFileHelper::GetDocumentForInternalXMLFile(item, CAtlString(u"metadata.xml"),
                                                                                  &document)))
        root = document.RootElement();
    if (root != nullptr) {
        UpdateElement(root);
        // Anything outside the root element is dropped.
        hr = writer->OutputXMLHeader();
        KeepFirstFailure(hr, writer->CopyElementToXMLWriter(root));
    }
    if (root == nullptr || FAILED(hr)) {
        // The writer is replaced, so nothing written by a failed patch attempt ends up in the
        // fresh output.
        writer.Release();
        hr = IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer);
        if (SUCCEEDED(hr))
            hr = writer->OutputXMLHeader();
        KeepFirstFailure(hr, Write(writer, false));
    }
    if (FAILED(hr))
        return hr;
    // The new entry is written whole to a private temporary file first, so
    // the archive takes either all of it or nothing.
    const std::string temporary = WholeFile::CreatePrivateTempFile("metadata", ".xml");
    // No temporary file means E_FAIL, and the archive is left unchanged.
    if (temporary.empty())
        return E_FAIL;
    const CAtlStringA text = writer->get_output();
    hr = WholeFile::Replace(temporary, text.GetString(), size_t(text.GetLength()));
    // The archive is touched only after the temporary file holds the full text.
    if (SUCCEEDED(hr))
        hr = CZipHelper::ReplaceFileInArchive(item, CAtlString(u"metadata.xml"),
                                              COrvelFilePath(CAtlString(FilePathText::FromUtf8(temporary).c_str())))
                 ? S_OK
                 : E_FAIL;
    // The temporary file is removed on every path past its creation. The error_code overload keeps
    // a failed removal from throwing or changing hr.
    std::error_code error;
    std::filesystem::remove(temporary, error);
    return hr;
}
