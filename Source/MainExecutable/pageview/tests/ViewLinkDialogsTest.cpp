// The view's insert-link command: its state follows the page object once
// link dialogs are installed, it opens the insert-link dialog (made once
// for the view) on the selection's link, and it falls back to the
// hyperlink sheet when that dialog cannot be made.
#include "pageview/ILinkDialogs.h"
#include "pageview/WhiteboardView.h"
#include "shell/QtText.h"

#include "ViewFixture.h"

#include <QAction>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Records each activation of the insert-link dialog as one log line holding the link text, the
// launch type, and "ok" only when the window, document and page are all non-null.
class CRecordingInsertLink : public IInsertLinkSheet
{
public:
    explicit CRecordingInsertLink(Lines& log) : m_log(log) {}
    // For example, an empty link with launch type 0 and all three pointers given logs "insert-link
    // '' 0 ok".
    void activateInsertLink(QWidget* window, const CAtlString& link, int launchType, IVantricaDocument* document,
                            IPageCommands* page) override
    {
        m_log.push_back("insert-link '" + QStringFromAtl(link).toStdString() + "' " + std::to_string(launchType) +
                        (window != nullptr && document != nullptr && page != nullptr ? " ok" : " missing"));
    }

private:
    Lines& m_log;
};

// The hyperlink sheet's counterpart: it logs the link and whether the window and page arrived,
// with no launch type.
class CRecordingHyperlink : public IHyperlinkSheet
{
public:
    explicit CRecordingHyperlink(Lines& log) : m_log(log) {}
    void activateInsertOldHyperlink(QWidget* window, const CAtlString& link, IPageCommands* page) override
    {
        m_log.push_back("hyperlink '" + QStringFromAtl(link).toStdString() + "'" +
                        (window != nullptr && page != nullptr ? " ok" : " missing"));
    }

private:
    Lines& m_log;
};

// A factory whose one log collects every make call and, through the sheets it hands out, every
// activation, so a test reads the whole sequence in order.
class CRecordingLinkDialogs : public ILinkDialogs
{
public:
    std::unique_ptr<IInsertLinkSheet> CreateInsertLinkSheet() override
    {
        log.push_back("make insert-link");
        // A null result here is what makes the view fall back to the hyperlink sheet in the second
        // test.
        if (!canMakeInsertLink)
            return nullptr;
        return std::make_unique<CRecordingInsertLink>(log);
    }
    std::unique_ptr<IHyperlinkSheet> CreateHyperlinkSheet() override
    {
        log.push_back("make hyperlink");
        return std::make_unique<CRecordingHyperlink>(log);
    }

    bool canMakeInsertLink = true;
    // Every sheet made keeps a reference to this log, so the factory must outlive them.
    Lines log;
};

class ViewLinkDialogsTest : public ViewFixture
{
protected:
    // Drops the view first, because the sheets it keeps refer to dialogs.log, and dialogs, a
    // member of this derived fixture, is destroyed before the base fixture's members.
    void TearDown() override { view.reset(); }
    CRecordingLinkDialogs dialogs;
};

TEST_F(ViewLinkDialogsTest, TheCommandOpensTheInsertLinkDialogMadeOnce)
{
    linkDialogs = &dialogs;
    Open(2, false);
    view->actions().performMenuAction("DoInsertHyperlink:");
    // The second call logs no second "make insert-link", so the view reuses the sheet it made.
    view->actions().performMenuAction("DoInsertHyperlink:");
    // Nothing selected: no link, started from the corner icon.
    EXPECT_EQ(dialogs.log, (Lines{"make insert-link", "insert-link '' 0 ok", "insert-link '' 0 ok"}));
}

TEST_F(ViewLinkDialogsTest, WithoutTheInsertLinkDialogTheHyperlinkSheetOpens)
{
    dialogs.canMakeInsertLink = false;
    linkDialogs = &dialogs;
    Open(1, false);
    view->actions().performMenuAction("DoInsertHyperlink:");
    view->actions().performMenuAction("DoInsertHyperlink:");
    // The failed insert-link make is tried once; after that, the hyperlink sheet is made once and
    // serves both calls.
    EXPECT_EQ(dialogs.log, (Lines{"make insert-link", "make hyperlink", "hyperlink '' ok", "hyperlink '' ok"}));
}

TEST_F(ViewLinkDialogsTest, WithoutDialogsTheCommandIsDisabledAndDoesNothing)
{
    // linkDialogs is left unset here, so the view has no factory.
    Open(1, false);
    QAction without(QStringLiteral("Link..."));
    // The action starts enabled, so ending disabled shows that the update itself turned it off.
    without.setEnabled(true);
    EXPECT_TRUE(view->commandStates().runUpdate("UpdateInsertHyperlink:", &without));
    EXPECT_FALSE(without.isEnabled());
    view->actions().performMenuAction("DoInsertHyperlink:");
    EXPECT_TRUE(dialogs.log.empty());
}

TEST_F(ViewLinkDialogsTest, TheCommandStateFollowsThePageOnceDialogsAreInstalled)
{
    linkDialogs = &dialogs;
    Open(1, false);
    QAction with(QStringLiteral("Link..."));
    // The action starts disabled, so the check holds only if the update copies the page's answer,
    // whichever it is.
    with.setEnabled(false);
    EXPECT_TRUE(view->commandStates().runUpdate("UpdateInsertHyperlink:", &with));
    EXPECT_EQ(with.isEnabled(), Page()->CanInsertHyperlink());
}

} // namespace
