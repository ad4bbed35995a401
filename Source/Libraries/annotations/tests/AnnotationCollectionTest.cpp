/*
 * Tests for the group annotation, CoAnnotationCollection, which holds other page objects as
 * members and passes moves, scaling, properties, hit tests, writing and drawing on to them. Small
 * helpers build rectangle members from SVG text and read or check an object's four raw edges. Spy
 * members count how often they are moved or hit-tested, so a test can tell whether the group
 * reached them. The tests cover geometry, line inflation, hit testing, list operations and nesting
 * limits, property passing, XML round trips in each save mode, creation by click or drag, erasing
 * and drawing. The creation tests set the annotation tick source and reset it to nullptr before
 * they end, so later tests see the default.
 */
#include "annotations/AnnotationCollection.h"
#include "PageXml.h"
#include "TestAnnotation.h"
#include "annotations/AnnotationActiveContent.h"
#include "annotations/AnnotationFactory.h"
#include "annotations/AnnotationManipulator.h"
#include "annotations/AnnotationMetafile.h"
#include "annotations/AnnotationTick.h"
#include "annotations/TestSupport/ModelFlashAnnotation.h"
#include "drawing/KXBackingStore.h"
#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Raw edges of an object, in the order get_RawPosition reports them: left, top, right, bottom, not
// x, y, width, height.
struct Edges
{
    float left = 0, top = 0, right = 0, bottom = 0;
};

// Reads the raw edges and reports a failed call without stopping the test, in which case the edges
// stay zero.
Edges EdgesOf(IAnnotation4Base* object)
{
    Edges e;
    EXPECT_EQ(object->get_RawPosition(&e.left, &e.top, &e.right, &e.bottom), S_OK);
    return e;
}

// Compares each edge within the tolerance; a tolerance of 0 demands exact equality, which one test
// uses to prove a member was not touched.
void ExpectEdges(IAnnotation4Base* object, float left, float top, float right, float bottom, float tolerance = 1e-3f)
{
    const Edges e = EdgesOf(object);
    EXPECT_NEAR(e.left, left, tolerance);
    EXPECT_NEAR(e.top, top, tolerance);
    EXPECT_NEAR(e.right, right, tolerance);
    EXPECT_NEAR(e.bottom, bottom, tolerance);
}

// Attach takes the new pointer without calling AddRef, so the returned smart pointer holds the
// only reference the test keeps.
CComPtr<CoAnnotationCollection> NewGroup()
{
    CComPtr<CoAnnotationCollection> group;
    group.Attach(new CoAnnotationCollection(nullptr));
    return group;
}

// Builds one rect element with a stroke width of 2 and a green fill. std::to_string writes six
// decimals, so x 60 becomes x="60.000000". Any extra text is pasted in unchanged as further
// attributes.
std::string RectXml(float x, float y, float w, float h, const char* extra = "")
{
    return "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" + std::to_string(w) +
           "\" height=\"" + std::to_string(h) + "\" stroke-width=\"2\" fill=\"#00ff00\" " + extra + "/>";
}

// Turns the rect text into a page object through MakeFromXml.
CComPtr<IAnnotation4Base> Rect(float x, float y, float w, float h, const char* extra = "")
{
    return MakeFromXml(RectXml(x, y, w, h, extra));
}

// A group of the objects, inserted in order.
CComPtr<CoAnnotationCollection> GroupOf(std::initializer_list<IAnnotation4Base*> members)
{
    // Each member goes in at index -1, which appends it, so the list order of the call is the
    // member order. Later members lie above earlier ones, which TopmostMemberAnswersFirst relies
    // on.
    CComPtr<CoAnnotationCollection> group = NewGroup();
    for (IAnnotation4Base* member : members)
        EXPECT_EQ(group->InsertAnnotation(member, -1), S_OK);
    return group;
}

// A member that counts its moves and answers the properties it is given.
class CSpyMember : public CTestAnnotation
{
public:
    // A negative pen inflation or line width means the member does not answer that property itself
    // and leaves it to CTestAnnotation. Zero counts as an answer.
    CSpyMember(ANNOTATION_TYPE kind, float penInflation = -1.0f, LONG lineWidth = -1)
        : CTestAnnotation(nullptr, kind), m_penInflation(penInflation), m_lineWidth(lineWidth)
    {}
    // Same Attach pattern as NewGroup, keeping the concrete type so tests can read moves and call
    // SetRect.
    static CComPtr<CSpyMember> Make(ANNOTATION_TYPE kind, float penInflation = -1.0f, LONG lineWidth = -1)
    {
        CComPtr<CSpyMember> object;
        object.Attach(new CSpyMember(kind, penInflation, lineWidth));
        return object;
    }
    // Answers the two properties only when a non-negative value was given. Anything else,
    // including those ids with negative values, goes to the base class.
    HRESULT GetProperty(CAnnProp* property) override
    {
        if (property->m_id == PROP_PEN_INFLATION && m_penInflation >= 0.0f) {
            AnnPropCast<CFloatProp>(property)->m_value = m_penInflation;
            return S_OK;
        }
        if (property->m_id == PROP_LINE_WIDTH && m_lineWidth >= 0) {
            AnnPropCast<CLongProp>(property)->m_value = m_lineWidth;
            return S_OK;
        }
        return CTestAnnotation::GetProperty(property);
    }
    // Counts every move before passing it on, so a test can check that the group did not
    // reposition a member.
    HRESULT put_RawPosition(float left, float top, float right, float bottom) override
    {
        ++moves;
        return CTestAnnotation::put_RawPosition(left, top, right, bottom);
    }
    // Read by RawPositionAtTheCurrentEdgesChangesNothing to prove that no member was moved.
    int moves = 0;

private:
    // Negative means the pen inflation property is not answered here.
    float m_penInflation;
    // Negative means the line width property is not answered here.
    LONG m_lineWidth;
};

// The group box is 0..100 by 0..50. Going to width 200 with the same left edge doubles x distances
// from 0: a 0..20 becomes 0..40 and b 60..100 becomes 120..200. Heights stay as they are because
// the height stays 50.
TEST(CompoundAnnotation, ScalingDoublesWidthsAndDistancesFromTheLeftEdge)
{
    CComPtr<IAnnotation4Base> a = Rect(0, 0, 20, 10);
    CComPtr<IAnnotation4Base> b = Rect(60, 30, 40, 20);
    CComPtr<CoAnnotationCollection> group = GroupOf({a, b});
    ExpectRect(group->GetRect(), RectF(0, 0, 100, 50));
    ASSERT_EQ(group->ScaleToNewBoundingRect(RectF(0, 0, 200, 50)), S_OK);
    ExpectEdges(a, 0, 0, 40, 10);
    ExpectEdges(b, 120, 30, 200, 50);
    ExpectRect(group->GetRect(), RectF(0, 0, 200, 50));
}

