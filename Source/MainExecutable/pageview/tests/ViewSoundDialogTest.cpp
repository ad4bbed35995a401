// The view's insert-sound command: disabled and inert without sound
// dialogs; once they are installed its state follows the page object, and
// it opens the view's one sound dialog on the document, the page and the
// view's window.
#include "pageview/InsertSoundSheet.h"
#include "pageview/WhiteboardView.h"

#include "ViewFixture.h"

#include <QAction>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using SoundLines = std::vector<std::string>;

// Sheet double that adds one line to the shared log per open request: "open ok" when the document,
// page and window are all non-null, else "open missing".
class CRecordingSoundSheet : public IInsertSoundSheet
{
public:
    explicit CRecordingSoundSheet(SoundLines& log) : m_log(log) {}
    void activateInsertSoundDialogForDocument(IVantricaDocument* document, IPageCommands* page,
                                              QWidget* window) override
    {
        m_log.push_back(document != nullptr && page != nullptr && window != nullptr ? "open ok" : "open missing");
    }

private:
    SoundLines& m_log;
};

// Each sheet it creates writes into this same log, so the log holds creations ("make") and opens
// in the order they happened.
class CRecordingSoundDialogs : public ISoundDialogs
{
public:
    std::unique_ptr<IInsertSoundSheet> CreateInsertSoundSheet() override
    {
        log.push_back("make");
        return std::make_unique<CRecordingSoundSheet>(log);
    }
    SoundLines log;
};

class ViewSoundDialogTest : public ViewFixture
{
protected:
    // The fixture's members are destroyed before the base fixture's, so `dialogs` would go before
    // the view; resetting the view here keeps it from outliving the dialogs it was given.
    void TearDown() override { view.reset(); }
    CRecordingSoundDialogs dialogs;
};

TEST_F(ViewSoundDialogTest, TheCommandOpensTheViewsOneSoundDialog)
{
    soundDialogs = &dialogs;
    Open(1, false);
    view->actions().performMenuAction("DoInvokeSoundDialog:");
    view->actions().performMenuAction("DoInvokeSoundDialog:");
    // Two commands but one "make": the view creates its sheet once and reuses it, and both opens
    // have a document, page and window.
    EXPECT_EQ(dialogs.log, (SoundLines{"make", "open ok", "open ok"}));
}

TEST_F(ViewSoundDialogTest, TheCommandStateFollowsThePageOnceDialogsAreInstalled)
{
    soundDialogs = &dialogs;
    Open(1, false);
    QAction item(QStringLiteral("Sound..."));
    // Starting from the opposite of the page's answer makes the check fail if the update leaves
    // the item untouched.
    item.setEnabled(!Page()->CanInsertSound());
    EXPECT_TRUE(view->commandStates().runUpdate("UpdateInsertSound:", &item));
    EXPECT_EQ(item.isEnabled(), Page()->CanInsertSound());
}

TEST_F(ViewSoundDialogTest, WithoutDialogsTheCommandIsDisabledAndDoesNothing)
{
    Open(1, false);
    QAction item(QStringLiteral("Sound..."));
    // Enabled first, so only the update can turn it off.
    item.setEnabled(true);
    EXPECT_TRUE(view->commandStates().runUpdate("UpdateInsertSound:", &item));
    EXPECT_FALSE(item.isEnabled());
    view->actions().performMenuAction("DoInvokeSoundDialog:");
    // An empty log means no sheet was created and none was opened.
    EXPECT_TRUE(dialogs.log.empty());
}

} // namespace
