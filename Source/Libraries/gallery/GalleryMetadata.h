// CGalleryMetadata: the LOM record of one gallery object (collection,
// organization, folder or item): its identifier, titles and keywords per
// language, format, creation time and version. It is read from the
// "lom:lom" element of an item's "metadata.xml" and written embedded into a
// collection manifest.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/OrvelFilePath.h"

#include <ctime>
#include <utility>
#include <vector>

class IORVELXMLWriter;
class TiXmlElement;

class CGalleryMetadata
{
public:
    // A text in one language: language tag, then the text.
    using LanguageString = std::pair<CAtlString, CAtlString>;

    // Fills the fields from a "lom:lom" element; fields whose elements are
    // missing keep their values. E_INVALIDARG for a null element.
    [[nodiscard]] HRESULT Load(TiXmlElement* lom);
    // The same from the "metadata.xml" of a gallery item file: the failure
    // of extracting or parsing it, else that of Load above.
    [[nodiscard]] HRESULT Load(const COrvelFilePath& item);
    // The full record; embedded in a collection manifest the namespaces are
    // declared on the manifest instead of on "lom:lom".
    [[nodiscard]] HRESULT Write(IORVELXMLWriter* writer, bool embedded) const;

    // The title for the current language, else the default language's, else
    // the first non-empty one.
    CAtlString GetTitle() const;
    // Sets (replaces) the title of one language.
    void SetTitle(const CAtlString& language, const CAtlString& title);

    CAtlString m_identifier;
    std::vector<LanguageString> m_titles;
    std::vector<LanguageString> m_keywords;
    CAtlString m_format;
    std::time_t m_creationTime = 0;
    CAtlString m_version;

    static std::time_t NowDateTime();
    // "%d-%02d-%02dT%02d:%02d:%02d" in local time with the time of day,
    // "%d-%02d-%02d" without.
    static CAtlString FormatDateTime(std::time_t time, bool withTime);
    // 0 for a text that is no such date.
    static std::time_t ParseDateTime(const CAtlString& text);
    // The formatted current time: the version text of a new version.
    static CAtlString NewVersion(bool withTime);
};
