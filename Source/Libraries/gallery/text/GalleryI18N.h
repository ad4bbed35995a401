// CGalleryI18N: a language pack, the localisation file "i18n.xml" that
// carries the titles and keywords of one language for the objects of one or
// more collections, keyed by the collections' and objects' identifiers. It
// is read from ".xml" or from the "i18n.xml" inside a ".zip", written the
// same two ways, built from a collection, and applied to a collection by
// replacing the titles, keywords and string version of its language.
//
// A pack is outside input: the reader keeps what the file says and nothing
// more; records only ever change the texts of objects whose identifiers
// they name. An "item" before any "manifest" (or after a new "manifest",
// before that manifest's first item), and a "title" or "keyword" before
// any "item", has no record to go to and is ignored.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/WinTypes.h"
#include "gallery/manifest/GallerySax.h"

#include <memory>
#include <vector>

struct CGalleryActivity;
struct CGalleryManifest;
class CGalleryMetadata;

class CGalleryI18N : public ORVELSaxContentHandler
{
public:
    // One object's texts in the pack's language.
    struct ItemMetadata
    {
        CAtlString m_identifier;
        CAtlString m_title;
        std::vector<CAtlString> m_keywords;
    };
    // One collection's records.
    struct ManifestMetadata
    {
        CAtlString m_identifier;
        // The version of the collection's texts in this language.
        CAtlString m_stringVersion;
        std::vector<std::unique_ptr<ItemMetadata>> m_items;
    };

    CGalleryI18N() = default;
    ~CGalleryI18N() override = default;
    CGalleryI18N(const CGalleryI18N&) = delete;
    CGalleryI18N& operator=(const CGalleryI18N&) = delete;

    void SetLanguage(const CAtlString& language) { m_language = language; }
    const CAtlString& GetLanguage() const { return m_language; }
    UINT GetManifestCount() const { return UINT(m_manifests.size()); }
    // Null beyond the count.
    const ManifestMetadata* GetManifestAt(UINT index) const;

    // Appends the records of a ".xml" file, or of the "i18n.xml" inside a
    // ".zip" (extension without regard to case): the reader's result, with
    // the records read before an error kept. E_FAIL for another extension,
    // or when the archive holds no "i18n.xml" or one over the archive limit.
    [[nodiscard]] HRESULT Read(const COrvelFilePath& path);
    // The same for the file's text.
    [[nodiscard]] HRESULT Read(const char* data, unsigned long length);
    // ".xml": the file, replaced whole; ".zip": its "i18n.xml" member, the
    // archive made new when it does not exist. E_FAIL for another
    // extension or a failed archive step; else the writer's result.
    [[nodiscard]] HRESULT Write(const COrvelFilePath& path) const;
    // The file's text.
    [[nodiscard]] HRESULT WriteText(CAtlStringA& text) const;

    // Appends a record of the collection's texts in this language: S_OK, or
    // the first failure (no record is then kept).
    [[nodiscard]] HRESULT Add(CGalleryManifest* manifest);
    // Adds the folder's texts, its files' and its sub-folders', depth first.
    [[nodiscard]] HRESULT Add(CGalleryActivity* folder, ManifestMetadata* record);
    // S_OK when an item was added; S_FALSE when the object has neither a
    // title nor a keyword in the language.
    [[nodiscard]] HRESULT Add(CGalleryMetadata* metadata, ManifestMetadata* record);

    // S_OK when the first record for the collection's identifier was
    // applied; S_FALSE, nothing changed, when none is for it; or the first
    // failure.
    [[nodiscard]] HRESULT Update(CGalleryManifest* manifest) const;
    [[nodiscard]] HRESULT Update(CGalleryActivity* folder, const ManifestMetadata* record) const;
    // S_OK when the object's item was found and applied, else S_FALSE.
    [[nodiscard]] HRESULT Update(CGalleryMetadata* metadata, const ManifestMetadata* record) const;

    HRESULT startElement(const ORVELSaxString& uri, const ORVELSaxString& localName, const ORVELSaxString& name,
                         const ORVELSaxAttributes& attributes, const ORVELSaxString& text, unsigned long position,
                         unsigned long length) override;

    // The localisation file's name, inside an archive too.
    static constexpr const char16_t* I18NXml = u"i18n.xml";

private:
    std::vector<std::unique_ptr<ManifestMetadata>> m_manifests;
    ItemMetadata* m_pCurrentItem = nullptr;
    ManifestMetadata* m_pCurrentManifest = nullptr;
    CAtlString m_language;
};
