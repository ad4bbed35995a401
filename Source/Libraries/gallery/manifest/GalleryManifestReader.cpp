/*
 * Reads a collection manifest as SAX events and builds its organizations, folders and items into
 * the given CGalleryManifest. startElement and endElement dispatch on the element's qualified name
 * and keep the reader's place in member state: the open organization, a stack of open folders, the
 * open item, the metadata being filled and the language-string collection that lom:string elements
 * go into. An item with identifierref becomes a file whose href holds the reference until a
 * resource with that identifier supplies the real href, and the end of resources fails while any
 * reference is unresolved. Elements out of place end the reading with E_FAIL, and each element end
 * reports progress to the observer.
 */
#include "gallery/manifest/GalleryManifestReader.h"

#include "foundation/ResultCodes.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/text/GalleryLanguageStringCollection.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GalleryOrganization.h"

namespace {

// A text as the collection stores it: trimmed, and EmptyString when it
// holds nothing (U+FEFF included).
CAtlString TrimmedValue(const ORVELSaxString& text)
{
    const CAtlString trimmed = CGallery::Trim(text.value());
    return CGallery::IsEmptyString(trimmed) ? CAtlString(CGallery::EmptyString) : trimmed;
}

// Copies exactly GetLength characters, giving the key used for the pending-item map.
std::u16string Key(const CAtlString& text)
{
    return std::u16string(text.GetString(), size_t(text.GetLength()));
}

} // namespace

ORVELSaxOpenXmlHandler::ORVELSaxOpenXmlHandler(CGalleryManifest* manifest, IGalleryManifestOpenObserver* observer)
    : m_pManifest(manifest), m_pObserver(observer)
{
}

ORVELSaxOpenXmlHandler::~ORVELSaxOpenXmlHandler()
{
    // A reading that stopped inside a sort text or version.
    if (m_ownStrings)
        CGalleryLanguageStringCollection::DeleteInstance(&m_pStrings);
}

HRESULT ORVELSaxOpenXmlHandler::startElement(const ORVELSaxString& /*uri*/, const ORVELSaxString& /*localName*/,
                                             const ORVELSaxString& name, const ORVELSaxAttributes& attributes,
                                             const ORVELSaxString& text, unsigned long /*position*/,
                                             unsigned long /*length*/)
{
    // A lom:string goes into whichever collection is open and is ignored when none is; a missing
    // or empty language becomes the default language.
    if (name == "lom:string") {
        if (m_pStrings == nullptr)
            return S_OK;
        CAtlString language = attributes.GetValue("language").value();
        if (CGallery::IsEmptyString(language))
            language = CGallery::DefaultLanguage;
        return m_pStrings->Add(language, TrimmedValue(text));
    }
    if (name == "title") {
        // Kept only for DefaultTitle, which uses it when the item's lom:title gives no strings.
        m_title = TrimmedValue(text);
        return S_OK;
    }
    if (name == "metadata") {
        // Metadata belongs to the innermost open record: the item, else the folder, else the
        // organization, else the manifest.
        m_pMetadata = m_pFile != nullptr           ? m_pFile->GetMetadata()
                      : m_pActivity != nullptr     ? m_pActivity->GetMetadata()
                      : m_pOrganization != nullptr ? m_pOrganization->GetMetadata()
                                                   : m_pManifest->GetMetadata();
        return S_OK;
    }
    if (name == "item")
        return StartItem(attributes);
    if (name == "resource")
        return StartResource(attributes);
    if (name == "lom:general") {
        m_inGeneral = true;
        return S_OK;
    }
    if (name == "lom:identifier") {
        if (m_pMetadata != nullptr)
            m_inIdentifier = true;
        return S_OK;
    }
    if (name == "lom:entry") {
        if (!m_inGeneral || !m_inIdentifier || m_pMetadata == nullptr)
            return S_OK;
        // Clearing the flag makes only the first lom:entry inside lom:general's lom:identifier set
        // the identifier.
        m_inIdentifier = false;
        return m_pMetadata->SetIdentifier(text.value());
    }
    if (name == "lom:title" || name == "lom:keyword") {
        // Fails when another collection is already open, so nesting cannot replace it, or when no
        // metadata is open to receive it.
        if (m_pStrings != nullptr || m_pMetadata == nullptr)
            return E_FAIL;
        m_pStrings = name == "lom:title" ? m_pMetadata->GetTitle() : m_pMetadata->GetKeywords();
        return S_OK;
    }
    if (name == "orvelgallery:stringversions") {
        // Taking the collection's own list while another is open would let
        // the end of that other element free the collection's list.
        if (m_pStrings != nullptr)
            return E_FAIL;
        m_pStrings = m_pManifest->GetStringVersions();
        return S_OK;
    }
    // These hold one text but arrive as lom:string children, so they are read into a temporary
    // collection that endElement closes.
    if (name == "orvelgallery:sortoverride" || name == "gallery:sortkey" || name == "lom:version")
        return OpenOwnStrings();
    if (name == "orvelgallery:originalid")
        return m_pMetadata != nullptr ? m_pMetadata->SetOriginalId(text.value()) : S_OK;
    if (name == "orvelgallery:creationdatetime" || name == "gallery:creationdate") {
        if (m_pMetadata != nullptr)
            m_pMetadata->SetCreationDateTime(CGalleryMetadata::ParseDateTime(text.value()));
        return S_OK;
    }
    if (name == "lom:format") {
        // Format is kept for items only; elsewhere it is read and dropped.
        if (m_pFile != nullptr)
            return m_pFile->GetMetadata()->SetFormat(text.value());
        return S_OK;
    }
    if (name == "organization")
        return StartOrganization(attributes);
    // A resources element inside an open organization is out of place.
    if (name == "resources")
        return m_pOrganization != nullptr ? E_FAIL : S_OK;
    return StartRequirementElement(name, text);
}

