// CDocumentStorage: a document's file. It keeps the names (the file the
// document was opened from or last named, the name offered at its first
// save, the name of an untitled document), where the document stands
// against its file (edited, read-only, recovered, converted from an older
// form, the format of the next save) and the write lock on the file; and it
// saves and opens: what goes into the ".vantrica" package and what is
// loaded from one (CVantricaPackage builds, writes and extracts the
// archive), and the two older single-file XML forms. Each writer replaces
// its file whole: on failure the old file is as it was.
#pragma once

#include "annotations/AnnotationTypes.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/OrvelFilePath.h"
#include "libVantricaDocument/VantricaPackage.h"

#include <vector>

class CDocumentAutoExport;
class CDocumentHost;
class CDocumentWorkingFolder;
class CVantricaDocument;
class ILoadSaveProgressNotify;
class IORVELXMLWriter;

class CDocumentStorage
{
public:
    // The parts are the document's and outlive this one.
    CDocumentStorage(CVantricaDocument& document, CDocumentHost& host, CDocumentWorkingFolder& folder,
                     CDocumentAutoExport& autoExport, const CAtlString& defaultName);
    CDocumentStorage(const CDocumentStorage&) = delete;
    CDocumentStorage& operator=(const CDocumentStorage&) = delete;

    // The names.
    const COrvelFilePath& GetFileName() const { return m_fileName; }
    // Takes the file as the document's; older single-file forms are saved
    // again in the newer XML form, so their extension becomes ".pwl".
    void SetNewFileName(const COrvelFilePath& path);
    const CAtlString& GetSuggestedSaveAsName() const { return m_suggestedSaveAsName; }
    // Keeps the file-name part (with extension).
    void SetSuggestedSaveAsName(const COrvelFilePath& path) { m_suggestedSaveAsName = path.GetFileName(); }
    // The suggested name without extension, else the default name.
    CAtlString GetVantricaName() const;
    void SetDefaultName(const CAtlString& name) { m_defaultName = name; }

    // Where the document stands against its file.
    bool IsEdited() const { return m_bEdited; }
    void SetEdited(bool edited) { m_bEdited = edited; }
    bool IsReadOnly() const { return m_bReadOnly; }
    void SetReadOnly(bool readOnly) { m_bReadOnly = readOnly; }
    bool IsRecovered() const { return m_bRecovered; }
    bool LoadedOlderFormat() const { return m_bLoadedOlderFormat; }
    XSAVE GetSaveFormat() const { return m_saveFormat; }
    void SetSaveFormat(XSAVE format) { m_saveFormat = format; }

    // Saving: to the path (the document's file when empty) in the save
    // format, clearing the undo history on success when asked.
    [[nodiscard]] HRESULT Save(const COrvelFilePath& path, ILoadSaveProgressNotify* progress, bool emptyUndo);
    [[nodiscard]] HRESULT Save95ZipFile(const COrvelFilePath& file, ILoadSaveProgressNotify* progress);
    [[nodiscard]] HRESULT Save90File(const COrvelFilePath& file, ILoadSaveProgressNotify* progress);
    [[nodiscard]] HRESULT Save8xFile(const COrvelFilePath& file, ILoadSaveProgressNotify* progress);

    // Opening: a new empty document for an empty path, a package read
    // directly, any other file converted by the host first.
    [[nodiscard]] HRESULT Open(const COrvelFilePath& path, ILoadSaveProgressNotify* progress, bool checkInUse);
    [[nodiscard]] HRESULT Load95ZipFile(const COrvelFilePath& file, ILoadSaveProgressNotify* progress);
    // Loads the pages, attachments and settings an unpacked package holds.
    [[nodiscard]] HRESULT ProcessUnzippedFolder(const COrvelDirectoryPath& folder, ILoadSaveProgressNotify* progress);
    [[nodiscard]] HRESULT ConvertFileAndLoad(const COrvelFilePath& file, ILoadSaveProgressNotify* progress);

    // The write lock on the document's file: while held, no other program
    // can take one on it.
    bool CreateWriteLockOnFile(const COrvelFilePath& path);
    void ReleaseWriteLockOnFile() { m_package.ReleaseWriteLock(); }
    bool HoldsWriteLock() const { return m_package.HoldsWriteLock(); }

private:
    // Brings the working folder up to date for a save (the current page, the
    // settings, the manifest) and lists the package's members.
    [[nodiscard]] HRESULT PreparePackage(CAtlArray<COrvelFilePath>& files, CAtlArray<COrvelDirectoryPath>& folders);
    [[nodiscard]] HRESULT SaveSingleFileXML(const COrvelFilePath& file, ILoadSaveProgressNotify* progress, XSAVE mode);
    [[nodiscard]] HRESULT WriteSingleFileXML(IORVELXMLWriter* writer, ILoadSaveProgressNotify* progress, XSAVE mode);
    // Takes the write lock on a package being opened, unless another program
    // holds the file (the host is told); true when the file is in use.
    bool LockForOpening(const COrvelFilePath& path, bool checkInUse);
    // Adds the listed page files of the folder to the page list.
    void AddPagesOf(const COrvelDirectoryPath& folder, const std::vector<CAtlString>& pages,
                    ILoadSaveProgressNotify* progress);

    CVantricaDocument& m_document;
    CDocumentHost& m_host;
    CDocumentWorkingFolder& m_folder;
    CDocumentAutoExport& m_autoExport;
    CVantricaPackage m_package;
    COrvelFilePath m_fileName;
    CAtlString m_suggestedSaveAsName;
    CAtlString m_defaultName;
    bool m_bEdited = false;
    bool m_bReadOnly = false;
    bool m_bRecovered = false;
    bool m_bLoadedOlderFormat = false;
    XSAVE m_saveFormat = XSAVE_CURRENT;
};
