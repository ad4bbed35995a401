/*
 * Turns a catalogue's XML into a list of owned items plus a list of pack identifiers to remove.
 * Open reads a file into memory, stopping past a size cap, and hands the text to Read. Read clears
 * first, then creates and loads one item for each child of "categories", matching it against the
 * installed map. Any failure clears the items already read. The removals list is optional. Clear
 * frees the items and runs again from the destructor.
 */
#include "gallery/install/GalleryInstallationCatalogue.h"

#include "foundation/FilePathText.h"
#include "foundation/WideCString.h"
#include "foundation/XMLElementReader.h"
#include "gallery/install/GalleryInstallation.h"
#include "gallery/install/GalleryInstallationItem.h"

#include <fstream>
#include <iterator>
#include <string>

#include <tinyxml.h>

CGalleryInstallationCatalogue::~CGalleryInstallationCatalogue()
{
    // Items are owned raw pointers, so destruction has to free them through Clear.
    Clear();
}

void CGalleryInstallationCatalogue::Clear()
{
    for (UINT i = 0; i < m_items.GetCount(); ++i)
        CGalleryInstallationItem::DeleteInstance(&m_items[i]);
    m_items.RemoveAll();
    m_removals.RemoveAll();
}

HRESULT CGalleryInstallationCatalogue::Read(const char* text, size_t length,
                                            const CGalleryInstalledManifestMap& installed)
{
    Clear();
    TiXmlDocument document;
    HRESULT hr = InitializeTiXmlDocumentFromText(&document, std::string(text, length));
    if (FAILED(hr))
        return hr;
    TiXmlElement* root = document.RootElement();
    TiXmlElement* categories = CXMLElementReader::GetNamedChildNode(root, "categories");
    if (categories == nullptr)
        return E_FAIL;
    for (TiXmlElement* child = categories->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        CGalleryInstallationItem* item = nullptr;
        hr = CGalleryInstallationItem::CreateInstance(&item);
        if (SUCCEEDED(hr)) {
            // The item is added before Load, so when Load fails, the Clear below frees it along
            // with the rest.
            m_items.Add(item);
            hr = item->Load(child, installed);
        }
        if (FAILED(hr)) {
            Clear();
            return hr;
        }
    }
    TiXmlElement* removals = CXMLElementReader::GetNamedChildNode(
        CXMLElementReader::GetNamedChildNode(root, "mandatory"), "removals");
    // A catalogue without "mandatory"/"removals" is accepted with an empty removals list.
    for (TiXmlElement* child = removals == nullptr ? nullptr : removals->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        CAtlString identifier;
        // A removal child without an "id" is skipped without failing the read.
        if (SUCCEEDED(CXMLElementReader::GetTextAttributeFromNodeW(child, "id", identifier)))
            m_removals.Add(identifier);
    }
    return S_OK;
}

HRESULT CGalleryInstallationCatalogue::Open(const COrvelFilePath& path, const CGalleryInstalledManifestMap& installed)
{
    Clear();
    std::ifstream file(FilePathText::ToUtf8(path.GetFilePathString()), std::ios::binary);
    if (!file)
        return E_INVALIDARG;
    std::string text;
    char buffer[65536];
    // read fails on a short last chunk but still sets gcount, so that chunk is appended too. For a
    // 70000-byte file, the second read fails with gcount 4464 and the loop runs twice.
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        text.append(buffer, size_t(file.gcount()));
        // The check runs after each chunk, so at most one chunk beyond the limit is held before
        // refusal.
        if (text.size() > kGalleryDownloadSmallLimit)
            return E_INVALIDARG;
    }
    return Read(text.data(), text.size(), installed);
}

CGalleryInstallationItem* CGalleryInstallationCatalogue::GetAt(UINT index) const
{
    return index < m_items.GetCount() ? m_items[index] : nullptr;
}

CGalleryInstallationItem* CGalleryInstallationCatalogue::GetByIdentifier(const char16_t* identifier) const
{
    for (UINT i = 0; i < m_items.GetCount(); ++i)
        if (ucacmp(m_items[i]->GetIdentifier().GetString(), identifier == nullptr ? u"" : identifier) == 0)
            return m_items[i];
    return nullptr;
}