// Reads browser version requirements through nested flags, each set only inside its parent:
// requirement, orComposite, platform, then type or name. A lom:value under type equal to browser
// marks the platform; under name it gives the requirement name. Example: type value browser, name
// value X and minimumVersion 9 add X with 9 to the minimum requirements; a version read before
// both is dropped.
HRESULT ORVELSaxOpenXmlHandler::StartRequirementElement(const ORVELSaxString& name, const ORVELSaxString& text)
{
    if (name == "lom:requirement") {
        if (m_pMetadata != nullptr)
            m_inRequirement = true;
    } else if (name == "lom:orComposite") {
        if (m_inRequirement)
            m_inOrComposite = true;
    } else if (name == "lom:platform") {
        if (m_inOrComposite)
            m_inPlatform = true;
    } else if (name == "lom:type") {
        if (m_inPlatform)
            m_inType = true;
    } else if (name == "lom:name") {
        if (m_inPlatform)
            m_inName = true;
    } else if (name == "lom:value") {
        if (m_inType && text == "browser")
            m_browserPlatform = true;
        else if (m_inName)
            m_requirementName = text.value();
    } else if (name == "lom:minimumVersion" || name == "lom:maximumVersion") {
        if (!m_browserPlatform || m_requirementName.IsEmpty() || m_pMetadata == nullptr)
            return S_OK;
        CGalleryKeyedStringCollection* requirements = name == "lom:minimumVersion"
                                                          ? m_pMetadata->GetMinimumRequirements()
                                                          : m_pMetadata->GetMaximumRequirements();
        return requirements->Add(m_requirementName, text.value());
    }
    return S_OK;
}

