// A page's text editing and spelling on their own: the page is a recording
// double that routes its text calls back to the class, as the page does,
// over a real page model and controller; the view, the selection and the
// chain's editing layer are doubles or the layer itself.
#include "pageengine/PageTextEditing.h"

#include "RecordingPageUtilities.h"
#include "RecordingSelection.h"
#include "annotations/AnnotationFactory.h"
#include "annotations/AnnotationTypes.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/TestSupport/RecordingDocumentServices.h"
#include "libVantricaDocument/UndoRedoRecord.h"
#include "pageengine/PageLayers.h"
#include "pageengine/TestSupport/PageModelDoubles.h"
#include "pageengine/TestSupport/RecordingDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The page's own routing: its text calls go to its text editing.
class CEditingPage : public CRecordingPageUtilities
{
public:
    using CRecordingPageUtilities::CRecordingPageUtilities;
    // Each override forwards to the CPageTextEditing under test, so calls the class makes back
    // into its page come back to the class itself.
    CComPtr<IRichEditWrapper> ReplaceAnnotationAndStartEditing(const CComPtr<IAnnotation4Base>& source,
                                                               CComPtr<IAnnotation4Base>& copy) override
    {
        return editing->ReplaceAnnotationAndStartEditing(source, copy);
    }
    CComPtr<IRichEditWrapper> StartEditingText(CComPtr<IAnnotation4Base>& text) override
    {
        return editing->StartEditingText(text);
    }
    void DoSpellingCheck(CAtlArray<tagANNOTATION_ID>* texts) override { editing->DoSpellingCheck(texts); }

    // Set by the fixture's constructor before any test runs.
    CPageTextEditing* editing = nullptr;
};

class PageTextEditingTest : public ::testing::Test, public CPageModelDoubles
{
protected:
    // Wires the page to the model and controller from CPageModelDoubles, the selection double and
    // the editing object under test. Attach then gives the editing object the view double and the
    // real editing layer.
    PageTextEditingTest()
    {
        page.model = &model;
        page.controller = &controller;
        page.selection = &selection;
        page.editing = &editing;
        editing.Attach(&parent, &layer);
    }
    // A text object shown on the page; its id.
    tagANNOTATION_ID ShownText()
    {
        // Creates a text object, places it, registers it in the master list and puts it in the
        // foreground, so it counts as shown and registered.
        CComPtr<IAnnotation4Base> text = CreateAnnotationObject(ANNOTATION_TEXT, nullptr);
        EXPECT_NE(text, nullptr);
        (void)text->put_RawPosition(10, 10, 200, 60);
        const tagANNOTATION_ID id = controller.AddToMasterList(text);
        EXPECT_EQ(controller.AddToForeground(id, kTopOfPage), S_OK);
        return id;
    }
    // Starts an edit in the layer directly, as a double-click would.
    CRecordingRichEdit* EditSomething()
    {
        // The layer is told an edit has started with a null object, so no replacement and no undo
        // entry are made.
        CRecordingRichEdit* editor = parent.OpenEditor();
        layer.OnTextEditingStarted(parent.editor, CComPtr<IAnnotation4Base>());
        return editor;
    }
    // Counts only exact matches of the whole line in the log.
    int Count(const std::string& line) const { return static_cast<int>(std::count(log.begin(), log.end(), line)); }

    // Members are built in declaration order, so the log must come first; every double below holds
    // a reference to it, and the layer takes the page's address before the editing object is
    // built.
    CallLog log;
    CRecordingSelection selection{log};
    CRecordingPageParent parent{log};
    CEditingPage page{log};
    // Only the page is given to the layer; the other three arguments stay null.
    CTextEditingLayer layer{nullptr, nullptr, &page, nullptr};
    CPageTextEditing editing{&page};
};

