// The checks and lookups of page objects' file tokens.
#include "annotations/WorkingFolderTokens.h"

#include "annotations/ITempFileManager.h"

bool IsAttachmentsToken(const CAtlString& token)
{
    return token.GetLength() >= kAttachmentsPrefixLength &&
           token.Left(kAttachmentsPrefixLength).CompareNoCase(u"file://attachments") == 0;
}

bool IsContainedToken(const CAtlString& token)
{
    // An attachments token names its file from the character after the
    // prefix's "/" on.
    const CAtlString relative = IsAttachmentsToken(token) ? token.Mid(kAttachmentsPrefixLength + 1) : token;
    return !relative.IsEmpty() && IsContainedRelativePath(relative);
}

COrvelFilePath GetPathForToken(ITempFileManager* manager, const CAtlString& token)
{
    if (manager == nullptr || !IsContainedToken(token))
        return COrvelFilePath();
    return manager->GetPathNameForToken(token);
}