// The group spans 10..110 by 10..60 and the new edges are 110..310, so x is doubled about the old
// left edge and shifted. a's right edge 30 lands at 110 + (30 - 10) * 2 = 150, and b's left edge
// 50 lands at 110 + 40 * 2 = 190. Vertical edges do not change.
TEST(CompoundAnnotation, RawPositionScalesAndMovesTheMembers)
{
    CComPtr<IAnnotation4Base> a = Rect(10, 10, 20, 10);
    CComPtr<IAnnotation4Base> b = Rect(50, 40, 60, 20);
    CComPtr<CoAnnotationCollection> group = GroupOf({a, b});
    ASSERT_EQ(group->put_RawPosition(110, 10, 310, 60), S_OK);
    ExpectEdges(a, 110, 10, 150, 20);
    ExpectEdges(b, 190, 40, 310, 60);
    ExpectRect(group->GetRect(), RectF(110, 10, 200, 50));
}

// The fractional sizes would show any rounding a rescale brings in. With exact comparison and zero
// moves per member, the group must notice that the edges are unchanged and leave its members
// alone.
TEST(CompoundAnnotation, RawPositionAtTheCurrentEdgesChangesNothing)
{
    CComPtr<CSpyMember> a = CSpyMember::Make(ANNOTATION_SHAPE);
    a->SetRect(RectF(3.3f, 4.4f, 10.1f, 7.7f));
    CComPtr<CSpyMember> b = CSpyMember::Make(ANNOTATION_SHAPE);
    b->SetRect(RectF(20.0f, 1.0f, 5.0f, 5.0f));
    CComPtr<CoAnnotationCollection> group = GroupOf({a, b});
    const Edges before = EdgesOf(group);
    const Edges member = EdgesOf(a);
    ASSERT_EQ(group->put_RawPosition(before.left, before.top, before.right, before.bottom), S_OK);
    EXPECT_EQ(a->moves, 0);
    EXPECT_EQ(b->moves, 0);
    ExpectEdges(a, member.left, member.top, member.right, member.bottom, 0.0f);
}

// A line from lower left to upper right, with a box of the same extent beside it. Stretching the
// group to double width must leave the line's direction property unchanged.
TEST(CompoundAnnotation, RawPositionKeepsALinesDirection)
{
    CComPtr<IAnnotation4Base> line = MakeFromXml("<line x1=\"0\" y1=\"40\" x2=\"100\" y2=\"0\" stroke-width=\"2\"/>");
    CComPtr<IAnnotation4Base> box = Rect(0, 0, 100, 40);
    ASSERT_TRUE(line);
    CLongProp before(PROP_LINE_DIRECTION, 0);
    ASSERT_EQ(line->GetProperty(&before), S_OK);
    CComPtr<CoAnnotationCollection> group = GroupOf({line, box});
    // Only the right edge moves: the group doubles in width about its left edge.
    const Edges e = EdgesOf(group);
    ASSERT_EQ(group->put_RawPosition(e.left, e.top, e.left + 2 * (e.right - e.left), e.bottom), S_OK);
    CLongProp after(PROP_LINE_DIRECTION, 0);
    ASSERT_EQ(line->GetProperty(&after), S_OK);
    EXPECT_EQ(after.m_value, before.m_value);
}

// The member has width 0 at x 10, so the group has no width to divide by. After scaling to a box
// at x 50 of width 40, the member must sit on the new left edge with finite edges rather than NaN,
// while its height 30 follows the group's height to 60.
TEST(CompoundAnnotation, ScalingAGroupWithoutWidthPutsMembersOnItsEdge)
{
    CComPtr<CSpyMember> a = CSpyMember::Make(ANNOTATION_SHAPE);
    a->SetRect(RectF(10.0f, 0.0f, 0.0f, 30.0f));
    CComPtr<CoAnnotationCollection> group = GroupOf({a});
    ASSERT_EQ(group->ScaleToNewBoundingRect(RectF(50, 0, 40, 60)), S_OK);
    const Edges e = EdgesOf(a);
    EXPECT_TRUE(std::isfinite(e.left) && std::isfinite(e.right));
    ExpectEdges(a, 50, 0, 50, 60);
}

// One row of the inflation table: a member kind, the properties the spy answers (negative means
// none), and the inflation the group is expected to report.
struct InflationCase
{
    ANNOTATION_TYPE kind;
    float penInflation;
    LONG lineWidth;
    float expected;
};

// Each case groups one spy member. Text gives 8 with no properties. Pen, straight line,
// highlighter and fancy pen give their pen inflation, and a pen without one gives 1. A shape gives
// half its line width, 6 to 3, or 1.5 when it answers none. Raster images and metafiles give 0
// even though they answer both properties.
TEST(CompoundAnnotation, LineInflationByMemberKind)
{
    const InflationCase cases[] = {
        {ANNOTATION_TEXT, -1.0f, -1, 8.0f},       {ANNOTATION_PEN, 2.5f, -1, 2.5f},
        {ANNOTATION_PEN, -1.0f, -1, 1.0f},        {ANNOTATION_STRAIGHT_LINE, 4.0f, -1, 4.0f},
        {ANNOTATION_HILIGHTER, 12.0f, -1, 12.0f}, {ANNOTATION_FANCY_PEN, 3.0f, -1, 3.0f},
        {ANNOTATION_SHAPE, -1.0f, 6, 3.0f},       {ANNOTATION_SHAPE, -1.0f, -1, 1.5f},
        {ANNOTATION_RASTER_IMAGE, 9.0f, 9, 0.0f}, {ANNOTATION_METAFILE, 9.0f, 9, 0.0f},
    };
    for (const InflationCase& c : cases) {
        CComPtr<CSpyMember> member = CSpyMember::Make(c.kind, c.penInflation, c.lineWidth);
        CComPtr<CoAnnotationCollection> group = GroupOf({member});
        // The streamed kind labels a failing row; the same value must also come back through
        // PROP_LINE_INFLATION.
        EXPECT_FLOAT_EQ(group->GetLineThicknessInflation(), c.expected) << c.kind;
        CFloatProp record(PROP_LINE_INFLATION, -1.0f);
        ASSERT_EQ(group->GetProperty(&record), S_OK);
        EXPECT_FLOAT_EQ(record.m_value, c.expected) << c.kind;
    }
}

// With text (8) and a pen (2.5) the group reports 8, the larger one. An outer group holding that
// group and a pen of 3 also reports 8.
TEST(CompoundAnnotation, TextAndPenStrokeGiveInflationEight)
{
    CComPtr<CSpyMember> text = CSpyMember::Make(ANNOTATION_TEXT);
    CComPtr<CSpyMember> pen = CSpyMember::Make(ANNOTATION_PEN, 2.5f);
    CComPtr<CoAnnotationCollection> inner = GroupOf({text, pen});
    EXPECT_FLOAT_EQ(inner->GetLineThicknessInflation(), 8.0f);
    // A nested group contributes its own inflation.
    CComPtr<CoAnnotationCollection> outer = GroupOf({inner, CSpyMember::Make(ANNOTATION_PEN, 3.0f)});
    EXPECT_FLOAT_EQ(outer->GetLineThicknessInflation(), 8.0f);
}

