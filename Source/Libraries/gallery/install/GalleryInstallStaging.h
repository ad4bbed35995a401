// Item files on their way into a collection's folder.
//
// An install copies them first into a staging folder inside the
// collection's folder (one file system, so that placing a file is a rename),
// which the installing process holds by a lock for its life. They move into
// place only when the install commits, and every new name is written down
// before its file moves, so that the files of an install killed between
// the moves and the save of the collection can be told from the
// collection's own: the next start (RemoveAbandoned) deletes those the
// saved collection does not list, and removes the abandoned staging folder
// with whatever half-copied file it holds. A staging folder that another
// running program holds is never touched.
#pragma once

#include "Base/FolderHold.h"
#include "foundation/AtlString.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/WinTypes.h"

#include <string>
#include <vector>

class CGalleryInstallStaging
{
public:
    // The staging folders' names begin so (a hidden name: no item file's).
    static constexpr const char* FolderPrefix = ".vantrica-install-";

    // Where each staged file goes when the install commits: a free name
    // in the content folder made from the wanted one (never replacing a
    // file), or the wanted relative path itself, replacing what lies there.
    enum class ePlacement {
        FreeName,
        Replace,
    };

    explicit CGalleryInstallStaging(const COrvelDirectoryPath& contentFolder);
    // Staged files not committed go with the folder. Moved files that the
    // collection does not list yet (no save since the commit) stay behind
    // with the note of their names, for the next start to judge.
    ~CGalleryInstallStaging();
    CGalleryInstallStaging(const CGalleryInstallStaging&) = delete;
    CGalleryInstallStaging& operator=(const CGalleryInstallStaging&) = delete;

    // Copies source into the staging folder, to be placed under wanted (a
    // relative path inside the content folder); its number for
    // GetPlacedName, or -1 when the folder cannot be made or the copy fails
    // (nothing of it is left then).
    int Stage(const COrvelFilePath& source, const CAtlString& wanted, ePlacement placement);
    // Takes back a file staged and not yet committed.
    void Drop(int ticket);
    // The staged path of a file not yet committed.
    COrvelFilePath GetStagedPath(int ticket) const;
    // Moves every staged file into the content folder, noting each new name
    // before its move. E_FAIL when a move fails; the files moved before it
    // stay placed (and noted), the others are dropped.
    [[nodiscard]] HRESULT Commit();
    // Drops the staged files not committed.
    void Discard();
    // The relative path a committed file was placed under.
    CAtlString GetPlacedName(int ticket) const;
    // The collection that lists the placed files was saved: the note goes,
    // and with nothing staged the folder too.
    void Saved();
    // The collection is about to be saved (a step for the tests).
    void BeforeSave() const;
    bool HasStagedFiles() const;

    // The staging folders in the content folder that no running program
    // holds: the files their notes name that the collection saved in
    // collectionXml does not list are deleted, then each whole folder.
    static void RemoveAbandoned(const COrvelDirectoryPath& contentFolder, const COrvelFilePath& collectionXml);

    // Called at each step of an install (for the tests that stop one
    // there): "staged" after each copy, "noted" after each name noted,
    // "moved" after each move, "committed" after the last, "saving" before
    // the collection replaces its file.
    static void (*StepHookForTests)(const char* step);

private:
    struct CEntry
    {
        std::string m_staged; // path in the staging folder, empty once moved
        CAtlString m_wanted;
        ePlacement m_placement;
        CAtlString m_placed;
    };

    bool MakeFolder();
    bool Note(const CAtlString& name, bool retract);
    HRESULT Place(CEntry& entry);
    void RemoveFolder();

    COrvelDirectoryPath m_content;
    std::string m_folder;
    PlatformFiles::CFolderHold m_hold;
    std::vector<CEntry> m_entries;
    bool m_noted = false;
};
