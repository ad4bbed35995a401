// Arranging the selection through the page's commands: the stacking order
// and the questions that enable its commands, groups, clones, deleting and
// mirroring, each with the undo record it leaves. The page is real, over a
// real page model, controller and undo list; stacks are written bottom to
// top, one letter per object.
#include "pageengine/SelectionArranger.h"

#include "LiveFlashObject.h"
#include "SelectionFixtures.h"
#include "TestPage.h"

#include "annotations/AnnotationFactory.h"
#include "libVantricaDocument/PageObjectHelpers.h"
#include "pageengine/SelectedAnnotations.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// A page object that may not join a group.
class CLoneObject : public CFillObject
{
public:
    // Clearing m_groupable after the base constructor runs is what the grouping tests rely on.
    // CanGroup leaves such an object out, and DoGroup leaves it beside the new group.
    CLoneObject() : CFillObject(0xFF00FF00) { m_groupable = false; }
};

// A movie that notes whether it was still shown when its subscriptions
// were dropped.
class CWatchedMovie : public CLiveFlashObject
{
public:
    using CLiveFlashObject::CLiveFlashObject;
    // The base class drops the subscriptions first, and only then is the hook called. So the hook
    // sees the page as it is at the moment the subscriptions go, before the delete finishes.
    void removeAnnotationFlashListeners() override
    {
        CLiveFlashObject::removeAnnotationFlashListeners();
        if (onRemoved)
            onRemoved();
    }
    // This is empty unless a test sets it, and it is tested before the call, so an unhooked movie
    // behaves like its base.
    std::function<void()> onRemoved;
};

// Reads a group's members in list order, index 0 first. The group tests compare this against
// lowest-first expectations, and an empty group gives an empty vector.
std::vector<CComPtr<IAnnotation4Base>> MembersOf(IAnnotation4Base* group)
{
    std::vector<CComPtr<IAnnotation4Base>> members;
    const CComPtr<IAnnotation4List> list = AsAnnotationList(group);
    for (LONG i = 0; i < MemberCount(list); i++)
        members.push_back(MemberAt(list, i));
    return members;
}

// Combines the gtest fixture with CPageWithModel, which supplies page, model, controller, services
// and log. Letters in named are how Order and Select find objects. Lone objects and movies join
// named by hand, so they show by letter too.
class ArrangeTest : public ::testing::Test, public CPageWithModel
{
protected:
    // The selection pointer is taken once and used for the whole life of the fixture.
    ArrangeTest() { selection = page.GetSelectedAnnotations(); }

