// The show-links layer over a real page model: which objects it highlights
// (links and sounds, a group with a linked member as a whole), the area it
// answers for the animation, painting only what meets the dirty rectangle,
// switching off, rebuilding, and the page's calls into it. The objects
// write their animation calls to a log.
#include "pageengine/ShowLinksLayer.h"

#include "CairoImage.h"
#include "TestPage.h"

#include "annotations/AnnotationFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

// A page object that writes its link animation calls, with zoom and time.
class CAnimatedObject : public CFillObject
{
public:
    // A grey fill object whose only added behaviour is to log its link animation calls.
    CAnimatedObject(CallLog& log, std::string name) : CFillObject(0xFF808080), m_log(log), m_name(std::move(name)) {}
    // Zoom and start tick are written as text. For example, zoom 1 and tick 7 give "Animate member
    // 1 7", so the tests can check both values the layer passes.
    HRESULT DrawAnnotationLinkAnimation(KXGraphicsContext*, float zoom, DWORD startTick) override
    {
        std::ostringstream call;
        call << "Animate " << m_name << " " << zoom << " " << startTick;
        m_log.push_back(call.str());
        return S_OK;
    }

private:
    CallLog& m_log;
    std::string m_name;
};

class ShowLinksTest : public ::testing::Test, public CPageWithModel
{
protected:
    // The layer under test sits over a recording layer that logs into below, so painting always
    // has a layer beneath it.
    ShowLinksTest() { layer = std::make_unique<CShowLinksLayer>(&state, &page, new CRecordingLayer(below, nullptr)); }

    // An object that is not yet on the page.
    CComPtr<IAnnotation4Base> Make(const std::string& name, float left, float top, float right, float bottom)
    {
        CComPtr<IAnnotation4Base> object;
        // Attach takes over the new object's reference without adding another one.
        object.Attach(new CAnimatedObject(animations, name));
        EXPECT_EQ(object->put_RawPosition(left, top, right, bottom), S_OK);
        return object;
    }
    void Show(IAnnotation4Base* object)
    {
        // An object must be in the master list before it can be put in the foreground; it goes to
        // the top of the page.
        EXPECT_EQ(controller.AddToForeground(controller.AddToMasterList(object), kTopOfPage), S_OK);
    }
    CComPtr<IAnnotation4Base> Place(const std::string& name, float left, float top, float right, float bottom)
    {
        CComPtr<IAnnotation4Base> object = Make(name, left, top, right, bottom);
        Show(object);
        return object;
    }
    static void Link(IAnnotation4Base* object)
    {
        // A link property and a sound property are the two properties that make an object
        // highlighted in these tests.
        ASSERT_EQ(object->PutProperty(CStringProp(PROP_LINK, u"http://example.org")), S_OK);
    }
    static void Sound(IAnnotation4Base* object)
    {
        ASSERT_EQ(object->PutProperty(CStringProp(PROP_SOUND, u"bell.mp3")), S_OK);
    }
    // A group of the members, on the page.
    CComPtr<IAnnotation4Base> Group(std::initializer_list<IAnnotation4Base*> members)
    {
        // The group is a collection object. Its members are appended at the end, through its list
        // interface, in the order given. Only the group is put on the page; its members are not
        // placed separately.
        CComPtr<IAnnotation4Base> group = CreateCollectionObject(nullptr);
        CComPtr<IAnnotation4List> list;
        EXPECT_EQ(group->QueryInterface(UUID_IAnnotation4List, reinterpret_cast<void**>(&list)), S_OK);
        for (IAnnotation4Base* member : members)
            EXPECT_EQ(list->InsertAnnotation(member, -1), S_OK);
        Show(group);
        return group;
    }
    std::vector<IAnnotation4Base*> Listed()
    {
        std::vector<IAnnotation4Base*> objects;
        // The layer's list is copied in its own order, so tests can compare both membership and
        // order.
        for (UINT i = 0; i < layer->GetLinkAnnotations().GetCount(); i++)
            objects.push_back(layer->GetLinkAnnotations()[i]);
        return objects;
    }
    void Paint(const CRect& dirty)
    {
        // Only the dirty rectangle passed on to RefreshBackingStore decides what animates; the
        // image just gives the context a target.
        CairoImage image(2);
        KXGraphicsContext ctx(image.cr);
        layer->RefreshBackingStore(ctx, dirty);
    }

