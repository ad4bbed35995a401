// The gallery search box on its own: what counts as empty, the text it
// reports, each change of searchability reported once, Return and Enter,
// the prompt, the bound on a text's length and a click that selects all.
#include "controls/SearchComboBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The owner's side: every report and search request, in order.
class CRecordingSearchOwner : public ISearchComboBoxOwner
{
public:
    void searchComboBoxEnableSearch(CSearchComboBox*, bool enable) override { enables.push_back(enable); }
    void searchComboBoxPerformSearch(CSearchComboBox*, const QString& text) override { searches.push_back(text); }

    std::vector<bool> enables;
    std::vector<QString> searches;
};

class SearchComboBoxTest : public ::testing::Test
{
protected:
    void SetUp() override { m_box.setOwner(&m_owner); }

    CSearchComboBox m_box;
    CRecordingSearchOwner m_owner;
};

struct tagSEARCH_BOX_CASE
{
    const char* name;
    QString typed;
    bool empty;
    QString reported;
    // What typing it reported, character by character.
    std::vector<bool> reports;
};

} // namespace

TEST_F(SearchComboBoxTest, StartsEmptyWithTheDefaultPrompt)
{
    EXPECT_TRUE(m_box.isEditable());
    EXPECT_TRUE(m_box.empty());
    EXPECT_FALSE(m_box.shouldEnableSearchButton());
    EXPECT_FALSE(m_box.previousSearchability());
    EXPECT_EQ(m_box.prompt(), QStringLiteral("Type to search"));
    EXPECT_EQ(m_box.lineEdit()->placeholderText(), QStringLiteral("Type to search"));
    EXPECT_EQ(m_box.toolTip(), QStringLiteral("Type to search"));
    EXPECT_TRUE(m_box.stringValue().isEmpty());
    EXPECT_TRUE(m_owner.enables.empty());
}

TEST_F(SearchComboBoxTest, EmptinessTypedReportedAndReturn)
{
    m_box.setPrompt(QStringLiteral("Type search terms here"));
    const tagSEARCH_BOX_CASE cases[] = {
        {"nothing", QString(), true, QString(), {}},
        {"blanks only", QStringLiteral(" \t  "), true, QString(), {}},
        // Searchable on the way, empty once the whole prompt is typed.
        {"the prompt", QStringLiteral("Type search terms here"), true, QString(), {true, false}},
        {"the prompt with blanks", QStringLiteral("  Type search terms here "), true, QString(), {true, false}},
        {"a word with blanks around it", QStringLiteral("  apples  "), false, QStringLiteral("apples"), {true}},
        {"two words", QStringLiteral("red apples"), false, QStringLiteral("red apples"), {true}},
    };
    for (const tagSEARCH_BOX_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        m_box.lineEdit()->clear();
        m_owner.enables.clear();
        m_owner.searches.clear();
        if (!c.typed.isEmpty())
            QTest::keyClicks(m_box.lineEdit(), c.typed);
        EXPECT_EQ(m_box.empty(), c.empty);
        EXPECT_EQ(m_box.shouldEnableSearchButton(), !c.empty);
        EXPECT_EQ(m_box.stringValue(), c.reported);
        // Typing character by character reports each change once.
        EXPECT_EQ(m_owner.enables, c.reports);
        QTest::keyClick(m_box.lineEdit(), Qt::Key_Return);
        QTest::keyClick(m_box.lineEdit(), Qt::Key_Enter);
        if (c.empty) {
            EXPECT_TRUE(m_owner.searches.empty());
        } else {
            EXPECT_EQ(m_owner.searches, (std::vector<QString>{c.reported, c.reported}));
        }
    }
}

