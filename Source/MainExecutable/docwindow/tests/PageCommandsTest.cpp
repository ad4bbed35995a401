// The page commands of the sorter on a real document: delete with its
// question about incoming links, clone, insert, clear, rename, and the undo
// record each leaves.
#include "docwindow/sorter/tests/PageSorterFixture.h"

#include "docwindow/PageCommands.h"
#include "docwindow/sorter/PageNameTextView.h"

#include "foundation/XMLElementReader.h"

#include <QKeyEvent>
#include <QTest>

#include <tinyxml.h>

namespace {

class PageCommandsTest : public PageSorterFixture
{
protected:
    CAtlString LinkTo(int index) { return CAtlString(u"page://") + Id(index); }
    void ReadPage(int index, const char* xml)
    {
        TiXmlDocument parsed;
        ASSERT_EQ(InitializeTiXmlDocumentFromText(&parsed, xml), S_OK);
        ASSERT_EQ(Page(index).ReadPageFromXML(parsed.RootElement()), S_OK);
    }
};

TEST_F(PageCommandsTest, DeletingALinkedPageAsksAndNoChangesNothing)
{
    // Three pages P0 to P2 with page 1 as the one acted on, as the names checked below show.
    MakePages(3, 1);
    // A shape on page 2 links to page 1, so deleting page 1 must ask first.
    AddShape(2, false, LinkTo(1));
    // Scripted answers index the alert's buttons, so 1 picks the second button, "No".
    prompts.answers = {1}; // "No"
    sorter.menu().doDeletePage();

    ASSERT_EQ(prompts.alerts.size(), 1u);
    EXPECT_EQ(prompts.alerts[0].window, window);
    EXPECT_EQ(prompts.alerts[0].title, QStringLiteral("ORVEL Vantrica"));
    EXPECT_EQ(prompts.alerts[0].message,
              QStringLiteral("Other pages in this file link to this page. Are you sure you want to delete this page?"));
    EXPECT_EQ(prompts.alerts[0].buttons, (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"P0", "P1", "P2"}));
    // Declining records nothing, so there is no undo step.
    EXPECT_FALSE(Undo().CanUndo());
}

TEST_F(PageCommandsTest, DeletingALinkedPageOnYesIsOneUndoStep)
{
    MakePages(3, 1);
    AddShape(0, false, LinkTo(1));
    // Index 0 picks "Yes", the first button.
    prompts.answers = {0}; // "Yes"
    sorter.menu().doDeletePage();

    EXPECT_EQ(prompts.alerts.size(), 1u);
    EXPECT_EQ(Names(), (std::vector<std::string>{"P0", "P2"}));
    ASSERT_TRUE(Undo().CanUndo());
    EXPECT_EQ(Undo().GetUndoType(), UNDOTYPE_DELETE_PAGE);
    // A single Undo restores P1 and leaves nothing more to undo, so the delete was recorded as
    // exactly one step.
    Undo().Undo();
    EXPECT_EQ(Names(), (std::vector<std::string>{"P0", "P1", "P2"}));
    EXPECT_FALSE(Undo().CanUndo());
}

TEST_F(PageCommandsTest, AQuestionThatCannotBeShownDeletesNothing)
{
    MakePages(2, 0);
    AddShape(1, false, LinkTo(0));
    // With no answer scripted, the failed alert is treated like "No".
    sorter.menu().doDeletePage(); // no scripted answer: the alert could not be shown
    EXPECT_EQ(Count(), 2);
    EXPECT_FALSE(Undo().CanUndo());
}

TEST_F(PageCommandsTest, AnUnlinkedPageIsDeletedAtOnceFromTheMenuAndEditDelete)
{
    MakePages(4, 1);
    AddShape(1, false, LinkTo(3)); // links from the page itself do not count for other pages
    ASSERT_TRUE(sorter.menu().performAction(QStringLiteral("doDeletePage:")));
    EXPECT_TRUE(prompts.alerts.empty());
    EXPECT_EQ(Names(), (std::vector<std::string>{"P0", "P2", "P3"}));
    EXPECT_EQ(Undo().GetUndoType(), UNDOTYPE_DELETE_PAGE);
    // After P1 goes, P2 slides into index 1 and becomes current, which is why the Edit menu delete
    // below removes P2 and leaves P0 and P3.
    EXPECT_EQ(CurrentIndex(), 1) << "the page that took the deleted one's place";

    ASSERT_TRUE(sorter.menu().performAction(QStringLiteral("delete:")));
    EXPECT_EQ(Names(), (std::vector<std::string>{"P0", "P3"}));
}

