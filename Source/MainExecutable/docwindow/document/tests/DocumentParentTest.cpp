/*
 * Tests CDocumentParent, which turns the document engine's requests into alerts and sheets, link
 * openings, calls on the document window and calls on the application. The fixture records each of
 * these: prompts keeps the alerts and sheets raised and returns queued answers, opener keeps what
 * it was asked to open, and window and application record their calls as text. Alerts raised
 * before SetDocumentWindow have no parent window, sheets go to the window's widget, and window
 * notices made before the window is set are dropped. Answers are checked as the integer codes
 * their callers read.
 */
#include "docwindow/document/DocumentParent.h"

#include "docwindow/tests/DocWindowFakes.h"

#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class DocumentParentTest : public ::testing::Test
{
protected:
    CFakeApplication application;
    CScriptedPrompts prompts;
    CRecordingOpener opener;
    CFakeDocumentWindow window{nullptr};
    CDocumentParent parent{&application, &prompts, &opener};
};

// moreFiles adds a third button, chosen is the button index the prompts return, -1 when no alert
// could be shown, and expected is the code returned to the caller.
TEST_F(DocumentParentTest, DuplicateAttachmentAnswersAsTheAttachmentsControllerReadsThem)
{
    struct Case
    {
        bool moreFiles;
        int chosen;
        int expected;
        int buttons;
    };
    // For example, with more files and chosen 2, the third button, the answer is 7; chosen -1
    // gives 3 whether or not there are more files.
    const Case cases[] = {
        {false, 0, 6, 2}, {false, 1, 2, 2}, {false, -1, 3, 2}, // -1: the alert could not be shown
        {true, 0, 6, 3},  {true, 1, 2, 3},  {true, 2, 7, 3},  {true, -1, 3, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "more files " << c.moreFiles << ", chosen " << c.chosen);
        prompts.alerts.clear();
        // Queues the answer that the next alert returns.
        prompts.answers = {c.chosen};
        EXPECT_EQ(parent.MessageBoxDuplicateAttachment(u"Plan 100%.pdf", c.moreFiles), c.expected);
        ASSERT_EQ(prompts.alerts.size(), 1u);
        const auto& alert = prompts.alerts[0];
        // No document window has been set in this fixture, so the alert has no parent.
        EXPECT_EQ(alert.window, nullptr);
        EXPECT_EQ(alert.title, QStringLiteral("ORVEL Vantrica"));
        // The percent sign in the name appears unchanged, with no format expansion.
        EXPECT_EQ(alert.message, QStringLiteral("Your Vantrica file already contains an attachment named "
                                                "'Plan 100%.pdf'.\n\nDo you want to overwrite it?\n"));
        ASSERT_EQ(alert.buttons.size(), c.buttons);
        EXPECT_EQ(alert.buttons[0], QStringLiteral("Yes"));
        EXPECT_EQ(alert.buttons[1], QStringLiteral("No"));
        if (c.buttons == 3)
        {
            EXPECT_EQ(alert.buttons[2], QStringLiteral("Yes to All"));
        }
    }
}

TEST_F(DocumentParentTest, ProgramFileIsAttachedOnlyOnCopyAnyway)
{
    // 6 is what the attachments controller attaches on.
    const std::pair<int, int> cases[] = {{0, 6}, {1, 2}, {-1, 2}};
    for (const auto& [chosen, expected] : cases)
    {
        prompts.alerts.clear();
        prompts.answers = {chosen};
        EXPECT_EQ(parent.MessageBoxAttachEXE(u"setup.exe"), expected) << chosen;
        ASSERT_EQ(prompts.alerts.size(), 1u);
        EXPECT_EQ(prompts.alerts[0].buttons, (QStringList{"Copy Anyway", "Cancel"}));
        EXPECT_TRUE(prompts.alerts[0].message.startsWith("The file you are attaching is a program file."));
    }
}

TEST_F(DocumentParentTest, LinkFailureMessagesAreShownLiterally)
{
    parent.SetDocumentWindow(&window);
    // Escapes and format-like sequences in the link must come through unchanged in the message.
    parent.MessageBoxCantOpenWebLink(u"http://example.com/100%25%s%d");
    EXPECT_EQ(parent.MessageBoxCantOpenFileLink(), 0);
    EXPECT_EQ(parent.MessageBoxCantOpenPageLink(), 0);
    // All three messages are sheets on the window, not alerts.
    ASSERT_EQ(prompts.sheets.size(), 3u);
    for (const auto& sheet : prompts.sheets)
    {
        EXPECT_EQ(sheet.window, &window.widget);
        EXPECT_EQ(sheet.title, QStringLiteral("Cannot open the link, because the original item cannot be found."));
    }
    EXPECT_EQ(prompts.sheets[0].message, QStringLiteral("Unable to open http://example.com/100%25%s%d."));
    EXPECT_EQ(prompts.sheets[1].message, QStringLiteral("Cannot find the linked file."));
    EXPECT_EQ(prompts.sheets[2].message, QStringLiteral("Cannot find the linked page."));
}

TEST_F(DocumentParentTest, DroppedFileMessageNamesTheFileLiterally)
{
    // The error code passed does not appear in the message.
    parent.MessageBoxCantOpenDroppedFile(u"50% off.png", -5);
    ASSERT_EQ(prompts.alerts.size(), 1u);
    EXPECT_EQ(prompts.alerts[0].message, QStringLiteral("Unable to open file 50% off.png."));
    EXPECT_EQ(prompts.alerts[0].buttons, QStringList{"OK"});
}

