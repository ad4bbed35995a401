// CGalleryRepository: a folder the user registered with the gallery (kind
// 8). Every collection in it or in its sub-folders (a folder holding
// "imsmanifest.xml") belongs to the gallery; sub-folders without one become
// nested repositories. The registered folders are one preference value,
// "Repositories", their paths joined by "|".
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/OrvelFilePath.h"
#include "gallery/model/GalleryCollections.h"
#include "gallery/model/GalleryObject.h"

class CGalleryRepositoryCollection;

struct CGalleryRepository : CGalleryObject
{
    // E_INVALIDARG for a null pp or one that is set; a repository of the
    // folder, or the failure of its scan (nothing is kept then).
    [[nodiscard]] static HRESULT CreateInstance(const COrvelDirectoryPath& folder, CGalleryRepository** pp);
    static void DeleteInstance(CGalleryRepository** pp);
    // Reads the folder: the folder itself when it holds a manifest (its one
    // collection, no sub-folder looked at), else each sub-folder in name
    // order, "CVS" and links to folders left out. The first collection that
    // does not open, or nested folder that cannot be read, ends the scan
    // with its failure; what was added stays.
    [[nodiscard]] HRESULT Initialize(const COrvelDirectoryPath& folder);
    // Releases the two lists, not what they hold.
    void Finalize();
    // Disposes the nested repositories and the collections, then Finalize.
    void Dispose();

    // The standardized folder.
    COrvelDirectoryPath GetDirectoryPath() const;
    const char16_t* GetDirectoryString() const { return m_pwszDirectory; }
    CGalleryManifestCollection* GetManifests() const { return m_pManifests; }
    CGalleryRepositoryCollection* GetRepositories() const { return m_pRepositories; }
    CGalleryRepository* GetContainer() const { return m_pContainer; }
    void SetContainer(CGalleryRepository* container) { m_pContainer = container; }
    // False for null or another kind; deep checks the nested repositories
    // and that the container, when set, is a repository.
    static bool PerformSanityChecks(const CGalleryRepository* repository, bool deep);

    // The registered folders that exist, in the stored order (the missing
    // ones stay registered).
    static HRESULT GetRegisteredRepositories(CAtlArray<COrvelDirectoryPath>& folders);
    // Appends the folder to "Repositories" (twice registered, twice
    // stored), adds its repository to the gallery's and tells the observers
    // (objects added). A folder that cannot be read stays registered and is
    // added to nothing.
    static HRESULT RegisterRepository(const COrvelDirectoryPath& folder);
    // Removes the first entry of the folder from "Repositories" and its
    // repository from the gallery's, telling the observers (objects removed)
    // before the repository is released.
    static HRESULT UnregisterRepository(const COrvelDirectoryPath& folder);

    char16_t* m_pwszDirectory;
    CGalleryManifestCollection* m_pManifests;
    CGalleryRepositoryCollection* m_pRepositories;
    CGalleryRepository* m_pContainer;
};

using CGalleryRepositoryEnumerator = CGalleryObjectEnumerator<CGalleryRepository>;

// The repositories of the gallery, or the nested ones of a repository. The
// array grows as a file list does (16, 64, 256, 4096, 16384, then 4096 at a
// time).
class CGalleryRepositoryCollection
    : public CGalleryObjectCollection<CGalleryRepositoryCollection, CGalleryRepository>
{
public:
    using CGalleryObjectCollection::Contains;
    using CGalleryObjectCollection::IndexOf;
    // The first repository whose folder is the standardized folder (case
    // counts); MaxIndex when none is.
    uint32_t IndexOf(const COrvelDirectoryPath& folder) const;
    bool Contains(const COrvelDirectoryPath& folder) const { return IndexOf(folder) != CGalleryConstants::MaxIndex; }
    CGalleryRepository* GetByDirectory(const COrvelDirectoryPath& folder) const { return GetAt(IndexOf(folder)); }
    uint32_t GetCapacity() const { return m_nCapacity; }

    uint32_t m_nCapacity;

private:
    friend class CGalleryObjectCollection<CGalleryRepositoryCollection, CGalleryRepository>;
    HRESULT GrowByOne();
    void Emptied() { m_nCapacity = 0; }
};
