// Handwriting recognition in the page view, through the real page engine
// with a recogniser whose readings wait on a queue until the test answers
// them, as the program's come back later from its worker: the object menu
// of one stroke opens at once with a "reading" item that its candidates
// replace while it is open, and choosing one turns the ink into that text;
// a menu closed first lets go of the reading; only ink selections get
// recognition items; Recognize All of the menu bar waits for a selection of
// ink; the prompt's item runs the prompt.
#include "ViewFixture.h"

#include "activecontent/TestSupport/ScriptedInkRecognizer.h"
#include "annotations/AnnotationFactory.h"
#include "annotations/AnnotationText.h"
#include "foundation/Check.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/UndoRedoManager.h"
#include "pageengine/IPageSelectionCommands.h"
#include "pageengine/TestSupport/FakeToolManager.h"
#include "pageview/PageFactory.h"
#include "pageview/PageParent.h"

#include <QAction>
#include <QMenu>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The menu's items down to the first separator after its first item: the
// recognition block, "-" for the separator, "[off]" for a disabled item.
Lines MenuHead(const QMenu& menu)
{
    Lines lines;
    for (QAction* item : menu.actions()) {
        if (item->isSeparator()) {
            lines.push_back("-");
            break;
        }
        lines.push_back(item->text().toStdString() + (item->isEnabled() ? "" : " [off]"));
    }
    return lines;
}

QAction* FindMenuItem(const QMenu& menu, const QString& title)
{
    for (QAction* item : menu.actions())
        if (item->text() == title)
            return item;
    return nullptr;
}

class ViewRecognitionTest : public ViewFixture
{
protected:
    void SetUp() override
    {
        recognizer.queue = &queue;
        tools = &toolManager;
        toolManager.SetTool(kMouseInputStream, TOOL_SELECT);
        inkPreferences = [this] { prompts++; };
        Open(1, false, QSize(800, 600), &engine);
        ASSERT_NE(view->currentPage(), nullptr);
        parent = view->adaptors().pageParent();
    }
    void TearDown() override { view.reset(); }

    CNotePageController* Controller() { return document->GetPageListController()->GetPageController(document->Page(1)); }
    INotePageModel* Model() { return Controller()->GetPageModel(); }

    // Puts ink of the kind along y on the page.
    tagANNOTATION_ID Put(ANNOTATION_TYPE kind, float y)
    {
        CComPtr<IAnnotation4Base> ink = CreateAnnotationObject(kind, nullptr);
        CAtlArray<PointF> points;
        for (float x = 100.0f; x <= 300.0f; x += 20.0f)
            points.Add(PointF(x, y));
        EXPECT_EQ(ink->InitializeAnnotationFromVectorList(points), S_OK);
        const tagANNOTATION_ID id = Controller()->AddToMasterList(ink);
        EXPECT_EQ(Controller()->AddToForeground(id, kTopOfPage), S_OK);
        return id;
    }
    void Select(std::initializer_list<tagANNOTATION_ID> ids)
    {
        CAtlArray<tagANNOTATION_ID> selected;
        for (tagANNOTATION_ID id : ids)
            selected.Add(id);
        view->currentPage()->SelectionCommands().Select(selected);
    }
    // Right-clicks the page at the point; while the menu is "open" the
    // test's hand runs on it.
    void RightClick(tagPOINT at, const std::function<void(QMenu&)>& hand)
    {
        parent->SetMenuRunner([&hand](QMenu& menu, const QPoint&) { hand(menu); });
        IgnoreResult(view->currentPage()->OnRButtonDown(0, at), "the menu has run when the page answers");
    }

    CEnginePageFactory engine;
    CFakeToolManager toolManager;
    CHeldReadingQueue queue;
    CScriptedInkRecognizer recognizer;
    CInstalledRecognizer installed{&recognizer};
    CPageParent* parent = nullptr;
    int prompts = 0;
};