    CallLog below;
    CallLog animations;
    std::unique_ptr<CShowLinksLayer> layer;
};

TEST_F(ShowLinksTest, AnEmptyPageHighlightsNothing)
{
    // With nothing highlighted, the answer is an empty area inflated by 10 on every side. A plain
    // object with neither a link nor a sound leaves the answer the same.
    EXPECT_EQ(layer->OnShowAllLinks(100), CRect(-10, -10, 10, 10));
    EXPECT_TRUE(Listed().empty());
    EXPECT_FALSE(layer->HasAnnotationWithLinkOnPage());
    Place("plain", 100, 100, 200, 200);
    EXPECT_EQ(layer->OnShowAllLinks(100), CRect(-10, -10, 10, 10));
    EXPECT_FALSE(layer->HasAnnotationWithLinkOnPage());
}

TEST_F(ShowLinksTest, LinksAndSoundsAreHighlightedInPageOrder)
{
    const CComPtr<IAnnotation4Base> sound = Place("sound", 300, 300, 350, 400);
    const CComPtr<IAnnotation4Base> plain = Place("plain", 500, 500, 600, 600);
    const CComPtr<IAnnotation4Base> link = Place("link", 100, 100, 200, 150);
    Sound(sound);
    Link(link);
    // The zoom is set before asking. GetLinkRedrawRect answers each highlighted object's redraw
    // rectangle at the page zoom without badges, and an empty rectangle for a plain object.
    page.SetRawZoom(2.0f);
    const CRect soundArea = sound->get_RedrawRect(false, 2.0f);
    const CRect linkArea = link->get_RedrawRect(false, 2.0f);
    EXPECT_EQ(layer->GetLinkRedrawRect(sound), soundArea);
    EXPECT_EQ(layer->GetLinkRedrawRect(link), linkArea);
    EXPECT_TRUE(layer->GetLinkRedrawRect(plain).IsRectEmpty());

    // The animation area is the union of all highlighted rectangles, grown by 10 units on each
    // side.
    CRect expected = soundArea | linkArea;
    expected.InflateRect(10, 10);
    EXPECT_EQ(layer->OnShowAllLinks(100), expected);
    // The sound object was placed first, at index 0. The listed order {sound, link} is therefore
    // page order, with the plain object left out.
    ASSERT_EQ(model.GetForegroundAnnotationIndex(sound.p()), 0u);
    EXPECT_EQ(Listed(), (std::vector<IAnnotation4Base*>{sound, link}));
    EXPECT_TRUE(layer->HasAnnotationWithLinkOnPage());
}

TEST_F(ShowLinksTest, AGroupWithALinkedMemberIsListedOnceWithTheGroupsRectangle)
{
    const CComPtr<IAnnotation4Base> linked = Make("member", 100, 100, 150, 150);
    Link(linked);
    const CComPtr<IAnnotation4Base> group = Group({linked, Make("other", 300, 300, 400, 400)});
    const CComPtr<IAnnotation4Base> unlinked = Group({Make("a", 500, 100, 550, 150), Make("b", 600, 100, 650, 150)});

    const CRect area = group->get_RedrawRect(false, 1.0f);
    // This check makes sure the group's rectangle is distinguishable from its linked member's, so
    // the next expectation really tests the group's.
    ASSERT_NE(area, linked->get_RedrawRect(false, 1.0f));
    EXPECT_EQ(layer->GetLinkRedrawRect(group), area);
    EXPECT_TRUE(layer->GetLinkRedrawRect(unlinked).IsRectEmpty());
    CRect expected = area;
    expected.InflateRect(10, 10);
    EXPECT_EQ(layer->OnShowAllLinks(7), expected);
    EXPECT_EQ(Listed(), (std::vector<IAnnotation4Base*>{group}));
    EXPECT_TRUE(layer->HasAnnotationWithLinkOnPage()) << "the page's only link is on a member";

    // The group hands the animation to its members: each draws once.
    Paint(CRect(0, 0, 800, 600));
    // No zoom was set, so each member animates at zoom 1 with the tick 7 given to OnShowAllLinks.
    EXPECT_EQ(animations, (CallLog{"Animate member 1 7", "Animate other 1 7"}));
}

