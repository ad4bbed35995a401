// CCrashRecovery: keeps a document's working folder complete enough to be
// reopened if the program ends without closing the document, and chooses
// new page identifiers by the page files that exist there. Destroying it
// empties the working folder.
#pragma once

#include "foundation/OrvelDirectoryPath.h"
#include "foundation/OrvelFilePath.h"
#include "libVantricaDocument/DocumentTypes.h"

#include <vector>

class CVantricaDocument;

// "ORVEL Vantrica/VantricaCrashRecovery" in the user's cache folder, private
// to the user (0700); created when missing, on every call.
COrvelDirectoryPath GetCrashRecoveryBasePath();

// The working folders under the root that a program left behind with a
// document in them (a manifest), in name order: folders that a document
// held and that nobody holds now. A folder another program holds is that
// program's open document (in another session too), never recovery data:
// it is neither listed nor touched. An abandoned folder without a document
// is removed on the way.
std::vector<COrvelDirectoryPath> FindLeftWorkingFolders(const COrvelDirectoryPath& root);

class CCrashRecovery
{
public:
    // The preview picture of the first page fits in this square.
    static constexpr int kPreviewSize = 200;

    CCrashRecovery(CVantricaDocument* document, const COrvelDirectoryPath& folder);
    CCrashRecovery(const CCrashRecovery&) = delete;
    CCrashRecovery& operator=(const CCrashRecovery&) = delete;
    ~CCrashRecovery();

    // "page%i.svg" with the smallest i whose file does not exist; empty
    // after 100000 tries.
    tagPAGEID SuggestUniquePageID() const;
    // The manifest, then the page.
    [[nodiscard]] HRESULT WriteRecoveryPage(const tagPAGEID& page);
    [[nodiscard]] HRESULT OnNumberOfAttachmentsChanged();
    [[nodiscard]] HRESULT WriteOutPage(const tagPAGEID& page);
    [[nodiscard]] HRESULT WriteOutFileManifest();
    COrvelFilePath GetNameOfPageFile(const tagPAGEID& page) const;

private:
    CVantricaDocument* m_pDocument;
    COrvelDirectoryPath m_folder;
};
