// CAttachmentFileManager: the files of the "attachments" folder of a working
// folder, and the entry of every attachment made since the document was
// opened. Deleted attachments keep their file and entry, so that undo can
// bring them back; everything goes when the manager does.
#pragma once

#include "foundation/AtlMap.h"
#include "foundation/OrvelDirectoryPath.h"
#include "libVantricaDocument/PrivateAttachmentInfo.h"

class CAttachmentFileManager
{
public:
    // Creates "attachments" inside the working folder.
    explicit CAttachmentFileManager(const COrvelDirectoryPath& workingFolder);
    CAttachmentFileManager(const CAttachmentFileManager&) = delete;
    CAttachmentFileManager& operator=(const CAttachmentFileManager&) = delete;
    // Empties the attachments folder.
    ~CAttachmentFileManager();

    CPrivateAttachmentInfo* GetAt(const tagATTACHMENT_ID& id) const;
    const COrvelDirectoryPath& GetFolder() const { return m_folder; }

    // Each answers the new attachment's ID, empty when its file could not be
    // made. A file already in the folder is never replaced.
    tagATTACHMENT_ID AddFile(const CAtlString& name, const COrvelFilePath& source);
    tagATTACHMENT_ID AddShortCut(const CAtlString& name, const COrvelFilePath& target);
    tagATTACHMENT_ID AddUrl(const CAtlString& name, const CAtlString& address);
    // An entry for a file that is already in the attachments folder (an
    // opened package's copy); the file is neither copied nor renamed.
    tagATTACHMENT_ID AddFileFromManifest(const COrvelFilePath& file, const CAtlString& description);

    // The counter that numbers colliding names; tests start it elsewhere.
    DWORD GetCounter() const { return m_counter; }

private:
    // The folder's file of that name, or the numbered name when it is taken;
    // empty when the numbered name is taken too.
    COrvelFilePath FreeName(const CAtlString& name, const CAtlString& numbered) const;
    bool IsFree(const CAtlString& name) const;
    // Makes the entry of a stored file, set up by initialize, and keeps it.
    tagATTACHMENT_ID Store(void (CPrivateAttachmentInfo::*initialize)(const CAtlString&, const COrvelFilePath&),
                           const CAtlString& name, const COrvelFilePath& file);

    CAtlMap<CAtlString, CPrivateAttachmentInfo*> m_entries;
    COrvelDirectoryPath m_folder;
    DWORD m_counter = 1;
};