TEST_F(ShowLinksTest, PaintingAnimatesOnlyTheObjectsTheDirtyAreaMeets)
{
    const CComPtr<IAnnotation4Base> left = Place("left", 100, 100, 200, 200);
    const CComPtr<IAnnotation4Base> right = Place("right", 500, 100, 600, 200);
    Link(left);
    Sound(right);
    (void)layer->OnShowAllLinks(1234); // the area is tested elsewhere
    // The dirty area 0..300 meets the left object (100..200) but not the right one (500..600).
    Paint(CRect(0, 0, 300, 300));
    EXPECT_EQ(animations, (CallLog{"Animate left 1 1234"}));
    animations.clear();
    // Badges reach above the object: the redraw rectangle with them counts.
    const CRect reach = right->get_RedrawRect(true, 1.0f);
    // This guarantees that the strip from the badge top down to 90 lies wholly above the object's
    // own top edge of 100. Only the badge reach can meet it.
    ASSERT_LT(reach.top, 90);
    Paint(CRect(550, reach.top, 560, 90));
    EXPECT_EQ(animations, (CallLog{"Animate right 1 1234"}));
    animations.clear();
    // This area lies between and below both objects, so nothing animates.
    Paint(CRect(300, 400, 400, 500));
    EXPECT_TRUE(animations.empty());
}

TEST_F(ShowLinksTest, SwitchingOffForgetsAndSwitchingOnRebuilds)
{
    const CComPtr<IAnnotation4Base> first = Place("first", 100, 100, 200, 200);
    Link(first);
    (void)layer->OnShowAllLinks(10); // the area is tested elsewhere
    // Objects linked meanwhile wait for the next switch-on.
    const CComPtr<IAnnotation4Base> second = Place("second", 300, 100, 400, 200);
    Link(second);
    // The second object is linked after the layer was switched on. It is not listed until
    // OnShowAllLinks runs again.
    EXPECT_EQ(Listed(), (std::vector<IAnnotation4Base*>{first}));
    (void)layer->OnShowAllLinks(20);
    EXPECT_EQ(Listed(), (std::vector<IAnnotation4Base*>{first, second}));
    Paint(CRect(0, 0, 800, 600));
    EXPECT_EQ(animations, (CallLog{"Animate first 1 20", "Animate second 1 20"}));

    animations.clear();
    // Clearing empties the list, so a full-page paint animates nothing.
    layer->ClearShowAllLinks();
    EXPECT_TRUE(Listed().empty());
    Paint(CRect(0, 0, 800, 600));
    EXPECT_TRUE(animations.empty());
}

TEST_F(ShowLinksTest, ThePageHighlightsThroughItsOwnLayer)
{
    const CComPtr<IAnnotation4Base> linked = Place("linked", 100, 100, 200, 200);
    // The page answers from the objects' properties, with no OnShowAllLinks call needed first.
    EXPECT_FALSE(page.HasAnnotationWithLinkOnPage());
    Link(linked);
    EXPECT_TRUE(page.HasAnnotationWithLinkOnPage());

    EXPECT_EQ(page.OnShowAllLinks(50), S_OK);
    // The log is cleared so only AnimateLinks' refresh is counted. That refresh covers the redraw
    // rectangle inflated by 10, the same area OnShowAllLinks answers.
    log.clear();
    EXPECT_EQ(page.AnimateLinks(), S_OK);
    CRect area = linked->get_RedrawRect(false, 1.0f);
    area.InflateRect(10, 10);
    EXPECT_EQ(log, (CallLog{"Refresh " + RectText(area)})) << "the animation's area is redrawn";

    CairoImage image(2);
    KXGraphicsContext ctx(image.cr);
    // Drawing the page reaches the show-links layer, which animates with the tick 50 given to the
    // page.
    page.DrawPage(ctx, CRect(0, 0, 800, 600));
    EXPECT_EQ(animations, (CallLog{"Animate linked 1 50"}));
    animations.clear();
    page.ClearShowAllLinks();
    page.DrawPage(ctx, CRect(0, 0, 800, 600));
    EXPECT_TRUE(animations.empty());
}

} // namespace