TEST_F(PageTextEditingTest, TheSelectedTextIsReplacedByACopyOpenInTheEditor)
{
    const tagANNOTATION_ID source = ShownText();
    selection.textIDs = {source};
    CRecordingRichEdit* editor = parent.OpenEditor();
    // The log is cleared so the counts below see only what StartEditingSelectedText does.
    log.clear();

    editing.StartEditingSelectedText();

    ASSERT_EQ(model.GetForegroundAnnotationCount(), 1u);
    const CComPtr<IAnnotation4Base> shown = model.GetForegroundAnnotationByIndex(0);
    // There is still one foreground object, but with a new id: the source was swapped for a copy.
    EXPECT_NE(static_cast<tagANNOTATION_ID>(GetAnnotationIDForAnn(shown)), source);
    EXPECT_EQ(shown->GetAnnotationType(), ANNOTATION_TEXT);
    // The source has left the foreground but is not lost; undoing the text record below brings it
    // back.
    EXPECT_FALSE(model.IsInForegroundList(source));
    EXPECT_TRUE(editing.IsCurrentlyTextEditing());
    EXPECT_EQ(editor->activations, 1);
    EXPECT_EQ(Count("StartEditingText"), 1);
    EXPECT_EQ(Count("Redraw 0,0,800,2000"), 1);
    // The replacement leaves exactly one undo record, of the text type.
    ASSERT_EQ(services.undo.GetUndoCount(), 1u);
    EXPECT_EQ(services.undo.GetUndoType(), UNDOTYPE_TEXT);
    services.undo.Undo();
    EXPECT_TRUE(model.IsInForegroundList(source));
}

// texts is how many ids are selected, lockFlags is passed to the selection, registered chooses
// between shown texts and ids the model never saw, and edits is the expected outcome.
struct SelectionCase
{
    const char* name;
    int texts;
    LONG lockFlags;
    bool registered;
    bool edits;
};

class PageTextEditingSelectionTest : public PageTextEditingTest, public ::testing::WithParamInterface<SelectionCase>
{};

TEST_P(PageTextEditingSelectionTest, EditsOnlyOneUnlockedRegisteredText)
{
    const SelectionCase& c = GetParam();
    for (int i = 0; i < c.texts; i++)
        selection.textIDs.push_back(c.registered ? ShownText() : tagANNOTATION_ID(4711 + i));
    selection.lockFlags = c.lockFlags;
    parent.OpenEditor();
    // Taken before the call, so the check below shows that a replacement neither adds nor removes
    // foreground objects.
    const UINT shownBefore = model.GetForegroundAnnotationCount();

    editing.StartEditingSelectedText();

    EXPECT_EQ(editing.IsCurrentlyTextEditing(), c.edits);
    EXPECT_EQ(services.undo.GetUndoCount(), c.edits ? 1u : 0u);
    EXPECT_EQ(model.GetForegroundAnnotationCount(), shownBefore);
}

