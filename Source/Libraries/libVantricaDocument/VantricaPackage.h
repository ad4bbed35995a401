// CVantricaPackage: a document's ".vantrica" package, a ZIP archive of its
// working folder, and the write lock on the package file the document came
// from. It works on the working folder and on lists of files and knows
// nothing of pages or objects: the document lists what goes in and loads
// what comes out, so the package is tested on a folder of plain files.
//
// The package a document was opened from stays in memory with the list of
// files its extraction wrote: a file of the working folder that is still
// the file extracted (an unchanged page, picture or attachment) goes into
// the next save as the member's compressed bytes, copied, not inflated and
// deflated again. Every other file is deflated anew.
//
// A save builds the whole archive in memory, reads it back to check that
// every member went in, and only then replaces the target through the
// atomic file writer (a temporary file beside the target, flushed, renamed
// over it, the folder flushed): whatever fails, and wherever the process is
// killed, the old package stays whole. Extracting checks every member name
// before anything is written, and a "settings.xml" that arrives inside a
// package is removed: only the copy this program wrote into its own working
// folder is ever read.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/ZipHelper.h"
#include "libVantricaDocument/PrivateAttachmentInfo.h"

#include <vector>

class IAttachmentsModel;
class IFileLock;
class ILoadSaveProgressNotify;

// How a save reports progress: members are counted as pages first, then as
// attachments, spread evenly over the members.
struct tagPACKAGE_PROGRESS
{
    ILoadSaveProgressNotify* notify = nullptr;
    UINT pages = 0;
    UINT attachments = 0;
};

// What an unpacked package holds, as its manifest lists it.
struct tagPACKAGE_CONTENTS
{
    // The page files in page order: the page files the manifest lists, each
    // once; without a readable manifest that lists any, the page files of
    // the folder by page number.
    std::vector<CAtlString> pages;
    // The manifest could be read: only then are its attachments known.
    bool manifestRead = false;
    CAtlArray<SaveAttachment> attachments;
};

class CVantricaPackage
{
public:
    explicit CVantricaPackage(const COrvelDirectoryPath& workingFolder) : m_workingFolder(workingFolder) {}
    ~CVantricaPackage();
    CVantricaPackage(const CVantricaPackage&) = delete;
    CVantricaPackage& operator=(const CVantricaPackage&) = delete;

    const COrvelDirectoryPath& GetWorkingFolder() const { return m_workingFolder; }
    // The package's own files in the working folder.
    COrvelFilePath GetManifestFile() const;
    COrvelFilePath GetMetadataFile() const;
    COrvelFilePath GetPreviewFile() const;
    COrvelFilePath GetSettingsFile() const;

    // Saving.
    //
    // Adds the files of the stored copies among the attachments, in list
    // order; a copy outside the working folder could not be named inside
    // the package and is left out.
    void ListStoredAttachments(const IAttachmentsModel& model, CAtlArray<COrvelFilePath>& files) const;
    // The package of the files (members in list order; a file outside the
    // working folder is left out) and then the folders (each with all it
    // holds; a folder outside the working folder fails the build), built in
    // memory and read back: every listed file must be a member.
    [[nodiscard]] HRESULT Build(const CAtlArray<COrvelFilePath>& files, const CAtlArray<COrvelDirectoryPath>& folders,
                                const tagPACKAGE_PROGRESS& progress, std::vector<BYTE>& bytes) const;
    // Builds the package and replaces the target with it: the old file is as
    // it was on failure, which a full disk reports as the disk-full code.
    [[nodiscard]] HRESULT Save(const COrvelFilePath& target, const CAtlArray<COrvelFilePath>& files,
                               const CAtlArray<COrvelDirectoryPath>& folders,
                               const tagPACKAGE_PROGRESS& progress) const;

    // Opening.
    //
    // Extracts the package into the working folder. E_INVALIDARG, before
    // anything is written, for a file that is no ZIP archive ("PK") or that
    // has a member which could land outside the folder; E_FAIL when the
    // extraction stopped part way.
    // The package is held in memory for later saves unless it is larger
    // than kHeldPackageLimit.
    [[nodiscard]] HRESULT Extract(const COrvelFilePath& package);
    // What the working folder holds as an unpacked package.
    void ReadContents(tagPACKAGE_CONTENTS& contents) const;

    // The write lock on the package file: while held, no other program can
    // take one, so two cannot both write the same document.
    bool CreateWriteLock(const COrvelFilePath& path);
    void ReleaseWriteLock();
    bool HoldsWriteLock() const { return m_pWriteLock != nullptr; }
    // The locked file was empty when locked: a new document saved as nothing.
    bool IsLockedFileEmpty() const;
    // True when another program holds a lock on the file.
    static bool IsInUseByAnotherProgram(const COrvelFilePath& path);

    static constexpr size_t kHeldPackageLimit = size_t(256) << 20;

private:
    COrvelDirectoryPath m_workingFolder;
    // The package last extracted, and what its extraction wrote.
    std::vector<BYTE> m_source;
    CZipExtraction m_extraction;
    IFileLock* m_pWriteLock = nullptr;
};

// Replaces the target with the bytes through the atomic file writer; the
// old file is untouched on failure. The package and the older single-file
// forms are written through it.
[[nodiscard]] HRESULT ReplaceDocumentFile(const COrvelFilePath& target, const void* bytes, size_t count);
// S_OK when a lock can be taken on the file (no other program holds it).
[[nodiscard]] HRESULT IsFileWriteable(const CAtlString& path);
// Makes the package and older-form writers fail as a full disk would after
// this many bytes; 0 lifts the limit. For tests only.
void SetPackageWriteLimitForTesting(size_t bytes);