TEST_F(DocumentParentTest, LinksAreOpenedOnlyWhenSafe)
{
    ScratchFolder folder;
    ASSERT_TRUE(folder.Write("notes.txt", "text"));
    ASSERT_TRUE(folder.Write("run.sh", "#!/bin/sh\n"));
    // Made executable so it is refused as a program rather than opened as text.
    ASSERT_EQ(::chmod(folder.File("run.sh").c_str(), 0755), 0);
    // The upper-case extension must still be refused.
    ASSERT_TRUE(folder.Write("Launcher.DESKTOP", "[Desktop Entry]\nExec=true\n"));
    parent.SetDocumentWindow(&window);

    struct Case
    {
        std::string link;
        int expected;
        std::string opened; // what the opener received; empty for nothing
        std::string windowCall;
    };
    const std::string notes = folder.File("notes.txt");
    // Web and mail links go to the opener, with the scheme lower-cased as in the HTTPS case; other
    // schemes, an empty link and missing, executable or desktop-entry files answer 1 and open
    // nothing; an ATTACHMENTS path goes to the window's RunSelectedFile; an existing plain file
    // opens as a file URL.
    const Case cases[] = {
        {"http://example.com/a?b=1", 0, "http://example.com/a?b=1", ""},
        {"HTTPS://example.com/", 0, "https://example.com/", ""},
        {"mailto:teacher@example.com", 0, "mailto:teacher@example.com", ""},
        {"ftp://example.com/file", 1, "", ""},
        {"telnet://example.com", 1, "", ""},
        {"javascript:alert(1)", 1, "", ""},
        {"smb://server/share/x", 1, "", ""},
        {"ATTACHMENTS/plan.pdf", 0, "", "RunSelectedFile missing"},
        {"", 1, "", ""},
        {folder.File("missing.txt"), 1, "", ""},
        {notes, 0, "file://" + notes, ""},
        {folder.File("run.sh"), 1, "", ""},
        {folder.File("Launcher.DESKTOP"), 1, "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.link);
        // Cleared for each case so the checks below see only this case's calls.
        opener.opened.clear();
        window.calls.clear();
        EXPECT_EQ(parent.OpenVQFileLink(AtlStringFromQ(QString::fromStdString(c.link))), c.expected);
        if (c.opened.empty())
        {
            EXPECT_TRUE(opener.opened.empty());
        }
        else
        {
            ASSERT_EQ(opener.opened.size(), 1u);
            EXPECT_EQ(opener.opened[0].toString().toStdString(), c.opened);
        }
        if (c.windowCall.empty())
        {
            EXPECT_TRUE(window.calls.empty());
        }
        else
        {
            EXPECT_EQ(window.calls, std::vector<std::string>{c.windowCall});
        }
    }
}

TEST_F(DocumentParentTest, RefusedByTheDesktopIsAFailure)
{
    opener.answer = false;
    // The opener was asked once but refused, and that refusal answers 1.
    EXPECT_EQ(parent.OpenVQFileLink(u"http://example.com/"), 1);
    EXPECT_EQ(opener.opened.size(), 1u);
}

TEST_F(DocumentParentTest, ALinkLeavesFullScreenEvenWhenItFails)
{
    application.fullScreen = true;
    // Full screen is left before the link is tried, so it ends even though the file does not
    // exist.
    EXPECT_EQ(parent.OpenVQFileLink(u"/no/such/file"), 1);
    EXPECT_FALSE(application.fullScreen);
    EXPECT_EQ(application.calls, std::vector<std::string>{"ActionExitFullScreen"});
}

TEST_F(DocumentParentTest, BeforeTheWindowNoticesDoNothing)
{
    // The current page is empty until one is set.
    EXPECT_TRUE(parent.GetCurrentPage().IsEmpty());
    parent.SetCurrentPage(u"page1.svg");
    parent.OnPageListChanged();
    parent.RedrawPage(CRect(1, 2, 3, 4));
    // With no window set, none of these notices reached the window.
    EXPECT_TRUE(window.calls.empty());

    parent.SetDocumentWindow(&window);
    parent.RedrawPage(CRect(1, 2, 3, 4));
    parent.OnPageListChanged();
    parent.StopSoundForAnnotationID(7);
    EXPECT_EQ(window.calls,
              (std::vector<std::string>{"RedrawPage 1,2,3,4", "OnPageListChanged", "StopSoundForAnnotationID 7"}));
}

TEST_F(DocumentParentTest, DropsOfOlderFilesAreRefusedAndRecoveryGoesToTheApplication)
{
    // Both drops are refused with E_FAIL.
    EXPECT_EQ(parent.HandlePWLFileDrop(COrvelFilePath(u"/tmp/a.pwl")), E_FAIL);
    EXPECT_EQ(parent.HandlePWGFileDrop(CAtlArray<COrvelFilePath>()), E_FAIL);
    // Answers 6, while the call is recorded by the application.
    EXPECT_EQ(parent.MessageBoxCrashRecovery(), 6);
    parent.OpenNewInstanceForCrashRecovery(u"/tmp/recovered");
    EXPECT_EQ(application.calls,
              (std::vector<std::string>{"MessageBoxCrashRecovery", "OpenNewInstanceForCrashRecovery /tmp/recovered"}));
}

} // namespace