// Only one case with exactly one registered text edits, and a lock value other than LOCK_LOCKED
// still allows it. Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(Cases, PageTextEditingSelectionTest,
                         ::testing::Values(SelectionCase{"One", 1, 0, true, true},
                                           SelectionCase{"OneWithOtherLocks", 1, LOCK_LOCKED - 1, true, true},
                                           SelectionCase{"None", 0, 0, true, false},
                                           SelectionCase{"Two", 2, 0, true, false},
                                           SelectionCase{"Locked", 1, LOCK_LOCKED, true, false},
                                           SelectionCase{"Unregistered", 1, 0, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PageTextEditingTest, WithoutModelOrObjectsAReplacementChangesNothing)
{
    const tagANNOTATION_ID source = ShownText();
    CComPtr<IAnnotation4Base> object = model.FindInMasterList(source);
    CComPtr<IAnnotation4Base> none;
    parent.OpenEditor();
    // A null copy gives no editor.
    EXPECT_EQ(editing.ReplaceAnnotationAndStartEditing(object, none), nullptr);
    // Without a model the replacement gives no editor either; the source stays shown, no undo
    // record is made and no edit starts.
    page.model = nullptr;
    CComPtr<IAnnotation4Base> copy = CreateAnnotationObject(ANNOTATION_TEXT, nullptr);
    EXPECT_EQ(editing.ReplaceAnnotationAndStartEditing(object, copy), nullptr);
    EXPECT_TRUE(model.IsInForegroundList(source));
    EXPECT_EQ(services.undo.GetUndoCount(), 0u);
    EXPECT_FALSE(editing.IsCurrentlyTextEditing());
}

TEST_F(PageTextEditingTest, FinishingTellsWhetherAnEditEnded)
{
    // The result is true only for the call that actually ends an edit; with none running it is
    // false.
    EXPECT_FALSE(editing.FinishAnyTextEditing());
    EditSomething();
    EXPECT_TRUE(editing.IsCurrentlyTextEditing());
    EXPECT_TRUE(editing.FinishAnyTextEditing());
    EXPECT_FALSE(editing.IsCurrentlyTextEditing());
    EXPECT_FALSE(editing.FinishAnyTextEditing());
}

TEST_F(PageTextEditingTest, FocusAndFontToolbarReachOnlyARunningEdit)
{
    // Before an edit and after it ends, RestoreFocus reaches no editor, so focuses stays at the
    // one focus given while the edit ran.
    editing.RestoreFocus();
    CRecordingRichEdit* editor = EditSomething();
    editing.RestoreFocus();
    editing.HighlightFontToolbar();
    EXPECT_EQ(editor->focuses, 1);
    EXPECT_EQ(editor->highlights, 1);
    (void)editing.FinishAnyTextEditing();
    editing.RestoreFocus();
    EXPECT_EQ(editor->focuses, 1);
}

TEST_F(PageTextEditingTest, CheckingSpellingUnselectsTheTextsAndEndsTheEdit)
{
    // Starting the edit empties the selection; the texts are selected while
    // it runs, as a Select All in the editor's page would.
    EditSomething();
    selection.textIDs = {7, 8};
    log.clear();
    editing.OnCheckSpelling();
    // The two selected texts are unselected once, and the spelling check runs last, after the edit
    // has ended, with the count of texts that were selected.
    EXPECT_EQ(Count("UnselectAll"), 1);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "DoSpellingCheck 2");
    EXPECT_FALSE(editing.IsCurrentlyTextEditing());
}

TEST_F(PageTextEditingTest, CheckingSpellingWithoutSelectedTextKeepsTheSelectionAndEdit)
{
    EditSomething();
    log.clear();
    editing.OnCheckSpelling();
    // With nothing selected only the check runs, with a count of zero; there is no UnselectAll and
    // the edit keeps running.
    EXPECT_EQ(log, (CallLog{"DoSpellingCheck 0"}));
    EXPECT_TRUE(editing.IsCurrentlyTextEditing());
}

TEST_F(PageTextEditingTest, SpellingCommandsGoToTheView)
{
    editing.OnSpellingSuggestions();
    editing.OnToggleContinuousSpellChecking();
    // The id is only stored and read back, so these two calls add nothing to the log.
    editing.SetTextAnnotationBeingSpellingChecked(42);
    tagANNOTATION_ID id = kNoAnnotationID;
    EXPECT_EQ(editing.GetIDOfTextAnnotationBeingSpellingChecked(id), S_OK);
    EXPECT_EQ(id, 42u);
    EXPECT_EQ(log, (CallLog{"DoSpellingSuggestions", "DoToggleContinuousSpellChecking"}));
}

TEST_F(PageTextEditingTest, BeforeTheViewIsAttachedNothingIsEditedOrAsked)
{
    // Never attached, so it has no view or layer: the id query fails with E_FAIL and no call
    // reaches the page or the view.
    CPageTextEditing detached(&page);
    tagANNOTATION_ID id = 0;
    EXPECT_EQ(detached.GetIDOfTextAnnotationBeingSpellingChecked(id), E_FAIL);
    EXPECT_FALSE(detached.IsCurrentlyTextEditing());
    EXPECT_FALSE(detached.FinishAnyTextEditing());
    CComPtr<IAnnotation4Base> text = CreateAnnotationObject(ANNOTATION_TEXT, nullptr);
    EXPECT_EQ(detached.StartEditingText(text), nullptr);
    detached.OnSpellingSuggestions();
    detached.OnToggleContinuousSpellChecking();
    detached.HighlightFontToolbar();
    detached.RestoreFocus();
    EXPECT_TRUE(log.empty());
}

} // namespace