// The menu opens before anything is read; the candidates take the place
// of the "reading" item while it is open, and the first one chosen turns
// the ink into that text as one undo step.
TEST_F(ViewRecognitionTest, TheCandidatesComeIntoTheOpenMenuAndTheChosenOneReplacesTheInk)
{
    const tagANNOTATION_ID ink = Put(ANNOTATION_PEN, 200);
    Select({ink});
    const UINT undone = document->GetUndoRedoManager()->GetUndoCount();
    Lines opened;
    Lines answered;
    RightClick({200, 200}, [&](QMenu& menu) {
        opened = MenuHead(menu);
        ASSERT_EQ(queue.readings.size(), 1u);
        ASSERT_EQ(queue.readings[0].phrases.size(), 1u);
        EXPECT_TRUE(queue.Answer(0, {{u"HI", u"Hl", u"???"}}));
        answered = MenuHead(menu);
        QAction* first = FindMenuItem(menu, QStringLiteral("Recognize \"HI\""));
        ASSERT_NE(first, nullptr);
        first->trigger();
    });
    EXPECT_TRUE(recognizer.calls.empty()) << "nothing is read on the main thread";
    EXPECT_EQ(opened, (Lines{"Reading Handwriting... [off]", "-"}));
    EXPECT_EQ(answered, (Lines{"Recognize \"HI\"", "Recognize \"Hl\"", "Not recognizable", "-"}));
    EXPECT_FALSE(Model()->IsInForegroundList(ink));
    ASSERT_EQ(Model()->GetForegroundAnnotationCount(), 1u);
    const CComPtr<IAnnotation4Base> shown = Model()->GetForegroundAnnotationByIndex(0);
    auto* text = dynamic_cast<CoAnnotationText*>(shown.p());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetModel().GetPlainText(), CAtlString(u"HI"));
    EXPECT_EQ(document->GetUndoRedoManager()->GetUndoCount(), undone + 1);
    EXPECT_EQ(document->GetUndoRedoManager()->GetUndoType(), UNDOTYPE_RECOGNIZE);
}

// A menu that closes before its candidates come lets go of the reading: the
// answers that come afterwards change nothing.
TEST_F(ViewRecognitionTest, AMenuClosedFirstLetsGoOfItsReading)
{
    const tagANNOTATION_ID ink = Put(ANNOTATION_PEN, 200);
    Select({ink});
    RightClick({200, 200}, [](QMenu&) {});
    ASSERT_EQ(queue.readings.size(), 1u);
    EXPECT_FALSE(queue.IsWaitedFor(0));
    EXPECT_FALSE(queue.Answer(0, {{u"HI"}}));
    EXPECT_TRUE(Model()->IsInForegroundList(ink));
}

// Only ink offers recognition: one stroke its candidates, several Recognize
// All, highlighter ink nothing; with recognition off the prompt's item.
TEST_F(ViewRecognitionTest, OnlyInkSelectionsGetRecognitionItems)
{
    const tagANNOTATION_ID first = Put(ANNOTATION_PEN, 200);
    const tagANNOTATION_ID second = Put(ANNOTATION_PEN, 300);
    const tagANNOTATION_ID highlighter = Put(ANNOTATION_HILIGHTER, 400);
    const auto headOf = [&](tagPOINT at) {
        Lines head;
        RightClick(at, [&head](QMenu& menu) { head = MenuHead(menu); });
        return head;
    };
    Select({first, second});
    EXPECT_EQ(headOf({200, 200}), (Lines{"Recognize All", "-"}));
    Select({highlighter});
    const Lines highlighted = headOf({200, 400});
    ASSERT_FALSE(highlighted.empty());
    EXPECT_EQ(highlighted.front().rfind("Clone", 0), 0u) << "no recognition for highlighter ink";
    recognizer.available = false;
    Select({first});
    QAction* promptItem = nullptr;
    Lines head;
    RightClick({200, 200}, [&](QMenu& menu) {
        head = MenuHead(menu);
        promptItem = FindMenuItem(menu, QStringLiteral("Handwriting Recognition..."));
        if (promptItem != nullptr)
            promptItem->trigger();
    });
    EXPECT_EQ(head, (Lines{"Handwriting Recognition...", "-"}));
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(queue.readings.empty());
}

// Recognize All of the menu bar is enabled for a selection of only pen ink
// while recognition is on, and converts it when the answers come.
TEST_F(ViewRecognitionTest, RecognizeAllOfTheMenuBarWaitsForASelectionOfInk)
{
    const tagANNOTATION_ID ink = Put(ANNOTATION_PEN, 200);
    const tagANNOTATION_ID highlighter = Put(ANNOTATION_HILIGHTER, 400);
    QAction item(QStringLiteral("Recognize All"));
    const auto enabled = [&] {
        item.setEnabled(!item.isEnabled());
        EXPECT_TRUE(view->commandStates().validateMenuItem("UpdateRecognize:", &item));
        return item.isEnabled();
    };
    EXPECT_FALSE(enabled()) << "nothing selected";
    Select({ink, highlighter});
    EXPECT_FALSE(enabled());
    Select({ink});
    EXPECT_TRUE(enabled());
    recognizer.available = false;
    EXPECT_FALSE(enabled());
    recognizer.available = true;

    view->actions().performMenuAction("OnRecognizeAll:");
    ASSERT_EQ(queue.readings.size(), 1u);
    EXPECT_TRUE(Model()->IsInForegroundList(ink));
    EXPECT_TRUE(queue.Answer(0, {{u"LO"}}));
    EXPECT_FALSE(Model()->IsInForegroundList(ink));
}

} // namespace