// With identifierref the item is a file in the open folder; otherwise a folder in the open folder
// or, at top level, in the organization. Any item inside an open file fails, and folders nest at
// most MaxFolderDepth deep. The outer folder, null at top level, is pushed so EndItem can return
// to it.
HRESULT ORVELSaxOpenXmlHandler::StartItem(const ORVELSaxAttributes& attributes)
{
    // Cleared so a plain title from an earlier item cannot become this item's default title.
    m_title = CGallery::EmptyString;
    const ORVELSaxString& reference = attributes.GetValue("identifierref");
    HRESULT hr = S_OK;
    if (reference) {
        if (m_pActivity == nullptr || m_pFile != nullptr)
            return E_FAIL;
        CGalleryFile* file = nullptr;
        hr = CGallery::CreateRecordIn(m_pActivity->GetFiles(), &file);
        if (FAILED(hr))
            return hr;
        file->SetParent(m_pActivity);
        // The href names the resource until the resource says where it is.
        const CAtlString identifier = reference.value();
        hr = file->SetHref(identifier);
        if (FAILED(hr))
            return hr;
        m_pFile = file;
        m_pMetadata = file->GetMetadata();
        // Several items may name one resource; all of them wait under the same key.
        m_pendingFiles[Key(identifier)].push_back(file);
        ++m_pendingCount;
    } else {
        if (m_pFile != nullptr || m_pOrganization == nullptr || m_activityStack.size() >= MaxFolderDepth)
            return E_FAIL;
        CGalleryActivity* folder = nullptr;
        hr = CGallery::CreateRecordIn(
            m_pActivity != nullptr ? m_pActivity->GetActivities() : m_pOrganization->GetActivities(), &folder);
        if (FAILED(hr))
            return hr;
        folder->SetParent(m_pActivity);
        folder->SetOrganization(m_pOrganization);
        m_activityStack.push_back(m_pActivity);
        m_pActivity = folder;
        m_pMetadata = folder->GetMetadata();
    }
    return m_pMetadata->SetIdentifier(attributes.GetValue("identifier").value());
}

HRESULT ORVELSaxOpenXmlHandler::StartOrganization(const ORVELSaxAttributes& attributes)
{
    const bool readOnly = attributes.GetValue("orvelgallery:readonly") == "true";
    if (m_pOrganization != nullptr || m_pActivity != nullptr || m_pFile != nullptr)
        return E_FAIL;
    CGalleryOrganization* organization = nullptr;
    const HRESULT hr = m_pManifest->AddOrganization(&organization);
    if (FAILED(hr))
        return hr;
    organization->SetReadOnly(readOnly);
    m_pOrganization = organization;
    m_pMetadata = organization->GetMetadata();
    return m_pMetadata->SetIdentifier(attributes.GetValue("identifier").value());
}

// Gives every waiting item with this identifier the resource's href and stops tracking them. A
// resource no item has referred to yet is ignored, so items read after it keep the reference as
// their href.
HRESULT ORVELSaxOpenXmlHandler::StartResource(const ORVELSaxAttributes& attributes)
{
    const auto pending = m_pendingFiles.find(Key(attributes.GetValue("identifier").value()));
    if (pending == m_pendingFiles.end())
        return S_OK;
    const CAtlString href = attributes.GetValue("href").value();
    for (CGalleryFile* file : pending->second) {
        const HRESULT hr = file->SetHref(href);
        if (FAILED(hr))
            return hr;
    }
    m_pendingCount -= pending->second.size();
    m_pendingFiles.erase(pending);
    return S_OK;
}

HRESULT ORVELSaxOpenXmlHandler::OpenOwnStrings()
{
    // Only one collection may be open at a time; the flag records that this one is the handler's
    // to free.
    if (m_pStrings != nullptr)
        return E_INVALIDARG;
    const HRESULT hr = CGalleryLanguageStringCollection::CreateInstance(&m_pStrings);
    m_ownStrings = SUCCEEDED(hr);
    return hr;
}

HRESULT ORVELSaxOpenXmlHandler::CloseOwnStrings(CAtlString& text)
{
    // Only a collection the handler made may be freed here.
    if (m_pStrings == nullptr || !m_ownStrings)
        return E_FAIL;
    // Only the default-language text is kept; strings in other languages are dropped.
    text = m_pStrings->GetString(CGallery::DefaultLanguage);
    CGalleryLanguageStringCollection::DeleteInstance(&m_pStrings);
    m_ownStrings = false;
    return S_OK;
}

HRESULT ORVELSaxOpenXmlHandler::DefaultTitle(CGalleryLanguageStringCollection* title) const
{
    // The plain title is added in the default language only when no title strings were read.
    return title->GetCount() == 0 ? title->Add(CGallery::DefaultLanguage, m_title) : S_OK;
}

void ORVELSaxOpenXmlHandler::CloseRequirement()
{
    // Run at the end of a platform, so a browser mark or name cannot carry into the next platform.
    m_inPlatform = m_browserPlatform = false;
    m_requirementName.Empty();
}

