// The edit control as a user drives it: keys, the mouse, the clipboard and
// drops on the offscreen platform.
#include "RichTextTestSupport.h"

#include "pageview/VantricaRichEditCtrl.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QGraphicsScene>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsView>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace RichTextTest;

namespace {

// Puts a 400 by 300 edit control in a graphics scene shown through a real view, so key and mouse
// events take the same route as a user's, through the view to the focused item.
class CRichEditCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Once added, the item belongs to the scene and is deleted with it; m_control only borrows
        // it.
        m_control = new CVantricaRichEditCtrl(QRectF(10, 10, 400, 300));
        m_scene.addItem(m_control);
        m_view.resize(500, 400);
        m_view.show();
        // Key events reach the control only while the view's window is active; the assertion stops
        // the test in SetUp if the offscreen platform never activates it.
        QApplication::setActiveWindow(&m_view);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_view));
        m_control->setFocus();
    }

    // Replaces the document's lines first and then sets the selection, so selection offsets count
    // in the new text, markers and line breaks included.
    void Lines(const QStringList& lines, CRichTextRange selection)
    {
        SetLines(m_control->document(), lines);
        m_control->SetSelectedRange(selection);
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Sends the key to the view, which forwards it to the focused control, rather than calling
        // the control directly.
        QTest::keyClick(&m_view, key, modifiers);
    }

    QString Text() const { return RichTextTest::Text(m_control->document()); }
    QString ListStyles() const { return RichTextTest::ListStyles(m_control->document()); }
    CRichTextRange Selection() const { return m_control->GetSelectedRange(); }

    // Where the caret position index is drawn, in the view's viewport.
    QPoint PointOf(int32_t index) const
    {
        // Finds the paragraph holding index, then its layout line, and takes the caret's x there
        // and the line's vertical middle, offset by the layout's position; for "ab\n· cd" and
        // index 4 this is the spot between the dot and its space.
        const QTextBlock block = m_control->document()->findBlock(index);
        const QTextLayout* layout = block.layout();
        const int inBlock = index - block.position();
        const QTextLine line = layout->lineForTextPosition(inBlock);
        const QPointF point = layout->position() + QPointF(line.cursorToX(inBlock), line.y() + line.height() / 2);
        // Maps control coordinates to the scene and then to the viewport, where the QTest mouse
        // calls expect them.
        return m_view.mapFromScene(m_control->mapToScene(point));
    }

    // Declared before the view, so the view, which points at the scene, is destroyed first.
    QGraphicsScene m_scene;
    QGraphicsView m_view{&m_scene};
    CVantricaRichEditCtrl* m_control = nullptr;
};

// Edits through the list rules ------------------------------------------------------

enum class eEdit { Backspace, Delete, Return, Paste };

// One edit through the list rules: the starting text and selection, the action, and the expected
// text, per-paragraph list styles and caret.
struct EditCase
{
    const char* name;
    QStringList lines;
    CRichTextRange selection;
    eEdit edit;
    // Clipboard text, used only by eEdit::Paste.
    QString pasted;
    QString text;
    // One character per paragraph, as the cases show: "1" for a bulleted paragraph and "-" for a
    // plain one.
    QString listStyles;
    // Expected caret offset; every case expects an empty selection afterwards.
    int32_t caret;
};

// Prints the case name, so gtest output shows it instead of the struct's raw bytes.
void PrintTo(const EditCase& edit, std::ostream* out)
{
    *out << edit.name;
}

class CRichEditCtrlEditTest : public CRichEditCtrlTest, public ::testing::WithParamInterface<EditCase>
{};

TEST_P(CRichEditCtrlEditTest, KeepsMarkersWhole)
{
    const EditCase& edit = GetParam();
    Lines(edit.lines, edit.selection);
    switch (edit.edit) {
    case eEdit::Backspace:
        Key(Qt::Key_Backspace);
        break;
    case eEdit::Delete:
        Key(Qt::Key_Delete);
        break;
    case eEdit::Return:
        Key(Qt::Key_Return);
        break;
    case eEdit::Paste:
        // Paste goes through the system clipboard and Ctrl+V, the same path as a user's paste,
        // overwriting whatever the clipboard held.
        QGuiApplication::clipboard()->setText(edit.pasted);
        Key(Qt::Key_V, Qt::ControlModifier);
        break;
    }
    EXPECT_EQ(Text(), edit.text);
    EXPECT_EQ(ListStyles(), edit.listStyles);
    EXPECT_EQ(Selection(), (CRichTextRange{edit.caret, 0}));
}

