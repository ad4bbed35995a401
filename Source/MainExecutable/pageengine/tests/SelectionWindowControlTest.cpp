// The selection's side of a movie's own window, through a real page whose
// layers listen to a registered window-control component: the movies are
// doubles named by their content id.
#include "LiveFlashObject.h"
#include "SelectionFixtures.h"
#include "TestPage.h"
#include "activecontent/ServiceBroker.h"
#include "activecontent/WindowControlComponent.h"
#include "pageengine/SelectedAnnotationLayer.h"

#include <gtest/gtest.h>

namespace {

// A window-control component on the process broker while the test runs.
class RegisteredWindowControl
{
public:
    // The service manager is reset before anything else, so a component left over from an earlier
    // test is gone. The delegates are set before the component goes on the broker, and the
    // registration result is stored so the fixture's SetUp can assert it.
    RegisteredWindowControl()
    {
        CServiceManager::getInstance().Reset();
        component.setDelegates(&delegates);
        registered = SUCCEEDED(
            ServiceBroker::GetInstance()->registerComponent(static_cast<IWindowControlHostComponent*>(&component)));
    }
    // Resets the service manager again on the way out, so the next test starts from the same reset
    // broker that the constructor starts from.
    ~RegisteredWindowControl() { CServiceManager::getInstance().Reset(); }
    // The broker was handed the address of this object's own component member, so copies are
    // refused.
    RegisteredWindowControl(const RegisteredWindowControl&) = delete;
    RegisteredWindowControl& operator=(const RegisteredWindowControl&) = delete;

    CWindowControlDelegates delegates;
    CWindowControlComponent component;
    bool registered = false;
};

// Base classes are built in declaration order. The component is therefore registered before
// CPageWithModel builds the page and its layers. The last test shows that a layer built without
// the component subscribes to nothing.
class SelectionWindowControlTest : public testing::Test, public RegisteredWindowControl, public CPageWithModel
{
protected:
    void SetUp() override
    {
        // Asserting here stops every test in the fixture when registration failed.
        ASSERT_TRUE(registered);
        // The cast relies on the page's selected-annotations layer being a
        // CSelectedAnnotationLayer. The null check catches a page without one.
        selection = static_cast<CSelectedAnnotationLayer*>(page.GetSelectedAnnotations());
        ASSERT_NE(selection, nullptr);
    }
    CComPtr<CLiveFlashObject> AddMovie(const std::string& name, int id, CRect area)
    {
        // Each movie logs its calls into movies under the given name and carries the given content
        // id and area.
        return AddLiveMovie(controller, movies, name, id, area);
    }

