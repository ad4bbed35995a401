// The foreground layer's index of object areas, kept over a real page model
// and controller while objects are added, moved, deleted, restored by undo
// and reordered, and when the page or the zoom changes. The controller's
// redraw requests reach the index as they reach it through the view and
// the page.
#include "pageengine/ForegroundIndex.h"

#include "annotations/AnnotationBase.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/TestSupport/RecordingDocumentServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// A page object that is just its frame.
class CIndexedFrame : public CAnnotationBase
{
public:
    CIndexedFrame() : CAnnotationBase(nullptr) {}
    HRESULT SaveToXML(XSAVE, IORVELXMLWriter*, LONG) override { return S_OK; }
    using CAnnotationBase::DrawAnnotation;
    HRESULT DrawAnnotation(KXGraphicsContext*, RectF, bool, float) override { return S_OK; }
    ANNOTATION_TYPE GetAnnotationType() override { return ANNOTATION_SHAPE; }
};

// An object whose redraw area is whatever it is given, empty at first
// (like a stroke without points).
class CAreaOnlyFrame : public CIndexedFrame
{
public:
    CRect get_RedrawRect(bool, float) override { return area; }
    CRect area{0, 0, 0, 0};
};

// Hands every redraw the controller asks for to the index.
class CIndexRedrawServices : public CRecordingDocumentServices
{
public:
    void RedrawPage(const tagRECT& rect) override
    {
        if (index != nullptr)
            index->NoteChangedArea(rect);
    }
    CForegroundIndex* index = nullptr;
};

struct tagINDEXPAGE
{
    explicit tagINDEXPAGE(CIndexRedrawServices& services, const char16_t* id)
        : model(&services, id, u"Page"), controller(&services, &model)
    {}
    CNotePageModel model;
    CNotePageController controller;
};

struct tagINDEXROW;

class ForegroundIndexTest : public ::testing::TestWithParam<tagINDEXROW>
{
public:
    ForegroundIndexTest()
    {
        services.index = &index;
        // Three objects apart, painted once.
        Show(page, "a", 10, 10, 50, 50);
        Show(page, "b", 100, 10, 140, 50);
        Show(page, "c", 10, 100, 50, 140);
        (void)Painted(page, kWholeIndexedPage);
    }

    tagANNOTATION_ID Show(tagINDEXPAGE& on, const std::string& name, float l, float t, float r, float b)
    {
        CComPtr<CIndexedFrame> object;
        object.Attach(new CIndexedFrame);
        (void)object->put_RawPosition(l, t, r, b);
        const tagANNOTATION_ID id = on.controller.AddToMasterList(object);
        EXPECT_EQ(on.controller.AddToForeground(id, kTopOfPage), S_OK);
        names[object.p()] = name;
        ids[name] = id;
        return id;
    }
    // What a paint of `area` draws, bottom first.
    std::vector<std::string> Painted(tagINDEXPAGE& on, const CRect& area, float zoom = 1.0f)
    {
        index.Sync(on.model, zoom, [this](IAnnotation4Base*) { ++entered; });
        std::vector<std::string> painted;
        for (IAnnotation4Base* object : index.Collect(area))
            painted.push_back(names[object]);
        return painted;
    }

    static const CRect kWholeIndexedPage;

    CIndexRedrawServices services;
    CForegroundIndex index;
    tagINDEXPAGE page{services, u"page0.svg"};
    tagINDEXPAGE other{services, u"page1.svg"};
    std::map<IAnnotation4Base*, std::string> names;
    std::map<std::string, tagANNOTATION_ID> ids;
    int entered = 0;
};

const CRect ForegroundIndexTest::kWholeIndexedPage(-100, -100, 900, 900);

struct tagINDEXROW
{
    const char* what;
    std::function<void(ForegroundIndexTest&)> change;
    // The page painted afterwards, and the area.
    bool otherPage;
    float zoom;
    CRect area;
    std::vector<std::string> painted;
    // Times the index was built from scratch, the first paint's included.
    UINT rebuilds;
};

const CRect kTopLeft(0, 0, 70, 70);
const CRect kTopRight(90, 0, 160, 60);

void NoIndexChange(ForegroundIndexTest&) {}