// Offsets count characters of the joined text, with the dot, its space and each break counting one
// each: in "· ab\n· cd" the second dot is at 5 and its text starts at 7. PastingTwoLines inserts
// "x\r\ny\n" at 3; "\r\n" counts as one break, each break gets a marker, and the caret lands at
// 11, before "b". DeletingPartOfAMarker removes 6 and 7, the space and "c", and the dot at 5 goes
// with them, leaving the caret at 5.
INSTANTIATE_TEST_SUITE_P(
    Rules, CRichEditCtrlEditTest,
    ::testing::Values(
        // Backspace just after a marker ends the line's list membership.
        EditCase{"BackspaceAfterMarker", {"· ab", "· cd"}, {7, 0}, eEdit::Backspace, {}, "· ab\ncd", "1-", 5},
        EditCase{"ForwardDeleteBeforeDot", {"· ab", "· cd"}, {5, 0}, eEdit::Delete, {}, "· ab\ncd", "1-", 5},
        // Only the line break goes: the line joins the previous one, dot and all.
        EditCase{"BackspaceBeforeDot", {"· ab", "· cd"}, {5, 0}, eEdit::Backspace, {}, "· ab· cd", "1", 4},
        EditCase{"ReturnInABulletedLine", {"· ab", "· cd"}, {3, 0}, eEdit::Return, {}, "· a\n· b\n· cd", "111", 6},
        EditCase{"ReturnAtTheEndOfABulletedLine", {"· ab"}, {4, 0}, eEdit::Return, {}, "· ab\n· ", "11", 7},
        EditCase{"ReturnOverASelection", {"· abc"}, {3, 1}, eEdit::Return, {}, "· a\n· c", "11", 6},
        EditCase{
            "PastingTwoLines", {"· ab", "· cd"}, {3, 0}, eEdit::Paste, "x\r\ny\n", "· ax\n· y\n· b\n· cd", "1111", 11},
        EditCase{"PastingOneLine", {"· ab"}, {3, 0}, eEdit::Paste, "xy", "· axyb", "1", 5},
        EditCase{"ReturnWithoutAList", {"ab"}, {1, 0}, eEdit::Return, {}, "a\nb", "--", 2},
        EditCase{"PastingLinesWithoutAList", {"ab"}, {1, 0}, eEdit::Paste, "x\ny\n", "ax\ny\nb", "---", 5},
        // From the text's start over the next line's marker: only the rest of that line stays.
        EditCase{"DeletingAcrossAMarker", {"ab", "· cd"}, {0, 5}, eEdit::Delete, {}, "cd", "-", 0},
        // The joined line carries no dot in its middle; its second part has lost its list style.
        EditCase{"DeletingFromOneLineIntoTheNext", {"· ab", "· cd"}, {3, 4}, eEdit::Backspace, {}, "· acd", "?", 3},
        EditCase{"DeletingPartOfAMarker", {"· ab", "· cd"}, {6, 2}, eEdit::Delete, {}, "· ab\nd", "1-", 5},
        // A dot left inside a line by joining lines is deleted like any character.
        EditCase{"BackspaceAfterADotInsideALine", {"a·b"}, {2, 0}, eEdit::Backspace, {}, "ab", "-", 1},
        EditCase{"OrdinaryBackspace", {"· ab"}, {4, 0}, eEdit::Backspace, {}, "· a", "1", 3}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// Removing the marker from "· ab" at caret 2 also clears the list style from the typing
// attributes, so text typed there stays unbulleted.
TEST_F(CRichEditCtrlTest, TypingAfterAnUnbulletedLineStartHasNoListStyle)
{
    Lines({"· ab"}, {2, 0});
    Key(Qt::Key_Backspace);
    EXPECT_EQ(CRichEditAttributes::ListStyleOf(m_control->GetTypingAttributes()), std::nullopt);
    QTest::keyClicks(&m_view, "x");
    EXPECT_EQ(Text(), "xab");
    EXPECT_EQ(ListStyles(), "-");
}

TEST_F(CRichEditCtrlTest, TypingInABulletedLineKeepsItsListStyle)
{
    Lines({"· ab"}, {4, 0});
    QTest::keyClicks(&m_view, "cd");
    EXPECT_EQ(Text(), "· abcd");
    EXPECT_EQ(ListStyles(), "1");
}

// Ctrl+Z after a list Backspace brings back the marker and the list style together; after Return
// at the end of "· ab", one undo takes away both the break and the new marker.
TEST_F(CRichEditCtrlTest, AListEditIsOneUndoStep)
{
    Lines({"· ab", "· cd"}, {7, 0});
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Text(), "· ab\ncd");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Text(), "· ab\n· cd");
    EXPECT_EQ(ListStyles(), "11");
    Lines({"· ab"}, {4, 0});
    Key(Qt::Key_Return);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Text(), "· ab");
}