    CallLog movies;
    CSelectedAnnotationLayer* selection = nullptr;
};

TEST_F(SelectionWindowControlTest, ACloseDeletesOnlyThatMovieUnderItsUndoStep)
{
    AddMovie("a", 5, CRect(0, 0, 50, 50));
    CComPtr<CLiveFlashObject> b = AddMovie("b", 6, CRect(100, 100, 150, 150));
    // A close is addressed by content id, and 5 is movie a's id. Movie b, with id 6, stays on the
    // page and nothing is left selected.
    component.onClose(5);
    ASSERT_EQ(model.GetForegroundAnnotationCount(), 1u);
    EXPECT_EQ(model.GetForegroundAnnotationByIndex(0),
              static_cast<IAnnotation4Base*>(static_cast<CoAnnotationFlashModel*>(b)));
    EXPECT_EQ(selection->GetCount(), 0u);
    // No movie has content id 9, so the close changes nothing.
    component.onClose(9);
    EXPECT_EQ(model.GetForegroundAnnotationCount(), 1u);
}

TEST_F(SelectionWindowControlTest, BordersAndTitleBarsReachEveryUnprotectedMovieOfThatContent)
{
    AddMovie("a", 5, CRect(0, 0, 50, 50));
    CComPtr<CLiveFlashObject> b = AddMovie("b", 5, CRect(100, 100, 150, 150));
    AddMovie("c", 5, CRect(200, 200, 250, 250));
    AddMovie("d", 6, CRect(300, 300, 350, 350));
    // Movie b shares content id 5 but is protected, so it is skipped. Movie d has a different id.
    // Only a and c are logged, and all border calls come before the title-bar calls.
    b->isProtected = true;
    component.showBorder(5, true);
    component.showTitleBar(5, false);
    EXPECT_EQ(movies, (CallLog{"Border a on", "Border c on", "Title bar a 5 off", "Title bar c 5 off"}));
}

TEST_F(SelectionWindowControlTest, ADragStartWhileTheSelectionMayNotMoveDoesNothing)
{
    CComPtr<CLiveFlashObject> a = AddMovie("a", 5, CRect(0, 0, 50, 50));
    selection->AddSelection(static_cast<CoAnnotationFlashModel*>(a));
    // While the movie may still move, a drag start on the selected movie marks a pending drag and
    // the stop clears it again.
    component.onDragStart(5);
    EXPECT_TRUE(selection->GetWindowControl().IsFlashDragPending());
    component.onDragStop(5);
    EXPECT_FALSE(selection->GetWindowControl().IsFlashDragPending());
    // With LOCK_NO_MOVE on the selected movie, the same drag start leaves nothing pending.
    ASSERT_EQ(a->PutProperty(CLongProp(PROP_LOCK_FLAGS, LOCK_NO_MOVE)), S_OK);
    component.onDragStart(5);
    EXPECT_FALSE(selection->GetWindowControl().IsFlashDragPending());
}

TEST_F(SelectionWindowControlTest, AProtectedAreaSetsTheWindowTypeAndTheZoomedRectangle)
{
    // Worked example at zoom 2: the protected area (20, 40, 100, 60) becomes the movie rectangle
    // (10, 20, 50, 30), with each coordinate halved.
    page.SetRawZoom(2.0f);
    CComPtr<CLiveFlashObject> a = AddMovie("a", 5, CRect(0, 0, 50, 50));
    // When the last argument is false, nothing reaches the movie and its rectangle is left alone.
    component.onProtected(5, 20, 40, 100, 60, false);
    EXPECT_EQ(movies, CallLog{});
    component.onProtected(5, 20, 40, 100, 60, true);
    EXPECT_TRUE(a->GetRect().Equals(RectF(10, 20, 50, 30)));
    EXPECT_EQ(movies, (CallLog{"Window type protected", "Setup window type a"}));
}

TEST_F(SelectionWindowControlTest, AResizeOfTheMoviesFrameRunsUntilItsStop)
{
    AddMovie("a", 5, CRect(0, 0, 50, 50));
    // A resize start on the movie's content id switches on the handle dragger's window-resize
    // state, and only the stop switches it off.
    component.onDragResizeStart(5);
    EXPECT_TRUE(selection->HandleDragger().IsWindowResizeRunning());
    component.onDragResizeStop(5);
    EXPECT_FALSE(selection->HandleDragger().IsWindowResizeRunning());
}

// Without the component the layer subscribes nothing, so a component
// registered later never reaches it.
TEST(SelectionWindowControl, NothingIsSubscribedWithoutTheComponent)
{
    // Resetting first and building the page afterwards means no window-control component exists
    // while the page's layers are made.
    CServiceManager::getInstance().Reset();
    CPageWithModel page;
    CallLog movies;
    CComPtr<CLiveFlashObject> a;
    a.Attach(new CLiveFlashObject(movies));
    a->contentId = 5;
    IAnnotation4Base* object = static_cast<CoAnnotationFlashModel*>(a);
    ASSERT_EQ(page.controller.AddToForeground(page.controller.AddToMasterList(object), kTopOfPage), S_OK);
    // This component is registered only after the page was built. Its border and close calls
    // therefore reach no movie, and the object stays on the page.
    RegisteredWindowControl later;
    ASSERT_TRUE(later.registered);
    later.component.showBorder(5, true);
    later.component.onClose(5);
    EXPECT_EQ(movies, CallLog{});
    EXPECT_EQ(page.model.GetForegroundAnnotationCount(), 1u);
}

} // namespace
