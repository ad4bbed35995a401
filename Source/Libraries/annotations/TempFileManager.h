// ITempFileManager: the working folder of an open document as page objects
// see it. The document owns it and hands it to every object it makes; the
// objects keep the pointer without counting a reference (it may be null for
// objects made outside a document) and turn their file tokens into paths
// through it.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/OrvelFilePath.h"

class KXImage;

class ITempFileManager {
public:
    virtual ~ITempFileManager() = default;

    // A token beginning "file://attachments" (any case) names a file of the
    // working folder's "attachments" folder by what follows the next "/";
    // any other token the path recorded for it; unknown tokens give an
    // empty path.
    virtual COrvelFilePath GetPathNameForToken(const CAtlString& token) = 0;
    // Copies the file into the working folder under a name made from the
    // hint and the file's extension and hands out its token; a file already
    // held (same size and checksum) gives the existing token. E_INVALIDARG
    // for an empty or missing source, E_UNEXPECTED when the copy fails.
    [[nodiscard]] virtual HRESULT CopyFileToWorkingSet(const COrvelFilePath& source, const CAtlString& nameHint,
                                                       CAtlString& token) = 0;
    // The cached picture and reduced picture of the file, owned by the
    // working folder; null for an unknown token.
    virtual KXImage* GetImage(const CAtlString& token) = 0;
    virtual KXImage* GetThumbnail(const CAtlString& token) = 0;
};

// The prefix of tokens that name files of the attachments folder.
constexpr int kAttachmentsPrefixLength = 18;
bool IsAttachmentsToken(const CAtlString& token);

// True when the token, which comes from a page file or a peer, stays inside
// its folder: not empty, not absolute and without a ".." component (for an
// attachments token, in the part after the prefix).
bool IsContainedToken(const CAtlString& token);

// The path of a token through the working folder, or an empty path when
// there is no working folder or the token would climb out of its folder.
COrvelFilePath GetPathForToken(ITempFileManager* manager, const CAtlString& token);
