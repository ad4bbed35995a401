// CDirectoryManipulator: every change the engine makes to folders (create
// with parents, remove, empty, copy or move a tree). CAutoDirectoryDestructor
// removes a temporary folder with everything in it when it leaves scope.
#pragma once

#include "foundation/OrvelDirectoryPath.h"

class CDirectoryManipulator
{
public:
    // Creates the folder and any missing parents; true when it exists afterwards.
    static bool CreateDirectory(const COrvelDirectoryPath& folder);
    // Creates parent/name, or parent/name<n> with the first free n, as a
    // folder of the caller's own: a name someone else creates first, even at
    // the same moment, is skipped. The empty path when none could be made.
    static COrvelDirectoryPath CreateUniqueSubDirectory(const COrvelDirectoryPath& parent, const CAtlString& name);
    // Removes the folder only when it is empty; true when it is gone.
    static bool RemoveDirectory(const COrvelDirectoryPath& folder);
    // Deletes the matching files of the folder; false when one could not be deleted.
    static bool RemoveFilesFromDirectory(const COrvelDirectoryPath& folder, const CAtlString& pattern);
    // Empties the folder and keeps it; false when anything could not be removed.
    static bool RemoveAllFilesAndSubDirectories(const COrvelDirectoryPath& folder);
    static bool RemoveDirectoryAndContents(const COrvelDirectoryPath& folder);
    // Copies (or, with move set, moves the files of) the tree into the
    // destination, replacing files of the same name. S_OK, or E_FAIL when the
    // source is missing, the destination lies inside the source, or any file
    // or folder could not be copied (the others are still copied).
    [[nodiscard]] static HRESULT RecursivelyCopyDirectory(const COrvelDirectoryPath& source,
                                                          const COrvelDirectoryPath& destination, bool move);
};

class CAutoDirectoryDestructor
{
public:
    explicit CAutoDirectoryDestructor(const COrvelDirectoryPath& folder) : m_folder(folder) {}
    ~CAutoDirectoryDestructor() { CDirectoryManipulator::RemoveDirectoryAndContents(m_folder); }
    CAutoDirectoryDestructor(const CAutoDirectoryDestructor&) = delete;
    CAutoDirectoryDestructor& operator=(const CAutoDirectoryDestructor&) = delete;

private:
    COrvelDirectoryPath m_folder;
};
