/*
 * Reads only as much of a pack manifest as it needs for the identifier and version, as a state
 * machine driven by SAX callbacks. m_state follows a fixed path of element names, and endElement
 * steps it back out of identifier, general, version and lifeCycle. startElement stops the reader
 * when the second of the two values arrives; the end of lom:lom without both stops it with E_FAIL.
 * So m_result alone, not the reader's return, tells Open and Read whether the record is complete.
 * The map reads every manifest copy of one folder into a std::map by identifier.
 */
#include "gallery/manifest/GalleryInstalledManifest.h"

#include "foundation/AtlArray.h"
#include "foundation/Check.h"

#include <algorithm>

namespace {

// The reader's states: which element it stands in.
enum : int32_t {
    kStart = 0,
    kManifest = 1,
    kStrings = 2,
    kLom = 3,
    kGeneral = 4,
    kIdentifier = 5,
    kLifeCycle = 6,
    kVersion = 7,
};

// Returned from startElement to stop the reading.
constexpr HRESULT kStopReading = 1;

} // namespace

HRESULT CGalleryInstalledManifest::Open(const COrvelFilePath& path)
{
    m_state = kStart;
    m_path = path;
    // m_result starts at E_FAIL, so a file the reader cannot read, or one that ends before both
    // values, reports E_FAIL.
    m_result = E_FAIL;
    // The reader's own result says only why it stopped.
    IgnoreResult(ORVELSax::ReadXmlFile(path, this), "the record's result is the answer");
    return m_result;
}

HRESULT CGalleryInstalledManifest::Read(const char* data, unsigned long length)
{
    m_state = kStart;
    m_result = E_FAIL;
    IgnoreResult(ORVELSax::ReadXml(data, length, this), "the record's result is the answer");
    return m_result;
}

HRESULT CGalleryInstalledManifest::startElement(const ORVELSaxString& /*uri*/, const ORVELSaxString& /*localName*/,
                                                const ORVELSaxString& name, const ORVELSaxAttributes& attributes,
                                                const ORVELSaxString& text, unsigned long /*position*/,
                                                unsigned long /*length*/)
{
    switch (m_state) {
    case kStart:
        if (name == "manifest")
            m_state = kManifest;
        break;
    case kManifest:
        // Both stringversions and metadata lead to kStrings, but only the end of stringversions
        // leads back, so inside metadata the reader waits there for lom:lom.
        if (name == "orvelgallery:stringversions" || name == "metadata")
            m_state = kStrings;
        break;
    // Each lom:string here maps its language attribute to its text; a second string in one
    // language replaces the first.
    case kStrings:
        if (name == "lom:string")
            m_stringVersions[std::u16string(attributes.GetValue("language").value().GetString())] =
                std::u16string(text.value().GetString());
        else if (name == "lom:lom")
            m_state = kLom;
        break;
    case kLom:
        if (name == "lom:general")
            m_state = kGeneral;
        else if (name == "lom:lifeCycle")
            m_state = kLifeCycle;
        break;
    case kGeneral:
        if (name == "lom:identifier")
            m_state = kIdentifier;
        break;
    case kIdentifier:
        if (name == "lom:entry") {
            m_identifier = text.value();
            m_bIdentifierFound = true;
            // Identifier and version may come in either order; whichever arrives second sets S_OK
            // and stops the reader.
            if (m_bVersionFound) {
                m_result = S_OK;
                return kStopReading;
            }
        }
        break;
    case kLifeCycle:
        if (name == "lom:version")
            m_state = kVersion;
        break;
    case kVersion:
        if (name == "lom:string") {
            m_version = text.value();
            m_bVersionFound = true;
            if (m_bIdentifierFound) {
                m_result = S_OK;
                return kStopReading;
            }
        }
        break;
    default:
        break;
    }
    return S_OK;
}

HRESULT CGalleryInstalledManifest::endElement(const ORVELSaxString& /*uri*/, const ORVELSaxString& /*localName*/,
                                              const ORVELSaxString& name, unsigned long /*position*/,
                                              unsigned long /*length*/)
{
    if (m_state == kStrings && name == "orvelgallery:stringversions")
        m_state = kManifest;
    else if (m_state == kIdentifier && name == "lom:identifier")
        m_state = kGeneral;
    else if (m_state == kGeneral && name == "lom:general")
        m_state = kLom;
    else if (m_state == kVersion && name == "lom:version")
        m_state = kLifeCycle;
    else if (m_state == kLifeCycle && name == "lom:lifeCycle")
        m_state = kLom;
    else if (name == "lom:lom") {
        // The collection's record ended without both: no installed pack.
        m_result = E_FAIL;
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CGalleryInstalledManifestMap::Open(const COrvelDirectoryPath& folder)
{
    CAtlArray<COrvelFilePath> files;
    folder.FindFilesInDirectory(u"imsmanifest*.xml", files);
    // Sorted by whole path text in char16_t code units: "imsmanifest.xml" comes before
    // "imsmanifest2.xml", because "." is below "2", so for a shared identifier the latter's record
    // wins.
    std::sort(files.GetData(), files.GetData() + files.GetCount(), [](const COrvelFilePath& a, const COrvelFilePath& b) {
        return std::u16string_view(a.GetFilePathString().GetString()) <
               std::u16string_view(b.GetFilePathString().GetString());
    });
    for (size_t i = 0; i < files.GetCount(); ++i) {
        CGalleryInstalledManifest record;
        // A fresh record for each file, so no state carries over from the previous one.
        if (record.Open(files[i]) == S_OK)
            m_records[std::u16string(record.GetIdentifier().GetString())] = record;
    }
    return S_OK;
}

const CGalleryInstalledManifest* CGalleryInstalledManifestMap::operator[](const char16_t* identifier) const
{
    // A null identifier is looked up as an empty one.
    const auto found = m_records.find(std::u16string(identifier != nullptr ? identifier : u""));
    return found != m_records.end() ? &found->second : nullptr;
}
