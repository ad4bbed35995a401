// The spelling checks of an editing session on an edit control of its own.
#include "RichTextTestSupport.h"

#include "pageview/RichEditSpelling.h"
#include "pageview/VantricaRichEditCtrl.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace RichTextTest;

namespace {

// Tests the spell checking of an editing session, with one edit control per test. It covers
// finding and selecting the next misspelt word with one wrap to the top, leaving the selection of
// a correct text alone, the continuous-checking switch, and the lifetime of the suggestions panel.
// SetUp skips every test when the shared checker reports no dictionary, since each expectation
// relies on the checker judging words.
class RichEditSpellingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!CSpellChecker::Shared().IsAvailable())
            GTEST_SKIP() << "no Hunspell dictionary installed";
    }
    CVantricaRichEditCtrl control{QRectF(0, 0, 400, 100)};
};

TEST_F(RichEditSpellingTest, CheckingFindsTheNextMisspeltWordAndWrapsToTheTopOnce)
{
    // In this line "wrold" spans 0 to 5 and "teh" spans 10 to 13, while "and" and "end" are spelt
    // right.
    SetLines(control.document(), {QStringLiteral("wrold and teh end")});
    // After the selection first.
    control.SetSelectedRange({5, 0});
    CRichEditSpelling::CheckSpelling(&control);
    EXPECT_EQ(control.GetSelectedRange(), (CRichTextRange{10, 3}));
    // Nothing after it: from the top.
    control.SetSelectedRange({14, 0});
    // From 14 only "end" remains, and it is correct, so the search restarts at 0 and selects
    // "wrold".
    CRichEditSpelling::CheckSpelling(&control);
    EXPECT_EQ(control.GetSelectedRange(), (CRichTextRange{0, 5}));
}

TEST_F(RichEditSpellingTest, ATextSpeltRightKeepsItsSelection)
{
    SetLines(control.document(), {QStringLiteral("hello world")});
    control.SetSelectedRange({2, 3});
    CRichEditSpelling::CheckSpelling(&control);
    EXPECT_EQ(control.GetSelectedRange(), (CRichTextRange{2, 3}));
}

TEST_F(RichEditSpellingTest, ContinuousCheckingIsOnOnceAttachedAndToggles)
{
    CRichEditSpelling spelling;
    // Nothing to check before a control is attached.
    EXPECT_FALSE(spelling.continuousSpellChecking());
    // With no control attached the toggle has nothing to switch, so the state stays off.
    spelling.ToggleContinuousSpellChecking();
    EXPECT_FALSE(spelling.continuousSpellChecking());
    spelling.Attach(&control);
    EXPECT_TRUE(spelling.continuousSpellChecking());
    spelling.ToggleContinuousSpellChecking();
    EXPECT_FALSE(spelling.continuousSpellChecking());
}

TEST_F(RichEditSpellingTest, ThePanelIsMadeOnceAndClosingOnlyHidesIt)
{
    QWidget window;
    SetLines(control.document(), {QStringLiteral("wrold")});
    control.SetSelectedRange({0, 5});
    CRichEditSpelling spelling;
    EXPECT_EQ(spelling.spellingPanel(), nullptr);
    // The first request creates the panel and shows it.
    spelling.ShowSpellingSuggestions(&control, &window);
    CSpellingPanel* panel = spelling.spellingPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    spelling.ClosePanel();
    EXPECT_FALSE(panel->isVisible());
    // A second request reuses the hidden panel rather than creating another, and only DeletePanel
    // drops it.
    spelling.ShowSpellingSuggestions(&control, &window);
    EXPECT_EQ(spelling.spellingPanel(), panel);
    spelling.DeletePanel();
    EXPECT_EQ(spelling.spellingPanel(), nullptr);
}

} // namespace