    // One picture per letter, bottom to top, each at a place of its own.
    void Stack(const std::string& letters)
    {
        for (char letter : letters) {
            // The x position grows with the number of named objects, not with the position in this
            // string. Later Stack calls therefore never overlap earlier ones. For example, the
            // first object spans 20 to 70 and the second 80 to 130, leaving a 10-unit gap.
            const float x = 20.0f + 60.0f * static_cast<float>(named.size());
            named[letter] = Add(PlacePicture(controller, x, 100, x + 50, 150));
        }
    }
    CComPtr<IAnnotation4Base> Add(const CComPtr<IAnnotation4Base>& object)
    {
        // Only an object without an id is put into the master list and then onto the foreground at
        // the top. An object that already has an id is returned unchanged, so it is never added
        // twice.
        if (Id(object) == kNoAnnotationID) {
            EXPECT_EQ(controller.AddToForeground(controller.AddToMasterList(object), kTopOfPage), S_OK);
        }
        return object;
    }
    void Select(const std::string& letters)
    {
        // named.at throws for a letter never stacked, so a typo in a case fails at once instead of
        // selecting nothing. Letters are added to the current selection, not in place of it.
        for (char letter : letters)
            selection->AddSelection(named.at(letter));
    }
    // The page bottom to top: the letter of each object, '?' for another.
    std::string Order()
    {
        // Builds one character per foreground object, index 0 being the bottom.
        std::string order;
        for (UINT i = 0; i < model.GetForegroundAnnotationCount(); i++) {
            const CComPtr<IAnnotation4Base> object = model.GetForegroundAnnotationByIndex(i);
            char letter = '?';
            // Compares by pointer against every named object. Groups, copies and anything made
            // without a letter stay '?'.
            for (const auto& [name, known] : named) {
                if (known == object)
                    letter = name;
            }
            order += letter;
        }
        return order;
    }
    // Returns raw pointers in the selection's own order, so tests can compare them with an
    // expected vector directly.
    std::vector<IAnnotation4Base*> Selected()
    {
        std::vector<IAnnotation4Base*> objects;
        for (UINT i = 0; i < selection->GetCount(); i++)
            objects.push_back(selection->GetAt(i));
        return objects;
    }
    // Asks the foreground list, not the master list. A deleted object still kept for undo
    // therefore reads as not shown.
    bool Shown(IAnnotation4Base* object) { return model.IsInForegroundList(Id(object)); }
    UINT UndoCount() const { return services.undo.GetUndoCount(); }
    tagUNDOREDOTYPE UndoType() { return services.undo.GetUndoType(); }
    // Builds a group that is not yet on the page; callers pass it to Add to show it. Members are
    // inserted one after another at -1, and the tests read them back in the order given.
    CComPtr<IAnnotation4Base> Group(std::vector<CComPtr<IAnnotation4Base>> members)
    {
        CComPtr<IAnnotation4Base> group = CreateCollectionObject(nullptr);
        const CComPtr<IAnnotation4List> list = AsAnnotationList(group);
        for (const CComPtr<IAnnotation4Base>& member : members)
            EXPECT_EQ(list->InsertAnnotation(member, -1), S_OK);
        return group;
    }

    // Raw and not owned here; it is set in the constructor and never null after it.
    ISelectedAnnotations* selection = nullptr;
    // Map from one letter per object to that object. Order uses it to write the page as a string.
    std::map<char, CComPtr<IAnnotation4Base>> named;
};

// ------------------------------------------------------------ the stacking order

enum eOrderCommand { FORWARD, BACKWARD, TO_FRONT, TO_BACK };

// One stacking case. stack and after use the same letters, selected names the letters to pick, and
// name becomes the test's name.
struct OrderCase
{
    const char* name;
    const char* stack; // bottom to top
    const char* selected;
    eOrderCommand command;
    const char* after;
};

class OrderTest : public ArrangeTest, public ::testing::WithParamInterface<OrderCase>
{
protected:
    // Sends the enum value to the matching page command. A value outside the four gives E_FAIL.
    HRESULT Run(eOrderCommand command)
    {
        switch (command) {
        case FORWARD:
            return page.SelectionCommands().DoMoveForwards();
        case BACKWARD:
            return page.SelectionCommands().DoMoveBackwards();
        case TO_FRONT:
            return page.SelectionCommands().DoMoveToFront();
        case TO_BACK:
            return page.SelectionCommands().DoMoveToBack();
        }
        return E_FAIL;
    }
    // Same mapping for the questions that enable the commands. An unknown value answers false.
    bool Can(eOrderCommand command)
    {
        switch (command) {
        case FORWARD:
            return page.SelectionCommands().CanMoveForward();
        case BACKWARD:
            return page.SelectionCommands().CanMoveBackward();
        case TO_FRONT:
            return page.SelectionCommands().CanMoveToFront();
        case TO_BACK:
            return page.SelectionCommands().CanMoveToBack();
        }
        return false;
    }
};

