// The file tokens of page objects: which name files of the working folder's
// attachments folder, which stay inside their folder, and the path of a
// token through a working folder (ITempFileManager). Tokens come from page
// files and peers, so every path made from one is checked here first.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/OrvelFilePath.h"

class ITempFileManager;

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