// For a group whose only member is a pen with inflation 2, a 10 by 10 box grows by 12 on every
// side, to -12..22. The reverse adjustment brings it back exactly to 0..10. The minimum width is 5
// and the size flag property reads true.
TEST(CompoundAnnotation, SelectionRectangleGrowsByMarginAndInflation)
{
    CComPtr<CoAnnotationCollection> group = GroupOf({CSpyMember::Make(ANNOTATION_PEN, 2.0f)});
    RectF rect(0, 0, 10, 10);
    group->AdjustBoundingRectToSelectionRect(rect, 1.0f);
    ExpectRect(rect, RectF(-12, -12, 34, 34));
    group->AdjustSelectionRectToBoundingRect(rect, 1.0f);
    ExpectRect(rect, RectF(0, 0, 10, 10));
    EXPECT_EQ(group->GetMinimumSize().Width, 5.0f);
    CBoolProp size(PROP_SIZE_FLAG, false);
    ASSERT_EQ(group->GetProperty(&size), S_OK);
    EXPECT_TRUE(size.m_value);
}

// The 20 by 20 square is turned 45 degrees about its centre (10, 10). Its corners then lie 10 *
// sqrt(2) ≈ 14.142 from the centre, so the group's box starts at x ≈ -4.142 and is ≈ 28.284 wide.
TEST(CompoundAnnotation, RectangleIsTheBoxOfTheTurnedMembers)
{
    CComPtr<IAnnotation4Base> a = Rect(0, 0, 20, 20);
    ASSERT_EQ(a->put_Rotation(45.0f), S_OK);
    CComPtr<CoAnnotationCollection> group = GroupOf({a});
    const float half = 10.0f * std::sqrt(2.0f);
    EXPECT_NEAR(group->GetRect().X, 10.0f - half, 1e-3f);
    EXPECT_NEAR(group->GetRect().Width, 2.0f * half, 1e-3f);
}

// ------------------------------------------------------------ hit tests

TEST(CompoundAnnotation, HitTestsThroughMembers)
{
    // A filled square at the origin and a hollow ellipse centred at (200, 100). Only the ellipse's
    // 3-unit stroke counts as body, not its inside.
    CComPtr<IAnnotation4Base> filled = Rect(0, 0, 40, 40);
    CComPtr<IAnnotation4Base> hollow = MakeFromXml(
        "<ellipse cx=\"200\" cy=\"100\" rx=\"50\" ry=\"30\" fill=\"none\" stroke=\"#000000\" stroke-width=\"3\"/>");
    CComPtr<CoAnnotationCollection> group = GroupOf({filled, hollow});
    CAtlString target;
    EXPECT_EQ(group->HitTestAnnotationAgainstPoint(tagPOINT{20, 20}, 1.0f, HITTEST_BODY, target), HITTEST_BODY);

    // The result is preset to BODY so the test can see it overwritten by the search.
    HITTEST result = HITTEST_BODY;
    CComPtr<IAnnotation4Base> member;
    ASSERT_EQ(group->GetSubAnnotationByPoint(PointF(20, 20), 1.0f, HITTEST_BODY, &result, &member), S_OK);
    EXPECT_EQ(result, HITTEST_BODY);
    EXPECT_EQ(member, filled);

    // Inside the hollow ellipse and outside every other member.
    member = nullptr;
    ASSERT_EQ(group->GetSubAnnotationByPoint(PointF(200, 100), 1.0f, HITTEST_BODY | HITTEST_INTERIOR, &result, &member),
              S_OK);
    EXPECT_EQ(result, HITTEST_INTERIOR);
    EXPECT_EQ(member, hollow);

    // Far from every member.
    member = nullptr;
    ASSERT_EQ(group->GetSubAnnotationByPoint(PointF(120, 10), 1.0f, HITTEST_BODY | HITTEST_INTERIOR, &result, &member),
              S_OK);
    EXPECT_EQ(result, HITTEST_NONE);
    EXPECT_FALSE(member);
}

TEST(CompoundAnnotation, TopmostMemberAnswersFirst)
{
    // (20, 20) lies inside both squares. The one inserted last lies above and must be the one
    // returned.
    CComPtr<IAnnotation4Base> below = Rect(0, 0, 40, 40);
    CComPtr<IAnnotation4Base> above = Rect(10, 10, 40, 40);
    CComPtr<CoAnnotationCollection> group = GroupOf({below, above});
    HITTEST result = HITTEST_NONE;
    CComPtr<IAnnotation4Base> member;
    ASSERT_EQ(group->GetSubAnnotationByPoint(PointF(20, 20), 1.0f, HITTEST_BODY, &result, &member), S_OK);
    EXPECT_EQ(member, above);
}

TEST(CompoundAnnotation, PagePointIsTurnedIntoTheGroupsFrame)
{
    // A long thin member along the top of the group; turned by 90 degrees
    // about the group's centre it stands upright on the page.
    CComPtr<IAnnotation4Base> bar = Rect(0, 0, 100, 10);
    CComPtr<IAnnotation4Base> foot = Rect(0, 90, 10, 10);
    CComPtr<CoAnnotationCollection> group = GroupOf({bar, foot});
    ASSERT_EQ(group->put_Rotation(90.0f), S_OK);
    // (95, 50) is outside both members where they lie unturned (the bar covers y 0..10, the foot x
    // 0..10). So a hit on the bar shows that the page point was turned back by the group's
    // rotation about its centre (50, 50).
    HITTEST result = HITTEST_NONE;
    CComPtr<IAnnotation4Base> member;
    // (95, 50) on the page is (50, 5) in the group's frame: on the bar.
    ASSERT_EQ(group->GetSubAnnotationByPoint(tagPOINT{95, 50}, 1.0f, HITTEST_BODY, &result, &member), S_OK);
    EXPECT_EQ(result, HITTEST_BODY);
    EXPECT_EQ(member, bar);
}

// A member that counts how often a point is tested against it.
class CCountingMember : public CTestAnnotation
{
public:
    // Counts each point test, then answers as the base class does.
    HITTEST HitTestAnnotationAgainstPoint(tagPOINT point, float zoom, DWORD requestMask, CAtlString& target) override
    {
        ++tests;
        return CTestAnnotation::HitTestAnnotationAgainstPoint(point, zoom, requestMask, target);
    }
    int tests = 0;
};