// Each case checks that forward and to-front are enabled together, and likewise backward and
// to-back. The answer taken before the command must equal whether the order changed. Even a case
// where nothing moves must leave exactly one order-change record, and undoing it restores the
// starting stack.
TEST_P(OrderTest, GivesTheStackingAfterAndIsEnabledExactlyWhenItChangesIt)
{
    const OrderCase& c = GetParam();
    Stack(c.stack);
    Select(c.selected);
    const std::vector<IAnnotation4Base*> selectedBefore = Selected();
    EXPECT_EQ(page.SelectionCommands().CanMoveForward(), page.SelectionCommands().CanMoveToFront());
    EXPECT_EQ(page.SelectionCommands().CanMoveBackward(), page.SelectionCommands().CanMoveToBack());
    const bool enabled = Can(c.command);

    EXPECT_EQ(Run(c.command), S_OK);

    EXPECT_EQ(Order(), c.after);
    EXPECT_EQ(enabled, Order() != c.stack) << "the question agrees with the command";
    EXPECT_EQ(Selected(), selectedBefore) << "the same objects, still topmost first";
    ASSERT_EQ(UndoCount(), 1u);
    EXPECT_EQ(UndoType(), UNDOTYPE_ORDER_CHANGE);
    services.undo.Undo();
    EXPECT_EQ(Order(), c.stack);
}

// For example, in "XAYB" moving A and B backward sends each below its own lower neighbour, giving
// "AXBY". In "WABX" moving them forward lifts the pair together above X, giving "WXAB".
INSTANTIATE_TEST_SUITE_P(Cases, OrderTest,
                         ::testing::Values(OrderCase{"ForwardPastAnUnselectedObject", "WABX", "AB", FORWARD, "WXAB"},
                                           OrderCase{"BackwardFromTheStart", "WABX", "AB", BACKWARD, "ABWX"},
                                           OrderCase{"ForwardLeavesTheRunAtTheTop", "AXB", "AB", FORWARD, "XAB"},
                                           OrderCase{"ForwardWhenAlreadyOnTop", "XAB", "AB", FORWARD, "XAB"},
                                           OrderCase{"ToFrontWhenAlreadyOnTop", "XAB", "AB", TO_FRONT, "XAB"},
                                           OrderCase{"BackwardWhenAlreadyAtTheBottom", "ABX", "AB", BACKWARD, "ABX"},
                                           OrderCase{"ToBackWhenAlreadyAtTheBottom", "ABX", "AB", TO_BACK, "ABX"},
                                           OrderCase{"BackwardLeavesTheRunAtTheBottom", "AXYB", "AB", BACKWARD, "AXBY"},
                                           OrderCase{"BackwardOfSeparateObjects", "XAYB", "AB", BACKWARD, "AXBY"},
                                           OrderCase{"ToFrontKeepsTheirOrder", "WAXBY", "AB", TO_FRONT, "WXYAB"},
                                           OrderCase{"ToBackKeepsTheirOrder", "WAXBY", "AB", TO_BACK, "ABWXY"},
                                           OrderCase{"ForwardOfTheTopmostAlone", "XA", "A", FORWARD, "XA"},
                                           OrderCase{"ForwardOfOne", "AX", "A", FORWARD, "XA"}),
                         [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// With an empty selection, every one of the four move questions answers false.
TEST_F(ArrangeTest, NothingSelectedEnablesNoMove)
{
    Stack("AB");
    EXPECT_FALSE(page.SelectionCommands().CanMoveForward());
    EXPECT_FALSE(page.SelectionCommands().CanMoveBackward());
    EXPECT_FALSE(page.SelectionCommands().CanMoveToFront());
    EXPECT_FALSE(page.SelectionCommands().CanMoveToBack());
}

// ------------------------------------------------------------ groups

TEST_F(ArrangeTest, AGroupTakesThePlaceOfItsTopmostMember)
{
    // In "WAXBY" with A and B grouped, the group lands where B was, above X and below Y, giving
    // "WX?Y". Its members keep their stacking order, and the group alone becomes the selection.
    Stack("WAXBY");
    Select("AB");
    EXPECT_TRUE(page.SelectionCommands().CanGroup());

    EXPECT_EQ(page.SelectionCommands().DoGroup(), S_OK);

    EXPECT_EQ(Order(), "WX?Y");
    const CComPtr<IAnnotation4Base> group = model.GetForegroundAnnotationByIndex(2);
    EXPECT_EQ(group->GetAnnotationType(), ANNOTATION_GROUP);
    const std::vector<CComPtr<IAnnotation4Base>> members = MembersOf(group);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0], named['A']) << "the lowest first";
    EXPECT_EQ(members[1], named['B']);
    EXPECT_EQ(Selected(), (std::vector<IAnnotation4Base*>{group}));
    EXPECT_TRUE(page.SelectionCommands().CanUngroup());
    ASSERT_EQ(UndoCount(), 1u);
    EXPECT_EQ(UndoType(), UNDOTYPE_GROUP);
    services.undo.Undo();
    EXPECT_EQ(Order(), "WAXBY");
}