TEST_F(SearchComboBoxTest, EachChangeOfSearchabilityIsReportedOnce)
{
    m_box.setStringValue(QStringLiteral("cat"));
    m_box.setStringValue(QStringLiteral("cats"));
    m_box.setStringValue(QStringLiteral("   "));
    m_box.setStringValue(QString());
    m_box.setStringValue(QStringLiteral("Type to search"));
    m_box.setStringValue(QStringLiteral(" dog "));
    EXPECT_EQ(m_owner.enables, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(m_box.lineEdit()->text(), QStringLiteral("dog"));

    // Deleting the text by keys reports the loss once.
    m_owner.enables.clear();
    m_box.lineEdit()->setFocus();
    m_box.lineEdit()->end(false);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(m_box.lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(m_owner.enables, std::vector<bool>{false});
    EXPECT_TRUE(m_box.empty());

    // Picking a recent text from the list is a change too.
    // (The first item added becomes the current one: the box is emptied
    // again before the pick.)
    m_box.addItems({QStringLiteral("apples"), QStringLiteral("pears")});
    m_box.lineEdit()->clear();
    m_owner.enables.clear();
    m_box.setCurrentIndex(1);
    EXPECT_EQ(m_box.stringValue(), QStringLiteral("pears"));
    m_box.setCurrentIndex(0);
    EXPECT_EQ(m_owner.enables, std::vector<bool>{true});
}

TEST_F(SearchComboBoxTest, EmptyBoxShowsThePromptAndReturnDoesNothing)
{
    QTest::keyClicks(m_box.lineEdit(), QStringLiteral("   "));
    m_box.textDidEndEditing();
    EXPECT_TRUE(m_box.lineEdit()->text().isEmpty());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_FALSE(m_box.performKeyEquivalent(&press));

    m_box.setStringValue(QStringLiteral("apples"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    EXPECT_FALSE(m_box.performKeyEquivalent(&release));
    EXPECT_FALSE(m_box.performKeyEquivalent(&other));
    EXPECT_FALSE(m_box.performKeyEquivalent(nullptr));
    EXPECT_TRUE(m_owner.searches.empty());
    EXPECT_TRUE(m_box.performKeyEquivalent(&press));
    EXPECT_EQ(m_owner.searches, std::vector<QString>{QStringLiteral("apples")});
    // A text still in the box when editing ends stays.
    m_box.textDidEndEditing();
    EXPECT_EQ(m_box.lineEdit()->text(), QStringLiteral("apples"));
}

TEST_F(SearchComboBoxTest, NewPromptReplacesTheShownOneAndChangesWhatCountsAsEmpty)
{
    // The old prompt typed in is empty; once the prompt changes it is a text.
    QTest::keyClicks(m_box.lineEdit(), QStringLiteral("Find"));
    EXPECT_FALSE(m_box.empty());
    m_box.setPrompt(QStringLiteral("Find"));
    // The box now counted empty and showed the prompt: its text went.
    EXPECT_TRUE(m_box.empty());
    EXPECT_EQ(m_owner.enables, (std::vector<bool>{true, false}));
    EXPECT_EQ(m_box.toolTip(), QStringLiteral("Find"));
    EXPECT_EQ(m_box.lineEdit()->placeholderText(), QStringLiteral("Find"));

    m_box.setPrompt(QString());
    EXPECT_EQ(m_box.prompt(), QStringLiteral("Type to search"));
    EXPECT_TRUE(m_box.lineEdit()->text().isEmpty());
    QTest::keyClicks(m_box.lineEdit(), QStringLiteral("Find"));
    EXPECT_FALSE(m_box.empty());
    m_box.setPrompt(QStringLiteral("Search the gallery"));
    EXPECT_EQ(m_box.lineEdit()->text(), QStringLiteral("Find"));
}

TEST_F(SearchComboBoxTest, LongTextsAreBounded)
{
    // A pasted megabyte is cut before it is searched.
    const QString huge(1 << 20, QLatin1Char('x'));
    m_box.lineEdit()->setText(huge);
    EXPECT_EQ(m_box.lineEdit()->text().size(), CSearchComboBox::kMaxSearchTextLength);
    QTest::keyClick(m_box.lineEdit(), Qt::Key_Return);
    ASSERT_EQ(m_owner.searches.size(), 1u);
    EXPECT_EQ(m_owner.searches[0].size(), CSearchComboBox::kMaxSearchTextLength);

    m_box.setStringValue(huge);
    EXPECT_EQ(m_box.stringValue().size(), CSearchComboBox::kMaxSearchTextLength);

    // Never cut between the halves of a pair of surrogates.
    QString pairs = QString(CSearchComboBox::kMaxSearchTextLength - 1, QLatin1Char('a'));
    pairs += QString::fromUtf8("\xF0\x9F\x8D\x8E\xF0\x9F\x8D\x8E");
    const QString cut = CSearchComboBox::boundedSearchText(pairs);
    EXPECT_EQ(cut.size(), CSearchComboBox::kMaxSearchTextLength - 1);
    EXPECT_FALSE(cut.back().isHighSurrogate());
    EXPECT_EQ(CSearchComboBox::boundedSearchText(QStringLiteral("short")), QStringLiteral("short"));
}

TEST_F(SearchComboBoxTest, ClickThatGivesTheFocusSelectsAllTheText)
{
    QWidget window;
    auto* other = new QLineEdit(&window);
    m_box.setParent(&window);
    m_box.move(0, 40);
    m_box.show();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    m_box.setStringValue(QStringLiteral("red apples"));
    other->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([other] { return other->hasFocus(); }));

    QTest::mouseClick(m_box.lineEdit(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_box.lineEdit()->selectedText() == QStringLiteral("red apples"); }));
    EXPECT_TRUE(m_box.hasFocus());

    // A click in a box that has the focus only places the cursor.
    QTest::mouseClick(m_box.lineEdit(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::qWait(20);
    EXPECT_TRUE(m_box.lineEdit()->selectedText().isEmpty());
    m_box.setParent(nullptr);
}
