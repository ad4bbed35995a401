/*
 * Keeps a Flash object's stored state as UTF-8 together with its resource list. It reads and
 * writes the "persistence" element of a page file and clears unused files out of the resources
 * folder. Load reassembles the element's content into a document of its own and parses it, then
 * stores the leading text as the state and hands the first child element to
 * CFlashResource::FromXML. Write emits the state as CDATA followed by the resource elements, the
 * order Load expects. Store sets the flag HaveSavedData reports, and RequestSent clears it.
 */
#include "activecontent/FlashSavedState.h"

#include "foundation/Check.h"
#include "foundation/ComPtr.h"
#include "foundation/FileManipulator.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/ResultCodes.h"
#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

#include <string>

namespace {

// The element's content as a document of its own: child elements as their
// XML text, CDATA sections as sections and other text escaped, so that a
// state holding "<" or "&" reads back whole.
std::string ReassembledPersistence(TiXmlElement* persistence)
{
    // Any failure yields an empty text, which is what Load gets in place of the reassembled
    // content.
    CComPtr<IORVELXMLWriter> writer;
    if (FAILED(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer)) || !writer)
        return std::string();
    HRESULT hr = writer->startElement("persistence");
    // Only element and text children are copied, so comments and other node kinds are dropped.
    for (TiXmlNode* child = persistence->FirstChild(); child != nullptr; child = child->NextSibling()) {
        // KeepFirstFailure lets later writes still run while hr keeps the first failure.
        if (TiXmlElement* element = child->ToElement())
            KeepFirstFailure(hr, writer->CopyElementToXMLWriter(element));
        else if (TiXmlText* part = child->ToText())
            KeepFirstFailure(hr, part->CDATA() ? writer->WriteCDATAElement(part->Value())
                                               : writer->WriteEscapedElementContents(part->Value()));
    }
    KeepFirstFailure(hr, writer->endElement("persistence"));
    // One failed write discards the whole text rather than returning part of it.
    if (FAILED(hr))
        return std::string();
    // The length is passed explicitly so the copy takes exactly the writer's characters.
    const CAtlStringA text = writer->get_output();
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

} // namespace

void CFlashSavedState::Store(const CAtlString& state)
{
    m_strPersistence = MakeUTF8StringFromUnicodeString(state);
    m_bHaveSavedData = true;
}

bool CFlashSavedState::GetRestoreData(CAtlString& state) const
{
    // Emptied first, so a false return always leaves an empty text.
    state.Empty();
    // A resource list alone still counts: the result is then true with an empty state.
    if (m_strPersistence.IsEmpty() && m_Resources.IsEmpty())
        return false;
    state = MakeWideStringFromUTF8String(m_strPersistence);
    return true;
}

void CFlashSavedState::SetDirtyPersistence()
{
    if (m_bPersistenceRegistered)
        m_bDirty = true;
}

void CFlashSavedState::PutDirty(bool dirty)
{
    if (m_bPersistenceRegistered)
        m_bDirty = dirty;
}

void CFlashSavedState::Load(TiXmlElement* persistence, const COrvelDirectoryPath& movieFolder)
{
    if (persistence == nullptr)
        return;
    // The root falls back to the element itself when the text does not parse or has no root
    // element.
    TiXmlDocument reassembled;
    TiXmlElement* root = persistence;
    if (SUCCEEDED(InitializeTiXmlDocumentFromText(&reassembled, ReassembledPersistence(persistence))) &&
        reassembled.RootElement() != nullptr)
        root = reassembled.RootElement();
    CAtlStringA state;
    // Only a text first child (CDATA included) gives a state; content that starts with an element
    // yields an empty state.
    const TiXmlNode* first = root->FirstChild();
    if (first != nullptr && first->ToText() != nullptr)
        IgnoreResult(CXMLElementReader::GetDataElementValue(root, state), "a text first child always has a value");
    // Through Store, loading also marks a report as arrived.
    Store(MakeWideStringFromUTF8String(state));
    // FromXML reads from the first child element on and clears the list first.
    m_Resources.FromXML(root->FirstChildElement(), movieFolder, m_strResourcesFolder);
}

void CFlashSavedState::PlaceResourcesIn(const COrvelDirectoryPath& movieFolder)
{
    m_Resources.PlaceInFolder(movieFolder, m_strResourcesFolder);
}

HRESULT CFlashSavedState::Write(IORVELXMLWriter* writer) const
{
    // Same condition under which GetRestoreData answers false.
    if (m_strPersistence.IsEmpty() && m_Resources.IsEmpty())
        return S_OK;
    HRESULT hr = writer->startElement("persistence");
    // The resource list may be written without a state.
    if (!m_strPersistence.IsEmpty())
        KeepFirstFailure(hr, writer->WriteCDATAElement(m_strPersistence.GetString()));
    KeepFirstFailure(hr, m_Resources.ToXML(writer, m_strResourcesFolder));
    // The end tag is still attempted after a failure; the first failure is what returns.
    KeepFirstFailure(hr, writer->endElement("persistence"));
    return hr;
}

CAtlString CFlashSavedState::GetResourceXML() const
{
    CComPtr<IORVELXMLWriter> writer;
    if (FAILED(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer)) || !writer)
        return CAtlString();
    // A failed list yields an empty text, not a partial one.
    if (FAILED(m_Resources.ToXML(writer, m_strResourcesFolder)))
        return CAtlString();
    return MakeWideStringFromUTF8String(writer->get_output());
}

void CFlashSavedState::CleanupResourceFolder(const CAtlString& resources, const COrvelDirectoryPath& movieFolder)
{
    TiXmlDocument document;
    // When the text does not parse, FromXML is not called and the old list stays.
    if (SUCCEEDED(InitializeTiXmlDocumentFromText(&document, MakeUTF8StringFromUnicodeString(resources).GetString())))
        m_Resources.FromXML(document.FirstChildElement(), movieFolder, m_strResourcesFolder);
    // Without a movie folder the list is still replaced, but no file is deleted.
    if (movieFolder.IsEmptyPath())
        return;
    COrvelDirectoryPath folder = movieFolder;
    folder.AddDirectoryToPath(m_strResourcesFolder);
    CAtlArray<COrvelFilePath> files;
    // Every file of the folder is matched against the list, whose paths FromXML placed in this
    // same folder.
    folder.FindFilesInDirectory(u"*", files);
    for (UINT i = 0; i < files.GetCount(); i++)
        if (!m_Resources.isUsedResource(files[i]))
            IgnoreResult(CFileManipulator::DeleteFile(files[i]), "a file that cannot go stays unnamed by the list");
}