TEST_F(ArrangeTest, AnObjectThatMayNotBeGroupedStaysSelectedBesideTheGroup)
{
    // With only A able to join, CanGroup says no. DoGroup still succeeds, wrapping A alone at the
    // bottom, with L left above it and both selected.
    Stack("A");
    named['L'] = Add(Owned(new CLoneObject()));
    Select("AL");
    EXPECT_FALSE(page.SelectionCommands().CanGroup()) << "only one of them may be grouped";

    EXPECT_EQ(page.SelectionCommands().DoGroup(), S_OK);

    EXPECT_EQ(Order(), "?L");
    const CComPtr<IAnnotation4Base> group = model.GetForegroundAnnotationByIndex(0);
    EXPECT_EQ(MembersOf(group), (std::vector<CComPtr<IAnnotation4Base>>{named['A']}));
    EXPECT_EQ(selection->GetCount(), 2u);
    EXPECT_TRUE(selection->IsSelected(group));
    EXPECT_TRUE(selection->IsSelected(named['L']));
}

// Selections that DoGroup must refuse.
struct NoGroupCase
{
    const char* name;
    const char* stack;
    const char* selected;
};

// Gives the parameters the shared page fixture.
class NoGroupTest : public ArrangeTest, public ::testing::WithParamInterface<NoGroupCase>
{};

// Two lone objects are added above every stack so that "LM" can select them. Each case must return
// the same code and leave order, selection and undo list untouched.
TEST_P(NoGroupTest, AnswersInvalidArgumentAndRecordsNothing)
{
    Stack(GetParam().stack);
    named['L'] = Add(Owned(new CLoneObject()));
    named['M'] = Add(Owned(new CLoneObject()));
    Select(GetParam().selected);
    const std::string before = Order();
    const std::vector<IAnnotation4Base*> selectedBefore = Selected();

    EXPECT_EQ(page.SelectionCommands().DoGroup(), static_cast<HRESULT>(0x80070057));

    EXPECT_EQ(Order(), before);
    EXPECT_EQ(Selected(), selectedBefore);
    EXPECT_EQ(UndoCount(), 0u);
    EXPECT_FALSE(services.undo.CanUndo());
}

INSTANTIATE_TEST_SUITE_P(Cases, NoGroupTest,
                         ::testing::Values(NoGroupCase{"OneObject", "AB", "A"},
                                           NoGroupCase{"NothingSelected", "AB", ""},
                                           NoGroupCase{"NoneMayBeGrouped", "A", "LM"}),
                         [](const ::testing::TestParamInfo<NoGroupCase>& info) {
                             return std::string(info.param.name);
                         });

// With A locked, selecting "AB" leaves only B groupable, so the answer is no. Select adds C to the
// selection, making two groupable objects, and the answer turns to yes. Locking the group with
// LOCK_MODE_IN_PLACE disables ungrouping.
TEST_F(ArrangeTest, LockedObjectsCountForNeitherGroupingNorUngrouping)
{
    Stack("ABC");
    SetLockFlags(named['A'], LOCK_MODE_MAY_MOVE_AND_ROTATE);
    Select("AB");
    EXPECT_FALSE(page.SelectionCommands().CanGroup());
    Select("C");
    EXPECT_TRUE(page.SelectionCommands().CanGroup());

    selection->UnselectAll();
    const CComPtr<IAnnotation4Base> group = Add(Group({PlacePicture(controller, 0, 300, 10, 310)}));
    selection->AddSelection(group);
    EXPECT_TRUE(page.SelectionCommands().CanUngroup());
    SetLockFlags(group, LOCK_MODE_IN_PLACE);
    EXPECT_FALSE(page.SelectionCommands().CanUngroup());
}

