/*
 * Checks that path tokens resolve to files of a scratch working folder only when they stay inside
 * that folder. Each table case registers the token with a fake temp file manager. It then requires
 * IsContainedToken and GetPathForToken to agree with the expected containment. The other tests
 * cover the case-insensitive attachments prefix, a null manager, and whether rejected tokens ever
 * reach the manager.
 */
#include "annotations/WorkingFolderTokens.h"
#include "annotations/ITempFileManager.h"
#include "annotations/TestSupport/FakeTempFileManager.h"

#include <gtest/gtest.h>

namespace {

struct TokenCase
{
    const char16_t* token;
    bool contained;
};

TEST(WorkingFolderTokens, TokensThatClimbOutResolveToNothing)
{
    // Contained tokens are relative paths or use the attachments prefix in any case; a ".." inside
    // a file name is allowed. Tokens that climb with "..", start with a root, drive or share,
    // carry an empty segment, or name no file fail.
    const TokenCase cases[] = {
        {u"images/picture.png", true},
        {u"file://attachments/notes.txt", true},
        {u"FILE://ATTACHMENTS/sub/notes.txt", true},
        {u"sounds/..x.wav", true},
        {u"file://attachments/../x", false},
        {u"file://attachments/a/../../x", false},
        {u"images/../../x", false},
        {u"images/..", false},
        {u"..\\x", false},
        {u"/etc/passwd", false},
        {u"\\server\\share", false},
        {u"C:/x", false},
        {u"file://attachments//etc/passwd", false},
        {u"file://attachments/", false},
        {u"file://attachments", false},
        {u"", false},
    };
    ScratchFolder folder;
    CFakeTempFileManager manager(folder);
    for (const TokenCase& c : cases) {
        const CAtlString token(c.token);
        // Registering every token, including the rejected ones, shows that the rejection comes
        // from the token itself and not from an unknown name.
        manager.AddToken(token, "file.bin");
        // The token's length is streamed on failure to tell the cases apart.
        EXPECT_EQ(IsContainedToken(token), c.contained) << std::u16string(c.token).size();
        const COrvelFilePath path = GetPathForToken(&manager, token);
        EXPECT_EQ(!path.IsEmptyPath(), c.contained);
    }
}

TEST(WorkingFolderTokens, AttachmentsTokensNameFilesOfTheAttachmentsFolder)
{
    ScratchFolder folder;
    CFakeTempFileManager manager(folder);
    // The mixed-case prefix still maps into the folder's lowercase attachments subfolder.
    const COrvelFilePath path = GetPathForToken(&manager, CAtlString(u"File://Attachments/notes.txt"));
    EXPECT_EQ(std::u16string(path.GetFilePathString().GetString()), folder.U16("attachments/notes.txt"));
}

TEST(WorkingFolderTokens, NoWorkingFolderResolvesNothing)
{
    EXPECT_TRUE(GetPathForToken(nullptr, CAtlString(u"images/a.png")).IsEmptyPath());
}

TEST(WorkingFolderTokens, TokensThatClimbOutNeverReachTheWorkingFolder)
{
    ScratchFolder folder;
    CFakeTempFileManager manager(folder);
    (void)GetPathForToken(&manager, CAtlString(u"images/../../x"));
    // The fake records each request, so an empty record proves the climbing token was refused
    // before the manager was consulted.
    EXPECT_TRUE(manager.Asked().empty());
}

} // namespace
