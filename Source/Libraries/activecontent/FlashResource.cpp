/*
 * Keeps a Flash object's resources as three parallel arrays, with id, type and path at the same
 * index, which every method adds to or removes from together. FromXML reads the "resource"
 * elements whose href starts with the resources folder. PlaceInFolder then turns each path into a
 * file in that folder beside the movie and drops any entry whose file the folder does not hold.
 * ToXML writes the entries back with a backslash separator, which ResourceFileName turns into a
 * slash on reading.
 */
#include "activecontent/FlashResource.h"

#include "foundation/AtlStringA.h"
#include "foundation/Check.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/ResultCodes.h"
#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

namespace {

// The file name an href gives inside the resources folder, or an empty text
// when the href names anything else.
CAtlString ResourceFileName(CAtlString href, const CAtlString& resourcesFolder)
{
    // Example: with folder "res", "res\a.png" gives "a.png" and "other/a.png" gives empty text;
    // the folder part is compared with regard to case.
    href.Replace(u'\\', u'/');
    const int slash = href.Find(u'/');
    if (slash < 0 || href.Left(slash).Compare(resourcesFolder) != 0)
        return CAtlString();
    const CAtlString name = href.Mid(slash + 1);
    // Whatever follows the first slash must pass IsPlainPathName, or the href is ignored.
    return IsPlainPathName(name) ? name : CAtlString();
}

} // namespace

void CFlashResource::Clear()
{
    m_ids.RemoveAll();
    m_paths.RemoveAll();
    m_types.RemoveAll();
}

void CFlashResource::SetResource(CAtlString id, CAtlString type, COrvelFilePath path)
{
    for (UINT i = 0; i < m_ids.GetCount(); i++) {
        // An id already kept, matched with regard to case, has its type and path replaced in
        // place, so ids stay unique and keep their first position.
        if (m_ids[i].Compare(id) == 0) {
            m_types[i] = type;
            m_paths[i] = path;
            return;
        }
    }
    m_ids.Add(id);
    m_paths.Add(path);
    m_types.Add(type);
}

void CFlashResource::FromXML(TiXmlElement* first, const COrvelDirectoryPath& movieFolder,
                             const CAtlString& resourcesFolder)
{
    Clear();
    for (TiXmlElement* element = first; element != nullptr; element = element->NextSiblingElement()) {
        if (CAtlStringA(element->Value()).CompareNoCase("resource") != 0)
            continue;
        CAtlStringA id;
        CAtlStringA type;
        CAtlString href;
        constexpr const char* kMissingIsEmpty = "a missing attribute reads as an empty text";
        IgnoreResult(CXMLElementReader::GetTextAttributeFromNode(element, "id", id), kMissingIsEmpty);
        IgnoreResult(CXMLElementReader::GetTextAttributeFromNode(element, "type", type), kMissingIsEmpty);
        IgnoreResult(CXMLElementReader::GetTextAttributeFromNodeW(element, "xlink:href", href), kMissingIsEmpty);
        const CAtlString name = ResourceFileName(href, resourcesFolder);
        // Only the folder-relative path is stored here; PlaceInFolder makes it a path inside the
        // movie's folder.
        if (!name.IsEmpty())
            SetResource(MakeWideStringFromUTF8String(id), MakeWideStringFromUTF8String(type),
                        COrvelFilePath(resourcesFolder + u"/" + name));
    }
    PlaceInFolder(movieFolder, resourcesFolder);
}

void CFlashResource::PlaceInFolder(const COrvelDirectoryPath& movieFolder, const CAtlString& resourcesFolder)
{
    // With no movie folder, the entries keep their relative paths and none are dropped.
    if (movieFolder.IsEmptyPath())
        return;
    COrvelDirectoryPath folder = movieFolder;
    folder.AddDirectoryToPath(resourcesFolder);
    // Walks backward, so RemoveAt shifts only entries already visited.
    for (UINT i = m_ids.GetCount(); i-- > 0;) {
        // Only the file name of the stored path is used, so a path placed earlier is placed again
        // in the new folder.
        const COrvelFilePath path = folder.CreateFilePath(m_paths[i].GetFileName());
        if (!path.IsEmptyPath() && folder.HoldsFile(path)) {
            m_paths[i] = path;
            continue;
        }
        m_ids.RemoveAt(i);
        m_paths.RemoveAt(i);
        m_types.RemoveAt(i);
    }
}

HRESULT CFlashResource::ToXML(IORVELXMLWriter* writer, const CAtlString& resourcesFolder) const
{
    if (writer == nullptr)
        return E_POINTER;
    HRESULT hr = S_OK;
    for (UINT i = 0; i < m_ids.GetCount(); i++) {
        KeepFirstFailure(hr, writer->startElement("resource"));
        KeepFirstFailure(hr, writer->WriteTextAttributeW("id", m_ids[i]));
        KeepFirstFailure(hr, writer->WriteTextAttributeW("type", m_types[i]));
        KeepFirstFailure(hr,
                         writer->WriteTextAttributeW("xlink:href", resourcesFolder + u"\\" + m_paths[i].GetFileName()));
        KeepFirstFailure(hr, writer->endElement("resource"));
    }
    return hr;
}

bool CFlashResource::isUsedResource(const COrvelFilePath& path) const
{
    for (UINT i = 0; i < m_paths.GetCount(); i++)
        if (m_paths[i].IsEqualPath(path))
            return true;
    return false;
}