// Only the outer group is dissolved. Its members a and inner take its place between W and X, inner
// stays a group, and both are selected with the topmost first. A single ungroup record brings the
// outer group back.
TEST_F(ArrangeTest, UngroupingDissolvesOneLevelAndSelectsTheMembers)
{
    Stack("W");
    const CComPtr<IAnnotation4Base> a = CFillObject::Make(100, 300, 150, 350, 0xFF0000FF);
    const CComPtr<IAnnotation4Base> b = CFillObject::Make(200, 300, 250, 350, 0xFF0000FF);
    const CComPtr<IAnnotation4Base> c = CFillObject::Make(300, 300, 350, 350, 0xFF0000FF);
    const CComPtr<IAnnotation4Base> inner = Group({b, c});
    const CComPtr<IAnnotation4Base> outer = Add(Group({a, inner}));
    Stack("X");
    selection->AddSelection(outer);

    EXPECT_EQ(page.SelectionCommands().DoUngroup(), S_OK);

    ASSERT_EQ(model.GetForegroundAnnotationCount(), 4u);
    EXPECT_EQ(model.GetForegroundAnnotationByIndex(0), named['W']);
    EXPECT_EQ(model.GetForegroundAnnotationByIndex(1), a);
    EXPECT_EQ(model.GetForegroundAnnotationByIndex(2), inner) << "the inner group comes out whole";
    EXPECT_EQ(model.GetForegroundAnnotationByIndex(3), named['X']);
    EXPECT_EQ(MembersOf(inner), (std::vector<CComPtr<IAnnotation4Base>>{b, c}));
    EXPECT_EQ(Selected(), (std::vector<IAnnotation4Base*>{inner, a}));
    ASSERT_EQ(UndoCount(), 1u);
    EXPECT_EQ(UndoType(), UNDOTYPE_UNGROUP);
    services.undo.Undo();
    EXPECT_EQ(Order(), "W?X");
    EXPECT_TRUE(Shown(outer));
}

// Unlike the refused group cases, this call reports S_OK. It still leaves the locked group shown
// and selected, with no record.
TEST_F(ArrangeTest, UngroupingALockedSelectionChangesNothing)
{
    const CComPtr<IAnnotation4Base> group = Add(Group({PlacePicture(controller, 0, 300, 10, 310)}));
    SetLockFlags(group, LOCK_MODE_MAY_MOVE);
    selection->AddSelection(group);
    EXPECT_EQ(page.SelectionCommands().DoUngroup(), S_OK);
    EXPECT_TRUE(Shown(group));
    EXPECT_EQ(Selected(), (std::vector<IAnnotation4Base*>{group}));
    EXPECT_EQ(UndoCount(), 0u);
}

// ------------------------------------------------------------ clone, delete, mirror

TEST_F(ArrangeTest, ClonesLieOnTopAtTheOffsetAndAloneAreSelected)
{
    // Copies of A, B and C go to the top in their original order, at indices 4 to 6. Each is
    // shifted by kCloneOffset on all four edges, and each copy alone ends up selected.
    Stack("AXBC");
    Select("ABC");
    std::map<char, Frame> before;
    for (char letter : std::string("ABC"))
        before[letter] = FrameOf(named[letter]);

    EXPECT_EQ(page.SelectionCommands().OnClone(), S_OK);

    ASSERT_EQ(Order(), "AXBC???");
    const std::string originals = "ABC";
    for (UINT i = 0; i < 3; i++) {
        const CComPtr<IAnnotation4Base> copy = model.GetForegroundAnnotationByIndex(4 + i);
        const Frame was = before[originals[i]];
        EXPECT_EQ(FrameOf(copy), (Frame{was.left + kCloneOffset, was.top + kCloneOffset, was.right + kCloneOffset,
                                        was.bottom + kCloneOffset}))
            << "the copy of " << originals[i];
        EXPECT_EQ(FrameOf(named[originals[i]]), was) << "the original stays";
        EXPECT_TRUE(selection->IsSelected(copy));
    }
    EXPECT_EQ(selection->GetCount(), 3u) << "only the copies";
    ASSERT_EQ(UndoCount(), 1u);
    EXPECT_EQ(UndoType(), UNDOTYPE_CLONE);
    services.undo.Undo();
    EXPECT_EQ(Order(), "AXBC");
}

