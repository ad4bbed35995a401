// CGalleryMetadata: the descriptive record of every gallery object (item,
// folder, organization, collection): its identity and version, its titles
// and keywords per language, its format and creation time, the text it is
// sorted by, the object it was copied from, the languages it is shown or
// hidden in and the program versions it needs. It also reads itself from
// the "lom:lom" element of a collection or an item's "metadata.xml" and
// writes itself there.
//
// A plain record made and released only through CreateInstance and
// DeleteInstance. No string field is ever null (EmptyString stands for an
// empty one); the four collections are the record's own.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringElementTraits.h"
#include "foundation/OrvelFilePath.h"
#include "gallery/text/GalleryAllocator.h"
#include "gallery/text/GalleryKeyedStringCollection.h"
#include "gallery/text/GalleryLanguageStringCollection.h"

class IORVELXMLWriter;
class TiXmlElement;

class CGalleryMetadata : public CGalleryRecordFactory<CGalleryMetadata>
{
public:
    // Empty strings and collections, creation time 0.
    [[nodiscard]] HRESULT Initialize();
    // Frees the strings (EmptyString again) and deletes the collections.
    void Finalize();
    // Empties the collections, then Finalize.
    void Dispose();

    const char16_t* GetIdentifier() const { return m_pwszIdentifier; }
    const char16_t* GetVersion() const { return m_pwszVersion; }
    const char16_t* GetSortOverride() const { return m_pwszSortOverride; }
    const char16_t* GetFormat() const { return m_pwszFormat; }
    const char16_t* GetOriginalId() const { return m_pwszOriginalId; }
    const char16_t* GetShowInLanguages() const { return m_pwszShowInLanguages; }
    const char16_t* GetHideInLanguages() const { return m_pwszHideInLanguages; }
    CGalleryLanguageStringCollection* GetTitle() const { return m_pTitle; }
    CGalleryLanguageStringCollection* GetKeywords() const { return m_pKeywords; }
    CGalleryKeyedStringCollection* GetMinimumRequirements() const { return m_pMinimumRequirements; }
    CGalleryKeyedStringCollection* GetMaximumRequirements() const { return m_pMaximumRequirements; }
    uint32_t GetCreationDateTime() const { return m_creationDateTime; }

    [[nodiscard]] HRESULT SetIdentifier(const char16_t* text);
    [[nodiscard]] HRESULT SetVersion(const char16_t* text);
    [[nodiscard]] HRESULT SetSortOverride(const char16_t* text);
    [[nodiscard]] HRESULT SetFormat(const char16_t* text);
    [[nodiscard]] HRESULT SetOriginalId(const char16_t* text);
    [[nodiscard]] HRESULT SetShowInLanguages(const char16_t* text);
    [[nodiscard]] HRESULT SetHideInLanguages(const char16_t* text);
    void SetCreationDateTime(uint32_t time) { m_creationDateTime = time; }

    // Seconds since 1970 (32-bit, as records store them).
    static uint32_t NowDateTime();
    // "YYYY-MM-DDThh:mm:ss" in local time, or "YYYY-MM-DD"; locale-free.
    static CAtlString FormatDateTime(uint32_t time, bool withTime);
    // The local time of such a text (standard time: daylight saving is not
    // applied), or 0 for an empty, malformed or partial text and for years
    // outside 1971 to 2037.
    static uint32_t ParseDateTime(const char16_t* text);
    // The version text of a new version: the formatted current time.
    static CAtlString NewVersion(bool withTime);

    // Not hidden in the language and, when a language to show in is set,
    // of that language (region on one side allowed). An empty language is
    // the current one.
    bool IsVisibleInLanguage(const char16_t* language) const;
    // Every required program is running in a version not below its minimum
    // and not above its maximum.
    bool MeetsRequirements() const;
    // Appends the programs of the minimum, then the maximum requirements,
    // each once.
    void GetDefinedRequirements(CAtlArray<CAtlString>& programs) const;
    // False for a null record or a creation time of 0xFFFFFFFF; deep also
    // checks every string and collection.
    static bool PerformSanityChecks(const CGalleryMetadata* metadata, bool deep);
    // Replaces the target's titles and keywords and texts with this record's;
    // a record without an original identifier gives its own identifier as
    // the copy's. Requirements are added to the target's.
    [[nodiscard]] HRESULT CopyTo(CGalleryMetadata* target) const;

    // Fills the fields from a "lom:lom" element; fields whose elements are
    // missing keep their values. E_INVALIDARG for a null element.
    [[nodiscard]] HRESULT Load(TiXmlElement* lom);
    // The same from the "metadata.xml" of a gallery item file: the failure
    // of extracting or parsing it, else that of Load above.
    [[nodiscard]] HRESULT Load(const COrvelFilePath& item);
    // The full record; embedded in a collection manifest the namespaces are
    // declared on the manifest instead of on "lom:lom".
    [[nodiscard]] HRESULT Write(IORVELXMLWriter* writer, bool embedded) const;
    // Replaces the "metadata.xml" of a gallery item file: with rewrite (or
    // when the old one cannot be read) by the full record, otherwise by the
    // old record with this record's fields put in, so that elements this
    // record does not know survive. E_FAIL when the archive's entry cannot
    // be replaced; a writing failure leaves the archive as it was.
    [[nodiscard]] HRESULT Write(const COrvelFilePath& item, bool rewrite) const;

private:
    void LoadVersion(TiXmlElement* lom);
    void LoadRequirement(TiXmlElement* requirement);
    [[nodiscard]] HRESULT WriteRequirement(IORVELXMLWriter* writer, const CAtlString& program) const;
    // Puts this record's fields into a parsed "lom:lom" element.
    void UpdateElement(TiXmlElement* lom) const;

public:
    char16_t* m_pwszIdentifier;
    char16_t* m_pwszVersion;
    char16_t* m_pwszSortOverride;
    char16_t* m_pwszFormat;
    CGalleryLanguageStringCollection* m_pTitle;
    CGalleryLanguageStringCollection* m_pKeywords;
    uint32_t m_creationDateTime;
    char16_t* m_pwszOriginalId;
    char16_t* m_pwszShowInLanguages;
    char16_t* m_pwszHideInLanguages;
    CGalleryKeyedStringCollection* m_pMinimumRequirements;
    CGalleryKeyedStringCollection* m_pMaximumRequirements;
};