HRESULT ORVELSaxOpenXmlHandler::EndItem()
{
    // An item may end only with its metadata closed and a folder open. A file must have an
    // identifier and gets the default title if it has none; a folder must have an identifier and
    // gives way to the outer folder from the stack.
    if (m_pMetadata != nullptr || m_activityStack.empty())
        return E_FAIL;
    if (m_pFile != nullptr) {
        const HRESULT hr = DefaultTitle(m_pFile->GetMetadata()->GetTitle());
        if (FAILED(hr))
            return hr;
        if (CGallery::IsEmptyString(m_pFile->GetIdentifier()))
            return E_FAIL;
        m_pFile = nullptr;
        return S_OK;
    }
    if (m_pActivity == nullptr || CGallery::IsEmptyString(m_pActivity->GetIdentifier()))
        return E_FAIL;
    m_pActivity = m_activityStack.back();
    m_activityStack.pop_back();
    return S_OK;
}

HRESULT ORVELSaxOpenXmlHandler::endElement(const ORVELSaxString& /*uri*/, const ORVELSaxString& /*localName*/,
                                           const ORVELSaxString& name, unsigned long position, unsigned long length)
{
    HRESULT hr = S_OK;
    if (name == "metadata") {
        // Closing metadata while a string collection is still open means the elements were
        // mis-nested.
        if (m_pMetadata == nullptr || m_pStrings != nullptr)
            return E_FAIL;
        m_pMetadata = nullptr;
        m_inIdentifier = false;
    } else if (name == "lom:title") {
        // Only a borrowed title collection may end here; a temporary one still open means
        // mis-nesting.
        if (m_pStrings == nullptr || m_ownStrings)
            return E_FAIL;
        hr = DefaultTitle(m_pStrings);
        m_pStrings = nullptr;
    } else if (name == "lom:keyword") {
        if (m_pStrings == nullptr || m_ownStrings)
            return E_FAIL;
        m_pStrings = nullptr;
    } else if (name == "orvelgallery:stringversions") {
        if (m_ownStrings)
            return E_FAIL;
        m_pStrings = nullptr;
    } else if (name == "orvelgallery:sortoverride" || name == "gallery:sortkey" || name == "lom:version") {
        CAtlString text;
        // The temporary text becomes the version for lom:version and the sort override otherwise;
        // with no metadata open it is read and discarded.
        hr = CloseOwnStrings(text);
        if (SUCCEEDED(hr) && m_pMetadata != nullptr)
            hr = name == "lom:version" ? m_pMetadata->SetVersion(text) : m_pMetadata->SetSortOverride(text);
    } else if (name == "lom:requirement") {
        m_inRequirement = false;
    } else if (name == "lom:orComposite") {
        if (m_inRequirement)
            m_inOrComposite = false;
    } else if (name == "lom:platform") {
        if (m_inOrComposite)
            CloseRequirement();
    } else if (name == "lom:type") {
        if (m_inPlatform)
            m_inType = false;
    } else if (name == "lom:name") {
        if (m_inPlatform)
            m_inName = false;
    } else if (name == "lom:general") {
        m_inGeneral = false;
    } else if (name == "item") {
        hr = EndItem();
    } else if (name == "organization") {
        // An organization may end only with its metadata closed, no folder open and an identifier
        // set.
        if (m_pMetadata != nullptr || m_pOrganization == nullptr || m_pActivity != nullptr ||
            CGallery::IsEmptyString(m_pOrganization->GetIdentifier()))
            return E_FAIL;
        m_pOrganization = nullptr;
    } else if (name == "organizations") {
        if (m_pOrganization != nullptr)
            return E_FAIL;
    } else if (name == "resources") {
        // Every item reference must have found its resource by the end of resources.
        if (m_pendingCount != 0)
            return E_FAIL;
    }
    if (FAILED(hr))
        return hr;
    // Progress is position divided by length; a failure from the observer stops the reading.
    if (m_pObserver != nullptr)
        if (const HRESULT progress = m_pObserver->NotifyOpenProgress(float(double(position) / double(length)));
            FAILED(progress))
            return progress;
    return S_OK;
}
