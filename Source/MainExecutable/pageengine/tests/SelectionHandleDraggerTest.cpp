// The selection's handle drags: what a resize of a movie's frame through
// its own window keeps between the button-down and the end of the resize.
#include "pageengine/SelectionHandleDragger.h"

#include <gtest/gtest.h>

// A point counts as empty space only when both coordinates are non-zero. (40,0) and (0,40) leave
// HasEmptySpace false, while (40,30) sets it, and GetEmptySpace gives back that point.
TEST(SelectionHandleDraggerTest, APointOnEitherAxisZeroCountsAsNoEmptySpace)
{
    CSelectionHandleDragger handles;
    EXPECT_FALSE(handles.HasEmptySpace());
    handles.NoteEmptySpace({40, 0});
    EXPECT_FALSE(handles.HasEmptySpace());
    handles.NoteEmptySpace({0, 40});
    EXPECT_FALSE(handles.HasEmptySpace());
    handles.NoteEmptySpace({40, 30});
    EXPECT_TRUE(handles.HasEmptySpace());
    EXPECT_EQ(handles.GetEmptySpace(), CPoint(40, 30));
}

// BeginWindowResize keeps the noted point. EndWindowResize stops the resize, forgets the point and
// leaves no drag, so the next resize starts with nothing noted.
TEST(SelectionHandleDraggerTest, TheEndOfAWindowResizeForgetsThePointAndTheDrag)
{
    CSelectionHandleDragger handles;
    handles.NoteEmptySpace({40, 30});
    handles.BeginWindowResize();
    EXPECT_TRUE(handles.IsWindowResizeRunning());
    EXPECT_TRUE(handles.HasEmptySpace()) << "the start keeps the point it resizes from";
    handles.EndWindowResize();
    EXPECT_FALSE(handles.IsWindowResizeRunning());
    EXPECT_FALSE(handles.HasEmptySpace());
    EXPECT_EQ(handles.Get(), nullptr);
}

// With no drag started, ResizeTo, RotateTo and Stop change nothing: no drag appears and no window
// resize starts.
TEST(SelectionHandleDraggerTest, StepsWithoutADragChangeNothing)
{
    CSelectionHandleDragger handles;
    CAtlArray<tagANNOTATION_ID> selection;
    selection.Add(1);
    selection.Add(2);
    handles.ResizeTo({10, 10}, true, 1.0f);
    handles.RotateTo({10, 10}, selection, 1.0f);
    handles.Stop();
    EXPECT_EQ(handles.Get(), nullptr);
    EXPECT_FALSE(handles.IsWindowResizeRunning());
}