// The hook records whether the movie is still shown at the moment its subscriptions drop. Exactly
// one true means they were dropped once, before it left the foreground.
TEST_F(ArrangeTest, DeletingAMovieDropsItsSubscriptionsWhileItIsStillShown)
{
    Stack("AX");
    // The raw pointer is kept after Add only to set the name and the hook.
    auto* watched = new CWatchedMovie(log);
    const CComPtr<IAnnotation4Base> movie = Add(Owned(static_cast<CoAnnotationFlashModel*>(watched)));
    watched->name = "movie";
    std::vector<bool> shownWhenDropped;
    // Captures by reference; both the vector and movie outlive the OnDelete call.
    watched->onRemoved = [&] { shownWhenDropped.push_back(Shown(movie)); };
    selection->AddSelection(movie);
    Select("A");

    EXPECT_EQ(page.SelectionCommands().OnDelete(), S_OK);

    EXPECT_EQ(shownWhenDropped, (std::vector<bool>{true}));
    EXPECT_FALSE(Shown(movie));
    EXPECT_FALSE(Shown(named['A']));
    // The deleted movie stays in the master list under its id, which is what lets undo show it
    // again.
    EXPECT_EQ(model.FindInMasterList(Id(movie)), movie) << "kept for undo";
    EXPECT_EQ(Order(), "X");
    EXPECT_EQ(selection->GetCount(), 0u);
    ASSERT_EQ(UndoCount(), 1u);
    EXPECT_EQ(UndoType(), UNDOTYPE_DELETE);
    services.undo.Undo();
    EXPECT_TRUE(Shown(movie));
    EXPECT_TRUE(Shown(named['A']));
}

// With nothing selected, OnDelete returns the code checked here. A stays shown and no record is
// left.
TEST_F(ArrangeTest, DeletingNothingReachesTheBottomOfTheChain)
{
    Stack("A");
    EXPECT_EQ(page.SelectionCommands().OnDelete(), static_cast<HRESULT>(0x80004001));
    EXPECT_TRUE(Shown(named['A']));
    EXPECT_EQ(UndoCount(), 0u);
}

// Mirroring sets the flag on A and B only. The one flip record's undo turns it back off.
TEST_F(ArrangeTest, MirroringTogglesTheSelectedObjectsUnderOneFlipRecord)
{
    Stack("ABX");
    Select("AB");
    EXPECT_EQ(page.SelectionCommands().MirrorSelectedItems(PROP_FLIP_HORIZONTAL), S_OK);
    for (char letter : std::string("ABX")) {
        // The flag starts at false here, and at true before the later read. A value that
        // GetProperty failed to write would therefore show up as wrong in one of the two checks.
        CBoolProp flipped(PROP_FLIP_HORIZONTAL, false);
        EXPECT_EQ(named[letter]->GetProperty(&flipped), S_OK);
        EXPECT_EQ(flipped.m_value, letter != 'X') << letter;
    }
    ASSERT_EQ(UndoCount(), 1u);
    EXPECT_EQ(UndoType(), UNDOTYPE_FLIP);
    services.undo.Undo();
    CBoolProp flipped(PROP_FLIP_HORIZONTAL, true);
    EXPECT_EQ(named['A']->GetProperty(&flipped), S_OK);
    EXPECT_FALSE(flipped.m_value);

    // Only the two mirror properties are toggled.
    EXPECT_EQ(page.SelectionCommands().MirrorSelectedItems(PROP_CLONER), static_cast<HRESULT>(0x80070057));
    // Undo has already emptied the count, so zero here means the rejected property left no record
    // of its own.
    EXPECT_EQ(UndoCount(), 0u);
}

} // namespace
