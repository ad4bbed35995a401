// ORVELSaxOpenXmlHandler: builds a collection's tree from its
// "imsmanifest.xml" as the streaming reader walks it. Records are attached
// to the collection the moment their start tag is read, so a reading that
// fails leaves what was read in the collection (its owner disposes it).
#pragma once

#include "foundation/AtlString.h"
#include "gallery/manifest/GallerySax.h"

#include <string>
#include <unordered_map>
#include <vector>

class CGalleryLanguageStringCollection;
class CGalleryMetadata;
class IGalleryManifestOpenObserver;
struct CGalleryActivity;
struct CGalleryFile;
struct CGalleryManifest;
struct CGalleryOrganization;

class ORVELSaxOpenXmlHandler : public ORVELSaxContentHandler
{
public:
    // Folder items nest at most this deep; deeper is a structure error, so
    // that nothing walking the tree later recurses without bound.
    static constexpr size_t MaxFolderDepth = 512;

    ORVELSaxOpenXmlHandler(CGalleryManifest* manifest, IGalleryManifestOpenObserver* observer);
    ~ORVELSaxOpenXmlHandler() override;
    ORVELSaxOpenXmlHandler(const ORVELSaxOpenXmlHandler&) = delete;
    ORVELSaxOpenXmlHandler& operator=(const ORVELSaxOpenXmlHandler&) = delete;

    HRESULT startElement(const ORVELSaxString& uri, const ORVELSaxString& localName,
                         const ORVELSaxString& qualifiedName, const ORVELSaxAttributes& attributes,
                         const ORVELSaxString& text, unsigned long position, unsigned long length) override;
    HRESULT endElement(const ORVELSaxString& uri, const ORVELSaxString& localName,
                       const ORVELSaxString& qualifiedName, unsigned long position, unsigned long length) override;

private:
    HRESULT StartItem(const ORVELSaxAttributes& attributes);
    HRESULT EndItem();
    HRESULT StartOrganization(const ORVELSaxAttributes& attributes);
    HRESULT StartResource(const ORVELSaxAttributes& attributes);
    HRESULT StartRequirementElement(const ORVELSaxString& name, const ORVELSaxString& text);
    // Opens a collection of the handler's own (a sort text, a version);
    // E_INVALIDARG while another is open.
    HRESULT OpenOwnStrings();
    // The default-language string of the handler's own collection, which
    // is deleted; E_FAIL when none of its own is open.
    HRESULT CloseOwnStrings(CAtlString& text);
    // Adds the item title in the default language to a title still empty.
    HRESULT DefaultTitle(CGalleryLanguageStringCollection* title) const;
    void CloseRequirement();

    // File items whose resource has not been seen yet, by the identifier
    // their "identifierref" names.
    std::unordered_map<std::u16string, std::vector<CGalleryFile*>> m_pendingFiles;
    size_t m_pendingCount = 0;
    std::vector<CGalleryActivity*> m_activityStack;
    CGalleryFile* m_pFile = nullptr;
    CGalleryActivity* m_pActivity = nullptr;
    CGalleryOrganization* m_pOrganization = nullptr;
    CGalleryManifest* m_pManifest;
    CGalleryMetadata* m_pMetadata = nullptr;
    CGalleryLanguageStringCollection* m_pStrings = nullptr;
    // Set while m_pStrings is a collection the handler made and must free.
    bool m_ownStrings = false;
    CAtlString m_title;
    IGalleryManifestOpenObserver* m_pObserver;
    bool m_inIdentifier = false;
    bool m_inGeneral = false;
    bool m_inRequirement = false;
    bool m_inOrComposite = false;
    bool m_inPlatform = false;
    bool m_browserPlatform = false;
    bool m_inType = false;
    bool m_inName = false;
    CAtlString m_requirementName;
};
