// The titles and keywords tab of the gallery's information window over a
// collection of its own: adding a row asks for a language, removing takes
// the selected rows, and nothing changes while the window does not edit.
#include "docwindow/gallery/GalleryLanguageStringsTab.h"

#include "gallery/text/GalleryLanguageStringCollection.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh collection and a tab whose callbacks read the fixture's fields, so a test
// steers editing, the language answer and the counters by setting those fields before it acts.
class GalleryLanguageStringsTabTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(CGalleryLanguageStringCollection::CreateInstance(&m_collection), S_OK);
        CGalleryLanguageStringsTab::tagOWNER owner;
        owner.collection = [this] { return m_collection; };
        // Both editing and editable report m_editing, so clearing that one flag turns off adding,
        // removing and cell edits together.
        owner.editing = [this] { return m_editing; };
        owner.editable = [this] { return m_editing; };
        owner.changed = [this] { ++m_changes; };
        // Every question is counted, whatever the answer; an empty m_language stands for a
        // cancelled question.
        owner.askLanguage = [this] {
            ++m_questions;
            return m_language;
        };
        m_tab = std::make_unique<CGalleryLanguageStringsTab>(std::move(owner), nullptr);
    }

    void TearDown() override
    {
        // The tab goes first so it never outlives the collection that its collection callback
        // hands out.
        m_tab.reset();
        CGalleryLanguageStringCollection::DeleteInstance(&m_collection);
    }

    // Rows are added to the collection directly, bypassing the tab, and then the tab is reset so
    // its table is read with them; an Add failure stops the test.
    void Fill(std::initializer_list<std::pair<const char16_t*, const char16_t*>> entries)
    {
        for (const auto& [language, text] : entries)
            ASSERT_EQ(m_collection->Add(language, text), S_OK);
        m_tab->reset();
    }

    // An index outside the model is invalid, so its data converts to an empty QString rather than
    // failing.
    QString Cell(int row, int column) const
    {
        QAbstractItemModel* model = m_tab->table()->model();
        return model->data(model->index(row, column)).toString();
    }

    CGalleryLanguageStringCollection* m_collection = nullptr;
    std::unique_ptr<CGalleryLanguageStringsTab> m_tab;
    bool m_editing = true;
    // The optional starts out empty, so an unprepared add behaves like a cancelled question.
    std::optional<QString> m_language;
    int m_changes = 0;
    int m_questions = 0;
};

TEST_F(GalleryLanguageStringsTabTest, AddingAsksForALanguageAndAddsAnEmptyRowOfIt)
{
    Fill({{u"en", u"tree"}});
    EXPECT_TRUE(m_tab->addButton()->isEnabled());
    m_language = QStringLiteral("de");
    m_tab->addButton()->click();
    EXPECT_EQ(m_questions, 1);
    // One add gives one change notice, and the new row's text column starts out empty.
    EXPECT_EQ(m_changes, 1);
    ASSERT_EQ(m_tab->table()->model()->rowCount(), 2);
    EXPECT_EQ(Cell(1, 0), QStringLiteral("de"));
    EXPECT_EQ(Cell(1, 1), QString());
    // A cancelled or empty answer adds nothing.
    for (const std::optional<QString>& answer : {std::optional<QString>(), std::optional<QString>(QString())}) {
        m_language = answer;
        m_tab->addButtonPressed();
    }
    // The count is 3: one question from the click plus one for each of the two loop answers. The
    // change count and row count stay as they were.
    EXPECT_EQ(m_questions, 3);
    EXPECT_EQ(m_changes, 1);
    EXPECT_EQ(m_collection->GetCount(), 2u);
}

// Rows 0 and 2 are selected and removed, which leaves only row 1 ("deux"). Removing two rows in
// one press still gives a single change notice.
TEST_F(GalleryLanguageStringsTabTest, RemovingTakesTheSelectedRowsAndTheButtonFollowsTheSelection)
{
    Fill({{u"en", u"one"}, {u"fr", u"deux"}, {u"de", u"drei"}});
    EXPECT_FALSE(m_tab->removeButton()->isEnabled());
    QItemSelectionModel* selection = m_tab->table()->selectionModel();
    QAbstractItemModel* model = m_tab->table()->model();
    selection->select(model->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->select(model->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_TRUE(m_tab->removeButton()->isEnabled());
    m_tab->removeButton()->click();
    EXPECT_EQ(m_changes, 1);
    ASSERT_EQ(m_collection->GetCount(), 1u);
    EXPECT_EQ(CAtlString(m_collection->GetStringAt(0)), CAtlString(u"deux"));
    // Removing also clears the selection, so the button goes back to disabled.
    EXPECT_FALSE(selection->hasSelection());
    EXPECT_FALSE(m_tab->removeButton()->isEnabled());
}

TEST_F(GalleryLanguageStringsTabTest, NothingChangesWhileTheWindowDoesNotEdit)
{
    // The flag is cleared before Fill, so the tab starts out in its read-only state.
    m_editing = false;
    Fill({{u"en", u"one"}, {u"fr", u"deux"}});
    EXPECT_FALSE(m_tab->addButton()->isEnabled());
    m_language = QStringLiteral("de");
    m_tab->addButtonPressed();
    // The add button is disabled, so pressing it does not even ask for a language.
    EXPECT_EQ(m_questions, 0);
    QAbstractItemModel* model = m_tab->table()->model();
    m_tab->table()->selectionModel()->select(model->index(0, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_FALSE(m_tab->removeButton()->isEnabled());
    m_tab->removeButtonPressed();
    // While not editing, the text column is not flagged editable, and setData refuses the value,
    // leaving both count and changes unchanged.
    EXPECT_FALSE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->setData(model->index(0, 1), QStringLiteral("changed")));
    EXPECT_EQ(m_collection->GetCount(), 2u);
    EXPECT_EQ(m_changes, 0);
}

// The language column is never editable. A setData on the text column writes through to the
// collection, shows in the cell and gives one change notice.
TEST_F(GalleryLanguageStringsTabTest, OnlyTheTextColumnIsEdited)
{
    Fill({{u"en", u"one"}});
    QAbstractItemModel* model = m_tab->table()->model();
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
    ASSERT_TRUE(model->setData(model->index(0, 1), QStringLiteral("uno")));
    EXPECT_EQ(CAtlString(m_collection->GetStringAt(0)), CAtlString(u"uno"));
    EXPECT_EQ(Cell(0, 1), QStringLiteral("uno"));
    EXPECT_EQ(m_changes, 1);
}

} // namespace
