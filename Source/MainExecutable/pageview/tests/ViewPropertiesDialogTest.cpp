// Properties... on the selection, through the real page engine: the window
// gets the selected objects, and the records it confirms are written to
// the selection as undoable changes; a cancelled window changes nothing.
#include "ViewFixture.h"

#include "annotations/AnnProp.h"
#include "annotations/AnnotationPen.h"
#include "libVantricaDocument/INotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/UndoRedoManager.h"
#include "pageengine/IPageSelectionCommands.h"
#include "pageview/PageFactory.h"
#include "pageview/PropertiesDialog.h"

#include <string>
#include <vector>

namespace {

// Hands back the records a test sets and remembers what it was shown.
class ScriptedPropertiesDialog : public IPropertiesDialog
{
public:
    // Records where and with what title it was opened and how many objects it got. It then appends
    // clones of the scripted records as the confirmed changes and returns true.
    bool DoAnnotationPropertyDialog(const CRect& location, const CAtlString& title, CAnnotationArray& objects,
                                    std::vector<std::unique_ptr<CAnnProp>>& changed, ITempFileManager*) override
    {
        locations.push_back(location);
        titles.push_back(title);
        shown = objects.GetCount();
        // With answer left empty nothing is appended, which is how the cancel test gets a window
        // that confirms no records.
        for (const CAnnProp* record : answer)
            changed.emplace_back(record->Clone());
        return true;
    }
    // Borrowed pointers to records in the test body; they must outlive the properties command that
    // reads them.
    std::vector<const CAnnProp*> answer;
    std::vector<CRect> locations;
    std::vector<CAtlString> titles;
    UINT shown = 0;
};

class ViewPropertiesDialogTest : public ViewFixture
{
protected:
    // The scripted dialog is set before Open builds the view, so it is in place when the view is
    // created.
    void SetUp() override
    {
        propertiesDialog = &dialog;
        Open(1, false, QSize(800, 600), &engine);
        ASSERT_NE(view->currentPage(), nullptr);
    }
    // Derived members are destroyed before the base fixture's view, so without this reset the view
    // would outlive the engine and dialog it was given.
    void TearDown() override { view.reset(); }

    CNotePageController* Controller() { return document->GetPageListController()->GetPageController(document->Page(1)); }

    // Makes a black stroke, puts it on top of page 1's foreground and selects it, so the command
    // has exactly one object to act on.
    CComPtr<IAnnotation4Base> AddSelectedStroke()
    {
        const CComPtr<CoAnnotationPen> pen = StrokeAcrossPage();
        EXPECT_EQ(pen->PutProperty(CColorProp(PROP_COLOR, 0x000000)), S_OK);
        const tagANNOTATION_ID id = Controller()->AddToMasterList(pen);
        EXPECT_EQ(Controller()->AddToForeground(id, kTopOfPage), S_OK);
        CAtlArray<tagANNOTATION_ID> ids;
        ids.Add(id);
        view->currentPage()->SelectionCommands().Select(ids);
        return CComPtr<IAnnotation4Base>(pen.p());
    }

    // The 0 passed in is only an initial value; GetProperty overwrites it, and a failed read shows
    // up as a test failure.
    static COLORREF Colour(IAnnotation4Base* object)
    {
        CColorProp colour(PROP_COLOR, 0);
        EXPECT_EQ(object->GetProperty(&colour), S_OK);
        return colour.m_value;
    }

    CEnginePageFactory engine;
    ScriptedPropertiesDialog dialog;
};

TEST_F(ViewPropertiesDialogTest, ConfirmedRecordsChangeTheSelectionAsOneUndoStep)
{
    const CComPtr<IAnnotation4Base> stroke = AddSelectedStroke();
    // Snapshot of the undo count, so the test can check that exactly one step was added.
    const UINT before = document->GetUndoRedoManager()->GetUndoCount();
    CLongProp widthBefore(PROP_LINE_WIDTH, 0);
    ASSERT_EQ(stroke->GetProperty(&widthBefore), S_OK);
    // In COLORREF's 0x00BBGGRR layout, 0xFF0000 is pure blue.
    const CColorProp blue(PROP_COLOR, 0xFF0000);
    const CLongProp wide(PROP_LINE_WIDTH, 21);
    dialog.answer = {&blue, &wide};
    EXPECT_EQ(view->currentPage()->SelectionCommands().InvokePropertyDlgOnSelectedAnnotations(), 1);
    EXPECT_EQ(dialog.shown, 1u);
    ASSERT_EQ(dialog.titles.size(), 1u);
    EXPECT_EQ(dialog.titles[0], CAtlString(u"Selection Properties"));
    // The dialog opens inset 100 from each edge of the 800 by 600 view: 800 - 100 = 700 and 600 -
    // 100 = 500.
    EXPECT_EQ(dialog.locations[0], CRect(100, 100, 700, 500));
    EXPECT_EQ(Colour(stroke), 0xFF0000u);
    CLongProp width(PROP_LINE_WIDTH, 0);
    ASSERT_EQ(stroke->GetProperty(&width), S_OK);
    EXPECT_EQ(width.m_value, 21);
    // Both records, colour and width, make up a single undo step: the count rises by one, not two.
    EXPECT_EQ(document->GetUndoRedoManager()->GetUndoCount(), before + 1);
    document->GetUndoRedoManager()->Undo();
    // The page may have put a new object in the old one's place.
    const CComPtr<IAnnotation4Base> shown = Controller()->GetPageModel()->FindInMasterList(
        static_cast<tagANNOTATION_ID>(GetAnnotationIDForAnn(stroke)));
    ASSERT_TRUE(shown);
    EXPECT_EQ(Colour(shown), 0x000000u);
    ASSERT_EQ(shown->GetProperty(&width), S_OK);
    // Undo also restores the width read before the change, not just the colour.
    EXPECT_EQ(width.m_value, widthBefore.m_value);
}

TEST_F(ViewPropertiesDialogTest, ACancelledWindowLeavesThePageAlone)
{
    const CComPtr<IAnnotation4Base> stroke = AddSelectedStroke();
    const UINT before = document->GetUndoRedoManager()->GetUndoCount();
    // The dialog is shown and the command returns 1, but no record comes back, so the colour and
    // the undo count stay as they were.
    EXPECT_EQ(view->currentPage()->SelectionCommands().InvokePropertyDlgOnSelectedAnnotations(), 1);
    EXPECT_EQ(dialog.shown, 1u);
    EXPECT_EQ(Colour(stroke), 0x000000u);
    EXPECT_EQ(document->GetUndoRedoManager()->GetUndoCount(), before);
}

} // namespace