TEST(CompoundAnnotation, NestedGroupsAreSearchedOncePerLevel)
{
    // Link, sound and body tests each look through the members; without
    // keeping the first search, forty levels would take 3^40 searches.
    CComPtr<CCountingMember> leaf;
    leaf.Attach(new CCountingMember);
    leaf->SetRect(RectF(0, 0, 100, 100));
    CComPtr<IAnnotation4Base> chain(leaf.p());
    // Wraps the leaf in forty groups, each holding the previous one. chain ends up as the
    // outermost group and keeps the whole tree alive.
    for (int level = 0; level < 40; ++level) {
        CComPtr<CoAnnotationCollection> next = NewGroup();
        ASSERT_EQ(next->InsertAnnotation(chain, -1), S_OK);
        chain = next.p();
    }
    CAtlString target;
    // The mask asks for body, link and sound together. A single search at each level must serve
    // all three and still report the body hit.
    EXPECT_EQ(chain->HitTestAnnotationAgainstPoint(tagPOINT{50, 50}, 1.0f, HITTEST_BODY | HITTEST_LINK | HITTEST_SOUND,
                                                   target),
              HITTEST_BODY);
    EXPECT_EQ(leaf->tests, 1);
}

// ------------------------------------------------------------ the list

TEST(AnnotationCollection, AnswersTheListInterface)
{
    // A new group reports the group type, answers the list interface, and gives back the same base
    // pointer from that interface.
    CComPtr<CoAnnotationCollection> group = NewGroup();
    EXPECT_EQ(group->GetAnnotationType(), ANNOTATION_GROUP);
    IAnnotation4Base* base = group;
    CComPtr<IAnnotation4List> list;
    ASSERT_EQ(base->QueryInterface(UUID_IAnnotation4List, reinterpret_cast<void**>(&list)), S_OK);
    ASSERT_TRUE(list);
    CComPtr<IAnnotation4Base> again;
    ASSERT_EQ(list->QueryInterface(UUID_IAnnotation4Base, reinterpret_cast<void**>(&again)), S_OK);
    EXPECT_EQ(again, base);
    // The out pointer is preset to a non-null value to prove that a refused query clears it.
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(base->QueryInterface(UUID_IAnnotation4ActiveContent, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
}

// c goes in at index 0, giving the order c, a, b. A null object yields index -1 with S_OK. Index 3
// equals the count and is refused, leaving the output null. The box covers all three, 0..50.
TEST(AnnotationCollection, InsertsAtAnIndexAndFindsMembers)
{
    CComPtr<IAnnotation4Base> a = Rect(0, 0, 10, 10);
    CComPtr<IAnnotation4Base> b = Rect(20, 0, 10, 10);
    CComPtr<IAnnotation4Base> c = Rect(40, 0, 10, 10);
    CComPtr<CoAnnotationCollection> group = GroupOf({a, b});
    ASSERT_EQ(group->InsertAnnotation(c, 0), S_OK);
    LONG count = 0;
    ASSERT_EQ(group->GetCount(&count), S_OK);
    EXPECT_EQ(count, 3);
    LONG index = 7;
    ASSERT_EQ(group->GetIndexForAnnotation(c, &index), S_OK);
    EXPECT_EQ(index, 0);
    ASSERT_EQ(group->GetIndexForAnnotation(nullptr, &index), S_OK);
    EXPECT_EQ(index, -1);
    CComPtr<IAnnotation4Base> member;
    ASSERT_EQ(group->GetSubAnnotationByIndex(2, &member), S_OK);
    EXPECT_EQ(member, b);
    CComPtr<IAnnotation4Base> none;
    EXPECT_EQ(group->GetSubAnnotationByIndex(3, &none), E_INVALIDARG);
    EXPECT_FALSE(none);
    ExpectRect(group->GetRect(), RectF(0, 0, 50, 10));
}

// A page object that answers no property at all, PROP_GROUPABLE included.
class CSilentMember : public CTestAnnotation
{
public:
    // Refusing every property, the group-ability check included, makes this member one the group
    // must turn away.
    HRESULT GetProperty(CAnnProp*) override { return E_NOTIMPL; }
};

TEST(AnnotationCollection, RefusesObjectsThatCannotBeGrouped)
{
    CComPtr<CoAnnotationCollection> group = GroupOf({Rect(0, 0, 10, 10)});
    CComPtr<IAnnotation4Base> flash = CreateAnnotationObject(ANNOTATION_FLASH_MOVIE, nullptr);
    ASSERT_TRUE(flash);
    CComPtr<IAnnotation4Base> silent;
    silent.Attach(new CSilentMember);
    const RectF before = group->GetRect();
    EXPECT_EQ(group->InsertAnnotation(flash, -1), E_INVALIDARG);
    EXPECT_EQ(group->InsertAnnotation(silent, 0), E_INVALIDARG);
    EXPECT_EQ(group->InsertAnnotation(nullptr, -1), E_INVALIDARG);
    LONG count = 0;
    ASSERT_EQ(group->GetCount(&count), S_OK);
    EXPECT_EQ(count, 1);
    ExpectRect(group->GetRect(), before);
}

TEST(AnnotationCollection, RemovingAnObjectThatIsNoMemberGivesOne)
{
    CComPtr<IAnnotation4Base> a = Rect(0, 0, 10, 10);
    CComPtr<IAnnotation4Base> stranger = Rect(0, 0, 10, 10);
    CComPtr<CoAnnotationCollection> group = GroupOf({a});
    EXPECT_EQ(group->RemoveAnnotation(stranger), 1);
    EXPECT_EQ(group->RemoveAnnotation(a), S_OK);
    LONG count = 5;
    ASSERT_EQ(group->GetCount(&count), S_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(group->RemoveAnnotation(a), 1);
}

TEST(AnnotationCollection, RefusesAGroupInsideItself)
{
    CComPtr<CoAnnotationCollection> outer = GroupOf({Rect(0, 0, 10, 10)});
    EXPECT_EQ(outer->InsertAnnotation(outer, -1), E_INVALIDARG);
    CComPtr<CoAnnotationCollection> inner = GroupOf({Rect(0, 0, 10, 10)});
    ASSERT_EQ(outer->InsertAnnotation(inner, -1), S_OK);
    // The inner group holds the outer one, which would then hold itself.
    EXPECT_EQ(inner->InsertAnnotation(outer, -1), E_INVALIDARG);
    LONG count = 0;
    ASSERT_EQ(inner->GetCount(&count), S_OK);
    EXPECT_EQ(count, 1);
}

TEST(AnnotationCollection, RefusesNestingDeeperThanAPageCanHold)
{
    // Wraps groups until an insert is refused, with 5000 as a guard. levels is bumped once more
    // after the refused pass, yet it must still stay under the XML reader's depth limit.
    CComPtr<IAnnotation4Base> chain(GroupOf({Rect(0, 0, 10, 10)}).p());
    HRESULT hr = S_OK;
    int levels = 1;
    for (; levels < 5000 && hr == S_OK; ++levels) {
        CComPtr<CoAnnotationCollection> next = NewGroup();
        hr = next->InsertAnnotation(chain, -1);
        if (hr == S_OK)
            chain = next.p();
    }
    EXPECT_EQ(hr, E_INVALIDARG);
    EXPECT_LT(levels, kMaxXmlElementDepth);
    // What was built writes and reads back.
    CAtlStringA text;
    ASSERT_EQ(CXMLAnnotationHelper::GenerateXMLStringFromAnnotation(chain, text, XSAVE_CURRENT), S_OK);
    // The written text is one group element; wrapping it in svg gives a document root whose first
    // child is that element.
    const std::string page = std::string("<svg>") + text.GetString() + "</svg>";
    TiXmlDocument document;
    ASSERT_EQ(InitializeTiXmlDocumentFromText(&document, page.c_str()), S_OK);
    IAnnotation4Base* copy = nullptr;
    ASSERT_EQ(
        CXMLAnnotationHelper::CreateAnnotationFromXMLNode(document.RootElement()->FirstChildElement(), nullptr, &copy),
        S_OK);
    // The copy comes back through a raw out pointer, so the reference it carries is released by
    // hand.
    copy->Release();
}

TEST(AnnotationCollection, FileWithGroupsNestedThousandsDeepIsRefused)
{
    std::string xml;
    for (int i = 0; i < 5000; ++i)
        xml += "<g class=\"group\">";
    xml += RectXml(0, 0, 10, 10);
    for (int i = 0; i < 5000; ++i)
        xml += "</g>";
    IAnnotation4Base* object = nullptr;
    EXPECT_TRUE(FAILED(CXMLAnnotationHelper::CreateAnnotationFromXMLText(xml.c_str(), nullptr, &object)));
    EXPECT_EQ(object, nullptr);
}

TEST(AnnotationCollection, TreeNestedBeyondTheReadersDepthIsRefused)
{
    // A tree built without the text reader, so that only the objects' own
    // limit stands between it and the stack.
    TiXmlDocument document;
    TiXmlElement* parent = nullptr;
    TiXmlElement* root = nullptr;
    // InsertEndChild stores a copy and returns the inserted node, so parent follows the copy in
    // the document, not the local element that goes out of scope. The chain goes 100 levels beyond
    // kMaxXmlElementDepth.
    for (int i = 0; i < kMaxXmlElementDepth + 100; ++i) {
        TiXmlElement element("g");
        element.SetAttribute("class", "group");
        TiXmlNode* added = parent == nullptr ? document.InsertEndChild(element) : parent->InsertEndChild(element);
        parent = added->ToElement();
        if (root == nullptr)
            root = parent;
    }
    TiXmlElement leaf("rect");
    leaf.SetAttribute("width", "10");
    leaf.SetAttribute("height", "10");
    leaf.SetAttribute("stroke-width", "1");
    // The rect leaf sits at the deepest level, below every group element.
    parent->InsertEndChild(leaf);
    IAnnotation4Base* object = nullptr;
    // Built in memory, the tree bypasses the text reader's depth check, so this refusal must come
    // from group creation itself, and the out pointer must stay null.
    EXPECT_EQ(CXMLAnnotationHelper::CreateAnnotationFromXMLNode(root, nullptr, &object), E_FAIL);
    EXPECT_EQ(object, nullptr);
    // A shallow group still loads afterwards.
    EXPECT_TRUE(MakeFromXml("<g class=\"group\">" + RectXml(0, 0, 5, 5) + "</g>"));
}

TEST(AnnotationCollection, InsertsTheMembersOfAnotherList)
{
    // The target starts with one member at x 100. Taking the source's two members gives three and
    // a box from 0 to 110.
    CComPtr<CoAnnotationCollection> source = GroupOf({Rect(0, 0, 10, 10), Rect(30, 0, 10, 10)});
    CComPtr<CoAnnotationCollection> target = GroupOf({Rect(100, 0, 10, 10)});
    ASSERT_EQ(target->InsertAnnotations(source), S_OK);
    LONG count = 0;
    ASSERT_EQ(target->GetCount(&count), S_OK);
    EXPECT_EQ(count, 3);
    ExpectRect(target->GetRect(), RectF(0, 0, 110, 10));
    // Its own members once more: the count is taken before the first insert.
    ASSERT_EQ(target->InsertAnnotations(target), S_OK);
    ASSERT_EQ(target->GetCount(&count), S_OK);
    EXPECT_EQ(count, 6);
}

// Taking over a whole list works the bounds out once, at the end: the group
// must come out as one filled member by member, turned members, a member
// it refuses and a pen's inflation included.
TEST(AnnotationCollection, InsertingAListEndsAsInsertingItsMembersOneByOne)
{
    CComPtr<IAnnotation4Base> turned = Rect(40, 10, 30, 8);
    // turned, steep and the pen give the bounds a rotated box and an inflation to get right.
    ASSERT_EQ(turned->put_Rotation(30.0f), S_OK);
    CComPtr<IAnnotation4Base> flat = Rect(-5, 60, 12, 4);
    CComPtr<CSpyMember> pen = CSpyMember::Make(ANNOTATION_PEN, 6.5f);
    CComPtr<IAnnotation4Base> steep = Rect(90, -20, 6, 50);
    ASSERT_EQ(steep->put_Rotation(-75.0f), S_OK);
    CComPtr<CoAnnotationCollection> source = GroupOf({turned, flat, pen, steep});

    CComPtr<CoAnnotationCollection> byList = GroupOf({Rect(0, 0, 10, 10)});
    CComPtr<CoAnnotationCollection> byMember = GroupOf({Rect(0, 0, 10, 10)});
    // The list holds the group that takes it: inserting a group into
    // itself is refused, by both.
    ASSERT_EQ(source->InsertAnnotation(byList, -1), S_OK);
    // Takes all four source members plus itself, which is refused, so it ends with its first
    // member and four more.
    ASSERT_EQ(byList->InsertAnnotations(source), S_OK);
    // The same objects go in one at a time, the group itself last. The results are ignored because
    // the self-insert is expected to fail.
    for (IAnnotation4Base* member : {turned.p(), flat.p(), static_cast<IAnnotation4Base*>(pen.p()), steep.p(),
                                     static_cast<IAnnotation4Base*>(byMember.p())})
        (void)byMember->InsertAnnotation(member, -1);

    LONG listCount = 0;
    LONG memberCount = 0;
    ASSERT_EQ(byList->GetCount(&listCount), S_OK);
    ASSERT_EQ(byMember->GetCount(&memberCount), S_OK);
    EXPECT_EQ(listCount, 5);
    EXPECT_EQ(memberCount, 5);
    const RectF a = byList->GetRect();
    const RectF b = byMember->GetRect();
    // Exact float equality: working the bounds out once at the end must give bit-identical boxes
    // to updating them per member.
    EXPECT_EQ(a.X, b.X);
    EXPECT_EQ(a.Y, b.Y);
    EXPECT_EQ(a.Width, b.Width);
    EXPECT_EQ(a.Height, b.Height);
    EXPECT_EQ(byList->GetLineThicknessInflation(), 6.5f);
    EXPECT_EQ(byMember->GetLineThicknessInflation(), 6.5f);
    EXPECT_EQ(byList->GetWidestMemberLine(), byMember->GetWidestMemberLine());
}

TEST(AnnotationCollection, FindsTheMemberWithSnapInformation)
{
    CComPtr<IAnnotation4Base> plain = Rect(0, 0, 10, 10);
    CComPtr<IAnnotation4Base> snapping = Rect(20, 0, 10, 10);
    // Only the second rectangle carries a snap hint; the group answers S_FALSE and a null member
    // until that one joins.
    ASSERT_EQ(snapping->PutProperty(CStringProp(PROP_SNAP_HINT, CAtlString(u"centre"))), S_OK);
    CComPtr<CoAnnotationCollection> group = GroupOf({plain});
    CComPtr<IAnnotation4Base> found;
    EXPECT_EQ(group->FindSubAnnWithSnapInfo(&found), S_FALSE);
    EXPECT_FALSE(found);
    ASSERT_EQ(group->InsertAnnotation(snapping, -1), S_OK);
    EXPECT_EQ(group->FindSubAnnWithSnapInfo(&found), S_OK);
    EXPECT_EQ(found, snapping);
}

// ------------------------------------------------------------ properties

TEST(AnnotationCollection, PropertiesGoToTheMembersAndCombine)
{
    // Setting a colour on the group sets it on every member, so the group reads it back as one
    // value. After b alone changes, the read gives S_FALSE and CColorProp::kMixed.
    CComPtr<IAnnotation4Base> a = Rect(0, 0, 10, 10);
    CComPtr<IAnnotation4Base> b = Rect(20, 0, 10, 10);
    CComPtr<CoAnnotationCollection> group = GroupOf({a, b});
    ASSERT_EQ(group->PutProperty(CColorProp(PROP_COLOR, 0x0000FFu)), S_OK);
    CColorProp color(PROP_COLOR, 0);
    ASSERT_EQ(group->GetProperty(&color), S_OK);
    EXPECT_EQ(color.m_value, 0x0000FFu);
    ASSERT_EQ(b->PutProperty(CColorProp(PROP_COLOR, 0x00FF00u)), S_OK);
    EXPECT_EQ(group->GetProperty(&color), S_FALSE);
    EXPECT_EQ(color.m_value, CColorProp::kMixed);

    // The line width reaches the members. The group's widest line becomes 9 and its inflation 9 /
    // 2 = 4.5.
    ASSERT_EQ(group->PutProperty(CLongProp(PROP_LINE_WIDTH, 9)), S_OK);
    CLongProp width(PROP_LINE_WIDTH, 0);
    ASSERT_EQ(a->GetProperty(&width), S_OK);
    EXPECT_EQ(width.m_value, 9);
    EXPECT_EQ(group->GetWidestMemberLine(), 9);
    EXPECT_FLOAT_EQ(group->GetLineThicknessInflation(), 4.5f);
}

TEST(AnnotationCollection, OwnPropertiesStayWithTheGroup)
{
    CComPtr<IAnnotation4Base> a = Rect(0, 0, 10, 10);
    CComPtr<CoAnnotationCollection> group = GroupOf({a});
    ASSERT_EQ(group->PutProperty(CLongProp(PROP_LOCK_FLAGS, LOCK_MODE_IN_PLACE)), S_OK);
    ASSERT_EQ(group->PutProperty(CStringProp(PROP_COMMENT, CAtlString(u"note"))), S_OK);
    ASSERT_EQ(group->PutProperty(CLongProp(PROP_ANNOTATION_ID, 42)), S_OK);
    CLongProp locks(PROP_LOCK_FLAGS, 0);
    ASSERT_EQ(a->GetProperty(&locks), S_OK);
    EXPECT_EQ(locks.m_value, 0);
    ASSERT_EQ(group->GetProperty(&locks), S_OK);
    EXPECT_EQ(locks.m_value, LOCK_MODE_IN_PLACE);
    EXPECT_EQ(GetAnnotationIDForAnn(group), 42);
    EXPECT_NE(GetAnnotationIDForAnn(a), 42);

    // The members property hands out the group's member list, here with its one member.
    CMembersProp members;
    ASSERT_EQ(group->GetProperty(&members), S_OK);
    ASSERT_NE(members.m_value, nullptr);
    EXPECT_EQ(members.m_value->GetCount(), 1u);
}

TEST(AnnotationCollection, ReportsAMetafileMember)
{
    // A g element of class metafile read from text gives the metafile member.
    CComPtr<IAnnotation4Base> metafile = MakeFromXml("<g class=\"metafile\">" + RectXml(0, 0, 10, 10) + "</g>");
    ASSERT_TRUE(metafile);
    CComPtr<CoAnnotationCollection> plain = GroupOf({Rect(0, 0, 10, 10)});
    CBoolProp any(PROP_HAS_METAFILE, false);
    // Without a metafile member the query answers S_OK; with one it answers S_FALSE.
    EXPECT_EQ(plain->GetProperty(&any), S_OK);
    CComPtr<CoAnnotationCollection> withMetafile = GroupOf({Rect(0, 0, 10, 10), metafile});
    EXPECT_EQ(withMetafile->GetProperty(&any), S_FALSE);
}

// ------------------------------------------------------------ writing and reading

struct RoundTripCase
{
    // Save mode the group is written in.
    XSAVE mode;
    // Rotation put on the group before writing.
    float groupRotation;
    // Allowed error for edges and angles read back, larger for angles whose written positions need
    // more than two decimals.
    float tolerance;
};

// Parameter fixture, instantiated below with one case per save mode and rotation.
class GroupRoundTrip : public ::testing::TestWithParam<RoundTripCase>
{};

TEST_P(GroupRoundTrip, GivesBackTheMembersRectanglesAndRotations)
{
    const RoundTripCase c = GetParam();
    // The older document keeps a group element only while every member has
    // the same rotation.
    const float turned = c.mode == XSAVE_VERSION_8X ? 0.0f : 10.0f;
    // The turned member lies inside the others' box, so the group's centre
    // stays at (50, 50) and the written places stay whole for quarter turns.
    CComPtr<IAnnotation4Base> a = Rect(0, 0, 100, 100);
    CComPtr<IAnnotation4Base> b = Rect(40, 40, 20, 20);
    CComPtr<IAnnotation4Base> d = Rect(10, 10, 20, 10);
    ASSERT_EQ(b->put_Rotation(turned), S_OK);
    CComPtr<CoAnnotationCollection> group = GroupOf({a, b, d});
    // The test needs the plain group element, so it checks first that no legacy form is needed in
    // this mode.
    ASSERT_EQ(group->put_Rotation(c.groupRotation), S_OK);
    ASSERT_FALSE(group->NeedsLegacySave(c.mode));

    CAtlStringA text;
    ASSERT_EQ(CXMLAnnotationHelper::GenerateXMLStringFromAnnotation(group, text, c.mode), S_OK);
    // Writing turns the members and turns them back.
    ExpectEdges(d, 10, 10, 30, 20);
    EXPECT_NEAR(b->get_Rotation(), turned, 1e-4f);

    CComPtr<CoAnnotationCollection> copy = MakeFromXml<CoAnnotationCollection>(text.GetString());
    ASSERT_TRUE(copy);
    // Order matches the insertion order, which the copy must keep.
    IAnnotation4Base* originals[] = {a, b, d};
    ASSERT_EQ(copy->Members().GetCount(), std::size(originals));
    if (c.mode == XSAVE_EXPORT) {
        // The export form carries the rotation in the members: the copy is
        // unrotated and its members stand as the originals look on the page.
        EXPECT_EQ(copy->get_Rotation(), 0.0f);
        // The originals are turned about the group's centre only after writing, so they can be
        // compared with the copy's already-turned members.
        const PointF centre = CAnnotationManipulator::GetAnnotationCenter(group);
        for (IAnnotation4Base* original : originals)
            CAnnotationManipulator::RotateAnnotationAroundPoint(original, centre, c.groupRotation);
    } else {
        EXPECT_NEAR(copy->get_Rotation(), c.groupRotation, 1e-3f);
    }
    for (UINT i = 0; i < std::size(originals); ++i) {
        const Edges e = EdgesOf(originals[i]);
        ExpectEdges(copy->Members()[i], e.left, e.top, e.right, e.bottom, c.tolerance);
        // std::remainder folds the angle difference into -180..180, so a difference of 360 counts
        // as a match.
        const float turn = copy->Members()[i]->get_Rotation() - originals[i]->get_Rotation();
        EXPECT_NEAR(std::remainder(turn, 360.0f), 0.0f, c.tolerance) << i;
    }
}

// Files keep two decimals: an angle that moves members to places with more
// of them reads back within that.
INSTANTIATE_TEST_SUITE_P(
    SaveModes, GroupRoundTrip,
    ::testing::Values(RoundTripCase{XSAVE_CURRENT, 90.0f, 1e-3f}, RoundTripCase{XSAVE_CURRENT, 180.0f, 1e-3f},
                      RoundTripCase{XSAVE_CURRENT, 30.0f, 1e-2f}, RoundTripCase{XSAVE_VERSION_90, 90.0f, 1e-3f},
                      RoundTripCase{XSAVE_VERSION_8X, 90.0f, 1e-3f}, RoundTripCase{XSAVE_EXPORT, 90.0f, 1e-3f},
                      RoundTripCase{XSAVE_GALLERY, -90.0f, 1e-3f}, RoundTripCase{XSAVE_GALLERY, 30.0f, 1e-2f}));

TEST(AnnotationCollection, MixedMemberRotationsNeedTheLegacyFormInTheOlderDocument)
{
    CComPtr<IAnnotation4Base> a = Rect(0, 0, 40, 40);
    CComPtr<IAnnotation4Base> b = Rect(60, 0, 40, 40);
    ASSERT_EQ(b->put_Rotation(10.0f), S_OK);
    CComPtr<CoAnnotationCollection> group = GroupOf({a, b});
    EXPECT_TRUE(group->NeedsLegacySave(XSAVE_VERSION_8X));
    EXPECT_FALSE(group->NeedsLegacySave(XSAVE_VERSION_90));
    EXPECT_FALSE(group->NeedsLegacySave(XSAVE_CURRENT));
    // The legacy form starts with an image element and carries base64 data in place of a group
    // element; rfind at position 0 checks that the text starts with it.
    const std::string legacy = SaveText(group, XSAVE_VERSION_8X);
    EXPECT_EQ(legacy.rfind("<image", 0), 0u) << legacy;
    EXPECT_NE(legacy.find("base64,"), std::string::npos);

    // With equal rotations again, the 8.x form no longer needs the legacy form.
    ASSERT_EQ(b->put_Rotation(0.0f), S_OK);
    EXPECT_FALSE(group->NeedsLegacySave(XSAVE_VERSION_8X));
    // A mirrored group needs it in both older forms, as any object.
    ASSERT_EQ(group->PutProperty(CBoolProp(PROP_FLIP_HORIZONTAL, true)), S_OK);
    EXPECT_TRUE(group->NeedsLegacySave(XSAVE_VERSION_90));
    EXPECT_FALSE(group->NeedsLegacySave(XSAVE_CURRENT));
}

TEST(AnnotationCollection, WritesItsOwnAttributes)
{
    CComPtr<CoAnnotationCollection> group = GroupOf({Rect(0, 0, 40, 40)});
    ASSERT_EQ(group->PutProperty(CStringProp(PROP_LINK, CAtlString(u"http://example.org/"))), S_OK);
    ASSERT_EQ(group->PutProperty(CLongProp(PROP_LOCK_FLAGS, 28)), S_OK);
    ASSERT_EQ(group->PutProperty(CBoolProp(PROP_CLONER, true)), S_OK);
    ASSERT_EQ(group->PutProperty(CStringProp(PROP_SOUND, CAtlString(u"sound1.mp3"))), S_OK);
    ASSERT_EQ(group->PutProperty(CStringProp(PROP_COMMENT, CAtlString(u"hello"))), S_OK);
    ASSERT_EQ(group->put_Rotation(30.0f), S_OK);
    const std::string page = SaveText(group, XSAVE_CURRENT);
    EXPECT_EQ(page.rfind("<g", 0), 0u) << page;
    EXPECT_EQ(AttributeOf(page, "class"), "group");
    EXPECT_EQ(AttributeOf(page, "shortcut"), "http://example.org/");
    EXPECT_EQ(AttributeOf(page, "shortcutArea"), "0");
    EXPECT_EQ(AttributeOf(page, "locked"), "28");
    EXPECT_EQ(AttributeOf(page, "cloner"), "1");
    EXPECT_EQ(AttributeOf(page, "soundtoken"), "sound1.mp3");
    EXPECT_EQ(AttributeOf(page, "comment"), "hello");
    // The turn is written as angle and centre with two decimals; 20, 20 is the centre of the 40 by
    // 40 group.
    EXPECT_EQ(AttributeOf(page, "pwl_transform"), "rotate(30.00,20.00,20.00)");
    // The group's own element carries no plain transform.
    const std::string startTag = page.substr(0, page.find('>'));
    EXPECT_EQ(startTag.find(" transform="), std::string::npos) << startTag;

    // The 9.0 form writes no sound token and the export form no pwl_transform; AttributeOf returns
    // "<missing>" for an absent attribute.
    const std::string older = SaveText(group, XSAVE_VERSION_90);
    EXPECT_EQ(AttributeOf(older, "soundtoken"), "<missing>");
    const std::string exported = SaveText(group, XSAVE_EXPORT);
    EXPECT_EQ(AttributeOf(exported, "pwl_transform"), "<missing>");

    // Reading the current form back restores the lock flags on the copy.
    CComPtr<CoAnnotationCollection> copy = MakeFromXml<CoAnnotationCollection>(page);
    ASSERT_TRUE(copy);
    CLongProp locks(PROP_LOCK_FLAGS, 0);
    ASSERT_EQ(copy->GetProperty(&locks), S_OK);
    EXPECT_EQ(locks.m_value, 28);
}

TEST(AnnotationCollection, EmptyGroupElementOfClassGroupMakesNothing)
{
    IAnnotation4Base* object = nullptr;
    // An empty g of class group is refused with E_INVALIDARG and no object.
    EXPECT_EQ(CXMLAnnotationHelper::CreateAnnotationFromXMLText("<g class=\"group\"/>", nullptr, &object),
              E_INVALIDARG);
    // An empty g of another class still makes a collection, with zero members.
    CComPtr<CoAnnotationCollection> other = MakeFromXml<CoAnnotationCollection>("<g class=\"layer\"/>");
    ASSERT_TRUE(other);
    LONG count = 1;
    ASSERT_EQ(other->GetCount(&count), S_OK);
    EXPECT_EQ(count, 0);
}

TEST(AnnotationCollection, NestedGroupsReadBack)
{
    // Both the inner group and the outer group are turned by 90 degrees, so the nested rotation
    // must survive writing.
    CComPtr<CoAnnotationCollection> inner = GroupOf({Rect(0, 0, 10, 10), Rect(20, 20, 10, 10)});
    ASSERT_EQ(inner->put_Rotation(90.0f), S_OK);
    CComPtr<CoAnnotationCollection> outer = GroupOf({inner, Rect(100, 100, 10, 10)});
    ASSERT_EQ(outer->put_Rotation(90.0f), S_OK);
    const std::string page = SaveText(outer, XSAVE_CURRENT);
    CComPtr<CoAnnotationCollection> copy = MakeFromXml<CoAnnotationCollection>(page);
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->Members().GetCount(), 2u);
    // The inner group comes back first, as it was inserted first, still a group with its own
    // 90-degree turn and the same edges.
    IAnnotation4Base* innerCopy = copy->Members()[0];
    ASSERT_EQ(innerCopy->GetAnnotationType(), ANNOTATION_GROUP);
    EXPECT_NEAR(innerCopy->get_Rotation(), 90.0f, 1e-3f);
    const Edges e = EdgesOf(inner);
    ExpectEdges(innerCopy, e.left, e.top, e.right, e.bottom);
    const Edges whole = EdgesOf(outer);
    ExpectEdges(copy, whole.left, whole.top, whole.right, whole.bottom);
}

// ------------------------------------------------------------ creation, erasing, drawing

TEST(CompoundAnnotation, ClickStampsTheMembersAtTwentyUnits)
{
    CComPtr<IAnnotation4Base> a = Rect(0, 0, 100, 50);
    CComPtr<CoAnnotationCollection> group = GroupOf({a});
    // The tick source is pinned so down and up fall at the same moment, which the group takes as a
    // click and not a drag.
    SetAnnotationTickSource([] { return DWORD{1000}; });
    ASSERT_EQ(group->OnCreateButtonDown(nullptr, 300, 200, 0, 1.0f), S_OK);
    ASSERT_EQ(group->OnCreateButtonUp(nullptr, 301, 201, 1.0f), S_OK);
    SetAnnotationTickSource(nullptr);
    // A click places the member at the press point scaled to 20 units wide, with its 2:1 shape
    // kept: 100 by 50 becomes 20 by 10.
    ExpectRect(group->GetRect(), RectF(300, 200, 20, 10));
    ExpectEdges(a, 300, 200, 320, 210);
}

TEST(CompoundAnnotation, DragScalesTheMembersIntoTheBox)
{
    CComPtr<IAnnotation4Base> a = Rect(0, 0, 100, 50);
    CComPtr<CoAnnotationCollection> group = GroupOf({a});
    SetAnnotationTickSource([] { return DWORD{1000}; });
    // Press at (10, 10), drag to (50, 30), release at (70, 40) one second later. Each move reports
    // the area to redraw.
    ASSERT_EQ(group->OnCreateButtonDown(nullptr, 10, 10, 0, 1.0f), S_OK);
    tagRECT dirty{};
    ASSERT_EQ(group->OnCreateMouseMove(nullptr, 50, 30, 0, 1.0f, &dirty), S_OK);
    // The drag box 10..50 by 10..30, 15 units larger on every side.
    EXPECT_EQ(CRect(dirty), CRect(-5, -5, 65, 45));
    SetAnnotationTickSource([] { return DWORD{2000}; });
    ASSERT_EQ(group->OnCreateButtonUp(nullptr, 70, 40, 1.0f), S_OK);
    SetAnnotationTickSource(nullptr);
    // On release, the member fills the box from the press point to the release point.
    ExpectEdges(a, 10, 10, 70, 40);
}

TEST(AnnotationCollection, ErasingNeverSplitsTheGroup)
{
    CComPtr<CoAnnotationCollection> group = GroupOf({Rect(0, 0, 40, 40)});
    // Erasing a circle on the group succeeds.
    CRect dirty(1, 2, 3, 4);
    EXPECT_EQ(group->EraseCircle(tagPOINT{10, 10}, 5, &dirty), S_OK);
    bool changed = true;
    CAnnotationArray fragments;
    // Restoring after erasing gives back no fragments.
    EXPECT_EQ(group->RestoreFromErasing(&changed, fragments), S_OK);
    EXPECT_TRUE(fragments.IsEmpty());
}

TEST(AnnotationCollection, RedrawRectangleReachesTheWidestLine)
{
    // The member's line width is set through the group, so the redraw box has to reach the widest
    // line.
    CComPtr<CoAnnotationCollection> group = GroupOf({Rect(0, 0, 100, 100)});
    ASSERT_EQ(group->PutProperty(CLongProp(PROP_LINE_WIDTH, 20)), S_OK);
    // 20 x miter limit 10 x 0.5 = 100 beyond the rectangle, two more on the
    // far sides.
    EXPECT_EQ(group->get_RedrawRect(false, 1.0f), CRect(-100, -100, 202, 202));
}

TEST(CompoundAnnotation, DrawsItsMembers)
{
    CComPtr<CoAnnotationCollection> group = GroupOf({Rect(2, 2, 20, 20)});
    // A 32 by 32 backing store. The member fills 2..22, leaving (28, 28) outside it.
    KXBackingStore store(32, 32, false);
    ASSERT_EQ(group->DrawAnnotation(store.GetGraphics(), RectF(0, 0, 32, 32), false, 1.0f), S_OK);
    // Detach hands the bitmap to the test, which deletes it at the end.
    KXBitmap* bitmap = store.Detach();
    ASSERT_NE(bitmap, nullptr);
    // The green fill of the member inside it.
    EXPECT_EQ(PixelAt(*bitmap, 12, 12) & 0x00FFFFFFu, 0x0000FF00u);
    // Outside the member the whole pixel stays 0.
    EXPECT_EQ(PixelAt(*bitmap, 28, 28), 0u);
    delete bitmap;
}

} // namespace