const tagINDEXROW kIndexRows[] = {
    {"nothing changed", NoIndexChange, false, 1.0f, kTopLeft, {"a"}, 1},
    {"an object put on top is added, not rebuilt",
     [](ForegroundIndexTest& t) { t.Show(t.page, "d", 20, 20, 60, 60); }, false, 1.0f, kTopLeft, {"a", "d"}, 1},
    {"an object moved into the area",
     [](ForegroundIndexTest& t) { t.page.controller.OffsetAnnotation(t.ids["c"], 90, -90, 1.0f); }, false, 1.0f,
     kTopRight, {"b", "c"}, 1},
    {"an object moved out of the area",
     [](ForegroundIndexTest& t) { t.page.controller.OffsetAnnotation(t.ids["a"], 0, 300, 1.0f); }, false, 1.0f,
     kTopLeft, {}, 1},
    {"a deleted object", [](ForegroundIndexTest& t) { t.page.controller.RemoveFromForeground(t.ids["b"]); }, false,
     1.0f, kTopRight, {}, 2},
    {"deleted and moved objects brought back by undo",
     [](ForegroundIndexTest& t) {
         CAtlArray<tagANNOTATION_ID> shown;
         CAtlArray<tagUNDOPOS> places;
         t.page.model.SavePageStateForUndo(shown, places, false);
         t.page.controller.RemoveFromForeground(t.ids["a"]);
         t.page.controller.OffsetAnnotation(t.ids["c"], 500, 0, 1.0f);
         EXPECT_EQ(t.Painted(t.page, ForegroundIndexTest::kWholeIndexedPage), (std::vector<std::string>{"b", "c"}));
         t.page.controller.RestorePageStateForUndo(shown, places);
     },
     false, 1.0f, CRect(0, 0, 160, 150), {"a", "b", "c"}, 3},
    {"an object sent to the back",
     [](ForegroundIndexTest& t) {
         CAtlArray<tagANNOTATION_ID> back;
         back.Add(t.ids["c"]);
         EXPECT_EQ(t.page.controller.DoMoveToBack(back), S_OK);
     },
     false, 1.0f, ForegroundIndexTest::kWholeIndexedPage, {"c", "a", "b"}, 2},
    {"another page", [](ForegroundIndexTest& t) { t.Show(t.other, "x", 10, 10, 30, 30); }, true, 1.0f, kTopLeft,
     {"x"}, 2},
    {"another zoom", NoIndexChange, false, 2.0f, kTopRight, {"b"}, 2},
};

TEST_P(ForegroundIndexTest, PaintsWhatIsThereAfterEachChange)
{
    const tagINDEXROW& row = GetParam();
    row.change(*this);
    EXPECT_EQ(Painted(row.otherPage ? other : page, row.area, row.zoom), row.painted);
    EXPECT_EQ(index.GetRebuildCount(), row.rebuilds);
    // The areas held are the objects' own, whatever happened.
    tagINDEXPAGE& shown = row.otherPage ? other : page;
    ASSERT_EQ(index.GetCount(), shown.model.GetForegroundAnnotationCount());
    for (UINT i = 0; i < index.GetCount(); ++i)
        EXPECT_EQ(index.GetHeldArea(i), shown.model.GetForegroundAnnotationByIndex(i)->get_RedrawRect(false, row.zoom));
}

INSTANTIATE_TEST_SUITE_P(Changes, ForegroundIndexTest, ::testing::ValuesIn(kIndexRows));

TEST(ForegroundIndexEmptyTest, FindsAnObjectThatGainsItsFirstArea)
{
    CIndexRedrawServices services;
    tagINDEXPAGE page(services, u"page0.svg");
    CForegroundIndex index;
    services.index = &index;
    CComPtr<CAreaOnlyFrame> object;
    object.Attach(new CAreaOnlyFrame);
    const tagANNOTATION_ID id = page.controller.AddToMasterList(object);
    ASSERT_EQ(page.controller.AddToForeground(id, kTopOfPage), S_OK);
    index.Sync(page.model, 1.0f, nullptr);
    // Without an area it is drawn nowhere, yet kept in view.
    const CRect area(0, 0, 100, 100);
    EXPECT_TRUE(index.Collect(area).empty());
    // It grows in place, unannounced: the next paint finds it.
    object->area = CRect(10, 10, 40, 40);
    index.Sync(page.model, 1.0f, nullptr);
    ASSERT_EQ(index.Collect(area).size(), 1u);
    EXPECT_EQ(index.Collect(area)[0], object.p());
}

TEST(ForegroundIndexEmptyTest, ManyChangedAreasStillReachEveryMovedObject)
{
    CIndexRedrawServices services;
    tagINDEXPAGE page(services, u"page0.svg");
    CForegroundIndex index;
    services.index = &index;
    std::vector<tagANNOTATION_ID> shown;
    for (int i = 0; i < 40; ++i) {
        CComPtr<CIndexedFrame> object;
        object.Attach(new CIndexedFrame);
        (void)object->put_RawPosition(static_cast<float>(20 * i), 0, static_cast<float>(20 * i + 10), 10);
        shown.push_back(page.controller.AddToMasterList(object));
        ASSERT_EQ(page.controller.AddToForeground(shown.back(), kTopOfPage), S_OK);
    }
    index.Sync(page.model, 1.0f, nullptr);
    // More moves between two paints than the index keeps areas for.
    for (tagANNOTATION_ID id : shown)
        page.controller.OffsetAnnotation(id, 0, 500, 1.0f);
    index.Sync(page.model, 1.0f, nullptr);
    EXPECT_TRUE(index.Collect(CRect(0, 0, 900, 100)).empty());
    EXPECT_EQ(index.Collect(CRect(0, 450, 900, 600)).size(), shown.size());
    EXPECT_EQ(index.GetRebuildCount(), 1u);
}

} // namespace