TEST_F(PageCommandsTest, CloneGoesRightAfterTheCurrentPageAndBecomesCurrent)
{
    MakePages(3, 0);
    // Page 0 gets the title "Shapes" and two rectangles; the clone carries both the shapes and the
    // title as its name.
    ReadPage(0, "<svg><title>Shapes</title><g class=\"foreground\">"
                "<rect x=\"10\" y=\"20\" width=\"100\" height=\"50\" fill=\"#ff0000\"/>"
                "<rect x=\"200\" y=\"20\" width=\"100\" height=\"50\" fill=\"#00ff00\"/></g></svg>");
    ASSERT_EQ(PageModel(0).GetForegroundAnnotationCount(), 2u);
    ASSERT_TRUE(sorter.menu().performAction(QStringLiteral("doClonePage:")));

    ASSERT_EQ(Count(), 4);
    // The clone goes in at index 1 and becomes current, pushing the old P1 to index 2.
    EXPECT_EQ(CurrentIndex(), 1);
    EXPECT_NE(Id(1), Id(0));
    EXPECT_EQ(PageModel(1).GetForegroundAnnotationCount(), 2u);
    EXPECT_EQ(Name(1), "Shapes");
    EXPECT_EQ(Name(2), "P1");
    EXPECT_EQ(Undo().GetUndoType(), UNDOTYPE_CLONE_PAGE);
    Undo().Undo();
    // Undo removes the clone, but page 0 keeps the name Shapes because ReadPage itself made no
    // undo record.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Shapes", "P1", "P2"}));

    // The Edit menu's Clone reaches the same command.
    State().SetCurrentPage(Id(2), true);
    ASSERT_TRUE(sorter.menu().performAction(QStringLiteral("actionClone:")));
    EXPECT_EQ(Count(), 4);
    // With page 2 current, the clone lands at index 3.
    EXPECT_EQ(CurrentIndex(), 3);
}

// A page whose text does not parse, as damaged page XML would give.
class CBrokenXmlCommands : public CPageCommands
{
public:
    using CPageCommands::CPageCommands;

protected:
    // Returns an unclosed element, so the clone's page text never parses.
    CAtlStringA PageXml(const tagPAGEID&) override { return CAtlStringA("<svg><g class=\"unclosed\">"); }
};

TEST_F(PageCommandsTest, ACloneWhoseTextDoesNotParseRecordsUndoButAddsNoPage)
{
    MakePages(2, 0);
    // Built directly over the document and prompts, bypassing the sorter menu.
    CBrokenXmlCommands commands(document, &prompts);
    // An empty id means no page was made, yet the undo record below was still written.
    EXPECT_TRUE(commands.clonePage(Id(0)).IsEmpty());
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(CurrentIndex(), 0);
    ASSERT_TRUE(Undo().CanUndo());
    EXPECT_EQ(Undo().GetUndoType(), UNDOTYPE_CLONE_PAGE);
}

TEST_F(PageCommandsTest, InsertBlankOnTheLastPageAppendsAndMakesItCurrent)
{
    // Page 2, the last page, is current, so the blank page is appended at index 3.
    MakePages(3, 2);
    ASSERT_TRUE(sorter.menu().performAction(QStringLiteral("doInsertPage:")));
    ASSERT_EQ(Count(), 4);
    EXPECT_EQ(CurrentIndex(), 3);
    EXPECT_EQ(Name(2), "P2");
    EXPECT_TRUE(PageModel(3).IsEmpty(true));
    EXPECT_EQ(Undo().GetUndoType(), UNDOTYPE_ADD_PAGE);

    State().SetCurrentPage(Id(0), true);
    ASSERT_TRUE(sorter.menu().performAction(QStringLiteral("doInsertPage:")));
    EXPECT_EQ(CurrentIndex(), 1) << "a blank page goes right after the current one";
    // The old P1 moves to index 2 because the blank page took index 1.
    EXPECT_EQ(Name(2), "P1");
}

