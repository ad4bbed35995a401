// The page's operations that change the page through its controller: the
// background colour and the replacement of an object by a copy opened in the
// text editor, each recorded for undo.
#include "TestPage.h"

#include "annotations/IAnnotation4Base.h"
#include "libVantricaDocument/UndoRedoRecord.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Derives from the page-with-model setup, so the tests reach its controller, model, page, parent,
// services and log directly as members.
class PageControllerWiringTest : public ::testing::Test, public CPageWithModel
{
protected:
    // Makes a filled square from 10,10 to 50,50 and adds it to the master list, then to the
    // foreground at kTopOfPage, so successive calls stack upward.
    CComPtr<IAnnotation4Base> Shown(ARGB colour)
    {
        CComPtr<IAnnotation4Base> object = CFillObject::Make(10, 10, 50, 50, colour);
        EXPECT_EQ(controller.AddToForeground(controller.AddToMasterList(object), kTopOfPage), S_OK);
        return object;
    }
    // The foreground from the bottom up.
    std::vector<IAnnotation4Base*> Order() const
    {
        std::vector<IAnnotation4Base*> objects;
        for (UINT i = 0; i < model.GetForegroundAnnotationCount(); i++)
            objects.push_back(model.GetForegroundAnnotationByIndex(i));
        return objects;
    }
    // Counts exact matches of one line in a log.
    int Count(const std::vector<std::string>& lines, const std::string& line) const
    {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
};

TEST_F(PageControllerWiringTest, BackgroundColourChangesThroughControllerAndUndoes)
{
    // The colour is set on the model first and the log is cleared, so only the page's change
    // counts: one redraw and one undo record. Undo restores white, and redo restores green.
    model.SetBackgroundColor(0xFFFFFF);
    services.log.clear();
    EXPECT_EQ(page.SetBackgroundColor(0x00FF00), S_OK);
    DWORD colour = 0;
    page.GetBackgroundColor(colour);
    EXPECT_EQ(colour, 0x00FF00u);
    EXPECT_EQ(Count(services.log, "RedrawPage"), 1);
    ASSERT_EQ(services.undo.GetUndoCount(), 1u);

    services.undo.Undo();
    page.GetBackgroundColor(colour);
    EXPECT_EQ(colour, 0xFFFFFFu);
    services.undo.Redo();
    page.GetBackgroundColor(colour);
    EXPECT_EQ(colour, 0x00FF00u);
}

TEST_F(PageControllerWiringTest, ReplacementTakesSourcePlaceAndOpensEditor)
{
    const CComPtr<IAnnotation4Base> below = Shown(0xFFFF0000);
    const CComPtr<IAnnotation4Base> source = Shown(0xFF00FF00);
    const CComPtr<IAnnotation4Base> above = Shown(0xFF0000FF);
    CComPtr<IAnnotation4Base> copy = CFillObject::Make(10, 10, 50, 50, 0xFF00FF00);
    CRecordingRichEdit* editor = parent.OpenEditor();
    services.log.clear();
    // Both logs are cleared, so only the replacement's own calls are counted.
    log.clear();

    // The copy must take the source's slot between below and above, get its own ID, and be found
    // in the master list. It must also start text editing with the editor activated once. The
    // whole change is one UNDOTYPE_TEXT record, and undoing it puts the source back in the middle.
    const CComPtr<IRichEditWrapper> answered = page.ReplaceAnnotationAndStartEditing(source, copy);

    EXPECT_EQ(answered, parent.editor);
    EXPECT_EQ(Order(), (std::vector<IAnnotation4Base*>{below, copy, above}));
    EXPECT_NE(GetAnnotationIDForAnn(copy), GetAnnotationIDForAnn(source));
    EXPECT_EQ(model.FindInMasterList(static_cast<tagANNOTATION_ID>(GetAnnotationIDForAnn(copy))), copy);
    EXPECT_TRUE(page.IsCurrentlyTextEditing());
    EXPECT_EQ(editor->activations, 1);
    EXPECT_EQ(Count(log, "StartEditingText"), 1);
    // The removal and the insertion are painted once, when the controller's
    // lock is given back.
    EXPECT_EQ(Count(services.log, "RedrawPage"), 1);
    ASSERT_EQ(services.undo.GetUndoCount(), 1u);
    EXPECT_EQ(services.undo.GetUndoType(), UNDOTYPE_TEXT);

    services.undo.Undo();
    EXPECT_EQ(Order(), (std::vector<IAnnotation4Base*>{below, source, above}));
}

TEST_F(PageControllerWiringTest, ReplacementWithoutEditorStillReplacesAndUnlocks)
{
    const CComPtr<IAnnotation4Base> source = Shown(0xFF00FF00);
    CComPtr<IAnnotation4Base> copy = CFillObject::Make(10, 10, 50, 50, 0xFF00FF00);

    // No editor was opened on the parent. The object is still replaced, but the call returns null
    // and no editing starts. The redraw after it shows the controller is not left holding updates.
    EXPECT_EQ(page.ReplaceAnnotationAndStartEditing(source, copy), nullptr);
    EXPECT_EQ(Order(), (std::vector<IAnnotation4Base*>{copy}));
    EXPECT_FALSE(page.IsCurrentlyTextEditing());

    // The controller's updates are no longer held: the next change paints
    // at once.
    services.log.clear();
    controller.RequestFullRedraw();
    EXPECT_EQ(Count(services.log, "RedrawPage"), 1);
}

TEST_F(PageControllerWiringTest, CopyOfHiddenSourceGoesOnTop)
{
    const CComPtr<IAnnotation4Base> shown = Shown(0xFFFF0000);
    CComPtr<IAnnotation4Base> hidden = CFillObject::Make(0, 0, 5, 5, 0xFF00FF00);
    (void)controller.AddToMasterList(hidden);
    CComPtr<IAnnotation4Base> copy = CFillObject::Make(0, 0, 5, 5, 0xFF00FF00);
    parent.OpenEditor();

    EXPECT_NE(page.ReplaceAnnotationAndStartEditing(hidden, copy), nullptr);
    EXPECT_EQ(Order(), (std::vector<IAnnotation4Base*>{shown, copy}));
}

TEST_F(PageControllerWiringTest, MissingObjectsChangeNothing)
{
    const CComPtr<IAnnotation4Base> source = Shown(0xFF00FF00);
    CComPtr<IAnnotation4Base> none;
    parent.OpenEditor();
    // A null copy or a null source returns null, leaves the foreground as it was and records no
    // undo step.
    EXPECT_EQ(page.ReplaceAnnotationAndStartEditing(source, none), nullptr);
    EXPECT_EQ(page.ReplaceAnnotationAndStartEditing(none, none), nullptr);
    EXPECT_EQ(Order(), (std::vector<IAnnotation4Base*>{source}));
    EXPECT_EQ(services.undo.GetUndoCount(), 0u);
}

TEST(PageControllerWiringBeforeInitialize, AnswersWithoutController)
{
    // A page never initialized has no controller. The colour change fails with E_FAIL, and the
    // replacement returns null without starting to edit.
    CTestPage page;
    EXPECT_EQ(page.SetBackgroundColor(0x00FF00), E_FAIL);
    const CComPtr<IAnnotation4Base> object = CFillObject::Make(0, 0, 5, 5, 0xFF00FF00);
    CComPtr<IAnnotation4Base> copy = CFillObject::Make(0, 0, 5, 5, 0xFF00FF00);
    EXPECT_EQ(page.ReplaceAnnotationAndStartEditing(object, copy), nullptr);
    EXPECT_FALSE(page.IsCurrentlyTextEditing());
}

} // namespace