// With the control only selectable, every editing path is tried: keys, typing, Ctrl+V, paste() and
// the alignment shortcut. None may change the text, the list styles or the alignment, or emit
// textDidChange.
TEST_F(CRichEditCtrlTest, ARefusedChangeChangesNothing)
{
    Lines({"· ab", "· cd"}, {7, 0});
    m_control->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QSignalSpy changes(m_control, &CVantricaRichEditCtrl::textDidChange);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Delete);
    Key(Qt::Key_Return);
    QTest::keyClicks(&m_view, "x");
    QGuiApplication::clipboard()->setText("y\n");
    Key(Qt::Key_V, Qt::ControlModifier);
    m_control->paste();
    Key(Qt::Key_BracketRight, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Text(), "· ab\n· cd");
    EXPECT_EQ(ListStyles(), "11");
    EXPECT_FALSE(m_control->document()->begin().blockFormat().hasProperty(QTextFormat::BlockAlignment));
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(CRichEditCtrlTest, WithoutListHandlingEditsArePlain)
{
    Lines({"· ab"}, {2, 0});
    // With list handling off, Backspace at 2 in "· ab" removes only the space and leaves the dot.
    m_control->setHandleBulletOnEdit(false);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Text(), kDot + "ab");
}

// An input-method commit of "\nx" at the end of "· ab" is handled like typed text: the break gets
// a new marker and the list style.
TEST_F(CRichEditCtrlTest, AnInputMethodCommitFollowsTheListRules)
{
    Lines({"· ab"}, {4, 0});
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("\nx"));
    QApplication::sendEvent(&m_view, &commit);
    EXPECT_EQ(Text(), "· ab\n· x");
    EXPECT_EQ(ListStyles(), "11");
}

TEST_F(CRichEditCtrlTest, CopiedTextPastesWithItsFormat)
{
    // {1, 2} selects "bc" and only "b" is made bold before copying, so after the paste at 4,
    // offset 4 must be bold and offset 5 plain Arial.
    Lines({"abcd"}, {1, 2});
    CRichTextStorage(m_control->document()).ModifyAttributes({1, 1}, [](QTextCharFormat& format) {
        format.setFontWeight(QFont::Bold);
    });
    Key(Qt::Key_C, Qt::ControlModifier);
    m_control->SetSelectedRange({4, 0});
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Text(), "abcdbc");
    EXPECT_TRUE(FontAt(m_control->document(), 4).bold());
    EXPECT_FALSE(FontAt(m_control->document(), 5).bold());
    EXPECT_EQ(FontAt(m_control->document(), 5).family(), "Arial");

    // Ctrl+X on "ab" removes it from the text and leaves it on the clipboard.
    m_control->SetSelectedRange({0, 2});
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Text(), "cdbc");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "ab");
}