TEST_F(PageCommandsTest, ClearKeepsTemplateAndLockedObjects)
{
    MakePages(2, 1);
    AddShape(1);
    // Page 1 gets three shapes, the middle one locked, plus a protected repeating pattern set
    // next.
    const tagANNOTATION_ID locked = AddShape(1, true);
    AddShape(1);
    Page(1).SetProtectedRepeatingPattern(CreateCollectionObject(document->GetTempFileManager()));
    ASSERT_TRUE(sorter.menu().performAction(QStringLiteral("doClearPage:")));

    // Of the three shapes only the locked one survives, and the pattern stays set.
    ASSERT_EQ(PageModel(1).GetForegroundAnnotationCount(), 1u);
    EXPECT_TRUE(PageModel(1).IsInForegroundList(locked));
    EXPECT_NE(PageModel(1).GetProtectedRepeatingPattern(), nullptr);
    EXPECT_EQ(Undo().GetUndoType(), UNDOTYPE_CLEAR_PAGE);
    Undo().Undo();
    // One Undo brings back all three shapes.
    EXPECT_EQ(PageModel(1).GetForegroundAnnotationCount(), 3u);
}

TEST_F(PageCommandsTest, RenameSetsTheNewNameAsOneUndoStep)
{
    MakePages(2, 1);
    sorter.rename().doRenamePage();
    PageNameTextView* editor = sorter.rename().pageNameEdit();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(CPageSorterRename::isRenaming());
    EXPECT_EQ(editor->text(), QStringLiteral("P1"));
    // The whole name starts out selected, so typing replaces it.
    EXPECT_EQ(editor->selectedText(), QStringLiteral("P1"));
    EXPECT_EQ(editor->pageController(), &Page(1));
    // The cell of page 1 in one column: the editor sits in its lower part.
    EXPECT_TRUE(sorter.cellRectInView(1, 0).contains(editor->geometry().center()));

    // A second rename while one runs is ignored.
    sorter.rename().doRenamePage();
    EXPECT_EQ(sorter.rename().pageNameEdit(), editor);

    editor->setText(QStringLiteral("Fractions"));
    // Return commits the edit, closes the editor and ends renaming.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(Name(1), "Fractions");
    EXPECT_EQ(sorter.rename().pageNameEdit(), nullptr);
    EXPECT_FALSE(CPageSorterRename::isRenaming());
    EXPECT_EQ(Undo().GetUndoType(), UNDOTYPE_RENAME_PAGE);
    Undo().Undo();
    EXPECT_EQ(Name(1), "P1");
}

TEST_F(PageCommandsTest, AnUnchangedNameStaysAndStillRecordsUndo)
{
    MakePages(1, 0);
    sorter.rename().doRenamePage();
    ASSERT_NE(sorter.rename().pageNameEdit(), nullptr);
    // Tab ends editing with the text untouched; the name stays but an undo record is still made.
    QTest::keyClick(sorter.rename().pageNameEdit(), Qt::Key_Tab);
    EXPECT_EQ(Name(0), "P0");
    ASSERT_TRUE(Undo().CanUndo());
    EXPECT_EQ(Undo().GetUndoType(), UNDOTYPE_RENAME_PAGE);
}

TEST_F(PageCommandsTest, DoubleClickRenamesTheClickedPage)
{
    MakePages(3, 0);
    // The first click of a double click makes the page current.
    QTest::mouseClick(sorter.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(45, 170));
    EXPECT_EQ(CurrentIndex(), 2);
    // The double click at the same point keeps page 2 current and opens the editor on it.
    QTest::mouseDClick(sorter.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(45, 170));
    EXPECT_EQ(CurrentIndex(), 2);
    ASSERT_NE(sorter.rename().pageNameEdit(), nullptr);
    EXPECT_EQ(sorter.rename().pageNameEdit()->text(), QStringLiteral("P2"));
    // The editor's width is capped by kRenameWidth.
    EXPECT_LE(sorter.rename().pageNameEdit()->width(), CPageSorterRename::kRenameWidth);
    // -1 shows the clicks left no drop position behind.
    EXPECT_EQ(sorter.dragDrop().insertPosition(), -1);
    sorter.rename().pageNameEdit()->setText(QStringLiteral("Third"));
    // Key_Enter commits just as Return does in the earlier test.
    QTest::keyClick(sorter.rename().pageNameEdit(), Qt::Key_Enter);
    EXPECT_EQ(Names(), (std::vector<std::string>{"P0", "P1", "Third"}));
}

} // namespace
