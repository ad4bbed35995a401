// The hyperlink sheet: one field, applied as both link and text with launch
// type 0, without an undo group of its own.
#include "dialogs/InsertHyperlinkController.h"
#include "LinkDialogDoubles.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh controller wired to recording doubles: m_page collects every link
// written, m_prompts every alert, and m_help every topic the help callback receives.
class InsertHyperlinkControllerTest : public ::testing::Test
{
protected:
    // Opens the sheet over m_window with the given current link and m_page as the target; tests
    // call it again after a close to reuse the same controller rather than build a new one.
    void Open(const char16_t* link) { m_controller.activateInsertOldHyperlink(&m_window, CAtlString(link), &m_page); }
    bool SheetOpen() const { return m_controller.dialog()->isVisible(); }

    CRecordingLinkPage m_page;
    CRecordingPrompts m_prompts;
    std::vector<int> m_help;
    QWidget m_window;
    // Declared after the doubles it uses, so m_prompts and m_help are constructed before the
    // controller that captures them and destroyed after it.
    InsertHyperlinkController m_controller{&m_prompts, [this](int id) { m_help.push_back(id); }};
};

TEST_F(InsertHyperlinkControllerTest, AnEmptyFieldRemovesTheLink)
{
    Open(u"");
    EXPECT_TRUE(SheetOpen());
    EXPECT_FALSE(m_controller.removeButton()->isEnabled());
    QTest::mouseClick(m_controller.okButton(), Qt::LeftButton);
    EXPECT_FALSE(SheetOpen());
    ASSERT_EQ(m_page.puts.size(), 1u);
    EXPECT_EQ(m_page.puts[0].link, "");
    EXPECT_EQ(m_page.puts[0].text, "");
    EXPECT_EQ(m_page.puts[0].launch, 0);
}

TEST_F(InsertHyperlinkControllerTest, AddressesBecomeLinkAndTextWithLaunchTypeZero)
{
    const std::pair<const char*, std::string> cases[] = {
        {"www.x.org", "http://www.x.org"},
        {" www.x.org\\a ", "http://www.x.org/a"},
        {"file:///home/t/plan.pdf", "file:///home/t/plan.pdf"},
    };
    for (const auto& [typed, link] : cases) {
        SCOPED_TRACE(typed);
        // Cleared every round so that index 0 is always this case's write.
        m_page.puts.clear();
        Open(u"http://old.example/");
        // A non-empty current link enables Remove, unlike the empty one in the previous test.
        EXPECT_TRUE(m_controller.removeButton()->isEnabled());
        m_controller.hyperlinkField()->setText(QString::fromLatin1(typed));
        m_controller.onOK();
        ASSERT_EQ(m_page.puts.size(), 1u);
        EXPECT_EQ(m_page.puts[0].link, link);
        EXPECT_EQ(m_page.puts[0].text, link);
        EXPECT_EQ(m_page.puts[0].launch, 0);
    }
    EXPECT_TRUE(m_prompts.alerts.empty());
}

TEST_F(InsertHyperlinkControllerTest, PageLinksAndScriptsAreRefusedWithTheAlert)
{
    // A script call, a page link and a bare scheme are each refused; the sheet stays open after
    // the alert, so Cancel closes it before the next case, and back() reads the alert this case
    // raised.
    for (const char* typed : {"nextPage();", "page://page1.svg", "http://"}) {
        SCOPED_TRACE(typed);
        Open(u"");
        m_controller.hyperlinkField()->setText(QString::fromLatin1(typed));
        m_controller.onOK();
        EXPECT_TRUE(SheetOpen());
        ASSERT_FALSE(m_prompts.alerts.empty());
        EXPECT_EQ(m_prompts.alerts.back().title, QStringLiteral("ORVEL Vantrica"));
        EXPECT_EQ(m_prompts.alerts.back().message,
                  QStringLiteral("Please enter a valid URL.  URLs should have the format http://address."));
        m_controller.onCancel();
    }
    EXPECT_TRUE(m_page.puts.empty());
}

TEST_F(InsertHyperlinkControllerTest, RemoveEmptiesTheFieldAndCancelChangesNothing)
{
    // Cancel writes nothing; Remove on the reopened sheet then empties the field and writes one
    // empty link.
    Open(u"http://old.example/");
    m_controller.onCancel();
    EXPECT_TRUE(m_page.puts.empty());
    Open(u"http://old.example/");
    QTest::mouseClick(m_controller.removeButton(), Qt::LeftButton);
    EXPECT_TRUE(m_controller.hyperlinkField()->text().isEmpty());
    ASSERT_EQ(m_page.puts.size(), 1u);
    EXPECT_EQ(m_page.puts[0].link, "");
    // The help callback is passed topic 4.
    m_controller.onHelp();
    EXPECT_EQ(m_help, std::vector<int>{4});
}

} // namespace