TEST_F(CRichEditCtrlTest, DroppedLinesFollowTheListRulesAndAMoveLeavesItsPlace)
{
    // Builds a drop at the on-screen spot of offset at and sends it straight to the control
    // through the scene, without a real drag; the mime data lives only for this call.
    const auto drop = [&](const QString& text, int32_t at, Qt::DropAction action) {
        QMimeData data;
        data.setText(text);
        QGraphicsSceneDragDropEvent event(QEvent::GraphicsSceneDrop);
        event.setMimeData(&data);
        event.setPos(m_control->mapFromScene(m_view.mapToScene(PointOf(at))));
        event.setProposedAction(action);
        event.setDropAction(action);
        event.setPossibleActions(Qt::CopyAction | Qt::MoveAction);
        // Dragged from this control's own view.
        event.setSource(m_view.viewport());
        event.setWidget(m_view.viewport());
        m_scene.sendEvent(m_control, &event);
    };
    Lines({"· ab"}, {4, 0});
    // Copying "x\ny" to 3, between "a" and "b", splits the bulleted line, and the new line gets a
    // marker and the list style.
    drop("x\ny", 3, Qt::CopyAction);
    EXPECT_EQ(Text(), "· ax\n· yb");
    EXPECT_EQ(ListStyles(), "11");

    Lines({"abcd"}, {0, 2});
    // Moving "ab" from {0, 2} to the end removes it from its old place: "abcd" becomes "cdab".
    drop("ab", 4, Qt::MoveAction);
    EXPECT_EQ(Text(), "cdab");
}

// Keys ------------------------------------------------------------------------------

TEST_F(CRichEditCtrlTest, EscapeAloneDoesNotEndEditingButShiftEscapeDoes)
{
    // Plain Escape must not emit OnEscapeTextEditing; Shift+Escape emits it once, with the control
    // as its argument, and leaves the text alone.
    Lines({"ab"}, {1, 0});
    QSignalSpy escape(m_control, &CVantricaRichEditCtrl::OnEscapeTextEditing);
    Key(Qt::Key_Escape);
    EXPECT_EQ(escape.count(), 0);
    Key(Qt::Key_Escape, Qt::ShiftModifier);
    ASSERT_EQ(escape.count(), 1);
    EXPECT_EQ(escape.at(0).at(0).value<CVantricaRichEditCtrl*>(), m_control);
    EXPECT_EQ(Text(), "ab");
}

struct AlignmentKeyCase
{
    const char* name; // test names shun the brackets and backslash of the keys
    Qt::Key key;
    // Alignment expected on the selected paragraphs after Ctrl+Shift with this key.
    Qt::Alignment alignment;
};

void PrintTo(const AlignmentKeyCase& c, std::ostream* out)
{
    *out << c.name;
}

class CRichEditCtrlAlignmentTest : public CRichEditCtrlTest, public ::testing::WithParamInterface<AlignmentKeyCase>
{};

TEST_P(CRichEditCtrlAlignmentTest, AlignsTheParagraphsOfTheSelection)
{
    // {1, 3} runs from "b" into "cd", so the first two paragraphs are aligned and the third keeps
    // no alignment property at all.
    Lines({"ab", "cd", "ef"}, {1, 3});
    Key(GetParam().key, Qt::ControlModifier | Qt::ShiftModifier);
    QTextBlock block = m_control->document()->begin();
    EXPECT_EQ(block.blockFormat().alignment(), GetParam().alignment);
    block = block.next();
    EXPECT_EQ(block.blockFormat().alignment(), GetParam().alignment);
    EXPECT_FALSE(block.next().blockFormat().hasProperty(QTextFormat::BlockAlignment));
    EXPECT_EQ(Text(), "ab\ncd\nef");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, CRichEditCtrlAlignmentTest,
    ::testing::Values(AlignmentKeyCase{"BracketRight", Qt::Key_BracketRight, Qt::AlignRight | Qt::AlignAbsolute},
                      // Shift turns ] into } on the US layout.
                      AlignmentKeyCase{"BraceRight", Qt::Key_BraceRight, Qt::AlignRight | Qt::AlignAbsolute},
                      AlignmentKeyCase{"BracketLeft", Qt::Key_BracketLeft, Qt::AlignLeft | Qt::AlignAbsolute},
                      AlignmentKeyCase{"BraceLeft", Qt::Key_BraceLeft, Qt::AlignLeft | Qt::AlignAbsolute},
                      AlignmentKeyCase{"Backslash", Qt::Key_Backslash, Qt::AlignHCenter},
                      AlignmentKeyCase{"Bar", Qt::Key_Bar, Qt::AlignHCenter}),
    [](const ::testing::TestParamInfo<AlignmentKeyCase>& info) { return std::string(info.param.name); });

