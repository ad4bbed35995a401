// The DOM-event layer over a real page model: which clicks it holds back
// the button-up of (objects with an "onclick" script), the move that turns
// such a click into a drag, and the next click, which reaches the layers
// below whole. A recording layer below writes down what gets through.
#include "pageengine/DOMEventLayer.h"

#include "CairoImage.h"
#include "TestPage.h"

#include "annotations/AnnotationFactory.h"
#include "foundation/XMLElementReader.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

namespace {

class DOMEventTest : public ::testing::Test, public CPageWithModel, protected CScratchContext
{
protected:
    DOMEventTest() { layer = std::make_unique<CDOMEventLayer>(&state, &page, new CRecordingLayer(below, nullptr)); }

    // A picture 100 units wide at (left, 100), read from its XML as a page
    // file gives it.
    void Place(const std::string& attributes, int left = 100)
    {
        const std::string xml =
            "<image x=\"" + std::to_string(left) + "\" y=\"100\" width=\"100\" height=\"100\" " + attributes + "/>";
        TiXmlDocument document;
        ASSERT_EQ(InitializeTiXmlDocumentFromText(&document, xml.c_str()), S_OK);
        const CComPtr<IAnnotation4Base> object = CreateAnnotationObject(ANNOTATION_RASTER_IMAGE, nullptr);
        ASSERT_EQ(object->LoadFromXML(document.RootElement()), S_OK);
        ASSERT_EQ(controller.AddToForeground(controller.AddToMasterList(object), kTopOfPage), S_OK);
    }

    HRESULT Down(tagPOINT pt)
    {
        CURSORACTION action = 0;
        return layer->OnLButtonDown(kMouseInputStream, ctx, POINTER_LEFT_BUTTON, pt, action);
    }
    HRESULT Move(tagPOINT pt) { return layer->OnMouseMove(kMouseInputStream, ctx, POINTER_LEFT_BUTTON, pt); }
    HRESULT Up(tagPOINT pt) { return layer->OnLButtonUp(kMouseInputStream, ctx, 0, pt); }

    CallLog below;
    std::unique_ptr<CDOMEventLayer> layer;
};

TEST_F(DOMEventTest, TheUpOfAClickOnAnObjectWithAScriptStopsHere)
{
    Place("onclick=\"nextSlide()\"");
    EXPECT_EQ(Down({150, 150}), E_NOTIMPL) << "the down travels on and answers as the layers below";
    EXPECT_TRUE(layer->IsClickPending());
    EXPECT_EQ(Move({155, 150}), E_NOTIMPL);
    EXPECT_EQ(Up({155, 150}), S_OK);
    EXPECT_EQ(below, (CallLog{"Down 150,150", "Move 155,150"}));
}

TEST_F(DOMEventTest, ANextClickElsewhereReachesTheLayersBelowWhole)
{
    Place("onclick=\"nextSlide()\"");
    EXPECT_EQ(Down({150, 150}), E_NOTIMPL);
    EXPECT_EQ(Up({150, 150}), S_OK);
    EXPECT_FALSE(layer->IsClickPending()) << "the held-back click ends with its own button-up";
    // Beside the object, and with no move between the two clicks.
    EXPECT_EQ(Down({155, 95}), E_NOTIMPL);
    EXPECT_EQ(Up({155, 95}), E_NOTIMPL);
    EXPECT_EQ(below, (CallLog{"Down 150,150", "Down 155,95", "Up 155,95"}));
}

TEST_F(DOMEventTest, ObjectsWithoutAScriptAndEmptySpaceKeepTheirUps)
{
    Place("onclick=\"\"");
    Place("onmouseup=\"stop()\"", 300);
    for (const tagPOINT pt : {tagPOINT{150, 150}, tagPOINT{350, 150}, tagPOINT{600, 500}}) {
        below.clear();
        EXPECT_EQ(Down(pt), E_NOTIMPL);
        EXPECT_FALSE(layer->IsClickPending());
        EXPECT_EQ(Up(pt), E_NOTIMPL);
        EXPECT_EQ(below.size(), 2u) << PointText(pt);
    }
}

struct SlopCase
{
    const char* name;
    tagPOINT to;
    bool held;
};

class DOMEventSlopTest : public DOMEventTest, public ::testing::WithParamInterface<SlopCase>
{};

// A move farther than 10 units on either axis from the down makes the click
// a drag, whose up travels on.
TEST_P(DOMEventSlopTest, AMoveBeyondTenUnitsLetsTheUpThrough)
{
    const SlopCase& c = GetParam();
    Place("onclick=\"go()\"");
    EXPECT_EQ(Down({150, 150}), E_NOTIMPL);
    EXPECT_EQ(Move(c.to), E_NOTIMPL);
    EXPECT_EQ(layer->IsClickPending(), c.held);
    EXPECT_EQ(Up({150, 150}), c.held ? S_OK : E_NOTIMPL);
    EXPECT_EQ(below.back(), c.held ? "Move " + PointText(c.to) : std::string("Up 150,150"));
}

INSTANTIATE_TEST_SUITE_P(
    Moves, DOMEventSlopTest,
    ::testing::Values(SlopCase{"TenRight", {160, 150}, true}, SlopCase{"TenEachWay", {140, 160}, true},
                      SlopCase{"ElevenRight", {161, 150}, false}, SlopCase{"ElevenLeft", {139, 150}, false},
                      SlopCase{"ElevenDown", {150, 161}, false}, SlopCase{"ElevenUp", {150, 139}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DOMEventTest, AMoveBackInsideTheBoxDoesNotHoldTheUpAgain)
{
    Place("onclick=\"go()\"");
    EXPECT_EQ(Down({150, 150}), E_NOTIMPL);
    EXPECT_EQ(Move({190, 150}), E_NOTIMPL);
    EXPECT_EQ(Move({150, 150}), E_NOTIMPL);
    EXPECT_EQ(Up({150, 150}), E_NOTIMPL);
    EXPECT_EQ(below.back(), "Up 150,150");
}

} // namespace
