// CFlashResource: the resource files of one Flash object, the files that the
// state its movie asked to be stored refers to. They lie in the resources
// folder beside the movie file; the page file names each by its id, type
// and the folder name joined to the file name with a backslash, which is the
// form stored files have always had.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringElementTraits.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/OrvelFilePath.h"

class IORVELXMLWriter;
class TiXmlElement;

class CFlashResource
{
public:
    virtual ~CFlashResource() = default;

    void Clear();
    // Replaces the type and path of the entry with this id (ids compared
    // with case), else appends a new entry.
    void SetResource(CAtlString id, CAtlString type, COrvelFilePath path);
    // Clears the list, then reads the element and each following sibling
    // named "resource" (any case). An "xlink:href" must name one file of the
    // resources folder ("<folder>\<file>", or with "/"): one that names
    // anything else, which a page file could use to reach other files, is
    // left out. The paths lie in that folder of the movie's folder; with no
    // movie folder they stay relative.
    void FromXML(TiXmlElement* first, const COrvelDirectoryPath& movieFolder, const CAtlString& resourcesFolder);
    // Moves every entry into the resources folder of the movie's folder,
    // keeping its file name: the list of a page file is read before the
    // movie's folder is known.
    void PlaceInFolder(const COrvelDirectoryPath& movieFolder, const CAtlString& resourcesFolder);
    // One empty "resource" element per entry, its "xlink:href" the folder
    // name, a backslash and the entry's file name.
    [[nodiscard]] HRESULT ToXML(IORVELXMLWriter* writer, const CAtlString& resourcesFolder) const;
    // True when a stored path is the same path.
    bool isUsedResource(const COrvelFilePath& path) const;

    UINT GetCount() const { return m_ids.GetCount(); }
    bool IsEmpty() const { return m_ids.IsEmpty(); }
    const CAtlString& GetId(UINT index) const { return m_ids[index]; }
    const CAtlString& GetType(UINT index) const { return m_types[index]; }
    const COrvelFilePath& GetPath(UINT index) const { return m_paths[index]; }

private:
    CAtlArray<CAtlString> m_ids;
    CAtlArray<COrvelFilePath> m_paths;
    CAtlArray<CAtlString> m_types;
};