// Ctrl without Shift, or with Alt added, must leave the paragraph without an alignment property.
TEST_F(CRichEditCtrlTest, OtherControlShiftKeysDoNotAlign)
{
    Lines({"ab"}, {1, 0});
    Key(Qt::Key_BracketRight, Qt::ControlModifier);
    Key(Qt::Key_BracketRight, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_FALSE(m_control->document()->begin().blockFormat().hasProperty(QTextFormat::BlockAlignment));
}

// The selection before, the key and modifiers, the expected selection, and the cursor's position,
// which tells which end of the selection the caret sits on.
struct ParagraphKeyCase
{
    const char* name;
    CRichTextRange selection;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    CRichTextRange after;
    int32_t cursorPosition;
};

void PrintTo(const ParagraphKeyCase& key, std::ostream* out)
{
    *out << key.name;
}

class CRichEditCtrlParagraphKeyTest : public CRichEditCtrlTest, public ::testing::WithParamInterface<ParagraphKeyCase>
{};

// "· abc" takes offsets 0 to 4, its break is 5, "de f" takes 6 to 9, and the text ends at 10.
TEST_P(CRichEditCtrlParagraphKeyTest, GoesToTheParagraphsEnds)
{
    // "· abc\nde f" wraps nowhere: paragraphs, not display lines, count.
    Lines({"· abc", "de f"}, GetParam().selection);
    Key(GetParam().key, GetParam().modifiers);
    EXPECT_EQ(Selection(), GetParam().after);
    EXPECT_EQ(m_control->textCursor().position(), GetParam().cursorPosition);
}

// ShiftHome from 4 selects {0, 4} with the cursor at 0 and the anchor left at 4. In
// EndOfTheParagraphOfTheSelectionsEnd, {3, 5} ends at 8, inside the second paragraph, so End goes
// to 10.
INSTANTIATE_TEST_SUITE_P(
    Keys, CRichEditCtrlParagraphKeyTest,
    ::testing::Values(
        // Home does not skip the marker.
        ParagraphKeyCase{"HomeInABulletedLine", {4, 0}, Qt::Key_Home, Qt::NoModifier, {0, 0}, 0},
        ParagraphKeyCase{"ShiftHome", {4, 0}, Qt::Key_Home, Qt::ShiftModifier, {0, 4}, 0},
        ParagraphKeyCase{"HomeAtAParagraphStartDoesNothing", {6, 0}, Qt::Key_Home, Qt::NoModifier, {6, 0}, 6},
        ParagraphKeyCase{"HomeFromASelectionInTheSecondLine", {7, 2}, Qt::Key_Home, Qt::NoModifier, {6, 0}, 6},
        ParagraphKeyCase{"EndLeavesTheBreak", {2, 0}, Qt::Key_End, Qt::NoModifier, {5, 0}, 5},
        ParagraphKeyCase{"ShiftEndFromTheLineStart", {0, 0}, Qt::Key_End, Qt::ShiftModifier, {0, 5}, 5},
        ParagraphKeyCase{"EndAtTheContentsEndDoesNothing", {5, 0}, Qt::Key_End, Qt::NoModifier, {5, 0}, 5},
        ParagraphKeyCase{"EndOfTheParagraphOfTheSelectionsEnd", {3, 5}, Qt::Key_End, Qt::NoModifier, {10, 0}, 10},
        // Ctrl+Home and Ctrl+End keep the desktop's meaning: the text's ends.
        ParagraphKeyCase{"ControlEnd", {2, 0}, Qt::Key_End, Qt::ControlModifier, {10, 0}, 10}),
    [](const ::testing::TestParamInfo<ParagraphKeyCase>& info) { return std::string(info.param.name); });

// The caret and the mouse around markers --------------------------------------------------

TEST_F(CRichEditCtrlTest, ArrowKeysStepOverTheGapInAMarker)
{
    // In "ab\n· cd" the dot is at 3 and its space at 4; Left from 5 lands at 3 and Right from 3
    // lands at 5, never at 4.
    Lines({"ab", "· cd"}, {5, 0});
    Key(Qt::Key_Left);
    EXPECT_EQ(Selection(), (CRichTextRange{3, 0}));
    Key(Qt::Key_Right);
    EXPECT_EQ(Selection(), (CRichTextRange{5, 0}));
}

TEST_F(CRichEditCtrlTest, AClickBetweenDotAndSpacePutsTheCaretAfterTheSpace)
{
    Lines({"ab", "· cd"}, {0, 0});
    QSignalSpy selection(m_control, &CVantricaRichEditCtrl::didChangeSelection);
    // A click at 4, between dot and space, puts the caret at 5 and emits didChangeSelection at
    // least once.
    QTest::mouseClick(m_view.viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(4));
    EXPECT_EQ(Selection(), (CRichTextRange{5, 0}));
    EXPECT_GE(selection.count(), 1);
}

TEST_F(CRichEditCtrlTest, ADragEndingBetweenDotAndSpaceTakesTheSpace)
{
    Lines({"ab", "· cd"}, {0, 0});
    // A drag from 1 to the gap at 4 ends at 5, so the selection {1, 4} includes the space.
    QTest::mousePress(m_view.viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(1));
    QTest::mouseMove(m_view.viewport(), PointOf(4));
    QTest::mouseRelease(m_view.viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(4));
    EXPECT_EQ(Selection(), (CRichTextRange{1, 4}));
}

// Menus -----------------------------------------------------------------------------

class CFakeToolBar : public IRichEditToolBar
{
public:
    // Counts bold toggles in m_bold; the fake reports bold on and enabled, italic off and
    // disabled.
    void ToggleBold(QObject*) override { ++m_bold; }
    void ToggleItalic(QObject*) override {}
    void ToggleUnderline(QObject*) override {}
    bool IsBold() const override { return true; }
    bool CanBold() const override { return true; }
    bool IsItalic() const override { return false; }
    bool CanItalic() const override { return false; }
    bool IsUnderline() const override { return false; }
    bool CanUnderline() const override { return true; }
    int m_bold = 0;
};

TEST_F(CRichEditCtrlTest, FormatItemsFollowTheSharedToolBar)
{
    // other has no object name; it starts disabled, and validateMenuItem enables it and returns
    // true even before any toolbar is set.
    QAction bold, italic, other;
    bold.setObjectName("actionFormatBold");
    italic.setObjectName("actionFormatItalic");
    other.setEnabled(false);
    // No panel yet: the Format items are off.
    EXPECT_FALSE(m_control->validateMenuItem(&bold));
    EXPECT_TRUE(m_control->validateMenuItem(&other));
    EXPECT_TRUE(other.isEnabled());

    CFakeToolBar toolBar;
    // The shared toolbar is process-wide, so it is set back to null at the end, leaving later
    // tests without it.
    IRichEditToolBar::SetSharedToolBar(&toolBar);
    // With the fake in place, Bold is enabled and checked from its answers, while Italic is
    // disabled and unchecked.
    EXPECT_TRUE(m_control->validateMenuItem(&bold));
    EXPECT_TRUE(bold.isChecked());
    EXPECT_FALSE(m_control->validateMenuItem(&italic));
    EXPECT_FALSE(italic.isChecked());
    // The Format action is handed to the shared toolbar, whose counter shows exactly one call.
    m_control->actionFormatBold();
    EXPECT_EQ(toolBar.m_bold, 1);
    IRichEditToolBar::SetSharedToolBar(nullptr);
}

TEST_F(CRichEditCtrlTest, TheContextMenuActsOnTheControlItOpenedOver)
{
    // defaultMenu returns the same menu on each call, titled "Text" with Cut, Copy and Paste in
    // that order.
    QMenu* menu = CVantricaRichEditCtrl::defaultMenu();
    EXPECT_EQ(menu, CVantricaRichEditCtrl::defaultMenu());
    EXPECT_EQ(menu->title(), "Text");
    QStringList titles;
    for (const QAction* action : menu->actions())
        titles << action->text();
    EXPECT_EQ(titles, QStringList({"Cut", "Copy", "Paste"}));

    Lines({"· ab"}, {4, 0});
    // The menu opens over offset 2, but the paste lands at the caret, 4, so "\nz" adds a bulleted
    // line after "· ab".
    QContextMenuEvent open(QContextMenuEvent::Mouse, PointOf(2), m_view.viewport()->mapToGlobal(PointOf(2)));
    QApplication::sendEvent(m_view.viewport(), &open);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    QGuiApplication::clipboard()->setText("\nz");
    // Index 2 is Paste, by the order checked above.
    menu->actions().at(2)->trigger();
    EXPECT_EQ(Text(), "· ab\n· z");
}

} // namespace
